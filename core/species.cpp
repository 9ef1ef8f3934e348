/*
 * Holds the species table and the look-ups over it: from a position to its name or byte, from a
 * byte back to its position, and from typed text to a position. The table's order defines the
 * positions, so moving a row changes what a DisplayIndex means everywhere. Checks at compile time
 * stop the build when the table breaks the rules the look-ups rest on. Typed names and table names
 * go through the same folding, and two names match when their folded forms are equal.
 */
#include "core/species.h"

#include <array>
#include <cassert>
#include <string_view>

#include "core/textformat.h"

namespace
{

struct Species {
    std::string_view name;
    InternalSpeciesByte byte;
};

// National Pokédex order: an entry's position is its DisplayIndex.
constexpr std::array<Species, SpeciesCount> Table{{
    {"Bulbasaur", 0x99},   {"Ivysaur", 0x09},    {"Venusaur", 0x9A},   {"Charmander", 0xB0},
    {"Charmeleon", 0xB2},  {"Charizard", 0xB4},  {"Squirtle", 0xB1},   {"Wartortle", 0xB3},
    {"Blastoise", 0x1C},   {"Caterpie", 0x7B},   {"Metapod", 0x7C},    {"Butterfree", 0x7D},
    {"Weedle", 0x70},      {"Kakuna", 0x71},     {"Beedrill", 0x72},   {"Pidgey", 0x24},
    {"Pidgeotto", 0x96},   {"Pidgeot", 0x97},    {"Rattata", 0xA5},    {"Raticate", 0xA6},
    {"Spearow", 0x05},     {"Fearow", 0x23},     {"Ekans", 0x6C},      {"Arbok", 0x2D},
    {"Pikachu", 0x54},     {"Raichu", 0x55},     {"Sandshrew", 0x60},  {"Sandslash", 0x61},
    {"Nidoran (f)", 0x0F}, {"Nidorina", 0xA8},   {"Nidoqueen", 0x10},  {"Nidoran (m)", 0x03},
    {"Nidorino", 0xA7},    {"Nidoking", 0x07},   {"Clefairy", 0x04},   {"Clefable", 0x8E},
    {"Vulpix", 0x52},      {"Ninetales", 0x53},  {"Jigglypuff", 0x64}, {"Wigglytuff", 0x65},
    {"Zubat", 0x6B},       {"Golbat", 0x82},     {"Oddish", 0xB9},     {"Gloom", 0xBA},
    {"Vileplume", 0xBB},   {"Paras", 0x6D},      {"Parasect", 0x2E},   {"Venonat", 0x41},
    {"Venomoth", 0x77},    {"Diglett", 0x3B},    {"Dugtrio", 0x76},    {"Meowth", 0x4D},
    {"Persian", 0x90},     {"Psyduck", 0x2F},    {"Golduck", 0x80},    {"Mankey", 0x39},
    {"Primeape", 0x75},    {"Growlithe", 0x21},  {"Arcanine", 0x14},   {"Poliwag", 0x47},
    {"Poliwhirl", 0x6E},   {"Poliwrath", 0x6F},  {"Abra", 0x94},       {"Kadabra", 0x26},
    {"Alakazam", 0x95},    {"Machop", 0x6A},     {"Machoke", 0x29},    {"Machamp", 0x7E},
    {"Bellsprout", 0xBC},  {"Weepinbell", 0xBD}, {"Victreebel", 0xBE}, {"Tentacool", 0x18},
    {"Tentacruel", 0x9B},  {"Geodude", 0xA9},    {"Graveler", 0x27},   {"Golem", 0x31},
    {"Ponyta", 0xA3},      {"Rapidash", 0xA4},   {"Slowpoke", 0x25},   {"Slowbro", 0x08},
    {"Magnemite", 0xAD},   {"Magneton", 0x36},   {"Farfetch'd", 0x40}, {"Doduo", 0x46},
    {"Dodrio", 0x74},      {"Seel", 0x3A},       {"Dewgong", 0x78},    {"Grimer", 0x0D},
    {"Muk", 0x88},         {"Shellder", 0x17},   {"Cloyster", 0x8B},   {"Gastly", 0x19},
    {"Haunter", 0x93},     {"Gengar", 0x0E},     {"Onix", 0x22},       {"Drowzee", 0x30},
    {"Hypno", 0x81},       {"Krabby", 0x4E},     {"Kingler", 0x8A},    {"Voltorb", 0x06},
    {"Electrode", 0x8D},   {"Exeggcute", 0x0C},  {"Exeggutor", 0x0A},  {"Cubone", 0x11},
    {"Marowak", 0x91},     {"Hitmonlee", 0x2B},  {"Hitmonchan", 0x2C}, {"Lickitung", 0x0B},
    {"Koffing", 0x37},     {"Weezing", 0x8F},    {"Rhyhorn", 0x12},    {"Rhydon", 0x01},
    {"Chansey", 0x28},     {"Tangela", 0x1E},    {"Kangaskhan", 0x02}, {"Horsea", 0x5C},
    {"Seadra", 0x5D},      {"Goldeen", 0x9D},    {"Seaking", 0x9E},    {"Staryu", 0x1B},
    {"Starmie", 0x98},     {"Mr. Mime", 0x2A},   {"Scyther", 0x1A},    {"Jynx", 0x48},
    {"Electabuzz", 0x35},  {"Magmar", 0x33},     {"Pinsir", 0x1D},     {"Tauros", 0x3C},
    {"Magikarp", 0x85},    {"Gyarados", 0x16},   {"Lapras", 0x13},     {"Ditto", 0x4C},
    {"Eevee", 0x66},       {"Vaporeon", 0x69},   {"Jolteon", 0x68},    {"Flareon", 0x67},
    {"Porygon", 0xAA},     {"Omanyte", 0x62},    {"Omastar", 0x63},    {"Kabuto", 0x5A},
    {"Kabutops", 0x5B},    {"Aerodactyl", 0xAB}, {"Snorlax", 0x84},    {"Articuno", 0x4A},
    {"Zapdos", 0x4B},      {"Moltres", 0x49},    {"Dratini", 0x58},    {"Dragonair", 0x59},
    {"Dragonite", 0x42},   {"Mewtwo", 0x83},     {"Mew", 0x15},
}};

// Two species with one byte would make ReverseTable() keep only the later position, and the
// earlier species could no longer be found by its byte.
constexpr bool BytesDistinctAndInRange()
{
    std::array<bool, 256> seen{};
    for (const Species& s : Table) {
        if (s.byte < 0x01 || s.byte > 0xBE || seen[s.byte])
            return false;
        seen[s.byte] = true;
    }
    return true;
}

// Compares names as written, not as folded. The look-up by name compares folded forms, so a new
// name must also differ from the others in its letters and digits, as "nidoranf" and "nidoranm"
// do.
constexpr bool NamesDistinctAndPlain()
{
    for (std::size_t i = 0; i < Table.size(); ++i) {
        const std::string_view name = Table[i].name;
        if (name.size() < 3 || name.size() > 11)
            return false;
        for (char c : name)
            if (c < 0x20 || c > 0x7E)
                return false;
        for (std::size_t j = i + 1; j < Table.size(); ++j)
            if (name == Table[j].name)
                return false;
    }
    return true;
}

static_assert(BytesDistinctAndInRange(), "species bytes must be distinct and lie in 0x01..0xBE");
// Ties the constants from the header to the table's row for Mew, so that neither can change alone.
static_assert(Table[MewIndex].name == "Mew" && Table[MewIndex].byte == MewByte);
static_assert(NamesDistinctAndPlain(),
              "species names must be distinct ASCII of 3 to 11 characters");

// Byte -> DisplayIndex, built at compile time so a look-up is one load.
constexpr std::array<std::int16_t, 256> ReverseTable()
{
    std::array<std::int16_t, 256> reverse{};
    // -1 marks a byte that belongs to no species. After the loop below, reverse[0x99] is 0 for
    // Bulbasaur and reverse[0x15] is 150 for Mew.
    reverse.fill(-1);
    for (std::size_t i = 0; i < Table.size(); ++i)
        reverse[Table[i].byte] = static_cast<std::int16_t>(i);
    return reverse;
}

constexpr std::array<std::int16_t, 256> ByteToIndex = ReverseTable();

} // namespace

