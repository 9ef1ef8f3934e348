#include "cli/commands.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include "cli/arguments.h"
#include "cli/standardoutput.h"
#include "core/cartridge.h"
#include "core/document.h"
#include "core/imagetexts.h"
#include "core/ips.h"
#include "core/outputfile.h"
#include "core/randomdraw.h"
#include "core/texts.h"
#include "preview/titlescreenrun.h"

namespace CommandLine
{

namespace
{

// A script is never asked: a file that changed while it was being read or written is left
// alone, and a uniform rotation list is saved only with --force.
QString ChangedWhileWorking(const QString& path)
{
    return QStringLiteral("The file %1 changed on disk while Rotalyn was working on it, so "
                          "nothing was written.")
        .arg(Texts::QuotedPath(path));
}

QString UniformRotationRefused(std::uint8_t byte, const SpeciesNames& names)
{
    return Texts::UniformRotationWarning(byte, names)
               .replace(QStringLiteral("\n\n"), QStringLiteral(" ")) +
           QStringLiteral(" Nothing was written; --force saves anyway.");
}

// The species of each setting, by the image's names or the usual ones; where a name could
// be either, the image's, and notes says so.
void FindSpecies(std::vector<Setting>& settings, const SpeciesNames& names, QTextStream& notes)
{
    for (Setting& setting : settings) {
        const std::optional<DisplayIndex> usual = FindSpeciesByName(setting.name);
        const std::optional<DisplayIndex> own = names.FindByOwnName(setting.name);
        if (!usual && !own)
            throw UsageError{
                QStringLiteral("'%1' names no species. 'rotalyn --list-species%2' "
                               "lists the names.")
                    .arg(setting.name, names.own() ? QStringLiteral(" FILE") : QString())};
        setting.species = own.value_or(usual.value_or(0));
        if (usual && own && *usual != *own) {
            const QString set = Texts::HexByte(SpeciesByteOf(*own));
            notes << "rotalyn: '" << setting.name << "' is this image's name of the byte " << set
                  << " and the usual name of the byte " << Texts::HexByte(SpeciesByteOf(*usual))
                  << " (" << names.Of(*usual) << " in this image); " << set
                  << " is set. Give the byte to set the other.\n";
        }
    }
}

QString EntryText(const std::optional<std::uint8_t>& byte, const SpeciesNames& names)
{
    if (!byte)
        return QStringLiteral("(past the end of the file)");
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(*byte))
        return names.Of(*index);
    return Texts::HexByte(*byte);
}

void Show(const RomState& state, QTextStream& out)
{
    const RomImage& image = *state.romImage;
    const RecordPlaces& places = *state.layout.record;
    const QString unknown = QStringLiteral("unknown");
    out << "game: " << state.romName() << '\n';
    out << "layout: " << (state.layout.recordSource == RecordSource::Code ? "code" : "usual")
        << '\n';
    out << "first-at: " << (places.start ? Texts::HexOffset(*places.start) : unknown) << '\n';
    if (places.optionStart)
        out << "first-option-at: " << Texts::HexOffset(*places.optionStart) << '\n';
    out << "rotation-at: " << Texts::HexOffset(places.rotation) << '\n';
    for (const Entry entry : Entry::All()) {
        const std::optional<std::int64_t> offset = places.OffsetOf(entry);
        out << (entry.isFirst() ? QStringLiteral("first") : QString::number(entry.rotationNumber()))
            << ": " << (offset ? EntryText(image.ReadByteAt(*offset), state.names) : unknown)
            << '\n';
    }
    out << GameRotationEntries << ": " << EntryText(image.ReadByteAt(places.kept()), state.names)
        << " (kept)\n";
}

// The title screen as a PNG picture, each of the console's pixels a square of scale.
QByteArray TitleScreenPng(const Layout& layout, const QByteArray& image, int scale)
{
    const Preview::Screen screen = Preview::TitleScreenOf(layout, image);
    const QImage shown(reinterpret_cast<const uchar*>(screen.data()), Preview::ScreenWidth,
                       Preview::ScreenHeight, QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shown.scaled(shown.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(&buffer, "PNG");
    return png;
}

void ListSpecies(QTextStream& out, const SpeciesNames& names)
{
    for (DisplayIndex index = 0; index < SpeciesCount; ++index)
        out << Texts::HexByte(SpeciesByteOf(index)) << ' ' << names.Of(index) << '\n';
}

// Sets the request's choices in an opened image, and writes what it asks for.
int Edit(RomState& state, const Request& request, QTextStream& out, QTextStream& err)
{
    const RecordPlaces& places = *state.layout.record;
    // One draw a run, as the window's first press of Randomise! makes.
    RandomGenerator generator;
    TitleScreenRecord chosen = request.randomise ? DrawnRecord(generator, places)
                                                 : ReadTitleScreenRecord(*state.romImage, places);
    for (const Setting& setting : request.settings) {
        if (!places.OffsetOf(setting.entry)) {
            err << "rotalyn: " << Texts::FirstSpeciesCannotBeSet() << '\n';
            return Failed;
        }
        chosen[setting.entry] = setting.species;
    }

    // Everything is judged, and everything to be written made, before anything is written.
    const bool writes = request.preview.isEmpty() || request.save || !request.patch.isEmpty();
    std::optional<SavePlan> plan;
    if (writes) {
        QString refusal;
        plan = PlanSave(state, chosen);
        if (plan->changedOnDisk)
            refusal = ChangedWhileWorking(state.path);
        else if (plan->uniformRotation && !request.force)
            refusal = UniformRotationRefused(*plan->uniformRotation, state.names);
        if (!refusal.isEmpty()) {
            err << "rotalyn: " << refusal << '\n';
            return Failed;
        }
    }
    const bool changes = plan && plan->after != plan->before;
    const QByteArray png =
        request.preview.isEmpty()
            ? QByteArray()
            : TitleScreenPng(state.layout, BytesAsSaved(state, chosen), request.scale);
    const QByteArray patch = changes && !request.patch.isEmpty()
                                 ? MakeIpsPatch(plan->before, plan->after)
                                 : QByteArray();
    const bool saves = changes && request.patch.isEmpty();
    if (!png.isEmpty() && request.preview != StandardStream)
        CheckWritable(request.preview);
    if (!patch.isEmpty() && request.patch != StandardStream)
        CheckWritable(request.patch);
    if (saves)
        CheckWritable(state.path);

    // What goes to standard output leaves it to that alone.
    const bool onOutput = request.patch == StandardStream || request.preview == StandardStream;
    QTextStream& notes = onOutput ? err : out;
    QStringList written;
    try {
        if (!png.isEmpty()) {
            if (request.preview == StandardStream) {
                WriteToStandardOutput(out, png);
            } else {
                WriteOutputFile(request.preview, png);
                written << request.preview;
                notes << "Title screen written to " << QDir::toNativeSeparators(request.preview)
                      << ".\n";
            }
        }
        if (writes && !changes) {
            notes << "Nothing to change: the file already holds these choices, so nothing was "
                     "written.\n";
        } else if (request.patch == StandardStream) {
            WriteToStandardOutput(out, patch);
        } else if (!patch.isEmpty()) {
            WriteOutputFile(request.patch, patch);
            notes << "Patch written to " << QDir::toNativeSeparators(request.patch) << ".\n";
        } else if (saves) {
            if (!CommitSave(state, *plan))
                throw RotalynError(ChangedWhileWorking(state.path));
            notes << Texts::SavedSuccessfully() << '\n';
        }
    } catch (const RotalynError& error) {
        err << "rotalyn: " << error.messageWithReason() << '\n';
        if (!written.isEmpty())
            err << "rotalyn: Written before this failure: "
                << QDir::toNativeSeparators(written.join(QStringLiteral(", "))) << ".\n";
        return Failed;
    }
    return Done;
}

} // namespace

int Execute(Request request, QTextStream& out, QTextStream& err)
{
    if (request.command == Command::ListSpecies && request.file.isEmpty()) {
        ListSpecies(out, SpeciesNames());
        return Done;
    }
    // A file larger than a cartridge is refused before it is read.
    if (!request.preview.isEmpty()) {
        if (const qint64 size = QFileInfo(request.file).size(); size > LargestCartridge) {
            err << "rotalyn: " << Texts::TooLargeToPreview(size) << '\n';
            return Failed;
        }
    }
    RomState state;
    QString refusal;
    GameVersion version = GameVersion::Unrecognised;
    try {
        version = OpenRom(state, request.file, &refusal);
    } catch (const RotalynError&) {
        // A name of no species is a wrong argument, whatever the file.
        FindSpecies(request.settings, SpeciesNames(), err);
        throw;
    }
    if (version == GameVersion::Unrecognised) {
        FindSpecies(request.settings, SpeciesNames(), err);
        err << "rotalyn: " << Texts::InvalidRomLine() << ' ' << Texts::SelectRedOrBlueLine() << ' '
            << refusal << '\n';
        return Failed;
    }
    switch (request.command) {
    case Command::Show:
        Show(state, out);
        return Done;
    case Command::ListSpecies:
        ListSpecies(out, state.names);
        return Done;
    case Command::Edit:
        break;
    }
    FindSpecies(request.settings, state.names, err);
    return Edit(state, request, out, err);
}

} // namespace CommandLine
