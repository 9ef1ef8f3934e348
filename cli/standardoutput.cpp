#include "cli/standardoutput.h"

#include <QFileDevice>
#include <QTextStream>

#include "core/error.h"

namespace CommandLine
{

// Hands what was written to standard output on to the system, whose refusal (a full disk, a
// closed output) shows only then; nothing where it was taken, or the system's words.
std::optional<QString> FlushFailure(QTextStream& out)
{
    out.flush();
    auto* file = qobject_cast<QFileDevice*>(out.device());
    if (out.status() == QTextStream::Ok && (!file || file->flush()))
        return std::nullopt;
    return out.device() ? out.device()->errorString() : QString();
}

// Writes a patch's or a picture's bytes as they are, not as text.
void WriteToStandardOutput(QTextStream& out, const Bytes& bytes)
{
    out.flush();
    QIODevice* device = out.device();
    const auto size = qint64(bytes.size());
    if (!device || device->write(reinterpret_cast<const char*>(bytes.data()), size) != size)
        throw RotalynError(StandardOutputFailed().toStdString(),
                           device ? device->errorString().toStdString() : std::string());
    if (const std::optional<QString> failure = FlushFailure(out))
        throw RotalynError(StandardOutputFailed().toStdString(), failure->toStdString());
}

} // namespace CommandLine
