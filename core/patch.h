#pragma once

#include <optional>
#include <string_view>

#include "core/bytes.h"

// The patch formats a front end writes, for every front end alike.
enum class PatchFormat { Ips, Bps };

// The format a patch file's name asks for by its extension, .ips or .bps in any case;
// nothing where it names neither.
std::optional<PatchFormat> PatchFormatOfName(std::string_view fileName);

// The patch that turns before into after, in format; throws RotalynError where the format
// cannot carry the change (IPS past 16 MiB).
Bytes MakePatch(PatchFormat format, ByteSpan before, ByteSpan after);
