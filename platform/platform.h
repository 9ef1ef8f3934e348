#pragma once

#include <optional>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/callstack.h"

class QFile;
class QFileDevice;
class QTextStream;

// The calls whose form differs between operating systems. Everything above this unit is
// written once, for every platform.
namespace Platform
{

// The program's arguments as typed, main()'s argc and argv given; where argv cannot hold
// every name (Windows passes it in the ANSI code page), they are read from the system.
QStringList ArgumentsOf(int argc, char** argv);

// Gives each standard stream that the program was started without (closed, as by ">&-") a
// stand-in that refuses every write, so that no file opened later takes its place and
// receives what was meant for it. Call it first, before anything opens a file.
void KeepStandardStreamsApart();

// Makes streams on standard output and error write what they are given byte for byte, as
// everywhere (no line end becomes two, an IPS patch arrives whole), and show text on a
// console in any language.
void UseStandardStreams(QTextStream& out, QTextStream& err);

// What a path names, following symbolic links.
enum class FileKind {
    Missing,
    Regular,
    Directory,
    // A FIFO or a character device (a terminal, /dev/null): written as a stream, never
    // replaced.
    Stream,
    Other,
};
FileKind KindOf(const QString& path);
// Why path cannot be looked at, in the system's words, where the cause is other than there
// being no such file (no permission on its folder, a loop of links, a failing disk); nothing
// where it can be, or is not there.
std::optional<QString> WhyNotLookedAt(const QString& path);

// Whether two paths name one file, through any link or spelling; false where either does
// not exist.
bool SameFile(const QString& first, const QString& second);

// Whether file names differ by case alone.
Qt::CaseSensitivity FileNameCase();

// How many names (hard links) the file has; 0 where it does not exist.
int LinkCount(const QString& path);

// Opens path for reading only where it is a regular file, its kind checked on the opened
// handle, so that a FIFO or a device is never waited on or read without end. false with the
// system's words for why in reason otherwise.
bool OpenRegularFileForReading(QFile& file, const QString& path, QString& reason);

// What a file keeps when a new file replaces it: its owner, group and mode on POSIX (where
// the saver may give them), its attributes (hidden, system, not indexed) on Windows, whose
// owner and permissions come from the folder instead.
struct KeptProperties {
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
    unsigned long attributes = 0;
};
std::optional<KeptProperties> PropertiesOf(const QString& path);
// Gives them to the new file through its open handle; what the system refuses is left as
// any new file has it.
void GiveProperties(QFileDevice& file, const KeptProperties& kept);

// Opens an existing FIFO or character device for writing, never creating or truncating
// anything; false with the file's error set otherwise.
bool OpenStreamForWriting(QFile& file, const QString& path);

// Puts the file's data on the disk, past every cache; false with the system's error set.
bool SyncToDisk(QFile& file);

// Loads the shared library at an absolute path before QLibrary takes it over, so that it
// and the libraries it needs come from its own folder and the system's alone, never from
// the current folder or PATH (Windows searches both for a plain load); false with the
// system's words in reason. Elsewhere a path is loaded as it is, and this does nothing.
bool PreloadLibrary(const QString& path, QString& reason);

// The languages the user reads, best first, as the system names them ("de_AT.UTF-8",
// "fr-FR"); "C" first where the user asked for the C locale, whose messages are English.
QStringList PreferredLanguages();

// The system's words for the last failed call, such as "Permission denied".
QString LastErrorText();
// Why a path that exists cannot be read or replaced as a file, in the system's manner: "Is a
// directory" or "Not a regular file".
QString NotAFileText(bool folder);

// Why a new file could not take an old one's place, the system's words given.
QString ReplaceFailedText(const QString& reason);

// One line a call: the function where the platform knows it, else the module and offset.
QStringList DescribeCallStack(const std::vector<void*>& calls);

// Why a write to the file came out short: the file's own error, or the system's last one
// where Qt kept none (a write that stopped part-way, as on a full disk). Call it at once.
QString FailedWriteText(const QFileDevice& file);

} // namespace Platform
