#pragma once

#include <exception>
#include <utility>

#include <QObject>
#include <QString>

// Ends a command at once; nothing is shown or logged.
class AbortError : public std::exception
{
public:
    const char* what() const noexcept override { return "Operation aborted"; }
};

// The text of the default error dialog for a message.
QString ErrorDialogText(const QString& message);

// Call from a catch block: shows the error in the default error dialog, unless it is the
// silent abort. Cancel ends the program at once with exit code 0.
void ReportCurrentError() noexcept;

// The boundary of every command: no exception may unwind through Qt's own frames.
template <typename Command> void RunCommand(Command&& command) noexcept
{
    try {
        std::forward<Command>(command)();
    } catch (...) {
        ReportCurrentError();
    }
}

// Connects a signal to a command of the receiver, run inside that boundary.
template <typename Sender, typename Signal, typename Receiver>
QMetaObject::Connection ConnectCommand(Sender* sender, Signal signal, Receiver* receiver,
                                       void (Receiver::*command)())
{
    return QObject::connect(sender, signal, receiver, [receiver, command] {
        RunCommand([receiver, command] { (receiver->*command)(); });
    });
}

// Ends the process at once; tests replace it so that Cancel can be observed.
using ProgramEnd = void (*)();
void SetProgramEnd(ProgramEnd end);
