/*
 * Compares two contents of one size in a single forward pass. A record opens at a changed byte and
 * closes at the next equal byte, at the end or at the size limit; the scan goes on from there.
 */
#include "core/ips.h"

#include <string_view>

#include "core/error.h"
#include "core/texts.h"

namespace
{

constexpr std::size_t MaxOffset = 0xFFFFFF;
constexpr std::size_t MaxRecord = 0xFFFF;
// A record at this offset would read as the end marker "EOF".
constexpr std::size_t EndMarkerOffset = 0x454F46;

// Bits above the given width are dropped, so callers keep value in range: 0x1234 in 2 bytes gives
// 0x12, 0x34.
void AppendBigEndian(Bytes& out, std::size_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void AppendText(Bytes& out, std::string_view text)
{
    out.insert(out.end(), text.begin(), text.end());
}

} // namespace

Bytes MakeIpsPatch(ByteSpan before, ByteSpan after)
{
    if (before.size() != after.size())
        throw RotalynError(Texts::IpsNeedsOneSize());
    Bytes patch;
    AppendText(patch, "PATCH");
    std::size_t at = 0;
    while (at < after.size()) {
        if (before[at] == after[at]) {
            ++at;
            continue;
        }
        std::size_t start = at;
        if (start == EndMarkerOffset)
            --start; // the unchanged byte before it, written again, moves the record's offset
        // Counted from at, not start, because an unchanged byte at start would end the run at
        // once; the length still includes it.
        std::size_t end = at;
        while (end < after.size() && end - start < MaxRecord && before[end] != after[end])
            ++end;
        if (start > MaxOffset)
            throw RotalynError(Texts::PastWhatIpsReaches(std::int64_t(start)));
        AppendBigEndian(patch, start, 3);
        AppendBigEndian(patch, end - start, 2);
        patch.insert(patch.end(), after.begin() + std::ptrdiff_t(start),
                     after.begin() + std::ptrdiff_t(end));
        at = end;
    }
    AppendText(patch, "EOF");
    return patch;
}
