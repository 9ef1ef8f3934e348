#pragma once

#include <array>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/document.h"
#include "core/frontpicture.h"
#include "tests/bytesfixture.h"
#include "tests/cartridgefixture.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// A cartridge image built in code: only the bytes at known offsets matter.
struct RomFixture {
    char version = 'R';
    std::int32_t size = 0x8000;
    std::uint8_t start = 0x99; // Bulbasaur
    std::array<std::uint8_t, EditedRotationEntries> rotation{
        0xB0, 0xB1, 0x54, 0x15, 0x83, 0x01, 0x2A, 0x40, 0x0F, 0x03, 0xBE, 0x85, 0x16, 0x13, 0x4C};
    // The rotation list's 16th entry, which the program never writes.
    std::optional<std::uint8_t> kept;

    // Species headers and picture streams where the game keeps them (the image must reach
    // past 0x38400); a species given an empty stream has a header that names no picture.
    struct Picture {
        DisplayIndex index;
        std::uint8_t headerSize;
        std::vector<std::uint8_t> stream;
    };
    std::vector<Picture> pictures;

    // Bytes laid over everything else, such as code that says where the record is.
    std::vector<std::pair<std::int32_t, QByteArray>> planted;
    // Real cartridges carry a right header checksum; hand-made images, with no code to
    // read, get a wrong one.
    bool headerChecksum = false;

    // The title screen's pick of its next species, reading the table at a bank address.
    static QByteArray PickRoutine(std::uint16_t table, std::uint16_t variable = 0xCD3D,
                                  std::uint16_t loader = 0x4524)
    {
        return Code({0xE6,          0x0F,       0x4F, 0x06, 0x00, 0x21,
                     table & 0xFF,  table >> 8, 0x09, 0x7E, 0x21, variable & 0xFF,
                     variable >> 8, 0xBE,       0x28, 0xF0, 0x77, 0xCD,
                     loader & 0xFF, loader >> 8});
    }
    // The load of the first species shown; its operand is the record's start byte.
    static QByteArray FirstSpeciesLoad(std::uint8_t species, std::uint16_t variable = 0xCD3D,
                                       std::uint16_t loader = 0x4524)
    {
        return Code({0x3E, species, 0xEA, variable & 0xFF, variable >> 8, 0xCD, loader & 0xFF,
                     loader >> 8});
    }
    // The same load where one of the game's options picks the species: ld a, byDefault /
    // jr z, +2 / ld a, withOption, then the store and call above.
    static QByteArray FirstSpeciesChoice(std::uint8_t byDefault, std::uint8_t withOption,
                                         std::uint16_t variable = 0xCD3D,
                                         std::uint16_t loader = 0x4524)
    {
        return Code({0x3E, byDefault, 0x28, 0x02}) + FirstSpeciesLoad(withOption, variable, loader);
    }
    static QByteArray Code(std::initializer_list<int> bytes)
    {
        QByteArray code;
        for (int b : bytes)
            code.append(static_cast<char>(b));
        return code;
    }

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
        for (int k = 0; k < EditedRotationEntries; ++k)
            put(RotationListOffset + k, rotation[k]);
        if (kept)
            put(UsualRecordPlaces().kept(), *kept);
        for (std::size_t slot = 0; slot < pictures.size(); ++slot) {
            const Picture& picture = pictures[slot];
            const std::int32_t header =
                picture.index == SpeciesCount - 1 ? 0x425B : 0x383DE + 28 * picture.index;
            const std::int32_t address = 0x4000 + 0x400 * std::int32_t(slot);
            put(header + 10, picture.stream.empty() ? 0 : picture.headerSize);
            put(header + 11, std::uint8_t(address & 0xFF));
            put(header + 12, std::uint8_t(address >> 8));
            const std::int32_t at =
                UsualPicturePlaces().banks->BankOf(SpeciesByteOf(picture.index)) * 0x4000 +
                address - 0x4000;
            for (std::size_t i = 0; i < picture.stream.size(); ++i)
                put(at + std::int32_t(i), picture.stream[i]);
        }
        for (const auto& [offset, code] : planted) {
            for (qsizetype i = 0; i < code.size(); ++i)
                put(offset + std::int32_t(i), std::uint8_t(code[i]));
        }
        if (size > HeaderChecksumAt)
            WriteHeaderChecksum(data, headerChecksum);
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
