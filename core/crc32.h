#pragma once

#include <cstdint>

#include "core/bytes.h"

// The CRC-32 of ZIP, PNG and the patch formats (reflected, polynomial 0xEDB88320). Pass the
// result of the bytes before as crc to continue over more bytes.
std::uint32_t Crc32(ByteSpan bytes, std::uint32_t crc = 0);
