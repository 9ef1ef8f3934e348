#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/document.h"
#include "core/patch.h"

// The one order of a save or a patch, for every front end, with no I/O: read the file again;
// refuse what cannot take the save; ask "File changed" (naming the other game where it holds
// that); ask the rotation guard; write only where the file still holds what was asked about;
// where it changed meanwhile, plan and ask again; commit, and say whether the save merged.
//
// A front end steps through it: step() says what to do next, and the matching answer takes
// the result back, until the step is Refuse, Fail or Done. The window and the command line
// do it in a loop, the page with await between the steps.
//
//     SaveSession session(document, chosen, {.target = SaveTarget::File});
//     while (!session.finished()) {
//         const SaveStep& step = session.step();
//         switch (step.kind) {
//         case SaveStep::Kind::ReadFile: session.Read(ReadTheFile()); break;
//         case SaveStep::Kind::Ask: session.Answer(AskTheUser(step.title, step.text)); break;
//         case SaveStep::Kind::Write:
//             if (WriteWhereTheFileHolds(step.content, step.expected)) session.Written();
//             else session.ChangedMeanwhile();
//             break;
//         ...
//         }
//     }

// What a session makes.
enum class SaveTarget {
    // The chosen entries written into the document's file, which the document then holds.
    File,
    // The image as saved, handed over as a new file (the page's download where it cannot
    // write into the file): planned against the content last read or saved, with no read
    // step and no "File changed" question; the document is left as it is.
    Download,
    // The patch that turns the file into the image as saved, written as a new file; the
    // image's file and the document are left as they are.
    Patch,
};

struct SaveOrder {
    SaveTarget target = SaveTarget::File;
    // Patch only: its format (see PatchFormatOf), and whether it is planned against the file
    // read again, asking "File changed" as a save does (the command line), or against the
    // content last read or saved (the window, the page).
    PatchFormat patchFormat = PatchFormat::Ips;
    bool readFile = false;
    // File only: where the choices change nothing, write the file all the same (the window
    // and the page, as they always have) or stop with a Done that says so (the command line).
    bool writeUnchanged = true;
};

// What the front end does next. Plain data, so that the page carries it out as well.
struct SaveStep {
    enum class Kind {
        // Read the document's file as it is now and answer Read().
        ReadFile,
        // Ask the question (title, text, yesByDefault) and answer Answer(); a front end that
        // cannot ask (a script) answers No and tells unasked.
        Ask,
        // Write content. Into the image's file (intoFile): only where it still holds expected
        // (nothing: where it is still missing), judged as late as the front end can, then
        // answer Written(); where it holds anything else, write nothing and answer
        // ChangedMeanwhile(). Otherwise content is a new file (a patch, a download): write it
        // and answer Written(), or Cancel() where the user chose nowhere.
        Write,
        // Tell message under title: the file cannot take the save. Nothing was written; the
        // session is over.
        Refuse,
        // message is an error, for the front end's own error report (a file too short to
        // hold the record, a patch the format cannot carry). Nothing was written; over.
        Fail,
        // Over. See written, merged and message.
        Done,
    };
    enum class Question {
        None,
        // Another program changed the file since it was read: write the choices into it?
        FileChanged,
        // Every entry of the rotation list would hold one species: save anyway?
        UniformRotation,
    };

    Kind kind = Kind::Done;

    // Ask
    Question question = Question::None;
    std::string title;
    std::string text;
    bool yesByDefault = false;
    // What a front end that cannot ask says as it answers No (a refusal, in whole).
    std::string unasked;

    // Write
    Bytes content;
    bool intoFile = false;
    std::optional<Bytes> expected;

    // Refuse, Fail, and a Done to be told (nothing to change): the text, and the title of
    // its box (empty for Fail: the front end's error title).
    std::string message;

    // Done: whether the content was written; whether the save went into a file another
    // program had changed, so that the document now holds that program's changes too; and
    // whether the choices changed nothing (message then says so, under title, where the
    // session is one that stops there).
    bool written = false;
    bool merged = false;
    bool unchanged = false;
};

class SaveSession
{
public:
    // document is open and outlives the session; only a File session changes it (at its end).
    SaveSession(Document& document, Choices chosen, SaveOrder order = {});

    const SaveStep& step() const { return m_step; }
    bool finished() const;

    // The answers, each at its step; anything else is a fault of the front end.
    void Read(FileState now);
    void Answer(bool yes);
    void Written();
    void ChangedMeanwhile();
    // At any step: the user stopped it (closed the dialog that asks where). Nothing written.
    void Cancel();

    // At a patch's Write step: the patch made again in format, where the place the user chose
    // asks for the other one. Throws RotalynError where the format cannot carry the change.
    void PatchAs(PatchFormat format);

private:
    void Plan(FileState now);
    void AskNext();
    void ToWrite();
    void Finish(SaveStep step);
    // What the plan writes over: the file as found where another program changed it.
    const Bytes& WrittenOver() const;

    Document& m_document;
    Choices m_chosen;
    SaveOrder m_order;
    std::optional<SavePlan> m_plan;
    // The questions still to ask of the current plan.
    std::vector<SaveStep::Question> m_questions;
    SaveStep m_step;
};
