#pragma once

#include <QApplication>

// The application object: its notify() is the last net for an error that a command's own
// boundary did not catch, so that it too reaches the default error dialog.
class RotalynApplication : public QApplication
{
    Q_OBJECT

public:
    RotalynApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

#include <functional>

// Called just before and just after the application object is made, where Qt ends the
// process if it finds no display; either may be empty.
struct StartUpWatch {
    void (*begin)() = nullptr;
    void (*end)() = nullptr;
};

// The whole program: start-up, the two windows, the event loop; always returns 0. A probe
// may act once the main window is shown. A file given is opened as a pick in Open ROM...
// is, once the window is shown.
int RunProgram(int argc, char** argv, const std::function<void(QApplication&)>& shown = {},
               const QString& file = {}, const StartUpWatch& startUp = {});

// Title, icon and fonts, for the program and for tests that build its windows.
void SetUpApplication(QApplication& app);
