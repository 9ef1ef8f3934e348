/*
 * Drives a save or a patch as a state machine whose state is m_step. A plan is made first, its
 * questions are handed out one at a time, and then the content to write is put into the step. The
 * plan lives in m_plan from Plan() until the session writes, ends or goes back to reading, and
 * each answer moves to the next step. The three endings that write nothing and the one that wrote
 * all pass through Finish().
 */
#include "core/savesession.h"

#include <cassert>
#include <utility>

#include "core/imagetexts.h"
#include "core/texts.h"

namespace
{

SaveStep StepOf(SaveStep::Kind kind, std::string title = {}, std::string message = {})
{
    SaveStep step;
    step.kind = kind;
    step.title = std::move(title);
    step.message = std::move(message);
    return step;
}

} // namespace

// Without a read step the constructor plans at once, so a new session may already stand at a
// question, at the write, or at its end.
SaveSession::SaveSession(Document& document, Choices chosen, SaveOrder order)
    : m_document(document), m_chosen(std::move(chosen)), m_order(order)
{
    assert(document.isOpen());
    // A File order reads the file whatever readFile says, a Patch order only when it is set, and a
    // Download never.
    const bool reads = m_order.target == SaveTarget::File ||
                       (m_order.target == SaveTarget::Patch && m_order.readFile);
    if (reads) {
        m_step.kind = SaveStep::Kind::ReadFile;
        return;
    }
    // Planned against what was last read or saved: nothing on disk to compare with.
    FileState last;
    last.kind = FileState::Kind::Read;
    last.content = m_document.image().bytes();
    Plan(std::move(last));
}

bool SaveSession::finished() const
{
    switch (m_step.kind) {
    case SaveStep::Kind::ReadFile:
    case SaveStep::Kind::Ask:
    case SaveStep::Kind::Write:
        return false;
    case SaveStep::Kind::Refuse:
    case SaveStep::Kind::Fail:
    case SaveStep::Kind::Done:
        break;
    }
    return true;
}

void SaveSession::Read(FileState now)
{
    assert(m_step.kind == SaveStep::Kind::ReadFile);
    Plan(std::move(now));
}

// Replaces any earlier plan and its questions. A refusal or a RotalynError becomes the session's
// last step here instead of reaching the front end as an exception.
void SaveSession::Plan(FileState now)
{
    m_plan.reset();
    try {
        m_plan = m_document.PlanSave(m_chosen, std::move(now));
    } catch (const SaveRefused& refusal) {
        Finish(StepOf(SaveStep::Kind::Refuse, Texts::FileChangedTitle(), refusal.message()));
        return;
    } catch (const RotalynError& error) {
        Finish(StepOf(SaveStep::Kind::Fail, {}, error.message()));
        return;
    }
    m_questions.clear();
    // The order of these two pushes is the order of asking: whether to write into the changed file
    // comes before the rotation guard.
    if (m_plan->merged)
        m_questions.push_back(SaveStep::Question::FileChanged);
    if (m_plan->uniformRotation)
        m_questions.push_back(SaveStep::Question::UniformRotation);
    AskNext();
}

// Reached from Plan() for the first question and from Answer() after each Yes; an empty list leads
// on to the write. It needs m_plan, since the texts are built from it.
void SaveSession::AskNext()
{
    if (m_questions.empty()) {
        ToWrite();
        return;
    }
    const SaveStep::Question question = m_questions.front();
    // Taken off the list before it is answered, so that a Yes simply goes on to the next one.
    m_questions.erase(m_questions.begin());
    SaveStep step = StepOf(SaveStep::Kind::Ask);
    step.question = question;
    const SavePlan& plan = *m_plan;
    switch (question) {
    case SaveStep::Question::FileChanged:
        step.title = Texts::FileChangedTitle();
        step.text = Texts::WriteIntoChangedFile(m_document.path(), *plan.merged,
                                                m_document.version(), plan.version);
        step.yesByDefault = true;
        step.unasked = Texts::ChangedWhileWorking(m_document.path());
        break;
    case SaveStep::Question::UniformRotation: {
        // Named as the file to be written names its species.
        const std::string warning =
            Texts::UniformRotationWarning(*plan.uniformRotation, plan.names);
        step.title = Texts::WarningTitle();
        step.text = warning + "\n\n" + Texts::SaveAnyway();
        step.unasked = Texts::UniformRotationRefused(warning);
        break;
    }
    case SaveStep::Question::None:
        break;
    }
    m_step = std::move(step);
}

