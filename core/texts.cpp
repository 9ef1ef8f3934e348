/*
 * Composes the program's messages. A plain sentence is what Tr gives for it; one with holes goes
 * through Tr first and Fill second, so a translation can put %1 and %2 in another order. Some
 * messages are built from others: quoted paths come from QuotedPath, entries from EntryName, and
 * the two texts about an unreadable first species share one opening. Where a species' name is
 * passed by pointer, null selects another wording.
 */
#include "core/texts.h"

#include "core/cartridge.h"
#include "core/textformat.h"
#include "core/titlescreen.h"
#include "core/translation.h"

namespace Texts
{

std::string NoRomLoaded()
{
    return Tr("No ROM Loaded");
}

std::string InvalidRomPanel()
{
    return Tr("Invalid ROM");
}

std::string InvalidRomLine()
{
    return Tr("Invalid ROM.");
}

std::string SelectRedOrBlueLine()
{
    return Tr("Please select a Pokémon Red or Blue ROM.");
}

std::string SavedSuccessfully()
{
    return Tr("Title screen data saved successfully!");
}

std::string UnableToOpen(std::string_view path)
{
    return Fill(Tr("Unable to open file %1"), {QuotedPath(path)});
}

std::string UnableToCreate(std::string_view path)
{
    return Fill(Tr("Unable to create file %1"), {QuotedPath(path)});
}

std::string StreamReadError()
{
    return Tr("Stream read error");
}

std::string StreamWriteError()
{
    return Tr("Stream write error");
}

std::string RangeCheckError()
{
    return Tr("Range check error");
}

std::string QuotedPath(std::string_view path)
{
    // The quotation marks are part of the translated pattern, so a language can put its own around
    // a path.
    return Fill(Tr("\"%1\""), {path});
}

std::string HexByte(std::uint8_t byte)
{
    // Width 2 keeps the leading zero: 5 is "0x05".
    return "0x" + UpperHex(byte, 2);
}

std::string HexOffset(std::int64_t offset)
{
    // No width, so no padding; a negative offset would come out as sixteen digits, through the
    // unsigned cast.
    return "0x" + UpperHex(std::uint64_t(offset));
}

std::string EntryName(Entry entry)
{
    if (entry.isFirst())
        return Tr("1st Pokémon");
    return Fill(Tr("Rotation entry %1"), {Decimal(entry.rotationNumber())});
}

std::string EntryNameInFull(Entry entry)
{
    // The first species is not part of the rotation list, so it gets no "of 15".
    if (entry.isFirst())
        return EntryName(entry);
    // TRANSLATORS: "Rotation entry 3 of 15".
    return Fill(Tr("%1 of %2"), {EntryName(entry), Decimal(EditedRotationEntries)});
}

std::string TooShortToSave(std::int64_t size, std::int64_t needed)
{
    return Fill(Tr("This file is too short to hold the title screen data (%1 bytes, at least %2 "
                "are needed), so it was not saved"),
                {Decimal(size), Decimal(needed)});
}

std::string FirstSpeciesUnreadable()
{
    // Ends without a full stop, as FirstSpeciesUnknown and TitleScreenUnknown carry the sentence
    // on after a comma.
    return Tr("This image's code shows its first species in a way Rotalyn cannot read");
}

std::string FirstSpeciesUnknown()
{
    // TRANSLATORS: %1 is "This image's code shows its first species in a way Rotalyn cannot
    // read".
    return Fill(Tr("%1, so that entry is neither shown nor changed."), {FirstSpeciesUnreadable()});
}

std::string FirstSpeciesByOption()
{
    // "Both" are the start and optionStart of RecordPlaces, to which ApplyChoices writes the same
    // species.
    return Tr("The game shows this species first by default, and another when one of its options "
           "is on; a save writes your choice for both.");
}

std::string TitleScreenUnknown()
{
    // TRANSLATORS: %1 is "This image's code shows its first species in a way Rotalyn cannot
    // read".
    return Fill(Tr("%1, so its title screen cannot be found."), {FirstSpeciesUnreadable()});
}

std::string TitleScreenCannotBeShown(std::string_view why)
{
    return Fill(Tr("The title screen cannot be shown: %1"), {why});
}

std::string TooLargeToPreview(std::int64_t size)
{
    // The reason is filled first and then becomes the outer sentence's %1. "8 MiB" is fixed
    // wording beside the byte count, so a change of LargestCartridge needs this text changed too.
    return TitleScreenCannotBeShown(Fill(Tr("the file has %1 bytes, more than the %2 bytes (8 MiB) "
                                         "a Game Boy cartridge can hold."),
                                         {Decimal(size), Decimal(LargestCartridge)}));
}

std::string PreviewStarting(std::string_view gameName)
{
    return Fill(Tr("%1 starts..."), {gameName});
}

std::string PreviewShowing(std::string_view gameName, const std::string* firstSpecies)
{
    // A null firstSpecies puts a general phrase in the hole. The views are taken inside the call,
    // so a string that Tr returns by value lives until Fill is done; a view kept in a variable
    // beforehand could outlive it.
    return Fill(Tr("The title screen of %1 as the game shows it, with %2 first; the game then picks "
                "from the rotation list as it plays."),
                {gameName, firstSpecies ? std::string_view(*firstSpecies)
                                        : std::string_view(Tr("the species the file holds"))});
}

std::string NoPreviewInThisBuild()
{
    return Tr("This build of Rotalyn has no title-screen preview: it was built without the Game "
           "Boy emulation library (libmgba).");
}

std::string NoLongerEditable(std::string_view path)
{
    return Fill(Tr("The file %1 is no longer a Pokémon Red or Blue ROM that holds the title screen "
                "data, so nothing was saved."),
                {QuotedPath(path)});
}

std::string RecordMoved(std::string_view path)
{
    return Fill(Tr("The title screen data of the file %1 is no longer where it was when the file "
                "was read, so nothing was saved."),
                {QuotedPath(path)});
}

std::string NotWritableTitle()
{
    return Tr("File is not writable");
}

std::string NotWritable(std::string_view path)
{
    return Fill(Tr("The file %1 is not writable."), {QuotedPath(path)});
}

std::string UnreadableBeforeSave(std::string_view path, std::string_view reason)
{
    return Fill(Tr("The file %1 can no longer be read (%2), so nothing was saved."),
                {QuotedPath(path), reason});
}

std::string InformationTitle()
{
    return Tr("Information");
}

std::string WarningTitle()
{
    return Tr("Warning");
}

std::string FileChangedTitle()
{
    return Tr("File changed");
}

// Builds the message in paragraphs: that the file changed, which game it holds now if that
// differs, the question itself, then a line for each conflict. With no conflicts it ends at the
// question.
std::string WriteIntoChangedFile(std::string_view path, const std::vector<Entry>& conflicts,
                                 GameVersion opened, GameVersion nowHolds)
{
    std::string text =
        Fill(Tr("The file %1 has changed on disk since it was opened.\n\n"), {QuotedPath(path)});
    // An unrecognised image has no game to name, so this paragraph is then left out.
    if (nowHolds != opened && nowHolds != GameVersion::Unrecognised)
        text += Fill(Tr("It now holds %1, not %2.\n\n"), {RomNameOf(nowHolds), RomNameOf(opened)});
    text += Tr("Write the title screen choices you changed into the file as it is now? Every "
               "other entry keeps what the file holds now.");
    // This newline and the one that opens each conflict's line leave one blank line after the
    // question; later conflicts follow line by line.
    if (!conflicts.empty())
        text += "\n";
    for (const Entry entry : conflicts)
        text +=
            Fill(Tr("\n%1 was changed on disk too; your choice will replace it."), {EntryName(entry)});
    return text;
}

std::string SaveAnyway()
{
    return Tr("Save anyway?");
}

std::string NothingToSave()
{
    return Tr("Nothing to change: the file already holds these choices, so nothing was written.");
}

std::string ChangedWhileWorking(std::string_view path)
{
    return Fill(Tr("The file %1 changed on disk while Rotalyn was working on it, so nothing was "
                "written."),
                {QuotedPath(path)});
}

std::string UniformRotationRefused(std::string_view warning)
{
    // A copy, as the view cannot be edited. Each pair of newlines becomes one space ("A.\n\nB"
    // gives "A. B"), while a single line break stays. Searching on from the same place comes to an
    // end, as a replacement takes out two newlines and adds none.
    std::string text(warning);
    for (std::size_t at = text.find("\n\n"); at != std::string::npos; at = text.find("\n\n", at))
        text.replace(at, 2, " ");
    // TRANSLATORS: %1 is the warning, in one paragraph; "--force" is the option's name.
    return Fill(Tr("%1 Nothing was written; --force saves anyway."), {text});
}

std::string PatchWritten(std::string_view path)
{
    return Fill(Tr("Patch written to %1."), {path});
}

std::string NothingToPatch()
{
    return Tr("Nothing to change: the file already holds these choices, so no patch was made.");
}

std::string PastWhatIpsReaches(std::int64_t offset)
{
    // The pattern holds the "0x" itself, so it takes bare digits from UpperHex; HexOffset would
    // double the prefix.
    return Fill(Tr("The change at 0x%1 lies past what an IPS patch can reach (16 MiB), so no patch "
                "was written"),
                {UpperHex(std::uint64_t(offset))});
}

std::string IpsNeedsOneSize()
{
    return Tr("A patch can only be made between files of one size");
}

std::string PatchWouldReplaceImage(std::string_view path)
{
    return Fill(Tr("The patch %1 would replace the image itself; choose another file."),
                {QuotedPath(path)});
}

// firstKnown is tested before firstName: when it is false the pointer is not looked at, and when
// it is true a null pointer means that the byte was read but names no species.
std::string OpenedAnnouncement(std::string_view romName, std::string_view fileName, bool firstKnown,
                               const std::string* firstName)
{
    // TRANSLATORS: %1 is the game ("Pokémon Red"), %2 the file's name.
    if (!firstKnown)
        return Fill(Tr("%1 opened from %2; its first species cannot be read."), {romName, fileName});
    if (!firstName)
        return Fill(Tr("%1 opened from %2; its first species' byte names no species."),
                    {romName, fileName});
    // TRANSLATORS: %3 is the name of the species the title screen shows first.
    return Fill(Tr("%1 opened from %2: %3 first."), {romName, fileName, *firstName});
}

std::string DrawnAnnouncement(const std::string* firstName)
{
    // "Fifteen" is written out in both sentences and does not follow EditedRotationEntries.
    if (!firstName)
        return Tr("Drawn: fifteen species for the rotation list.");
    return Fill(Tr("Drawn: %1 first, and fifteen species for the rotation list."), {*firstName});
}

std::string OwnSpeciesNames()
{
    return Tr("Species names as this image writes them.");
}

} // namespace Texts