std::string SpeciesNameOf(DisplayIndex index)
{
    assert(index >= 0 && index < SpeciesCount);
    return std::string(Table[static_cast<std::size_t>(index)].name);
}

InternalSpeciesByte SpeciesByteOf(DisplayIndex index)
{
    assert(index >= 0 && index < SpeciesCount);
    return Table[static_cast<std::size_t>(index)].byte;
}

// A byte without a species, such as 0x00 or anything above 0xBE, gives nothing.
std::optional<DisplayIndex> FindDisplayIndex(InternalSpeciesByte byte)
{
    const std::int16_t index = ByteToIndex[byte];
    if (index < 0)
        return std::nullopt;
    return index;
}

namespace
{

// The Latin letters from U+00C0 to U+017F as they fold: the letter without its accents, two
// for a ligature, "" for the two signs among them; a letter with nothing to take away stands
// as its small form.
constexpr std::array<const char*, 0x180 - 0xC0> LatinFolds{
    "a", "a", "a",  "a",  "a", "a", "ae", "c",  "e", "e", "e", "e", "i", "i", "i", "i", "ð", "n",
    "o", "o", "o",  "o",  "o", "",  "ø",  "u",  "u", "u", "u", "y", "þ", "ß", "a", "a", "a", "a",
    "a", "a", "ae", "c",  "e", "e", "e",  "e",  "i", "i", "i", "i", "ð", "n", "o", "o", "o", "o",
    "o", "",  "ø",  "u",  "u", "u", "u",  "y",  "þ", "y", "a", "a", "a", "a", "a", "a", "c", "c",
    "c", "c", "c",  "c",  "c", "c", "d",  "d",  "đ", "đ", "e", "e", "e", "e", "e", "e", "e", "e",
    "e", "e", "g",  "g",  "g", "g", "g",  "g",  "g", "g", "h", "h", "ħ", "ħ", "i", "i", "i", "i",
    "i", "i", "i",  "i",  "i", "ı", "ij", "ij", "j", "j", "k", "k", "ĸ", "l", "l", "l", "l", "l",
    "l", "l", "l",  "ł",  "ł", "n", "n",  "n",  "n", "n", "n", "n", "ŋ", "ŋ", "o", "o", "o", "o",
    "o", "o", "oe", "oe", "r", "r", "r",  "r",  "r", "r", "s", "s", "s", "s", "s", "s", "s", "s",
    "t", "t", "t",  "t",  "ŧ", "ŧ", "u",  "u",  "u", "u", "u", "u", "u", "u", "u", "u", "u", "u",
    "w", "w", "y",  "y",  "y", "z", "z",  "z",  "z", "z", "z", "s",
};

// The next character of UTF-8 text; a byte that starts no character stands for itself, so
// that no input is read past its end or loops.
char32_t NextCharacter(std::string_view text, std::size_t& at)
{
    // char may be signed; without the cast a byte such as 0xC3 could turn negative and fail the
    // comparisons below.
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t first = byte(at);
    // The lead byte tells how many bytes the character takes; 0 marks a continuation byte standing
    // where a character should start.
    std::size_t length = first < 0x80    ? 1
                         : first >= 0xF0 ? 4
                         : first >= 0xE0 ? 3
                         : first >= 0xC0 ? 2
                                         : 0;
    // Covers ASCII, a stray continuation byte and a character cut off by the end of the text. A
    // lone byte 0xE9 at the end is returned as U+00E9 and so still folds to "e".
    if (length <= 1 || at + length > text.size()) {
        ++at;
        return first;
    }
    // The mask strips the length bits from the lead byte. For C3 A9 the length is 2, the mask 0x1F
    // leaves 3, and the loop makes 3 * 64 + 0x29 = 0xE9, the letter é.
    char32_t c = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        // Only the lead byte is used up when a continuation byte is missing, so the byte that
        // broke the sequence is read afresh: C3 41 gives 0xC3 and then 'A'.
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return first;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    at += length;
    return c;
}

// Signs, spaces, accents written apart and the like: dropped, as punctuation is.
bool IsSign(char32_t c)
{
    // The code points left out of these ranges are the ones AppendFolded() turns into a letter or
    // digit: ª, º, the superscripts 1 to 3 and the two gender signs. The range from 0x2B0 holds
    // the combining accents, so an "e" followed by a separate accent folds as é does.
    return (c >= 0x80 && c < 0xC0 && c != 0xAA && c != 0xB2 && c != 0xB3 && c != 0xB9 &&
            c != 0xBA) ||
           (c >= 0x2B0 && c < 0x370) || (c >= 0x2000 && c < 0x2070) ||
           (c >= 0x2100 && c < 0x2C00 && c != 0x2640 && c != 0x2642) ||
           (c >= 0x3000 && c < 0x3040) || (c >= 0xFE00 && c < 0xFE70) || c == 0xFEFF;
}

} // namespace

