/*
 * Enlarges a label to the size its text needs, never below the designed size.
 */
#include "ui/autosize.h"

#include <QLabel>

void GrowToText(QLabel* label, KeepEdge edge)
{
    const QRect designed = label->geometry();
    const QSize needed = label->sizeHint().expandedTo(designed.size());
    if (needed == designed.size())
        return;
    // QRect::right() is left + width - 1, hence the + 1: left 100 and width 50 end at 150, so a
    // needed width of 70 starts at 80.
    const int left =
        edge == KeepEdge::Left ? designed.left() : designed.right() + 1 - needed.width();
    label->setGeometry(left, designed.top(), needed.width(), needed.height());
}
