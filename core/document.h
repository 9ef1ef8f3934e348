#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/cartridge.h"
#include "core/error.h"
#include "core/layout.h"
#include "core/romimage.h"
#include "core/titlescreen.h"

// One open image, and every decision about opening and saving it, shared by the window and
// the command line. A front end only turns the questions below into boxes or flags, and
// the errors into text.

GameVersion ReadGameVersion(const RomImage& image);

// The version a front end can edit: Red or Blue, and a layout that says where the record
// is. A real cartridge whose code does not tell is Unrecognised.
GameVersion EditableVersion(const RomImage& image, const Layout& layout);

// What the program works on for the whole run: the accepted image and what it knows of it.
struct RomState {
    std::optional<RomImage> romImage;
    GameVersion version = GameVersion::Unrecognised;
    // Where the accepted image keeps its record and pictures.
    Layout layout;
    // What the accepted image calls its species, as every front end shows them.
    SpeciesNames names;
    // The file the image was read from, absolute and with its folder resolved. Saves go
    // here and nowhere else.
    QString path;
    // What the file held when it was last read or written, to tell a change made by
    // another program and what the user changed since. Shares its bytes with the image
    // until the image is written to.
    QByteArray diskContent;

    QString romName() const { return RomNameOf(version); }
    // Where the accepted image keeps its first species: unknown where its code does not
    // say, and then neither shown nor written.
    bool firstSpeciesKnown() const { return layout.record && layout.record->start; }
    // Whether one of the game's options picks between two first species: the entry shows
    // the one taken by default, and a save writes both.
    bool firstSpeciesByOption() const { return firstSpeciesKnown() && layout.record->optionStart; }
};

// Absolute, with the folder's links and dots resolved; the file keeps the name it was given,
// so that a save through a symbolic link writes where the link points.
QString CleanAbsolutePath(const QString& fileName);

// Reads the whole file and tells its version. A Red or Blue image becomes the state's
// image; an unrecognised file discards the state's image, and says why in refusal where one
// is given. A file that cannot be read throws RotalynError and leaves the state as it was.
GameVersion OpenRom(RomState& state, const QString& fileName, QString* refusal = nullptr);

// A changed file that no longer takes the record where it was: nothing is written.
class SaveRefused : public RotalynError
{
public:
    using RotalynError::RotalynError;
};

// What a save would write, and what the user must be asked first. A front end asks, then
// commits; a No to either question writes nothing.
struct SavePlan {
    // What the file held when the plan was made; nothing where it could not be read (a
    // missing file is made again).
    std::optional<QByteArray> found;
    QByteArray before; // what the save writes over
    QByteArray after;  // what the save writes
    // Asked where the file changed on disk since it was last read or written: Yes writes the
    // entries the user changed into it and keeps the rest as it is now. These are the
    // entries that changed on disk too, which the user's choice replaces, rotation entries
    // first.
    std::optional<std::vector<Entry>> changedOnDisk;
    // Asked where every entry of the game's rotation list would then hold this byte: its
    // title screen never finds another species to show, and stops.
    std::optional<std::uint8_t> uniformRotation;

    bool merged() const { return changedOnDisk.has_value(); }
};

// What a save of these choices would write: only the entries the user changed since the
// file was last read or written, into the file as it is now. Nothing where no image is
// open. Throws SaveRefused or RotalynError, and writes nothing.
std::optional<SavePlan> PlanSave(const RomState& state, const TitleScreenRecord& shown);
// Writes the plan's content over the file and makes it the open image, where the file still
// holds what the plan was made from. Where another program changed it since (while a
// question was asked), nothing is written and false is returned: plan again, so that the
// user is asked about what the file holds now. Throws RotalynError.
bool CommitSave(RomState& state, const SavePlan& plan);

// The image as a save of these choices would leave it, made in memory only: what the
// game would run. Entries past the end of an image too short to be saved are left out.
QByteArray BytesAsSaved(const RomState& state, const TitleScreenRecord& shown);

// The byte of every entry of the game's rotation list in this content, when all 16 are the
// same; nothing when they differ or the content ends before them.
std::optional<std::uint8_t> UniformRotationByte(const QByteArray& content,
                                                const RecordPlaces& places);
