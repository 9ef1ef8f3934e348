/*
 * Maps bank addresses to file offsets, computes the header checksum and turns the version letter
 * into a game and its name. The functions keep no state; the two name functions take the version
 * that GameVersionOfLetter returns, and only RomNameOf translates.
 */
#include "core/cartridge.h"

#include "core/translation.h"


namespace
{

constexpr std::int64_t HeaderFirst = 0x134;

} // namespace

std::optional<std::int64_t> FileOffsetOf(int bank, std::int64_t address)
{
    if (address < 0 || address >= 2 * BankSize || bank < 0)
        return std::nullopt;
    // The fixed half of the address space: the bank given plays no part.
    if (address < BankSize)
        return address;
    if (bank == 0)
        return std::nullopt;
    // Bank 3 at 0x4123 lies at 3 * 0x4000 + 0x0123 = 0xC123.
    return bank * BankSize + (address - BankSize);
}

std::uint8_t HeaderChecksumOf(std::span<const std::uint8_t> image)
{
    std::uint8_t x = 0;
    // x wraps modulo 256: 25 zero bytes give 0 - 25, that is 0xE7.
    for (std::int64_t i = HeaderFirst; i < HeaderChecksumOffset; ++i)
        x = static_cast<std::uint8_t>(x - image[std::size_t(i)] - 1);
    return x;
}

bool HeaderChecksumIsRight(std::span<const std::uint8_t> image)
{
    // The size test comes first, since HeaderChecksumOf indexes the image without checking.
    return image.size() > std::size_t(HeaderChecksumOffset) &&
           HeaderChecksumOf(image) == image[std::size_t(HeaderChecksumOffset)];
}

GameVersion GameVersionOfLetter(std::uint8_t letter)
{
    switch (letter) {
    case 'R':
        return GameVersion::Red;
    case 'B':
        return GameVersion::Blue;
    default:
        return GameVersion::Unrecognised;
    }
}

std::string RomNameOf(GameVersion version)
{
    // Fixed texts.
    switch (version) {
    case GameVersion::Red:
        // TRANSLATORS: the game's name as its players say it in your language, short enough for
        // the window's status panel (130 pixels, about 15 characters): "Pokémon Rouge".
        return Tr("Pokémon Red");
    case GameVersion::Blue:
        // TRANSLATORS: as above: "Pokémon Bleu".
        return Tr("Pokémon Blue");
    case GameVersion::Unrecognised:
        break;
    }
    return {};
}

std::string EnglishRomNameOf(GameVersion version)
{
    switch (version) {
    case GameVersion::Red:
        return "Pokémon Red";
    case GameVersion::Blue:
        return "Pokémon Blue";
    case GameVersion::Unrecognised:
        break;
    }
    return {};
}