// Adds the folded form of one character, which may be nothing, one letter or two. Full-width forms
// are first moved to their ASCII counterparts, so U+FF21 becomes 'A' and then 'a'. ASCII
// punctuation and spaces match no branch, since the last one starts at 0x80, and are dropped that
// way.
void AppendFolded(char32_t c, std::string& folded)
{
    // Letters the keyboard gives in other widths or forms.
    if (c >= 0xFF01 && c <= 0xFF5E)
        c = c - 0xFF01 + 0x21;
    if (c >= 'A' && c <= 'Z')
        folded += char(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        folded += char(c);
    else if (c == 0x2640)
        folded += 'f';
    else if (c == 0x2642)
        folded += 'm';
    else if (c == 0xAA)
        folded += 'a';
    else if (c == 0xBA)
        folded += 'o';
    else if (c == 0xB9)
        folded += '1';
    else if (c == 0xB2 || c == 0xB3)
        folded += char('2' + (c - 0xB2));
    else if (c >= 0xC0 && c < 0x180)
        folded += LatinFolds[std::size_t(c - 0xC0)];
    else if (c >= 0x80 && !IsSign(c))
        AppendUtf8(c, folded); // a letter of another script: compared as it is
}

// Its letters and digits, accents and case dropped, and the game's own gender signs as the
// letters the table uses ("Nidoran (F)" and "nidoran f" are "nidoranf"; "Mr Mime" and
// "MR.MIME" are "mrmime").
std::string FoldedSpeciesName(std::string_view text)
{
    // NextCharacter() moves at forward by at least one byte on each call, which is what ends the
    // loop.
    std::string folded;
    for (std::size_t at = 0; at < text.size();)
        AppendFolded(NextCharacter(text, at), folded);
    return folded;
}

// Takes either a species byte written in hexadecimal after 0x or a name. A name must match in
// whole once folded: "mew" finds Mew and not Mewtwo, and part of a name finds nothing.
std::optional<DisplayIndex> FindSpeciesByName(std::string_view name)
{
    // Folding would drop outer spaces from a name anyway; the trimming is for the hexadecimal
    // form, where a leading space would hide the 0x and a trailing one would count as a bad digit.
    // The range from tab to carriage return takes in line ends too.
    const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!name.empty() && space(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && space(name.back()))
        name.remove_suffix(1);
    // Text that starts with 0x is never tried as a name, and "0x" without digits finds nothing.
    if (name.size() >= 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X')) {
        if (name.size() < 3)
            return std::nullopt;
        unsigned byte = 0;
        for (const char c : name.substr(2)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return std::nullopt;
            byte = byte * 16 + unsigned(digit);
            // Checked after each digit, so the value cannot overflow however long the text is.
            // "0x100" goes 1, 16, 256 and stops, while leading zeros do no harm: "0x0015" gives
            // 0x15, which is Mew.
            if (byte > 0xFF)
                return std::nullopt;
        }
        return FindDisplayIndex(InternalSpeciesByte(byte));
    }
    const std::string wanted = FoldedSpeciesName(name);
    // Text made only of signs, such as "--", folds to nothing and names no species.
    if (wanted.empty())
        return std::nullopt;
    // Table names are folded as well, since they carry capitals and punctuation of their own:
    // "Farfetch'd" is compared as "farfetchd".
    for (DisplayIndex index = 0; index < SpeciesCount; ++index) {
        if (FoldedSpeciesName(Table[std::size_t(index)].name) == wanted)
            return index;
    }
    return std::nullopt;
}
