#include "document.h"

#include <QDir>

#include "error.h"

namespace
{

std::optional<std::uint8_t> ByteAt(const QByteArray& content, std::optional<std::int64_t> offset)
{
    if (!offset || *offset < 0 || *offset >= content.size())
        return std::nullopt;
    return static_cast<std::uint8_t>(content[qsizetype(*offset)]);
}

QString NativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

QString EntryName(int position)
{
    if (position == StartSelectionPosition)
        return QStringLiteral("1st Pokémon");
    return QStringLiteral("Rotation entry %1").arg(position + 1);
}

std::optional<std::int64_t> EntryOffset(const RecordPlaces& places, int position)
{
    if (position == StartSelectionPosition)
        return places.start;
    return places.rotation + position;
}

ShownRecord ShownFrom(const TitleScreenRecord& record)
{
    ShownRecord shown{};
    std::copy(record.rotation.begin(), record.rotation.end(), shown.begin());
    shown[StartSelectionPosition] = record.start;
    return shown;
}

TitleScreenRecord RecordFrom(const ShownRecord& shown)
{
    TitleScreenRecord record;
    std::copy(shown.begin(), shown.begin() + RotationLength, record.rotation.begin());
    record.start = shown[StartSelectionPosition];
    return record;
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

std::optional<SavePlan> PlanSave(const RomState& state, const ShownRecord& shown,
                                 SaveQuestions& questions)
{
    if (!state.romImage || !state.layout.record)
        return std::nullopt;
    const RecordPlaces& places = *state.layout.record;

    // What the user changed: a shown species whose byte differs from the one read.
    ShownRecord changes{};
    for (int position = 0; position < int(shown.size()); ++position) {
        const std::optional<std::int64_t> offset = EntryOffset(places, position);
        if (offset && shown[position] &&
            ByteAt(state.diskContent, offset) != SpeciesByteOf(*shown[position]))
            changes[position] = shown[position];
    }

    SavePlan plan;
    plan.before = state.romImage->bytes();
    // A missing file is created again; one that cannot be read fails when it is written.
    const std::optional<QByteArray> now = ReadFileIfPossible(state.path);
    if (now && *now != state.diskContent) {
        const RomImage current(*now);
        const Layout layout = FindLayout(current.span());
        if (EditableVersion(current, layout) == GameVersion::Unrecognised ||
            current.size() < places.end())
            throw SaveRefused(QStringLiteral("The file \"%1\" is no longer a Pokémon Red or Blue "
                                             "ROM that holds the title screen data, so nothing "
                                             "was saved.")
                                  .arg(NativePath(state.path)));
        if (layout.record != places)
            throw SaveRefused(QStringLiteral("The title screen data of the file \"%1\" is no "
                                             "longer where it was when the file was read, so "
                                             "nothing was saved.")
                                  .arg(NativePath(state.path)));

        // Entries changed on both sides to different species; the user's choice wins.
        std::vector<int> conflicts;
        for (int position = 0; position < int(changes.size()); ++position) {
            const std::optional<std::int64_t> offset = EntryOffset(places, position);
            const std::optional<std::uint8_t> outside = ByteAt(*now, offset);
            if (changes[position] && outside != ByteAt(state.diskContent, offset) &&
                outside != SpeciesByteOf(*changes[position]))
                conflicts.push_back(position);
        }
        if (!questions.WriteIntoChangedFile(state.path, conflicts))
            return std::nullopt;
        plan.before = *now;
        plan.merged = true;
    }

    RomImage after(plan.before);
    WriteTitleScreenRecord(after, places, RecordFrom(changes));
    plan.after = after.bytes();
    // Judged on the bytes that will really be on disk, the kept 16th entry included.
    if (const std::optional<std::uint8_t> uniform = UniformRotationByte(plan.after, places);
        uniform && !questions.SaveUniformRotation(*uniform))
        return std::nullopt;
    return plan;
}

void CommitSave(RomState& state, const SavePlan& plan)
{
    RomImage saved(plan.after);
    saved.SaveRomImage(state.path);
    if (plan.merged) {
        Layout layout = FindLayout(saved.span());
        state.romName = RomNameOf(EditableVersion(saved, layout));
        state.layout = std::move(layout);
    }
    state.romImage = std::move(saved);
    state.diskContent = state.romImage->bytes();
}

QString SpeciesOrByte(std::uint8_t byte)
{
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(byte))
        return SpeciesNameOf(*index);
    return QStringLiteral("the byte ") + HexByte(byte);
}

QString UniformRotationWarning(std::uint8_t byte)
{
    return QStringLiteral("Every entry of the game's rotation list would then be %1: the 16th "
                          "entry, which is kept as the file holds it, is %1 too.\n\n"
                          "The game's title screen then stops and never reaches its menu.")
        .arg(SpeciesOrByte(byte));
}

namespace
{

QString Offset(std::int64_t offset)
{
    return QStringLiteral("0x") + QString::number(offset, 16).toUpper();
}

} // namespace

QString DescribeRecordPlaces(const Layout& layout)
{
    if (!layout.record)
        return QStringLiteral("Its code does not say where its title screen data is.");
    const RecordPlaces& places = *layout.record;
    if (!layout.recordFromCode)
        return QStringLiteral("It holds no code that says where its title screen data is; the "
                              "data is read and written at the usual places.");
    const QString rotation = QStringLiteral("the rotation list at %1").arg(Offset(places.rotation));
    if (!places.start)
        return QStringLiteral("Its code keeps %1; it shows its first species in a way that "
                              "cannot be read, so that entry is neither shown nor changed.")
            .arg(rotation);
    if (places == UsualRecordPlaces())
        return QStringLiteral("Its title screen data is where the retail games keep it.");
    return QStringLiteral("Its code keeps its title screen data elsewhere than the retail games: "
                          "the first species at %1 and %2.")
        .arg(Offset(*places.start), rotation);
}

QString DescribeKeptEntry(const RomImage& image, const Layout& layout)
{
    const std::optional<std::uint8_t> kept =
        layout.record ? image.ReadByteAt(layout.record->kept()) : std::nullopt;
    if (!kept)
        return QStringLiteral("The file ends before the rotation list's 16th entry.");
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(*kept))
        return QStringLiteral("The rotation list's 16th entry, %1, is kept as the file holds it.")
            .arg(SpeciesNameOf(*index));
    return QStringLiteral("The rotation list's 16th entry is kept as the file holds it; its "
                          "byte, %1, names no species.")
        .arg(HexByte(*kept));
}
