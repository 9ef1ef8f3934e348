#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/document.h"

// The order of a save, for every front end: the file is read again, the questions are asked
// (the file changed on disk, then a rotation list that would stop the game), and the file is
// written only where it still holds what the questions were asked about.

// Where the image is kept: a file, as the front end reaches it.
class ImageStore
{
public:
    virtual ~ImageStore() = default;
    // What the file holds now.
    virtual FileState Read() = 0;
    // Puts content in the file where it still holds expected (nothing: where it is still
    // missing), judged as late as it can be; false, with nothing written, where it does not.
    // Throws RotalynError.
    virtual bool Write(const Bytes& content, const std::optional<Bytes>& expected) = 0;
};

// What a save asks its user, as boxes, flags or scripted answers.
class SaveQuestions
{
public:
    virtual ~SaveQuestions() = default;
    // Another program changed the file since it was read (plan.changedOnDisk says which
    // chosen entries it changed too, plan.version what the file now holds): write into it?
    virtual bool WriteIntoChangedFile(const Document& document, const SavePlan& plan) = 0;
    // Every entry of the rotation list would hold this byte: save anyway?
    virtual bool SaveUniformRotation(const Document& document, std::uint8_t byte) = 0;
    // The file cannot take the save (SaveRefused's message).
    virtual void TellRefusal(const std::string& message) = 0;
};

// Plans a save of the chosen entries into what the store holds now and asks what must be
// asked, in order. Nothing where no image is open, a question was answered No, or the save
// was refused (and told). Throws RotalynError.
std::optional<SavePlan> PlanAndAsk(const Document& document, const Choices& chosen,
                                   ImageStore& store, SaveQuestions& questions);

struct SaveOutcome {
    bool written = false;
    // The choices went into a file another program had changed: the open image now holds
    // that program's changes too.
    bool merged = false;
};

// The whole save: plan, ask, write, and make what was written the open image. Where another
// program changed the file while a question was open, plans and asks again from what it holds
// now, so that nothing it wrote is lost.
SaveOutcome Save(Document& document, const Choices& chosen, ImageStore& store,
                 SaveQuestions& questions);
