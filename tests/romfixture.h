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
#include "tests/namefixture.h"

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

    // Where the retail games hold the title screen's code: the pick of the next species, and
    // the place of a choice by an option that ends in their load of the first species.
    static constexpr std::int32_t UsualPickAt = 0x4496;
    static constexpr std::int32_t UsualChoiceAt = StartSpeciesOffset - 5;

    // An image with a cartridge's right header checksum: the program trusts only the code
    // it finds in it, not the usual places.
    static RomFixture Cartridge(std::int32_t size = 0x8000)
    {
        RomFixture rom;
        rom.size = size;
        rom.headerChecksum = true;
        return rom;
    }
    // The title screen's pick of its next species at pickAt, reading the rotation list at
    // table (a bank address): the code a cartridge holds, which says where the record is.
    RomFixture& withTitleCode(std::int32_t pickAt = UsualPickAt,
                              std::uint16_t table = RotationListOffset)
    {
        headerChecksum = true;
        planted.emplace_back(pickAt, PickRoutine(table));
        return *this;
    }
    RomFixture& withFirstSpeciesLoad(std::int32_t at, std::uint8_t species,
                                     std::uint16_t variable = 0xCD3D, std::uint16_t loader = 0x4524)
    {
        planted.emplace_back(at, FirstSpeciesLoad(species, variable, loader));
        return *this;
    }
    // The first species picked by one of the game's options: byDefault at at + 1, withOption
    // at at + 5.
    RomFixture& withOptionChoice(std::uint8_t byDefault, std::uint8_t withOption,
                                 std::int32_t at = UsualChoiceAt)
    {
        planted.emplace_back(at, FirstSpeciesChoice(byDefault, withOption));
        return *this;
    }
    // The rotation list at the file offset where moved code reads it: 15 entries and the
    // 16th, which is kept.
    RomFixture& withRotationListAt(std::int32_t at,
                                   const std::array<std::uint8_t, EditedRotationEntries>& entries,
                                   std::uint8_t keptEntry)
    {
        QByteArray list;
        for (std::uint8_t byte : entries)
            list.append(char(byte));
        list.append(char(keptEntry));
        planted.emplace_back(at, list);
        return *this;
    }

    // The routine that reads the species' names, in the home bank.
    static constexpr std::int32_t NameRoutineAt = 0x3A00;
    // Names of the image's own: the routine reading a table at address in bank 1, and the
    // table there. A later table is laid over an earlier one.
    RomFixture& withNameTable(const NameTable& table, std::uint16_t address = 0x6000)
    {
        planted.emplace_back(NameRoutineAt, NameRoutine(1, address));
        planted.emplace_back(address, table.bytes());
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
