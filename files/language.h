#pragma once

#include <QString>
#include <QStringList>

class QCoreApplication;

// The language every text is shown in, chosen once at start-up.
namespace Language
{

// Installs the catalogue of the first of wanted that Rotalyn speaks (English where none is)
// for the image library's texts, before anything is said. Returns the language's code.
QString Use(const QStringList& wanted);
// Gives the same to Qt, once the application is made: the forms, and Qt's own words in the
// boxes, the file dialogs and the command line's help.
void TranslateQt();

} // namespace Language
