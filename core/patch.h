#pragma once

#include <optional>
#include <string_view>

#include "core/bytes.h"

// The patch formats a front end writes, for every front end alike.
enum class PatchFormat { Ips, Bps };

// "bps" or "ips", in any case, as a user names a format; nothing for any other name.
std::optional<PatchFormat> PatchFormatNamed(std::string_view name);

// The format of a patch, in every front end: the one asked for by name, else the one the
// file's name asks for by its extension (.bps or .ips in any case), else otherwise.
PatchFormat PatchFormatOf(std::string_view fileName, std::optional<PatchFormat> asked = {},
                          PatchFormat otherwise = PatchFormat::Ips);

// The patch that turns before into after, in format; throws RotalynError where the format
// cannot carry the change (IPS past 16 MiB).
Bytes MakePatch(PatchFormat format, ByteSpan before, ByteSpan after);
