#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "core/bytes.h"

// A whole cartridge file held in memory. Its size is a signed 32-bit count: the file layer
// reads no larger file.
class RomImage
{
public:
    RomImage() = default;
    explicit RomImage(Bytes bytes) : m_bytes(std::move(bytes)) {}

    std::optional<std::uint8_t> ReadByteAt(std::int64_t offset) const;
    // offset lies in the image: a save never makes a file longer.
    void WriteByteAt(std::int64_t offset, std::uint8_t byte);

    std::int32_t size() const { return static_cast<std::int32_t>(m_bytes.size()); }
    const Bytes& bytes() const& { return m_bytes; }
    // The bytes themselves, out of an image that is done with: no copy of them is made.
    Bytes bytes() && { return std::move(m_bytes); }
    ByteSpan span() const { return m_bytes; }
    bool operator==(const RomImage&) const = default;

private:
    Bytes m_bytes;
};
