/*
 * Settles on a patch format from a name, a request or a file extension, and hands the two contents
 * to that format's maker.
 */
#include "core/patch.h"

#include <algorithm>
#include <cctype>

#include "core/bps.h"
#include "core/ips.h"

namespace
{

bool EndsWithInAnyCase(std::string_view text, std::string_view end)
{
    // The size test comes first: with a shorter text, the comparison would start before the text's
    // beginning.
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - std::ptrdiff_t(end.size()),
                      [](char a, char b) {
                          // tolower is undefined for negative values other than EOF, hence the
                          // casts.
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

} // namespace

std::optional<PatchFormat> PatchFormatNamed(std::string_view name)
{
    // With the length fixed at 3, the ending is the whole name, so "xbps" is refused.
    if (name.size() == 3 && EndsWithInAnyCase(name, "bps"))
        return PatchFormat::Bps;
    if (name.size() == 3 && EndsWithInAnyCase(name, "ips"))
        return PatchFormat::Ips;
    return std::nullopt;
}

PatchFormat PatchFormatOf(std::string_view fileName, std::optional<PatchFormat> asked,
                          PatchFormat otherwise)
{
    // A request outweighs the extension: Ips asked for "a.bps" gives Ips.
    if (asked)
        return *asked;
    if (EndsWithInAnyCase(fileName, ".bps"))
        return PatchFormat::Bps;
    if (EndsWithInAnyCase(fileName, ".ips"))
        return PatchFormat::Ips;
    return otherwise;
}

Bytes MakePatch(PatchFormat format, ByteSpan before, ByteSpan after)
{
    switch (format) {
    case PatchFormat::Bps:
        return MakeBpsPatch(before, after);
    case PatchFormat::Ips:
        break;
    }
    return MakeIpsPatch(before, after);
}
