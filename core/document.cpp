#include "core/document.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/imagetexts.h"
#include "core/texts.h"

namespace
{

// Whether another program changed a place of the entry to other than the user's choice.
bool ChangedOutside(const RomImage& read, const RomImage& now, const RecordPlaces& places,
                    Entry entry, std::uint8_t choice)
{
    const auto offsets = places.WrittenOffsetsOf(entry);
    return std::any_of(offsets.begin(), offsets.end(), [&](std::optional<std::int64_t> offset) {
        const std::optional<std::uint8_t> outside = offset ? now.ReadByteAt(*offset) : std::nullopt;
        return offset && outside != read.ReadByteAt(*offset) && outside != choice;
    });
}

// The version a front end can edit: Red or Blue, and a layout that says where the record
// is. A real cartridge whose code does not tell is Unrecognised.
GameVersion EditableVersion(const RomImage& image, const Layout& layout)
{
    if (!layout.record)
        return GameVersion::Unrecognised;
    return GameVersionOfLetter(image.ReadByteAt(VersionByteOffset).value_or(0));
}

// The byte of every entry of the game's rotation list in this content, when all 16 are the
// same; nothing when they differ or the content ends before them.
std::optional<std::uint8_t> UniformRotationByte(const RomImage& content, const RecordPlaces& places)
{
    const std::optional<std::uint8_t> kept = content.ReadByteAt(places.kept());
    for (std::int64_t offset = places.rotation; kept && offset < places.kept(); ++offset) {
        if (content.ReadByteAt(offset) != kept)
            return std::nullopt;
    }
    return kept;
}

} // namespace

GameVersion Document::Open(Bytes content, std::string path, std::string* refusal)
{
    RomImage image(std::move(content));
    Layout layout = FindLayout(image.span());
    const GameVersion version = EditableVersion(image, layout);
    if (version == GameVersion::Unrecognised) {
        if (refusal)
            *refusal = Texts::WhyUnrecognised(image);
        Close();
        return version;
    }
    m_names = ReadSpeciesNames(image.span(), layout.speciesNames);
    m_version = version;
    m_image = std::move(image);
    m_layout = std::move(layout);
    m_path = std::move(path);
    return version;
}

void Document::Close()
{
    *this = Document();
}

TitleScreenRecord Document::Record() const
{
    return isOpen() ? ReadTitleScreenRecord(m_image, places()) : TitleScreenRecord();
}

Bytes Document::AsSaved(const Choices& chosen) const
{
    if (!isOpen())
        return {};
    RomImage saved = m_image;
    ApplyChoices(saved, places(), chosen);
    return std::move(saved).bytes();
}

SavePlan Document::PlanSave(const Choices& chosen, FileState now) const
{
    assert(isOpen());
    const RecordPlaces& places = this->places();
    if (now.kind == FileState::Kind::Unreadable)
        throw SaveRefused(Texts::UnreadableBeforeSave(m_path, now.reason));

    SavePlan plan;
    plan.version = m_version;
    plan.layout = m_layout;
    plan.names = m_names;
    // What the save writes over: what another program made of the file, where it changed it,
    // else the open image.
    std::optional<RomImage> changed;
    if (now.kind == FileState::Kind::Read) {
        if (now.content != m_image.bytes()) {
            RomImage current(now.content);
            Layout layout = FindLayout(current.span());
            const GameVersion version = EditableVersion(current, layout);
            if (version == GameVersion::Unrecognised || current.size() < places.end())
                throw SaveRefused(Texts::NoLongerEditable(m_path));
            if (layout.record != places)
                throw SaveRefused(Texts::RecordMoved(m_path));

            // Entries changed on both sides to different species; the user's choice wins.
            std::vector<Entry> conflicts;
            for (const Entry entry : Entry::All()) {
                if (chosen[entry] &&
                    ChangedOutside(m_image, current, places, entry, SpeciesByteOf(*chosen[entry])))
                    conflicts.push_back(entry);
            }
            // The rotation entries first, as the question has always named them.
            std::stable_partition(conflicts.begin(), conflicts.end(),
                                  [](Entry entry) { return !entry.isFirst(); });
            plan.merged = std::move(conflicts);
            plan.version = version;
            plan.names = ReadSpeciesNames(current.span(), layout.speciesNames);
            plan.layout = std::move(layout);
            changed = std::move(current);
        }
        plan.found = std::move(now.content);
    }
    const RomImage& before = changed ? *changed : m_image;
    // Growing the image would give the saved file bytes that were never in it.
    if (before.size() < places.end())
        throw RotalynError(Texts::TooShortToSave(before.size(), places.end()));

    RomImage after = before;
    ApplyChoices(after, places, chosen);
    // Judged on the bytes that will really be on disk, the kept 16th entry included.
    plan.uniformRotation = UniformRotationByte(after, places);
    plan.changes = after.bytes() != before.bytes();
    plan.after = std::move(after).bytes();
    return plan;
}

void Document::Commit(SavePlan plan)
{
    m_version = plan.version;
    m_layout = std::move(plan.layout);
    m_names = std::move(plan.names);
    m_image = RomImage(std::move(plan.after));
}
