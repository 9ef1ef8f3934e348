#include "core/texts.h"

#include "core/cartridge.h"
#include "core/textformat.h"
#include "core/titlescreen.h"

namespace Texts
{

std::string NoRomLoaded()
{
    return "No ROM Loaded";
}

std::string InvalidRomPanel()
{
    return "Invalid ROM";
}

std::string InvalidRomLine()
{
    return "Invalid ROM.";
}

std::string SelectRedOrBlueLine()
{
    return "Please select a Pokémon Red or Blue ROM.";
}

std::string SavedSuccessfully()
{
    return "Title screen data saved successfully!";
}

std::string UnableToOpen(std::string_view path)
{
    return "Unable to open file " + QuotedPath(path);
}

std::string UnableToCreate(std::string_view path)
{
    return "Unable to create file " + QuotedPath(path);
}

std::string StreamReadError()
{
    return "Stream read error";
}

std::string StreamWriteError()
{
    return "Stream write error";
}

std::string RangeCheckError()
{
    return "Range check error";
}

std::string QuotedPath(std::string_view path)
{
    return Fill("\"%1\"", {path});
}

std::string HexByte(std::uint8_t byte)
{
    return "0x" + UpperHex(byte, 2);
}

std::string HexOffset(std::int64_t offset)
{
    return "0x" + UpperHex(std::uint64_t(offset));
}

std::string EntryName(Entry entry)
{
    if (entry.isFirst())
        return "1st Pokémon";
    return "Rotation entry " + Decimal(entry.rotationNumber());
}

std::string EntryNameInFull(Entry entry)
{
    if (entry.isFirst())
        return EntryName(entry);
    return Fill("%1 of %2", {EntryName(entry), Decimal(EditedRotationEntries)});
}

std::string TooShortToSave(std::int64_t size, std::int64_t needed)
{
    return Fill("This file is too short to hold the title screen data (%1 bytes, at least %2 "
                "are needed), so it was not saved",
                {Decimal(size), Decimal(needed)});
}

std::string FirstSpeciesUnreadable()
{
    return "This image's code shows its first species in a way Rotalyn cannot read";
}

std::string FirstSpeciesUnknown()
{
    return FirstSpeciesUnreadable() + ", so that entry is neither shown nor changed.";
}

std::string FirstSpeciesByOption()
{
    return "The game shows this species first by default, and another when one of its options "
           "is on; a save writes your choice for both.";
}

std::string TitleScreenUnknown()
{
    return FirstSpeciesUnreadable() + ", so its title screen cannot be found.";
}

std::string TitleScreenCannotBeShown(std::string_view why)
{
    return Fill("The title screen cannot be shown: %1", {why});
}

std::string TooLargeToPreview(std::int64_t size)
{
    return TitleScreenCannotBeShown(Fill("the file has %1 bytes, more than the %2 bytes (8 MiB) "
                                         "a Game Boy cartridge can hold.",
                                         {Decimal(size), Decimal(LargestCartridge)}));
}

std::string PreviewStarting(std::string_view gameName)
{
    return Fill("%1 starts...", {gameName});
}

std::string PreviewShowing(std::string_view gameName, const std::string* firstSpecies)
{
    return Fill("The title screen of %1 as the game shows it, with %2 first; the game then picks "
                "from the rotation list as it plays.",
                {gameName, firstSpecies ? std::string_view(*firstSpecies)
                                        : std::string_view("the species the file holds")});
}

std::string NoPreviewInThisBuild()
{
    return "This build of Rotalyn has no title-screen preview: it was built without the Game "
           "Boy emulation library (libmgba).";
}

std::string NoLongerEditable(std::string_view path)
{
    return Fill("The file %1 is no longer a Pokémon Red or Blue ROM that holds the title screen "
                "data, so nothing was saved.",
                {QuotedPath(path)});
}

std::string RecordMoved(std::string_view path)
{
    return Fill("The title screen data of the file %1 is no longer where it was when the file "
                "was read, so nothing was saved.",
                {QuotedPath(path)});
}

std::string NotWritableTitle()
{
    return "File is not writable";
}

std::string NotWritable(std::string_view path)
{
    return Fill("The file %1 is not writable.", {QuotedPath(path)});
}

std::string UnreadableBeforeSave(std::string_view path, std::string_view reason)
{
    return Fill("The file %1 can no longer be read (%2), so nothing was saved.",
                {QuotedPath(path), reason});
}

std::string InformationTitle()
{
    return "Information";
}

std::string WarningTitle()
{
    return "Warning";
}

std::string FileChangedTitle()
{
    return "File changed";
}

std::string WriteIntoChangedFile(std::string_view path, const std::vector<Entry>& conflicts,
                                 GameVersion opened, GameVersion nowHolds)
{
    std::string text =
        Fill("The file %1 has changed on disk since it was opened.\n\n", {QuotedPath(path)});
    if (nowHolds != opened && nowHolds != GameVersion::Unrecognised)
        text += Fill("It now holds %1, not %2.\n\n", {RomNameOf(nowHolds), RomNameOf(opened)});
    text += "Write the title screen choices you changed into the file as it is now? Every other "
            "entry keeps what the file holds now.";
    if (!conflicts.empty())
        text += "\n";
    for (const Entry entry : conflicts)
        text +=
            Fill("\n%1 was changed on disk too; your choice will replace it.", {EntryName(entry)});
    return text;
}

std::string SaveAnyway()
{
    return "Save anyway?";
}

std::string NothingToSave()
{
    return "Nothing to change: the file already holds these choices, so nothing was written.";
}

std::string ChangedWhileWorking(std::string_view path)
{
    return Fill("The file %1 changed on disk while Rotalyn was working on it, so nothing was "
                "written.",
                {QuotedPath(path)});
}

std::string UniformRotationRefused(std::string_view warning)
{
    std::string text(warning);
    for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at))
        text.replace(at, 2, " ");
    return text + " Nothing was written; --force saves anyway.";
}

std::string PatchWritten(std::string_view path)
{
    return Fill("Patch written to %1.", {path});
}

std::string NothingToPatch()
{
    return "Nothing to change: the file already holds these choices, so no patch was made.";
}

std::string PastWhatIpsReaches(std::int64_t offset)
{
    return Fill("The change at 0x%1 lies past what an IPS patch can reach (16 MiB), so no patch "
                "was written",
                {UpperHex(std::uint64_t(offset))});
}

std::string IpsNeedsOneSize()
{
    return "A patch can only be made between files of one size";
}

std::string PatchWouldReplaceImage(std::string_view path)
{
    return Fill("The patch %1 would replace the image itself; choose another file.",
                {QuotedPath(path)});
}

std::string OpenedAnnouncement(std::string_view romName, std::string_view fileName, bool firstKnown,
                               const std::string* firstName)
{
    const std::string opened = Fill("%1 opened from %2", {romName, fileName});
    if (!firstKnown)
        return opened + "; its first species cannot be read.";
    if (!firstName)
        return opened + "; its first species' byte names no species.";
    return opened + Fill(": %1 first.", {*firstName});
}

std::string DrawnAnnouncement(const std::string* firstName)
{
    if (!firstName)
        return "Drawn: fifteen species for the rotation list.";
    return Fill("Drawn: %1 first, and fifteen species for the rotation list.", {*firstName});
}

std::string OwnSpeciesNames()
{
    return "Species names as this image writes them.";
}

} // namespace Texts
