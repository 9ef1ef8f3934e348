#pragma once

#include <cstdint>
#include <vector>

#include <QMessageBox>
#include <QString>

#include "core/speciesnames.h"
#include "core/titlescreen.h"

// Each box of a save, as a box over the window: the questions it asks before it writes, and
// why it cannot write.
class SaveQuestions
{
public:
    SaveQuestions(QWidget* window, const SpeciesNames& names) : m_window(window), m_names(names) {}

    // Another program changed the file since it was read; conflicts are the entries both
    // changed.
    bool WriteIntoChangedFile(const QString& path, const std::vector<Entry>& conflicts);
    // Every rotation entry would name the same species.
    bool SaveUniformRotation(std::uint8_t byte);
    // The file changed so that the save cannot be made.
    void TellRefusal(const QString& message);

private:
    bool Ask(const QString& title, const QString& text, QMessageBox::StandardButton defaultButton);

    QWidget* m_window;
    const SpeciesNames& m_names;
};
