#include "core/ips.h"

#include "core/error.h"

namespace
{

constexpr qsizetype MaxOffset = 0xFFFFFF;
constexpr qsizetype MaxRecord = 0xFFFF;
// A record at this offset would read as the end marker "EOF".
constexpr qsizetype EndMarkerOffset = 0x454F46;

void AppendBigEndian(QByteArray& out, qsizetype value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

QByteArray MakeIpsPatch(const QByteArray& before, const QByteArray& after)
{
    if (before.size() != after.size())
        throw RotalynError(QStringLiteral("A patch can only be made between files of one size"));
    QByteArray patch("PATCH");
    qsizetype at = 0;
    while (at < after.size()) {
        if (before[at] == after[at]) {
            ++at;
            continue;
        }
        qsizetype start = at;
        if (start == EndMarkerOffset)
            --start; // the unchanged byte before it, written again, moves the record's offset
        qsizetype end = at;
        while (end < after.size() && end - start < MaxRecord && before[end] != after[end])
            ++end;
        if (start > MaxOffset)
            throw RotalynError(
                QStringLiteral("The change at 0x%1 lies past what an IPS patch can reach "
                               "(16 MiB), so no patch was written")
                    .arg(QString::number(start, 16).toUpper()));
        AppendBigEndian(patch, start, 3);
        AppendBigEndian(patch, end - start, 2);
        patch.append(after.constData() + start, end - start);
        at = end;
    }
    patch.append("EOF");
    return patch;
}
