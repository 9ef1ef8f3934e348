#pragma once

// Values carried between the library and the page's JavaScript: bytes as Uint8Arrays, an
// entry's species as its index in the species table or -1 for none, a catalogue as an
// object of texts.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include "core/bytes.h"
#include "core/document.h"
#include "core/species.h"
#include "core/translation.h"

namespace WebValues
{

using emscripten::val;

inline val ToArray(const std::uint8_t* bytes, std::size_t size)
{
    // A copy of its own, which outlives any growth of the library's memory.
    return val::global("Uint8Array").new_(emscripten::typed_memory_view(size, bytes));
}

inline val ToArray(const Bytes& bytes)
{
    return ToArray(bytes.data(), bytes.size());
}

inline Bytes FromArray(const val& array)
{
    return emscripten::convertJSArrayToNumberVector<std::uint8_t>(array);
}

// The page's choices: an entry nobody chose is -1.
inline Choices ChoicesFromArray(const val& array)
{
    Choices chosen;
    for (const Entry entry : Entry::All()) {
        const int index = array[entry.index()].as<int>();
        if (index >= 0 && index < SpeciesCount)
            chosen[entry] = index;
    }
    return chosen;
}

// Puts a language's catalogue in use for the library's texts: `entries` is the page's, a
// plain object of translations by their English text (with its context before it where it
// has one), empty for English.
inline void UseTranslations(const std::string& code, const val& entries)
{
    std::unordered_map<std::string, std::string> catalogue;
    const val keys = val::global("Object").call<val>("keys", entries);
    const int count = keys["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        const std::string key = keys[i].as<std::string>();
        const val value = entries[key];
        if (value.isString())
            catalogue.emplace(key, value.as<std::string>());
    }
    Translation::Use(code, std::move(catalogue));
}

} // namespace WebValues
