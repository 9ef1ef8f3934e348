#pragma once

#include <QString>

#include "core/saveflow.h"

class QWidget;

// A save's questions as boxes over the window: whether to write into a file another program
// changed, whether to save a rotation list that would stop the game, and why it cannot write.
class SaveQuestionBoxes : public SaveQuestions
{
public:
    explicit SaveQuestionBoxes(QWidget* window) : m_window(window) {}

    bool WriteIntoChangedFile(const Document& document, const SavePlan& plan) override;
    bool SaveUniformRotation(const Document& document, std::uint8_t byte) override;
    void TellRefusal(const std::string& message) override;

private:
    bool Ask(const QString& title, const QString& text, bool yesByDefault);

    QWidget* m_window;
};
