#pragma once

#include <QComboBox>

// A pick in the list, as a user makes it by mouse or keyboard: what the window saves is what
// the user picked, not what a list happens to show.
inline void Pick(QComboBox* list, int index)
{
    list->setCurrentIndex(index);
    Q_EMIT list->activated(index);
}
