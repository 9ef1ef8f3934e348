#pragma once

#include <QString>

class QFile;
class QFileDevice;

// The calls whose form differs between operating systems. Everything above this unit is
// written once, for every platform.
namespace Platform
{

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

// Whether two paths name one file, through any link or spelling; false where either does
// not exist.
bool SameFile(const QString& first, const QString& second);

// Opens an existing FIFO or character device for writing, never creating or truncating
// anything; false with the file's error set otherwise.
bool OpenStreamForWriting(QFile& file, const QString& path);

// The system's words for the last failed call, such as "Permission denied".
QString LastErrorText();

// Why a write to the file came out short: the file's own error, or the system's last one
// where Qt kept none (a write that stopped part-way, as on a full disk). Call it at once.
QString FailedWriteText(const QFileDevice& file);

} // namespace Platform
