#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/bytes.h"
#include "core/cartridge.h"
#include "core/error.h"
#include "core/layout.h"
#include "core/romimage.h"
#include "core/speciesnames.h"
#include "core/titlescreen.h"

// One open image, and every decision about opening and saving it, shared by the window, the
// command line and the page. It works on bytes: reading and writing files is the front
// ends' part.

// What the file holds just before a save, as its front end finds it.
struct FileState {
    enum class Kind {
        // No file there: a save makes it again (or, where a folder or a device took its
        // place, fails to).
        Missing,
        // There, but it cannot be read now (no permission, larger than any image read):
        // nothing is written over it.
        Unreadable,
        Read,
    };
    Kind kind = Kind::Missing;
    Bytes content;      // what was read
    std::string reason; // why it cannot be read, in the system's words
};

// A changed file that no longer takes the record where it was, or cannot be read: nothing is
// written.
class SaveRefused : public RotalynError
{
public:
    using RotalynError::RotalynError;
};

// What a save would write, and what the user must be asked first. A No to either question
// writes nothing.
struct SavePlan {
    // What the file held when the plan was made; nothing where it was missing.
    std::optional<Bytes> found;
    Bytes after; // what the save writes
    // Whether after differs from what the save writes over: what another program made of
    // the file where it changed it (found), else the open image.
    bool changes = false;
    // Set where the file changed on disk since it was last read or written, so that the save
    // merges: it writes the chosen entries into the file and keeps the rest as it is now,
    // once "File changed" is answered Yes. These are the chosen entries that changed on disk
    // too, which the user's choice replaces, rotation entries first.
    std::optional<std::vector<Entry>> merged;
    // Asked where every entry of the game's rotation list would then hold this byte: its
    // title screen never finds another species to show, and stops.
    std::optional<std::uint8_t> uniformRotation;
    // What the written content is: the game it holds, where its data is, its names.
    GameVersion version = GameVersion::Unrecognised;
    Layout layout;
    SpeciesNames names;

};

class Document
{
public:
    // Takes content read from path (as its user sees it) when it is a Red or Blue image that
    // can be edited, and tells its version. An unrecognised content closes the document and
    // says why in refusal where one is given.
    GameVersion Open(Bytes content, std::string path, std::string* refusal = nullptr);
    void Close();

    bool isOpen() const { return m_version != GameVersion::Unrecognised; }
    GameVersion version() const { return m_version; }
    // "Pokémon Red", "Pokémon Blue", or nothing while no image is open.
    std::string romName() const { return RomNameOf(m_version); }
    const std::string& path() const { return m_path; }
    // What the file held when it was last read or written.
    const RomImage& image() const { return m_image; }
    const Layout& layout() const { return m_layout; }
    // Where the open image keeps its record; only while one is open.
    const RecordPlaces& places() const
    {
        assert(isOpen() && m_layout.record);
        return *m_layout.record;
    }
    // What the image calls its species, as every front end shows them.
    const SpeciesNames& names() const { return m_names; }
    TitleScreenRecord Record() const;

    // Where the image keeps its first species: unknown where its code does not say, and then
    // neither shown nor written.
    bool firstSpeciesKnown() const { return isOpen() && places().start.has_value(); }
    // Whether one of the game's options picks between two first species: the entry shows the
    // one taken by default, and a save writes both.
    bool firstSpeciesByOption() const
    {
        return firstSpeciesKnown() && places().optionStart.has_value();
    }

    // The image as a save of these choices would leave it, in memory only: what the game
    // would run. Empty where no image is open.
    Bytes AsSaved(const Choices& chosen) const;
    // What a save of these choices would write into the file that holds now: the chosen
    // entries, into the file as it is now. Throws SaveRefused where it cannot be written
    // (changed so that the record moved, or unreadable) and RotalynError where the image is
    // too short to hold the record. Only while an image is open.
    SavePlan PlanSave(const Choices& chosen, FileState now) const;
    // The plan's content is now what the file holds.
    void Commit(SavePlan plan);

private:
    GameVersion m_version = GameVersion::Unrecognised;
    std::string m_path;
    RomImage m_image;
    Layout m_layout;
    SpeciesNames m_names;
};
