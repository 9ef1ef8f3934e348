#pragma once

#include <array>
#include <csignal>
#include <cstdint>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "titlescreen.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// A cartridge image built in code: only the bytes at known offsets matter.
struct RomFixture {
    char version = 'R';
    std::int32_t size = 0x8000;
    std::uint8_t start = 0x99; // Bulbasaur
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

#ifdef Q_OS_UNIX
// Runs body while no file may grow past limit bytes, as on a disk that runs full; writes
// past it fail instead of killing the process.
template <typename Body> bool WithFileSizeLimit(rlim_t limit, Body body)
{
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0)
        return false;
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = limit;
    const bool set = ::setrlimit(RLIMIT_FSIZE, &limited) == 0;
    if (set)
        body();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    return set;
}
#endif
