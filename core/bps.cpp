#include "core/bps.h"

#include "core/crc32.h"

namespace
{

enum class Action : std::uint64_t { SourceRead = 0, TargetRead = 1 };

// The format's variable-length number: seven bits a byte, low bits first, the high bit set
// on the last byte; each byte that continues also counts one, so every number has one form.
void AppendNumber(Bytes& out, std::uint64_t value)
{
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

void AppendLittleEndian(Bytes& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void AppendAction(Bytes& out, Action action, std::size_t length)
{
    AppendNumber(out, (std::uint64_t(length) - 1) << 2 | static_cast<std::uint64_t>(action));
}

} // namespace

Bytes MakeBpsPatch(ByteSpan source, ByteSpan target)
{
    Bytes patch{'B', 'P', 'S', '1'};
    AppendNumber(patch, source.size());
    AppendNumber(patch, target.size());
    AppendNumber(patch, 0); // no metadata
    auto unchanged = [&](std::size_t i) { return i < source.size() && source[i] == target[i]; };
    std::size_t at = 0;
    while (at < target.size()) {
        const bool kept = unchanged(at);
        std::size_t end = at + 1;
        while (end < target.size() && unchanged(end) == kept)
            ++end;
        AppendAction(patch, kept ? Action::SourceRead : Action::TargetRead, end - at);
        if (!kept)
            patch.insert(patch.end(), target.begin() + std::ptrdiff_t(at),
                         target.begin() + std::ptrdiff_t(end));
        at = end;
    }
    AppendLittleEndian(patch, Crc32(source));
    AppendLittleEndian(patch, Crc32(target));
    AppendLittleEndian(patch, Crc32(patch));
    return patch;
}
