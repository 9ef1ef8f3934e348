#include "cli/commands.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

#include "cli/arguments.h"
#include "cli/clitexts.h"
#include "cli/standardoutput.h"
#include "core/cartridge.h"
#include "core/document.h"
#include "core/imagetexts.h"
#include "core/patch.h"
#include "core/randomdraw.h"
#include "core/savesession.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/outputfile.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "preview/titlescreenrun.h"

namespace CommandLine
{

namespace
{

// The species of each setting, by the image's names or the usual ones; where a name could
// be either, the image's, and notes says so.
void FindSpecies(std::vector<Setting>& settings, const SpeciesNames& names, QTextStream& notes)
{
    for (Setting& setting : settings) {
        const std::string name = setting.name.toStdString();
        const std::optional<DisplayIndex> usual = FindSpeciesByName(name);
        const std::optional<DisplayIndex> own = names.FindByOwnName(name);
        if (!usual && !own)
            throw UsageError{
                ToQt(Tr("'%1' names no species. 'rotalyn --list-species%2' "
                        "lists the names."))
                    .arg(setting.name, names.own() ? QStringLiteral(" FILE") : QString())};
        setting.species = own.value_or(usual.value_or(0));
        if (usual && own && *usual != *own) {
            const QString set = ToQt(Texts::HexByte(SpeciesByteOf(*own)));
            // TRANSLATORS: %1 is the name given, %2 and %3 bytes such as 0x15, %4 a species.
            notes << "rotalyn: "
                  << ToQt(Tr("'%1' is this image's name of the byte %2 and the usual name of the "
                             "byte %3 (%4 in this image); %2 is set. Give the byte to set the "
                             "other."))
                         .arg(setting.name, set, ToQt(Texts::HexByte(SpeciesByteOf(*usual))),
                              ToQt(names.Of(*usual)))
                  << '\n';
        }
    }
}

QString EntryText(const std::optional<std::uint8_t>& byte, const SpeciesNames& names)
{
    if (!byte)
        return QStringLiteral("(past the end of the file)");
    if (const std::optional<DisplayIndex> index = FindDisplayIndex(*byte))
        return ToQt(names.Of(*index));
    return ToQt(Texts::HexByte(*byte));
}

void Show(const Document& document, QTextStream& out)
{
    const RomImage& image = document.image();
    const RecordPlaces& places = document.places();
    const QString unknown = QStringLiteral("unknown");
    out << "game: " << ToQt(EnglishRomNameOf(document.version())) << '\n';
    out << "layout: " << (document.layout().recordSource == RecordSource::Code ? "code" : "usual")
        << '\n';
    out << "first-at: " << (places.start ? ToQt(Texts::HexOffset(*places.start)) : unknown) << '\n';
    if (places.optionStart)
        out << "first-option-at: " << ToQt(Texts::HexOffset(*places.optionStart)) << '\n';
    out << "rotation-at: " << ToQt(Texts::HexOffset(places.rotation)) << '\n';
    for (const Entry entry : Entry::All()) {
        const std::optional<std::int64_t> offset = places.OffsetOf(entry);
        out << (entry.isFirst() ? QStringLiteral("first") : QString::number(entry.rotationNumber()))
            << ": " << (offset ? EntryText(image.ReadByteAt(*offset), document.names()) : unknown)
            << '\n';
        // What the game shows first when its option is on.
        if (entry.isFirst() && places.optionStart)
            out << "first-option: "
                << EntryText(image.ReadByteAt(*places.optionStart), document.names()) << '\n';
    }
    out << GameRotationEntries << ": "
        << EntryText(image.ReadByteAt(places.kept()), document.names()) << " (kept)\n";
}

// The title screen as a PNG picture, each of the console's pixels a square of scale.
Bytes TitleScreenPng(const Layout& layout, const Bytes& image, int scale)
{
    const Preview::Screen screen = Preview::TitleScreenOf(layout, image);
    const QImage shown(reinterpret_cast<const uchar*>(screen.data()), Preview::ScreenWidth,
                       Preview::ScreenHeight, QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shown.scaled(shown.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(&buffer, "PNG");
    return Bytes(png.begin(), png.end());
}

void ListSpecies(QTextStream& out, const SpeciesNames& names)
{
    for (DisplayIndex index = 0; index < SpeciesCount; ++index)
        out << ToQt(Texts::HexByte(SpeciesByteOf(index))) << ' ' << ToQt(names.Of(index)) << '\n';
}

// Sets the request's choices in an opened image, and writes what it asks for.
int Edit(Document& document, const Request& request, QTextStream& out, QTextStream& err)
{
    const RecordPlaces& places = document.places();
    // One draw a run, as the window's first press of Randomise! makes.
    RandomGenerator generator;
    Choices chosen = request.randomise ? DrawnRecord(generator, places) : Choices();
    for (const Setting& setting : request.settings) {
        if (!places.OffsetOf(setting.entry)) {
            err << "rotalyn: " << FirstSpeciesCannotBeSet() << '\n';
            return Failed;
        }
        chosen[setting.entry] = setting.species;
    }

    const bool writes = request.preview.isEmpty() || request.save || !request.patch.isEmpty();
    const bool patches = !request.patch.isEmpty();
    // What goes to standard output leaves it to that alone.
    const bool onOutput = request.patch == StandardStream || request.preview == StandardStream;
    QTextStream& notes = onOutput ? err : out;
    QStringList written;
    const auto fail = [&](const std::string& message) {
        err << "rotalyn: " << ToQt(message) << '\n';
        if (!written.isEmpty())
            err << "rotalyn: "
                << ToQt(Tr("Written before this failure: %1."))
                       .arg(QDir::toNativeSeparators(written.join(QStringLiteral(", "))))
                << '\n';
        return Failed;
    };
    // Once the save is judged: everything to be written is made, and every output checked,
    // before the first is written; the picture goes first.
    bool pictureWritten = false;
    const auto writePicture = [&](bool save) {
        pictureWritten = true;
        const Bytes png =
            request.preview.isEmpty()
                ? Bytes()
                : TitleScreenPng(document.layout(), document.AsSaved(chosen), request.scale);
        if (!png.empty() && request.preview != StandardStream)
            CheckWritable(request.preview);
        if (save && patches && request.patch != StandardStream)
            CheckWritable(request.patch);
        if (save && !patches)
            CheckWritable(CleanAbsolutePath(request.file));
        if (png.empty())
            return;
        if (request.preview == StandardStream) {
            WriteToStandardOutput(out, png);
            return;
        }
        WriteOutputFile(request.preview, png);
        written << request.preview;
        notes << ToQt(Tr("Title screen written to %1."))
                     .arg(QDir::toNativeSeparators(request.preview))
              << '\n';
    };
    if (!writes) {
        writePicture(false);
        return Done;
    }

    FileStore file(document);
    SaveSession session(document, chosen,
                        patches ? SaveOrder{.target = SaveTarget::Patch,
                                            .patchFormat = request.patchFormat,
                                            .readFile = true,
                                            .writeUnchanged = false}
                                : SaveOrder{.target = SaveTarget::File,
                                            .patchFormat = PatchFormat::Ips,
                                            .readFile = true,
                                            .writeUnchanged = false});
    try {
        while (!session.finished()) {
            const SaveStep& step = session.step();
            if (step.kind == SaveStep::Kind::Write && !pictureWritten)
                writePicture(true);
            if (file.CarryOut(session))
                continue;
            if (step.kind == SaveStep::Kind::Ask) {
                // A script is never asked: a file that changed while it was being read or
                // written is left alone, and a uniform rotation list is saved only with --force.
                if (step.question != SaveStep::Question::UniformRotation || !request.force)
                    return fail(step.unasked);
                session.Answer(true);
                continue;
            }
            // The patch.
            if (request.patch == StandardStream) {
                WriteToStandardOutput(out, step.content);
            } else {
                WriteOutputFile(request.patch, step.content);
                notes << ToQt(Texts::PatchWritten(ShownPath(request.patch))) << '\n';
            }
            session.Written();
        }
        const SaveStep& end = session.step();
        // A patch that changes nothing is no patch: no output is left that a script could
        // take for one, and the status says so.
        if (end.kind != SaveStep::Kind::Done || (end.unchanged && patches))
            return fail(end.message);
        if (end.unchanged) {
            writePicture(false);
            notes << ToQt(end.message) << '\n';
        } else if (!patches) {
            notes << ToQt(Texts::SavedSuccessfully()) << '\n';
        }
    } catch (const RotalynError& error) {
        return fail(error.messageWithReason());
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
            err << "rotalyn: " << ToQt(Texts::TooLargeToPreview(size)) << '\n';
            return Failed;
        }
    }
    Document document;
    QString refusal;
    GameVersion version = GameVersion::Unrecognised;
    try {
        version = OpenRom(document, request.file, &refusal);
    } catch (const RotalynError&) {
        // A name of no species is a wrong argument, whatever the file.
        FindSpecies(request.settings, SpeciesNames(), err);
        throw;
    }
    if (version == GameVersion::Unrecognised) {
        FindSpecies(request.settings, SpeciesNames(), err);
        err << "rotalyn: " << ToQt(Texts::InvalidRomLine()) << ' '
            << ToQt(Texts::SelectRedOrBlueLine()) << ' ' << refusal << '\n';
        return Failed;
    }
    switch (request.command) {
    case Command::Show:
        Show(document, out);
        return Done;
    case Command::ListSpecies:
        ListSpecies(out, document.names());
        return Done;
    case Command::Edit:
        break;
    }
    FindSpecies(request.settings, document.names(), err);
    return Edit(document, request, out, err);
}

} // namespace CommandLine
