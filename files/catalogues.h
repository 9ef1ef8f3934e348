#pragma once

#include <cstddef>
#include <string_view>

// The translations, compiled into the program from the catalogues in po/ at build time: a
// key is the English text, or its context, "\x04" and the English text.
struct BuiltInEntry {
    const char* key;
    const char* text;
};
struct BuiltInCatalogue {
    const char* code;
    const BuiltInEntry* entries;
    std::size_t count;
};

// The catalogue of a language, the pseudo-language's too; nothing for English.
const BuiltInCatalogue* FindBuiltInCatalogue(std::string_view code);
