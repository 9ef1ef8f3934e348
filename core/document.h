#pragma once

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

#include "error.h"
#include "titlescreen.h"

// Every decision about saving an open image, shared by the window and the command line. A
// front end only turns the questions below into boxes or flags, and the errors into text.

// The record's entries by their Selections position: 0..14 are rotation entries 1..15,
// 15 is the first species shown.
QString EntryName(int position);
// The file offset of an entry, where the layout knows it.
std::optional<std::int64_t> EntryOffset(const RecordPlaces& places, int position);
// The record as shown in the selectors: a DisplayIndex, or nothing, by position.
using ShownRecord = std::array<std::optional<DisplayIndex>, 16>;
ShownRecord ShownFrom(const TitleScreenRecord& record);
TitleScreenRecord RecordFrom(const ShownRecord& shown);

class SaveQuestions
{
public:
    virtual ~SaveQuestions() = default;
    // The file changed on disk since it was last read or written. Yes writes the entries the
    // user changed into it and keeps the rest as it is now; conflicts are the entries that
    // changed on disk too, which the user's choice replaces.
    virtual bool WriteIntoChangedFile(const QString& path, const std::vector<int>& conflicts) = 0;
    // Every entry of the game's rotation list would then hold this byte: its title screen
    // never finds another species to show, and stops.
    virtual bool SaveUniformRotation(std::uint8_t byte) = 0;
};

// A changed file that no longer takes the record where it was: nothing is written.
class SaveRefused : public RotalynError
{
public:
    using RotalynError::RotalynError;
};

struct SavePlan {
    QByteArray before; // what the file holds now
    QByteArray after;  // what the save writes
    bool merged = false;
};

// What a save of these choices would write: only the entries the user changed since the
// file was last read or written, into the file as it is now. Nothing when a question was
// answered No. Throws SaveRefused or RotalynError, and writes nothing.
std::optional<SavePlan> PlanSave(const RomState& state, const ShownRecord& shown,
                                 SaveQuestions& questions);
// Writes the plan's content over the file and makes it the open image. Throws RotalynError.
void CommitSave(RomState& state, const SavePlan& plan);

// The byte of every entry of the game's rotation list in this content, when all 16 are the
// same; nothing when they differ or the content ends before them.
std::optional<std::uint8_t> UniformRotationByte(const QByteArray& content,
                                                const RecordPlaces& places);

// Texts that tell a user about an open image, for every front end.
// A species' name, or "the byte 0xNN" for a byte that names none.
QString SpeciesOrByte(std::uint8_t byte);
// Why a save that makes the whole rotation list one species is stopped first.
QString UniformRotationWarning(std::uint8_t byte);
// Where the record is, said plainly when it is not where the retail games keep it.
QString DescribeRecordPlaces(const Layout& layout);
// The rotation list's 16th entry, which is kept as the file holds it.
QString DescribeKeptEntry(const RomImage& image, const Layout& layout);
