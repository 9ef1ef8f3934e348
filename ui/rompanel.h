#pragma once

#include <QLabel>

#include "core/document.h"

// The status bar's panel of the open file: the game it holds, or why none is open. Its
// tooltip says which file Save ROM... writes, where the record is and the 16th entry it
// keeps; its accessible name says all that too, for the screen reader's status-bar command.
// While no file is open it is where the window's focus waits.
class QStatusBar;

// Adds a sunken panel of a fixed width, its text centred, to the window's status bar.
void AddStatusPanel(QStatusBar* bar, QLabel* panel, const QString& name, int width);

class RomPanel : public QLabel
{
    Q_OBJECT

public:
    explicit RomPanel(QWidget* parent);

    void ShowOpened(const Document& document);
    void ShowRefused();
};
