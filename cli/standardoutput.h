#pragma once

#include <optional>

#include <QString>

#include "core/bytes.h"
#include "core/translation.h"

class QTextStream;

namespace CommandLine
{

inline QString StandardOutputFailed()
{
    return QString::fromStdString(Tr("Unable to write to standard output"));
}

// Hands what was written to standard output on to the system, whose refusal (a full disk, a
// closed output) shows only then; nothing where it was taken, or the system's words.
std::optional<QString> FlushFailure(QTextStream& out);

// Writes a patch's or a picture's bytes as they are, not as text.
void WriteToStandardOutput(QTextStream& out, const Bytes& bytes);

} // namespace CommandLine
