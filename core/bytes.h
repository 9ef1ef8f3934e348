#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A file's content in memory, and a view of some of it.
using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;
