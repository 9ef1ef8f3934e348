#pragma once

#include <array>
#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "titlescreen.h"

// A cartridge image built in code: only the bytes at known offsets matter.
struct RomFixture {
    char version = 'R';
    std::int32_t size = 0x8000;
    std::uint8_t start = 0x99;                // Bulbasaur
    std::array<std::uint8_t, RotationLength> rotation{
        0xB0, 0xB1, 0x54, 0x15, 0x83, 0x01, 0x2A, 0x40, 0x0F, 0x03, 0xBE, 0x85, 0x16, 0x13, 0x4C};

    QByteArray bytes() const
    {
        QByteArray data(size, '\0');
        // A pattern, so that any byte moved or changed by a save shows.
        for (std::int32_t i = 0; i < size; ++i)
            data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
        auto put = [&](std::int32_t offset, std::uint8_t value) {
            if (offset < size)
                data[offset] = static_cast<char>(value);
        };
        put(VersionByteOffset, static_cast<std::uint8_t>(version));
        put(StartSpeciesOffset, start);
        for (int k = 0; k < RotationLength; ++k)
            put(RotationListOffset + k, rotation[k]);
        return data;
    }

    RomFixture& withAllRecordBytes(std::uint8_t value)
    {
        start = value;
        rotation.fill(value);
        return *this;
    }

    bool writeTo(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes()) == size;
    }
};

inline QByteArray ReadWholeFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
