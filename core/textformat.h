#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Sentences with numbered holes, as "%1 of %2", filled in order of their numbers; a hole
// with no argument, or "%" followed by anything but 1 to 9, stands as written.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

std::string Decimal(std::int64_t value);
// Upper-case hex digits, no prefix, at least width of them.
std::string UpperHex(std::uint64_t value, int width = 1);
// One character appended to UTF-8 text.
void AppendUtf8(char32_t character, std::string& text);
