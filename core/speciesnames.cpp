#include "core/speciesnames.h"

#include <array>
#include <cassert>
#include <string>

#include "core/cartridge.h"
#include "core/codeform.h"
#include "core/textformat.h"

namespace
{

constexpr int Any = CodeForm::Any;

// The home bank's copy of a species' name: ldh a, [hLoadedROMBank] / push af /
// ld a, bank / ldh [hLoadedROMBank], a / ld [rROMB], a / ld a, [index] / dec a /
// ld hl, table / ld bc, 10 / call AddNTimes.
constexpr CodeForm NameCopy{0xF0, 0xB8, 0xF5, 0x3E, Any, 0xE0, 0xB8, 0xEA, 0x00, 0x20, 0xFA, Any,
                            Any,  0x3D, 0x21, Any,  Any, 0x0E, 0x0A, 0x06, 0x00, 0xCD, Any,  Any};
constexpr std::int64_t BankOperand = 4;
constexpr std::int64_t TableOperand = 15;

constexpr std::uint8_t NameEnd = 0x50;

// The game's letters for names, by byte; 0 for a byte no name uses.
constexpr std::array<char16_t, 256> Letters()
{
    std::array<char16_t, 256> letters{};
    for (int i = 0; i < 26; ++i) {
        letters[std::size_t(0x80 + i)] = char16_t(u'A' + i);
        letters[std::size_t(0xA0 + i)] = char16_t(u'a' + i);
    }
    for (int i = 0; i < 10; ++i)
        letters[std::size_t(0xF6 + i)] = char16_t(u'0' + i);
    letters[0x7F] = u' ';
    letters[0xE0] = u'\'';
    letters[0xE3] = u'-';
    letters[0xE8] = u'.';
    letters[0xEF] = u'\u2642';
    letters[0xF5] = u'\u2640';
    return letters;
}

constexpr std::array<char16_t, 256> GameLetters = Letters();

// What is left of a letter for comparing names, as FoldedSpeciesName leaves it: a small
// letter or digit, 0 for a sign that is dropped.
char FoldedLetter(char16_t letter)
{
    std::string folded;
    AppendFolded(letter, folded);
    return folded.size() == 1 ? folded[0] : 0;
}

const std::array<std::string, SpeciesCount>& FoldedUsualNames()
{
    static const std::array<std::string, SpeciesCount> folded = [] {
        std::array<std::string, SpeciesCount> names;
        for (DisplayIndex index = 0; index < SpeciesCount; ++index)
            names[std::size_t(index)] = FoldedSpeciesName(SpeciesNameOf(index));
        return names;
    }();
    return folded;
}

// The bytes of one entry as the game reads them through the bank at place: up to its end
// mark or its tenth byte, fewer where the image or the bank's addresses end first.
struct EntryBytes {
    std::array<std::uint8_t, GameNameLength> bytes{};
    std::size_t size = 0;
    std::span<const std::uint8_t> span() const { return {bytes.data(), size}; }
};

EntryBytes EntryOf(std::span<const std::uint8_t> image, const NameTablePlace& place,
                   InternalSpeciesByte species)
{
    EntryBytes entry;
    const std::int64_t first = place.address + (std::int64_t(species) - 1) * GameNameLength;
    for (std::int64_t i = 0; i < GameNameLength; ++i) {
        const std::optional<std::int64_t> offset = FileOffsetOf(place.bank, first + i);
        if (!offset || *offset >= std::int64_t(image.size()))
            break;
        entry.bytes[entry.size++] = image[std::size_t(*offset)];
        if (entry.bytes[entry.size - 1] == NameEnd)
            break;
    }
    return entry;
}

// Whether an entry is the usual name, or names nothing: then it gives no reason to show
// the image's names.
bool SaysNothingNew(const EntryBytes& entry, DisplayIndex index)
{
    const std::string& usual = FoldedUsualNames()[std::size_t(index)];
    std::size_t matched = 0;
    bool same = true;
    for (std::size_t i = 0; same && i < entry.size && entry.bytes[i] != NameEnd; ++i) {
        const char folded = FoldedLetter(GameLetters[entry.bytes[i]]);
        if (folded == 0)
            continue;
        same = matched < usual.size() && usual[matched] == folded;
        ++matched;
    }
    return (same && matched == usual.size()) || !DecodeGameName(entry.span());
}

} // namespace

