#pragma once

#include <QByteArray>

// An IPS patch that turns before into after, two contents of the same size: "PATCH", then a
// record for each run of changed bytes (a 3-byte offset and a 2-byte size, big-endian, and
// the bytes), then "EOF". Throws RotalynError where a change lies past what the format's
// offsets can reach (16 MiB).
QByteArray MakeIpsPatch(const QByteArray& before, const QByteArray& after);

class QString;

// Puts a patch at path: a new or regular file is replaced whole, safely; a FIFO or a
// character device (a pipe's reader, /dev/null) is written into as it stands; anything
// else is refused. Nothing is made or replaced on an error. Throws RotalynError.
void WritePatchFile(const QString& path, const QByteArray& patch);
