#pragma once

#include <optional>

#include <QByteArray>
#include <QImage>
#include <QtEndian>

// Pixels stored ready to draw: a header of four little-endian 32-bit words (the tag "RPX1",
// width, height, QImage format) and the rows, four bytes a pixel. The build writes them
// (scripts/picturepixels.cpp) and the program reads them in place.
namespace PixelFile
{

inline constexpr quint32 Tag = 0x31585052; // "RPX1"
inline constexpr qsizetype HeaderSize = 16;

struct Header {
    int width = 0;
    int height = 0;
    QImage::Format format = QImage::Format_Invalid;
};

inline QByteArray HeaderBytes(const Header& header)
{
    QByteArray bytes(HeaderSize, '\0');
    qToLittleEndian<quint32>(Tag, bytes.data());
    qToLittleEndian<quint32>(quint32(header.width), bytes.data() + 4);
    qToLittleEndian<quint32>(quint32(header.height), bytes.data() + 8);
    qToLittleEndian<quint32>(quint32(header.format), bytes.data() + 12);
    return bytes;
}

// The header of bytes that hold it and exactly the rows it promises; nothing otherwise.
inline std::optional<Header> ReadHeader(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || qFromLittleEndian<quint32>(bytes.constData()) != Tag)
        return std::nullopt;
    const Header header{int(qFromLittleEndian<quint32>(bytes.constData() + 4)),
                        int(qFromLittleEndian<quint32>(bytes.constData() + 8)),
                        QImage::Format(qFromLittleEndian<quint32>(bytes.constData() + 12))};
    if (bytes.size() != HeaderSize + qsizetype(header.width) * header.height * 4)
        return std::nullopt;
    return header;
}

} // namespace PixelFile
