/*
 * Keeps the one catalogue the whole process uses and answers lookups from it. Choose turns wanted
 * locale names into a code, Use installs that code with its entries, and Find and Translated read
 * them. Nothing here locks the catalogue, so Use must not run beside a lookup.
 */
#include "core/translation.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace Translation
{

namespace
{

struct Catalogue {
    std::string code = "en";
    std::unordered_map<std::string, std::string> entries;
};

// Built on the first call, so even a lookup during static initialisation finds a ready, empty
// catalogue.
Catalogue& InUse()
{
    static Catalogue catalogue;
    return catalogue;
}

// "de_AT.UTF-8@euro" and "de-AT" alike give "de".
std::string PrimaryTag(std::string_view name)
{
    std::string tag;
    for (const char c : name) {
        if (c == '_' || c == '-' || c == '.' || c == '@')
            break;
        // tolower is undefined for negative values, which bytes above 127 are where char is
        // signed.
        tag += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return tag;
}

} // namespace

std::string Choose(const std::vector<std::string>& wanted)
{
    for (const std::string& name : wanted) {
        const std::string tag = PrimaryTag(name);
        // Ends the search: {"C.UTF-8", "de"} gives "en", not "de".
        if (tag == "c" || tag == "posix")
            return "en";
        if (tag == PseudoLanguage)
            return tag;
        if (std::find(std::begin(Offered), std::end(Offered), tag) != std::end(Offered))
            return tag;
    }
    return "en";
}

void Use(std::string code, std::unordered_map<std::string, std::string> entries)
{
    InUse() = {std::move(code), std::move(entries)};
}

std::string Language()
{
    return InUse().code;
}

// The pointer leads into the catalogue in use and dangles after the next Use; Translated copies
// the text instead.
const std::string* Find(std::string_view context, std::string_view english)
{
    const auto& entries = InUse().entries;
    if (entries.empty())
        return nullptr;
    std::string key;
    if (!context.empty()) {
        key.reserve(context.size() + 1 + english.size());
        key.append(context).append(1, '\x04').append(english);
        if (const auto found = entries.find(key); found != entries.end())
            return &found->second;
    }
    key.assign(english);
    if (const auto found = entries.find(key); found != entries.end())
        return &found->second;
    return nullptr;
}

std::string Translated(std::string_view context, std::string_view english)
{
    const std::string* found = Find(context, english);
    return found ? *found : std::string(english);
}

} // namespace Translation
