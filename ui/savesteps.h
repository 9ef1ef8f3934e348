#pragma once

#include <functional>

#include "core/savesession.h"

class FileStore;
class QWidget;

// Carries a save session to its end over the window: the file read and written through
// file, the questions asked in boxes, a refusal or "nothing to change" told in a box, an
// error thrown as a RotalynError for the window's error report. writeOutput carries out a
// Write of a new file (a patch): false where the user chose nowhere. Returns the last step.
SaveStep CarryOut(QWidget* window, SaveSession& session, FileStore* file,
                  const std::function<bool(SaveSession&)>& writeOutput = {});

// A box of information over the window: its title is "Information".
void Inform(QWidget* window, const std::string& text);
