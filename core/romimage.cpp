/*
 * Reads and writes single bytes of an image: a read outside it yields nothing, while a write there
 * breaks the caller's contract.
 */
#include "core/romimage.h"

#include <cassert>

std::optional<std::uint8_t> RomImage::ReadByteAt(std::int64_t offset) const
{
    if (offset < 0 || offset >= std::int64_t(m_bytes.size()))
        return std::nullopt;
    return m_bytes[std::size_t(offset)];
}

void RomImage::WriteByteAt(std::int64_t offset, std::uint8_t byte)
{
    assert(offset >= 0 && offset < std::int64_t(m_bytes.size()));
    m_bytes[std::size_t(offset)] = byte;
}
