/*
 * Runs a save as one blocking loop: plan from a fresh read, ask, write, commit. The document
 * changes only after the store has taken the write, so a No or a refusal leaves it as it was.
 */
#include "core/saveflow.h"

std::optional<SavePlan> PlanAndAsk(const Document& document, const Choices& chosen,
                                   ImageStore& store, SaveQuestions& questions)
{
    if (!document.isOpen())
        return std::nullopt;
    std::optional<SavePlan> plan;
    try {
        plan = document.PlanSave(chosen, store.Read());
    } catch (const SaveRefused& refusal) {
        questions.TellRefusal(refusal.message());
        return std::nullopt;
    }
    if (plan->changedOnDisk && !questions.WriteIntoChangedFile(document, *plan))
        return std::nullopt;
    if (plan->uniformRotation && !questions.SaveUniformRotation(document, *plan->uniformRotation))
        return std::nullopt;
    return plan;
}

SaveOutcome Save(Document& document, const Choices& chosen, ImageStore& store,
                 SaveQuestions& questions)
{
    // When Write returns false, the loop reads, plans and asks afresh; earlier answers do not
    // carry over to the newer content.
    for (;;) {
        std::optional<SavePlan> plan = PlanAndAsk(document, chosen, store, questions);
        if (!plan)
            return {};
        if (store.Write(plan->after, plan->found)) {
            const bool merged = plan->merged();
            document.Commit(std::move(*plan));
            return {.written = true, .merged = merged};
        }
    }
}
