#pragma once

#include <cstdint>
#include <string>

class RomImage;
struct Layout;
struct RecordPlaces;
class SpeciesNames;

// What the program says of an image it has read: where its data is, what it holds and why
// it is refused, in the window and on the command line alike.
namespace Texts
{

// A species' name, or "the byte 0xNN" for a byte that names none.
std::string SpeciesOrByte(std::uint8_t byte, const SpeciesNames& names);
// Which check an image failed, after the fixed lines; for a user who needs more.
std::string WhyUnrecognised(const RomImage& image);
// Why the title screen of an image of this size and layout cannot be found.
std::string WhyNoTitleScreen(const Layout& layout, std::int64_t size);
// Why a save that makes the whole rotation list one species is stopped first.
std::string UniformRotationWarning(std::uint8_t byte, const SpeciesNames& names);

// Where the record is, said plainly when it is not where the retail games keep it.
std::string DescribeRecordPlaces(const Layout& layout);
// The rotation list's 16th entry, which is kept as the file holds it.
std::string DescribeKeptEntry(const RomImage& image, const Layout& layout,
                              const SpeciesNames& names);

// Where one of the game's options picks the first species: what it shows then, named.
std::string FirstSpeciesByOption(const RomImage& image, const RecordPlaces& places,
                                 const SpeciesNames& names);

} // namespace Texts
