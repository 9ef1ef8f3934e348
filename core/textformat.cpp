/*
 * Builds strings from patterns, integers and code points; inserted arguments are copied as they
 * are, so a path that contains "%1" is not filled again.
 */
#include "core/textformat.h"

#include <vector>

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    const std::vector<std::string_view> filling(arguments);
    std::string text;
    text.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // '1' gives 0; a character below '1' wraps to a huge number, which the range test on next
        // keeps from being used.
        const std::size_t number = std::size_t(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && number < filling.size()) {
            text += filling[number];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

std::string Decimal(std::int64_t value)
{
    return std::to_string(value);
}

std::string UpperHex(std::uint64_t value, int width)
{
    constexpr char Digits[] = "0123456789ABCDEF";
    std::string hex;
    // Runs once even for 0, which gives "0"; digits are put in front, the lowest first.
    do {
        hex.insert(hex.begin(), Digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    if (int(hex.size()) < width)
        hex.insert(0, std::size_t(width) - hex.size(), '0');
    return hex;
}

void AppendUtf8(char32_t c, std::string& out)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+2642 gives E2 99 82: its top 4 bits, then two groups of 6.
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}