std::optional<NameTablePlace> FindNameTable(std::span<const std::uint8_t> image)
{
    const auto home = image.first(std::min(image.size(), std::size_t(BankSize)));
    const FormSearch copy = FindOnce(home, NameCopy, 0, std::int64_t(home.size()));
    if (!copy.found())
        return std::nullopt;
    return NameTablePlace{.bank = home[std::size_t(copy.offset + BankOperand)],
                          .address = WordAt(home, copy.offset + TableOperand)};
}

std::optional<std::string> DecodeGameName(std::span<const std::uint8_t> bytes)
{
    std::string name;
    bool blank = true;
    std::size_t i = 0;
    for (; i < bytes.size() && i < std::size_t(GameNameLength) && bytes[i] != NameEnd; ++i) {
        const char16_t letter = GameLetters[bytes[i]];
        if (letter == 0)
            return std::nullopt;
        AppendUtf8(letter, name);
        blank = blank && letter == u' ';
    }
    const bool ended = i < bytes.size() || i == std::size_t(GameNameLength);
    if (!ended || blank)
        return std::nullopt;
    return name;
}

std::string ReaderFormOf(std::string_view gameName)
{
    // The game's letters are ASCII but for its gender signs, which are no letters.
    std::string name(gameName);
    bool inWord = false;
    for (char& c : name) {
        const bool upper = c >= 'A' && c <= 'Z';
        const bool lower = c >= 'a' && c <= 'z';
        if (upper || lower) {
            if (inWord && upper)
                c = char(c - 'A' + 'a');
            else if (!inWord && lower)
                c = char(c - 'a' + 'A');
            inWord = true;
        } else if ((std::uint8_t(c) & 0xC0) != 0x80) {
            // "FARFETCH'D" is one word.
            inWord = inWord && c == '\'';
        }
    }
    return name;
}

SpeciesNames::SpeciesNames(const std::vector<std::string>& gameNames)
{
    assert(gameNames.size() == std::size_t(SpeciesCount));
    m_names.reserve(SpeciesCount);
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        const std::string& name = gameNames[std::size_t(index)];
        m_names.push_back(name.empty() ? SpeciesNameOf(index) : ReaderFormOf(name));
    }
}

std::string SpeciesNames::Of(DisplayIndex index) const
{
    assert(index >= 0 && index < SpeciesCount);
    return own() ? m_names[std::size_t(index)] : SpeciesNameOf(index);
}

std::vector<std::string> SpeciesNames::all() const
{
    if (own())
        return m_names;
    std::vector<std::string> names;
    names.reserve(SpeciesCount);
    for (DisplayIndex index = 0; index < SpeciesCount; ++index)
        names.push_back(SpeciesNameOf(index));
    return names;
}

std::optional<DisplayIndex> SpeciesNames::FindByOwnName(std::string_view name) const
{
    const std::string wanted = FoldedSpeciesName(name);
    if (!own() || wanted.empty())
        return std::nullopt;
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        if (FoldedSpeciesName(m_names[std::size_t(index)]) == wanted)
            return index;
    }
    return std::nullopt;
}

SpeciesNames ReadSpeciesNames(std::span<const std::uint8_t> image,
                              const std::optional<NameTablePlace>& place)
{
    if (!place)
        return {};
    // Most images hold the English game's names: told apart from the bytes alone, so that
    // opening one makes no strings.
    std::array<EntryBytes, SpeciesCount> entries;
    bool anythingNew = false;
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        entries[std::size_t(index)] = EntryOf(image, *place, SpeciesByteOf(index));
        anythingNew = anythingNew || !SaysNothingNew(entries[std::size_t(index)], index);
    }
    if (!anythingNew)
        return {};
    std::vector<std::string> gameNames;
    gameNames.reserve(SpeciesCount);
    for (const EntryBytes& entry : entries)
        gameNames.push_back(DecodeGameName(entry.span()).value_or(std::string()));
    return SpeciesNames(gameNames);
}
