/*
 * Turns what was read from an image into sentences for the user. Where there are several cases, a
 * function tests them in order, stops at the first that holds and fills that sentence's numbered
 * places. The layout's record, and some places inside it, may be absent, so they are tested before
 * their offsets are used. Nothing is changed or kept between calls.
 */
#include "core/imagetexts.h"

#include "core/cartridge.h"
#include "core/layout.h"
#include "core/romimage.h"
#include "core/speciesnames.h"
#include "core/textformat.h"
#include "core/texts.h"
#include "core/translation.h"

namespace Texts
{

std::string SpeciesOrByte(std::uint8_t byte, const SpeciesNames& names)
{
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(byte))
        return names.Of(*index);
    return Fill(Tr("the byte %1"), {HexByte(byte)});
}

// Takes the image as already refused: neither the header's checksum nor the layout is looked at
// here, so the last sentence is reached by elimination, once the letter and the size have passed.
std::string WhyUnrecognised(const RomImage& image)
{
    const std::optional<std::uint8_t> letter = image.ReadByteAt(VersionByteOffset);
    if (!letter)
        return Fill(Tr("The file has %1 bytes, too few to hold the version letter at %2."),
                    {Decimal(image.size()), HexOffset(VersionByteOffset)});
    if (GameVersionOfLetter(*letter) == GameVersion::Unrecognised)
        return Fill(Tr("Its byte at %1 is %2, where Pokémon Red has \"R\" and Pokémon Blue \"B\"."),
                    {HexOffset(VersionByteOffset), HexByte(*letter)});
    // The smallest cartridge has two banks: a file with less cannot hold the game's code.
    if (image.size() < 2 * BankSize)
        return Fill(Tr("It has a real cartridge's header, but the file has %1 bytes, too few to "
                    "hold the game's code (a cartridge has at least %2)."),
                    {Decimal(image.size()), Decimal(2 * BankSize)});
    return Tr("It is a real cartridge, but its code does not say where its title screen data is.");
}

std::string WhyNoTitleScreen(const Layout& layout, std::int64_t size)
{
    // Empty both without a record and with one whose first species was not found; either way the
    // general sentence is given.
    const std::optional<std::int64_t> first = layout.record ? layout.record->start : std::nullopt;
    // An offset equal to the size is already outside: a file of 0x4000 bytes ends at offset
    // 0x3FFF.
    if (first && *first >= size)
        return Fill(Tr("The file has %1 bytes, too few to hold its first species at %2, so its "
                    "title screen cannot be found."),
                    {Decimal(size), HexOffset(*first)});
    return TitleScreenUnknown();
}

// The caller must have found that the 16th entry equals this byte, since the image is not read
// here.
std::string UniformRotationWarning(std::uint8_t byte, const SpeciesNames& names)
{
    return Fill(Tr("Every entry of the game's rotation list would then be %1: the 16th entry, "
                "which is kept as the file holds it, is %1 too.\n\n"
                "The game's title screen then stops and never reaches its menu."),
                {SpeciesOrByte(byte, names)});
}

std::string DescribeRecordPlaces(const Layout& layout)
{
    if (!layout.record)
        return Tr("Its code does not say where its title screen data is.");
    const RecordPlaces& places = *layout.record;
    // Tested before the comparison with the usual places: FindLayout gives such an image those
    // very places, so that comparison would hold for it too.
    if (layout.recordSource == RecordSource::UsualPlaces)
        return Tr("It holds no code that says where its title screen data is; the data is read "
               "and written at the usual places.");
    const std::string rotation = Fill(Tr("the rotation list at %1"), {HexOffset(places.rotation)});
    // FindLayout accepts a rotation list without a readable first species, so start is tested
    // before it is dereferenced below.
    if (!places.start)
        return Fill(Tr("Its code keeps %1; it shows its first species in a way that cannot be read, "
                    "so that entry is neither shown nor changed."),
                    {rotation});
    if (places == UsualRecordPlaces())
        return Tr("Its title screen data is where the retail games keep it.");
    // FindLayout sets optionStart only along with start; the option's byte then lies 4 bytes after
    // the default's.
    if (places.optionStart)
        return Fill(Tr("Its code keeps the first species it shows by default at %1, the one it "
                    "shows when one of the game's options is on at %2, and %3."),
                    {HexOffset(*places.start), HexOffset(*places.optionStart), rotation});
    return Fill(Tr("Its code keeps its title screen data elsewhere than the retail games: the "
                "first species at %1 and %2."),
                {HexOffset(*places.start), rotation});
}

std::string DescribeKeptEntry(const RomImage& image, const Layout& layout,
                              const SpeciesNames& names)
{
    // A missing record and an offset past the file's end both leave this empty and lead to the
    // same sentence.
    const std::optional<std::uint8_t> kept =
        layout.record ? image.ReadByteAt(layout.record->kept()) : std::nullopt;
    if (!kept)
        return Tr("The file ends before the rotation list's 16th entry.");
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(*kept))
        return Fill(Tr("The rotation list's 16th entry, %1, is kept as the file holds it."),
                    {names.Of(*index)});
    return Fill(Tr("The rotation list's 16th entry is kept as the file holds it; its byte, %1, "
                "names no species."),
                {HexByte(*kept)});
}

std::string FirstSpeciesByOption(const RomImage& image, const RecordPlaces& places,
                                 const SpeciesNames& names)
{
    // The byte at optionStart is the one the game loads when the option is on. Without a readable
    // byte there, the overload that takes no arguments answers.
    const std::optional<std::uint8_t> other =
        places.optionStart ? image.ReadByteAt(*places.optionStart) : std::nullopt;
    if (!other)
        return FirstSpeciesByOption();
    return Fill(Tr("The game shows this species first by default, and %1 when one of its options "
                "is on; a save writes your choice for both."),
                {SpeciesOrByte(*other, names)});
}

} // namespace Texts
