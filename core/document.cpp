#include "core/document.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>

#include "core/imagetexts.h"
#include "core/texts.h"

namespace
{

std::optional<std::uint8_t> ByteAt(const QByteArray& content, std::optional<std::int64_t> offset)
{
    if (!offset || *offset < 0 || *offset >= content.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(content[qsizetype(*offset)]);
}

// Whether another program changed a place of the entry to other than the user's choice.
bool ChangedOutside(const QByteArray& read, const QByteArray& now, const RecordPlaces& places,
                    Entry entry, std::uint8_t choice)
{
    const auto offsets = places.WrittenOffsetsOf(entry);
    return std::any_of(offsets.begin(), offsets.end(), [&](std::optional<std::int64_t> offset) {
        const std::optional<std::uint8_t> outside = ByteAt(now, offset);
        return offset && outside != ByteAt(read, offset) && outside != choice;
    });
}

} // namespace

QString CleanAbsolutePath(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

GameVersion ReadGameVersion(const RomImage& image)
{
    return GameVersionOfLetter(image.ReadByteAt(VersionByteOffset).value_or(0));
}

GameVersion EditableVersion(const RomImage& image, const Layout& layout)
{
    return layout.record ? ReadGameVersion(image) : GameVersion::Unrecognised;
}

GameVersion OpenRom(RomState& state, const QString& fileName, QString* refusal)
{
    RomImage image;
    image.LoadRomImage(fileName);

    Layout layout = FindLayout(image.span());
    const GameVersion version = EditableVersion(image, layout);
    state.version = version;
    if (version == GameVersion::Unrecognised) {
        if (refusal)
            *refusal = Texts::WhyUnrecognised(image);
        state.romImage.reset();
        state.layout = {};
        state.names = {};
        state.path.clear();
        state.diskContent.clear();
    } else {
        state.names = ReadSpeciesNames(image.span(), layout.speciesNames);
        state.romImage = std::move(image);
        state.layout = std::move(layout);
        state.path = CleanAbsolutePath(fileName);
        state.diskContent = state.romImage->bytes();
    }
    return version;
}

std::optional<std::uint8_t> UniformRotationByte(const QByteArray& content,
                                                const RecordPlaces& places)
{
    const std::optional<std::uint8_t> kept = ByteAt(content, places.kept());
    for (std::int64_t offset = places.rotation; kept && offset < places.kept(); ++offset) {
        if (ByteAt(content, offset) != kept)
            return std::nullopt;
    }
    return kept;
}

std::optional<SavePlan> PlanSave(const RomState& state, const TitleScreenRecord& shown)
{
    if (!state.romImage || !state.layout.record)
        return std::nullopt;
    const RecordPlaces& places = *state.layout.record;

    // What the user changed: a shown species whose byte differs from the one read.
    TitleScreenRecord changes;
    for (const Entry entry : Entry::All()) {
        const std::optional<std::int64_t> offset = places.OffsetOf(entry);
        if (offset && shown[entry] &&
            ByteAt(state.diskContent, offset) != SpeciesByteOf(*shown[entry]))
            changes[entry] = shown[entry];
    }

    SavePlan plan;
    plan.before = state.romImage->bytes();
    // A missing file is made again; one that cannot be read fails when it is written.
    plan.found = ReadFileIfPossible(state.path);
    if (plan.found && *plan.found != state.diskContent) {
        const QByteArray& now = *plan.found;
        const RomImage current(now);
        const Layout layout = FindLayout(current.span());
        if (EditableVersion(current, layout) == GameVersion::Unrecognised ||
            current.size() < places.end())
            throw SaveRefused(Texts::NoLongerEditable(state.path));
        if (layout.record != places)
            throw SaveRefused(Texts::RecordMoved(state.path));

        // Entries changed on both sides to different species; the user's choice wins.
        std::vector<Entry> conflicts;
        for (const Entry entry : Entry::All()) {
            if (changes[entry] && ChangedOutside(state.diskContent, now, places, entry,
                                                 SpeciesByteOf(*changes[entry])))
                conflicts.push_back(entry);
        }
        // The rotation entries first, as the question has always named them.
        std::stable_partition(conflicts.begin(), conflicts.end(),
                              [](Entry entry) { return !entry.isFirst(); });
        plan.changedOnDisk = std::move(conflicts);
        plan.before = now;
    }

    RomImage after(plan.before);
    WriteTitleScreenRecord(after, places, changes);
    plan.after = after.bytes();
    // Judged on the bytes that will really be on disk, the kept 16th entry included.
    plan.uniformRotation = UniformRotationByte(plan.after, places);
    return plan;
}

bool CommitSave(RomState& state, const SavePlan& plan)
{
    RomImage saved(plan.after);
    const bool written = saved.SaveRomImage(
        state.path, [&] { return ReadFileIfPossible(state.path) == plan.found; });
    if (!written)
        return false;
    if (plan.merged()) {
        Layout layout = FindLayout(saved.span());
        state.version = EditableVersion(saved, layout);
        state.names = ReadSpeciesNames(saved.span(), layout.speciesNames);
        state.layout = std::move(layout);
    }
    state.romImage = std::move(saved);
    state.diskContent = state.romImage->bytes();
    return true;
}

QByteArray BytesAsSaved(const RomState& state, const TitleScreenRecord& shown)
{
    if (!state.romImage || !state.layout.record)
        return {};
    QByteArray saved = state.romImage->bytes();
    for (const Entry entry : Entry::All()) {
        for (const std::optional<std::int64_t> offset :
             state.layout.record->WrittenOffsetsOf(entry)) {
            if (offset && *offset < saved.size() && shown[entry])
                saved[qsizetype(*offset)] = char(SpeciesByteOf(*shown[entry]));
        }
    }
    return saved;
}
