#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include <QByteArray>
#include <QString>

// A whole cartridge file held in memory. Its size is a signed 32-bit count.
class RomImage
{
public:
    RomImage() = default;
    explicit RomImage(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // Replaces the content only when the whole file was read; throws RotalynError.
    void LoadRomImage(const QString& fileName);
    // Replaces the file through a new file renamed over it, so that a failure leaves the old
    // content; where the folder takes no new file, writes over the file without truncating
    // it. Throws RotalynError.
    // fileAsExpected is asked as late as it can be, just before the file is replaced or
    // written over: where it says no, nothing is written and false is returned.
    bool SaveRomImage(const QString& fileName,
                      const std::function<bool()>& fileAsExpected = {}) const;

    std::optional<std::uint8_t> ReadByteAt(std::int64_t offset) const;
    // Past the end the image grows to offset + 1, the gap filled with zero bytes.
    void WriteByteAt(std::int32_t offset, std::uint8_t byte);

    std::int32_t size() const { return static_cast<std::int32_t>(m_bytes.size()); }
    const QByteArray& bytes() const { return m_bytes; }
    std::span<const std::uint8_t> span() const
    {
        return {reinterpret_cast<const std::uint8_t*>(m_bytes.constData()),
                std::size_t(m_bytes.size())};
    }

private:
    void WriteInPlace(const QString& fileName) const;

    QByteArray m_bytes;
};

// The whole content of a readable regular file, or nothing; never throws.
std::optional<QByteArray> ReadFileIfPossible(const QString& fileName);
