#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class Entry;
enum class GameVersion;

// What the program tells its users, in the window, on the command line and in the page
// alike, in UTF-8. Texts marked fixed are the program's words since its first release,
// quoted by its users and their guides: they are never reworded. A path is given as its
// user sees it (on Windows, with backslashes).
namespace Texts
{

// Fixed.
std::string NoRomLoaded();
std::string InvalidRomPanel();
// The warning about a file that is not Red or Blue, as its two lines.
std::string InvalidRomLine();
std::string SelectRedOrBlueLine();
std::string SavedSuccessfully();
std::string UnableToOpen(std::string_view path);
std::string UnableToCreate(std::string_view path);
std::string StreamReadError();
std::string StreamWriteError();
std::string RangeCheckError();

// A path in double quotes.
std::string QuotedPath(std::string_view path);
// A byte as 0x followed by two upper-case hex digits.
std::string HexByte(std::uint8_t byte);
// A file offset in hex, as "0x4399".
std::string HexOffset(std::int64_t offset);
// "1st Pokémon" or "Rotation entry K".
std::string EntryName(Entry entry);
// "1st Pokémon" or "Rotation entry K of 15", for a list heard on its own.
std::string EntryNameInFull(Entry entry);

std::string TooShortToSave(std::int64_t size, std::int64_t needed);
// Where the first species cannot be read from the image's code: why, and what that means for
// the lists and for the title screen.
std::string FirstSpeciesUnreadable();
std::string FirstSpeciesUnknown();
// Where one of the game's options picks the first species.
std::string FirstSpeciesByOption();
std::string TitleScreenUnknown();
std::string NoPreviewInThisBuild();
// Why the preview shows no title screen, in the words that follow "cannot be shown: ".
std::string TitleScreenCannotBeShown(std::string_view why);
// A file larger than a cartridge can hold, which the preview does not run.
std::string TooLargeToPreview(std::int64_t size);
// The preview's status while the game starts, and once its title screen shows, with the
// name of the species it shows first (nothing: the one the file holds).
std::string PreviewStarting(std::string_view gameName);
std::string PreviewShowing(std::string_view gameName, const std::string* firstSpecies);

// A file changed by another program that no longer takes the record where it was.
std::string NoLongerEditable(std::string_view path);
std::string RecordMoved(std::string_view path);
// The file chosen to open cannot be written, so it is not opened.
std::string NotWritableTitle();
std::string NotWritable(std::string_view path);
// A file that is there but cannot be read just before a save: it is not written over.
std::string UnreadableBeforeSave(std::string_view path, std::string_view reason);

// The titles of the boxes that tell and ask.
std::string InformationTitle();
std::string WarningTitle();

// The questions and answers of a save.
std::string FileChangedTitle();
// Another program changed the file since it was read: whether to write the user's choices
// into it as it is now. conflicts are the entries both changed; nowHolds is the game the
// file now holds where it is the other one.
std::string WriteIntoChangedFile(std::string_view path, const std::vector<Entry>& conflicts,
                                 GameVersion opened, GameVersion nowHolds);
std::string SaveAnyway();
// A save whose choices the file already holds, where it stops rather than write.
std::string NothingToSave();
// The command line's refusals, where nobody can be asked.
std::string ChangedWhileWorking(std::string_view path);
std::string UniformRotationRefused(std::string_view warning);

// A patch of the choices, written beside the image and never over it.
std::string PatchWritten(std::string_view path);
std::string NothingToPatch();
// A change an IPS patch's 3-byte offsets cannot reach; two contents it cannot join, as it
// neither grows nor shrinks a file.
std::string PastWhatIpsReaches(std::int64_t offset);
std::string IpsNeedsOneSize();
std::string PatchWouldReplaceImage(std::string_view path);

// Said to a screen reader.
std::string OpenedAnnouncement(std::string_view romName, std::string_view fileName, bool firstKnown,
                               const std::string* firstName);
std::string DrawnAnnouncement(const std::string* firstName);

// Where the image's own names of its species are shown.
std::string OwnSpeciesNames();

} // namespace Texts