void SaveSession::Answer(bool yes)
{
    assert(m_step.kind == SaveStep::Kind::Ask);
    // One No ends the session with written still false, and Finish() drops the questions not yet
    // asked.
    if (!yes) {
        Finish(StepOf(SaveStep::Kind::Done));
        return;
    }
    AskNext();
}

void SaveSession::ToWrite()
{
    const SavePlan& plan = *m_plan;
    const bool patch = m_order.target == SaveTarget::Patch;
    // With no changes a patch always stops here, and a File order stops only when writeUnchanged
    // is false. A Download goes on, because its user still expects a file.
    if (!plan.changes &&
        (patch || (m_order.target == SaveTarget::File && !m_order.writeUnchanged))) {
        SaveStep done = StepOf(SaveStep::Kind::Done, Texts::InformationTitle(),
                               patch ? Texts::NothingToPatch() : Texts::NothingToSave());
        done.unchanged = true;
        Finish(std::move(done));
        return;
    }
    SaveStep step = StepOf(SaveStep::Kind::Write);
    // The patch is made from plan.after, which stays in the plan so that PatchAs() can make it
    // again in another format.
    if (patch) {
        try {
            step.content = MakePatch(m_order.patchFormat, WrittenOver(), plan.after);
        } catch (const RotalynError& error) {
            Finish(StepOf(SaveStep::Kind::Fail, {}, error.message()));
            return;
        }
    } else {
        // Lent to the step, not copied: an image may be many megabytes. Written() takes it
        // back for the commit.
        step.content = std::move(m_plan->after);
    }
    step.intoFile = m_order.target == SaveTarget::File;
    // Only after is handed back by Written(); the found bytes stay with the step, so the plan that
    // reaches Commit() comes without them.
    if (step.intoFile)
        step.expected = std::move(m_plan->found);
    m_step = std::move(step);
}

void SaveSession::PatchAs(PatchFormat format)
{
    assert(m_step.kind == SaveStep::Kind::Write && m_order.target == SaveTarget::Patch);
    if (format == m_order.patchFormat)
        return;
    // Made before the new format is recorded: if MakePatch throws, the step keeps its old content
    // and m_order still names the format of that content.
    m_step.content = MakePatch(format, WrittenOver(), m_plan->after);
    m_order.patchFormat = format;
}

void SaveSession::Written()
{
    assert(m_step.kind == SaveStep::Kind::Write);
    // A patch step holds the patch itself, not the image, so there is nothing to take back for it.
    if (m_order.target != SaveTarget::Patch)
        m_plan->after = std::move(m_step.content);
    SavePlan plan = std::move(*m_plan);
    m_plan.reset();
    // Read before the plan is moved into Commit().
    const bool merged = plan.merged.has_value();
    if (m_order.target == SaveTarget::File)
        m_document.Commit(std::move(plan));
    SaveStep done = StepOf(SaveStep::Kind::Done);
    done.written = true;
    done.merged = merged;
    Finish(std::move(done));
}

void SaveSession::ChangedMeanwhile()
{
    assert(m_step.kind == SaveStep::Kind::Write && m_step.intoFile);
    // Another program wrote after the questions were answered: what it wrote is read and
    // asked about again, so that nothing of it is lost.
    m_plan.reset();
    // Replacing the step also lets go of the lent content and the expected bytes; the question
    // list is rebuilt by the next Plan().
    m_step = StepOf(SaveStep::Kind::ReadFile);
}

void SaveSession::Cancel()
{
    Finish(StepOf(SaveStep::Kind::Done));
}

// Drops the plan and the open questions, then sets the closing step, whose kind makes finished()
// true.
void SaveSession::Finish(SaveStep step)
{
    m_plan.reset();
    m_questions.clear();
    m_step = std::move(step);
}

// Needs a plan. ToWrite() and PatchAs() both take the patch's starting bytes from here, so a patch
// made again in another format starts from the same content.
const Bytes& SaveSession::WrittenOver() const
{
    // A plan merges exactly where the file it found differs from the open image.
    return m_plan->merged ? *m_plan->found : m_document.image().bytes();
}
