#pragma once

#include <QByteArray>
#include <QString>

// Puts what a command makes (a patch, a picture) at path: a new or regular file is replaced
// whole, safely; a FIFO or a character device (a pipe's reader, /dev/null) is written into
// as it stands; anything else is refused. Nothing is made or replaced on an error. Throws
// RotalynError.
void WriteOutputFile(const QString& path, const QByteArray& bytes);
