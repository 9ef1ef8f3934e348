#pragma once

#include <functional>

#include <QString>

#include "core/bytes.h"

class QFileDevice;
class QSaveFile;

// Puts what a command makes (a patch, a picture) at path: a new or regular file is replaced
// whole, safely; a FIFO or a character device (a pipe's reader, /dev/null) is written into
// as it stands; anything else is refused. Nothing is made or replaced on an error. Throws
// RotalynError.
void WriteOutputFile(const QString& path, const Bytes& bytes);

// Writes bytes through file, already open for path, and puts it in the old file's place;
// beforeCommit sees the written file first, and where it returns false nothing is put in
// place and false is returned. On an error nothing is left behind and RotalynError is
// thrown.
bool CommitSaveFile(QSaveFile& file, const QString& path, const Bytes& bytes,
                    const std::function<bool(QFileDevice&)>& beforeCommit = {});

// Throws RotalynError where path plainly cannot take a new content: a folder or
// a file of another kind, a missing folder, a file this user may not write. What shows only
// in writing (a full disk, a folder that takes no new file, a stream without a reader) is
// not judged.
void CheckWritable(const QString& path);

[[noreturn]] void ThrowUnableToCreate(const QString& path, const QString& reason);
[[noreturn]] void ThrowStreamWriteError(const QString& reason);
