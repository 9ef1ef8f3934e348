#include "core/texts.h"

#include <QDir>

#include "core/cartridge.h"
#include "core/titlescreen.h"

namespace Texts
{

QString NoRomLoaded()
{
    return QStringLiteral("No ROM Loaded");
}

QString InvalidRomPanel()
{
    return QStringLiteral("Invalid ROM");
}

QString InvalidRomLine()
{
    return QStringLiteral("Invalid ROM.");
}

QString SelectRedOrBlueLine()
{
    return QStringLiteral("Please select a Pokémon Red or Blue ROM.");
}

QString SavedSuccessfully()
{
    return QStringLiteral("Title screen data saved successfully!");
}

QString UnableToOpen(const QString& fileName)
{
    return QStringLiteral("Unable to open file ") + QuotedPath(fileName);
}

QString UnableToCreate(const QString& fileName)
{
    return QStringLiteral("Unable to create file ") + QuotedPath(fileName);
}

QString StreamReadError()
{
    return QStringLiteral("Stream read error");
}

QString StreamWriteError()
{
    return QStringLiteral("Stream write error");
}

QString RangeCheckError()
{
    return QStringLiteral("Range check error");
}

QString QuotedPath(const QString& path)
{
    return QLatin1Char('"') + QDir::toNativeSeparators(path) + QLatin1Char('"');
}

QString HexByte(std::uint8_t byte)
{
    return QStringLiteral("0x") +
           QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString HexOffset(std::int64_t offset)
{
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper();
}

QString EntryName(Entry entry)
{
    if (entry.isFirst())
        return QStringLiteral("1st Pokémon");
    return QStringLiteral("Rotation entry %1").arg(entry.rotationNumber());
}

QString EntryNameInFull(Entry entry)
{
    if (entry.isFirst())
        return EntryName(entry);
    return QStringLiteral("%1 of %2").arg(EntryName(entry)).arg(EditedRotationEntries);
}

QString TooShortToSave(std::int64_t size, std::int64_t needed)
{
    return QStringLiteral("This file is too short to hold the title screen data (%1 bytes, at "
                          "least %2 are needed), so it was not saved")
        .arg(size)
        .arg(needed);
}

namespace
{

const QString FirstSpeciesUnreadable =
    QStringLiteral("This image's code shows its first species in a way Rotalyn cannot read");

} // namespace

QString FirstSpeciesUnknown()
{
    return FirstSpeciesUnreadable + QStringLiteral(", so that entry is neither shown nor changed.");
}

QString FirstSpeciesCannotBeSet()
{
    return FirstSpeciesUnreadable + QStringLiteral(", so that entry cannot be set.");
}

QString FirstSpeciesByOption()
{
    return QStringLiteral("The game shows this species first by default, and another when one "
                          "of its options is on; a save writes your choice for both.");
}

QString TitleScreenUnknown()
{
    return FirstSpeciesUnreadable + QStringLiteral(", so its title screen cannot be found.");
}

QString TooLargeToPreview(std::int64_t size)
{
    return QStringLiteral("The title screen cannot be shown: the file has %1 bytes, more than "
                          "the %2 bytes (8 MiB) a Game Boy cartridge can hold.")
        .arg(size)
        .arg(LargestCartridge);
}

QString NoPreviewInThisBuild()
{
    return QStringLiteral("This build of Rotalyn has no title-screen preview: it was built "
                          "without the Game Boy emulation library (libmgba).");
}

QString HeadlessOptions()
{
    return QStringLiteral("--show, --set, --randomise, --patch, --preview and --list-species");
}

QString NoLongerEditable(const QString& path)
{
    return QStringLiteral("The file %1 is no longer a Pokémon Red or Blue ROM that holds the "
                          "title screen data, so nothing was saved.")
        .arg(QuotedPath(path));
}

QString RecordMoved(const QString& path)
{
    return QStringLiteral("The title screen data of the file %1 is no longer where it was when "
                          "the file was read, so nothing was saved.")
        .arg(QuotedPath(path));
}

QString OwnSpeciesNames()
{
    return QStringLiteral("Species names as this image writes them.");
}

} // namespace Texts
