#pragma once

#include <cstdint>

#include <QString>

class Entry;

// What the program tells its users, in the window and on the command line alike. Texts
// marked fixed are the program's words since its first release, quoted by its users and
// their guides: they are never reworded.
namespace Texts
{

// Fixed.
QString NoRomLoaded();
QString InvalidRomPanel();
// The warning about a file that is not Red or Blue, as its two lines.
QString InvalidRomLine();
QString SelectRedOrBlueLine();
QString SavedSuccessfully();
QString UnableToOpen(const QString& fileName);
QString UnableToCreate(const QString& fileName);
QString StreamReadError();
QString StreamWriteError();
QString RangeCheckError();

// A path as the system writes it, in double quotes.
QString QuotedPath(const QString& path);
// A byte as 0x followed by two upper-case hex digits.
QString HexByte(std::uint8_t byte);
// A file offset in hex, as "0x4399".
QString HexOffset(std::int64_t offset);
// "1st Pokémon" or "Rotation entry K".
QString EntryName(Entry entry);
// "1st Pokémon" or "Rotation entry K of 15", for a list heard on its own.
QString EntryNameInFull(Entry entry);

QString TooShortToSave(std::int64_t size, std::int64_t needed);
// Where the first species cannot be read from the image's code.
QString FirstSpeciesUnknown();
QString FirstSpeciesCannotBeSet();
// Where one of the game's options picks the first species.
QString FirstSpeciesByOption();
QString TitleScreenUnknown();
QString NoPreviewInThisBuild();
// The command line's options that need no display and open no window.
QString HeadlessOptions();
// A file larger than a cartridge can hold, which the preview does not run.
QString TooLargeToPreview(std::int64_t size);

// A file changed by another program that no longer takes the record where it was.
QString NoLongerEditable(const QString& path);
QString RecordMoved(const QString& path);

// Where the image's own names of its species are shown.
QString OwnSpeciesNames();

} // namespace Texts
