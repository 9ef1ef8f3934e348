#include "core/imagetexts.h"

#include "core/cartridge.h"
#include "core/layout.h"
#include "core/romimage.h"
#include "core/speciesnames.h"
#include "core/texts.h"

namespace Texts
{

QString SpeciesOrByte(std::uint8_t byte, const SpeciesNames& names)
{
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(byte))
        return names.Of(*index);
    return QStringLiteral("the byte ") + HexByte(byte);
}

QString WhyUnrecognised(const RomImage& image)
{
    const std::optional<std::uint8_t> letter = image.ReadByteAt(VersionByteOffset);
    if (!letter)
        return QStringLiteral("The file has %1 bytes, too few to hold the version letter at "
                              "%2.")
            .arg(image.size())
            .arg(HexOffset(VersionByteOffset));
    if (GameVersionOfLetter(*letter) == GameVersion::Unrecognised)
        return QStringLiteral("Its byte at %1 is %2, where Pokémon Red has \"R\" and Pokémon "
                              "Blue \"B\".")
            .arg(HexOffset(VersionByteOffset), HexByte(*letter));
    // The smallest cartridge has two banks: a file with less cannot hold the game's code.
    if (image.size() < 2 * BankSize)
        return QStringLiteral("It has a real cartridge's header, but the file has %1 bytes, too "
                              "few to hold the game's code (a cartridge has at least %2).")
            .arg(image.size())
            .arg(2 * BankSize);
    return QStringLiteral("It is a real cartridge, but its code does not say where its title "
                          "screen data is.");
}

QString WhyNoTitleScreen(const Layout& layout, std::int64_t size)
{
    const std::optional<std::int64_t> first = layout.record ? layout.record->start : std::nullopt;
    if (first && *first >= size)
        return QStringLiteral("The file has %1 bytes, too few to hold its first species at %2, "
                              "so its title screen cannot be found.")
            .arg(size)
            .arg(HexOffset(*first));
    return TitleScreenUnknown();
}

QString UniformRotationWarning(std::uint8_t byte, const SpeciesNames& names)
{
    return QStringLiteral("Every entry of the game's rotation list would then be %1: the 16th "
                          "entry, which is kept as the file holds it, is %1 too.\n\n"
                          "The game's title screen then stops and never reaches its menu.")
        .arg(SpeciesOrByte(byte, names));
}

QString DescribeRecordPlaces(const Layout& layout)
{
    if (!layout.record)
        return QStringLiteral("Its code does not say where its title screen data is.");
    const RecordPlaces& places = *layout.record;
    if (layout.recordSource == RecordSource::UsualPlaces)
        return QStringLiteral("It holds no code that says where its title screen data is; the "
                              "data is read and written at the usual places.");
    const QString rotation =
        QStringLiteral("the rotation list at %1").arg(HexOffset(places.rotation));
    if (!places.start)
        return QStringLiteral("Its code keeps %1; it shows its first species in a way that "
                              "cannot be read, so that entry is neither shown nor changed.")
            .arg(rotation);
    if (places == UsualRecordPlaces())
        return QStringLiteral("Its title screen data is where the retail games keep it.");
    if (places.optionStart)
        return QStringLiteral("Its code keeps the first species it shows by default at %1, the "
                              "one it shows when one of the game's options is on at %2, and %3.")
            .arg(HexOffset(*places.start), HexOffset(*places.optionStart), rotation);
    return QStringLiteral("Its code keeps its title screen data elsewhere than the retail games: "
                          "the first species at %1 and %2.")
        .arg(HexOffset(*places.start), rotation);
}

QString DescribeKeptEntry(const RomImage& image, const Layout& layout, const SpeciesNames& names)
{
    const std::optional<std::uint8_t> kept =
        layout.record ? image.ReadByteAt(layout.record->kept()) : std::nullopt;
    if (!kept)
        return QStringLiteral("The file ends before the rotation list's 16th entry.");
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(*kept))
        return QStringLiteral("The rotation list's 16th entry, %1, is kept as the file holds it.")
            .arg(names.Of(*index));
    return QStringLiteral("The rotation list's 16th entry is kept as the file holds it; its "
                          "byte, %1, names no species.")
        .arg(HexByte(*kept));
}

} // namespace Texts
