#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Every text the program shows is written in English in the code and looked up here in the
// language in use. A catalogue maps an English text, or a context, "\x04" and the English
// text where one English text needs two translations, to its translation; a text it lacks is
// shown in English.
namespace Translation
{

// The languages offered to users, English first.
inline constexpr std::string_view Offered[] = {"en", "fr", "de", "es", "it"};

// The pseudo-language that marks and lengthens every text, never offered: it shows a text
// that did not come from the catalogue.
inline constexpr std::string_view PseudoLanguage = "qps";

// The language of the first wanted one that Rotalyn speaks, in BCP 47 ("de-AT") or POSIX
// ("de_AT.UTF-8") form; "en" where none matches, or where an English or C locale comes first.
std::string Choose(const std::vector<std::string>& wanted);

// Installs a catalogue for every text from now on; an empty one (or "en") is English.
void Use(std::string code, std::unordered_map<std::string, std::string> entries);
std::string Language();

// The translation of an English text, looked up with its context and then without; nothing
// where the catalogue has none.
const std::string* Find(std::string_view context, std::string_view english);
std::string Translated(std::string_view context, std::string_view english);

} // namespace Translation

// A text in the language in use.
inline std::string Tr(std::string_view english)
{
    return Translation::Translated({}, english);
}
// The same, where the English text alone does not say what it means.
inline std::string TrIn(std::string_view context, std::string_view english)
{
    return Translation::Translated(context, english);
}
