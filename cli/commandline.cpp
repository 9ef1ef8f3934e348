#include "commandline.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QTextStream>

#include <variant>

#include "cartridge.h"
#include "document.h"
#include "ips.h"
#include "outputfile.h"
#include "platform.h"
#include "texts.h"
#include "version.h"

#ifdef ROTALYN_HAS_PREVIEW
#include <QBuffer>
#include <QImage>

#include "titlescreenrun.h"
#endif

namespace
{

const QString Hint = QStringLiteral("Try 'rotalyn --help' for more information.");
#ifdef ROTALYN_HAS_PREVIEW
constexpr bool PreviewBuilt = true;
#else
constexpr bool PreviewBuilt = false;
#endif
const QString StandardStream = QStringLiteral("-");
constexpr int Done = 0;
constexpr int Failed = 1;
constexpr int Usage = 2;

struct UsageError {
    QString message;
};

// A script is never asked: a file that changed while it was being read or written is left
// alone, and a uniform rotation list is saved only with --force.
QString ChangedWhileWorking(const QString& path)
{
    return QStringLiteral("The file \"%1\" changed on disk while Rotalyn was working on it, so "
                          "nothing was written.")
        .arg(QDir::toNativeSeparators(path));
}

QString UniformRotationRefused(std::uint8_t byte, const SpeciesNames& names)
{
    return Texts::UniformRotationWarning(byte, names)
               .replace(QStringLiteral("\n\n"), QStringLiteral(" ")) +
           QStringLiteral(" Nothing was written; --force saves anyway.");
}

// "first" or 1..15 as an entry of the record.
Entry EntryNamed(const QString& name)
{
    if (name.compare(QLatin1String("first"), Qt::CaseInsensitive) == 0)
        return Entry::First();
    bool ok = false;
    const int number = name.toInt(&ok);
    if (!ok || number < 1 || number > EditedRotationEntries)
        throw UsageError{QStringLiteral("'%1' is no position: use first, or 1 to 15.").arg(name)};
    return Entry::Rotation(number);
}

struct Setting {
    Entry entry;
    // Judged against the image's own names once it is read.
    QString name;
    DisplayIndex species = 0;
};

// POSITION=SPECIES; the position is judged before any file is read.
Setting ParseSetting(const QString& text)
{
    const QString position = text.section(QLatin1Char('='), 0, 0).trimmed();
    const Entry entry = EntryNamed(position);
    const QString name = text.section(QLatin1Char('='), 1);
    if (name.trimmed().isEmpty())
        throw UsageError{
            QStringLiteral("'%1' needs a species after '=', as in %2=Mew.").arg(text, position)};
    return {entry, name};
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

enum class Command { Edit, Show, ListSpecies };

// A command and all it needs, as the arguments give it.
struct Request {
    Command command = Command::Edit;
    bool randomise = false;
    bool force = false;
    std::vector<Setting> settings;
    QString patch;
    QString preview;
    int scale = 1;
    // With --preview the image is written only where this asks for it.
    bool save = false;
    // Empty only where --list-species lists the usual names.
    QString file;
};

// What the arguments alone answer: the help and the version.
struct Answer {
    QString text;
};

constexpr int MaxScale = 8;

// The title screen as a PNG picture, each of the console's pixels a square of scale.
QByteArray TitleScreenPng(const Layout& layout, const QByteArray& image, int scale)
{
#ifdef ROTALYN_HAS_PREVIEW
    const Preview::Screen screen = Preview::TitleScreenOf(layout, image);
    const QImage shown(reinterpret_cast<const uchar*>(screen.data()), Preview::ScreenWidth,
                       Preview::ScreenHeight, QImage::Format_RGB32);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    shown.scaled(shown.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(&buffer, "PNG");
    return png;
#else
    Q_UNUSED(layout);
    Q_UNUSED(image);
    Q_UNUSED(scale);
    throw RotalynError(Texts::NoPreviewInThisBuild());
#endif
}

const QString StandardOutputFailed = QStringLiteral("Unable to write to standard output");

// Hands what was written to standard output on to the system, whose refusal (a full disk, a
// closed output) shows only then; nothing where it was taken, or the system's words.
std::optional<QString> FlushFailure(QTextStream& out)
{
    out.flush();
    auto* file = qobject_cast<QFileDevice*>(out.device());
    if (out.status() == QTextStream::Ok && (!file || file->flush()))
        return std::nullopt;
    return out.device() ? out.device()->errorString() : QString();
}

// Writes a patch's or a picture's bytes as they are, not as text.
void WriteToStandardOutput(QTextStream& out, const QByteArray& bytes)
{
    out.flush();
    QIODevice* device = out.device();
    if (!device || device->write(bytes) != bytes.size())
        throw RotalynError(StandardOutputFailed, device ? device->errorString() : QString());
    if (const std::optional<QString> failure = FlushFailure(out))
        throw RotalynError(StandardOutputFailed, *failure);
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
    TitleScreenRecord chosen = request.randomise ? DrawnRecord(state.generator, places)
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

// Opens the request's image and carries out its command.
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

// Whether two output paths name one file: the same file where both exist, the same place
// where either is still to be made.
bool SameTarget(const QString& first, const QString& second)
{
    return Platform::SameFile(first, second) ||
           CleanAbsolutePath(first).compare(CleanAbsolutePath(second), Platform::FileNameCase()) ==
               0;
}

std::variant<Answer, Request> Parse(const QStringList& arguments, const QString& windowOption)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption show(QStringLiteral("show"),
                                  QStringLiteral("Print the game, where the title screen data "
                                                 "is, and its 16 entries, one a line."));
    const QCommandLineOption set(
        QStringLiteral("set"),
        QStringLiteral("Set an entry: POSITION is first or 1 to 15; SPECIES a name (case, "
                       "accents, spaces and punctuation ignored) or a byte such as 0x15. May be "
                       "given again."),
        QStringLiteral("POSITION=SPECIES"));
    const QCommandLineOption randomise(
        {QStringLiteral("randomise"), QStringLiteral("randomize")},
        QStringLiteral("Set every entry as the window's first press of Randomise! does; --set "
                       "then changes single entries."));
    const QCommandLineOption patch(
        QStringLiteral("patch"),
        QStringLiteral("Write the changes as an IPS patch to OUT.ips (- for standard output) and "
                       "leave FILE as it is."),
        QStringLiteral("OUT.ips"));
    const QCommandLineOption listSpecies(
        QStringLiteral("list-species"),
        QStringLiteral("List the species' bytes and names, one a line, and exit; with FILE, the "
                       "names that image gives them."));
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        QStringLiteral("Write the title screen as the game shows it with these choices, as a PNG "
                       "picture of 160 x 144 pixels, to OUT.png (- for standard output). FILE "
                       "is written only with --save or --patch.%1")
            .arg(PreviewBuilt
                     ? QString()
                     : QStringLiteral(" Not in this build: ") + Texts::NoPreviewInThisBuild()),
        QStringLiteral("OUT.png"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        QStringLiteral("With --preview, draw each of the console's pixels as N x N (1 to 8)."),
        QStringLiteral("N"));
    const QCommandLineOption save(
        QStringLiteral("save"),
        QStringLiteral("With --preview, save the choices into FILE as well."));
    const QCommandLineOption force(QStringLiteral("force"),
                                   QStringLiteral("Save even where every rotation entry would be "
                                                  "one species, which stops the title screen."));
    parser.setApplicationDescription(
        QStringLiteral("Shows and sets the species on the title screen of a Pokémon Red or Blue "
                       "cartridge image. Without options, opens FILE in the window.\n\n"
                       "Exit status: 0 done, 1 refused or failed (nothing is written), 2 wrong "
                       "arguments."));
    parser.addOptions(
        {help, version, show, set, randomise, patch, preview, scale, save, force, listSpecies});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("The cartridge image (.gb or .gbc)."));
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);

    if (!windowOption.isEmpty())
        throw UsageError{QStringLiteral("'%1' is an option of the window; the command line's "
                                        "options (%2) open no window and do not take it.")
                             .arg(windowOption, Texts::HeadlessOptions())};
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    if (parser.isSet(help))
        return Answer{parser.helpText()};
    if (parser.isSet(version))
        return Answer{QStringLiteral("rotalyn " ROTALYN_VERSION_PLAIN "\n")};
    if (parser.isSet(listSpecies)) {
        const QStringList files = parser.positionalArguments();
        if (parser.optionNames().size() > 1 || files.size() > 1)
            throw UsageError{
                QStringLiteral("--list-species takes no other option, and one FILE at most.")};
        Request request;
        request.command = Command::ListSpecies;
        request.file = files.value(0);
        return request;
    }

    Request request{.command = parser.isSet(show) ? Command::Show : Command::Edit,
                    .randomise = parser.isSet(randomise),
                    .force = parser.isSet(force),
                    .settings = {},
                    .patch = parser.value(patch),
                    .preview = parser.value(preview),
                    .scale = 1,
                    .save = parser.isSet(save),
                    .file = {}};
    for (const QString& setting : parser.values(set))
        request.settings.push_back(ParseSetting(setting));
    const QStringList files = parser.positionalArguments();
    const bool edits = request.randomise || !request.settings.empty();
    if (files.size() != 1)
        throw UsageError{files.isEmpty() ? QStringLiteral("No FILE was given.")
                                         : QStringLiteral("Only one FILE can be given.")};
    for (const QCommandLineOption& single : {patch, preview, scale}) {
        if (parser.values(single).size() > 1)
            throw UsageError{
                QStringLiteral("--%1 can be given only once.").arg(single.names().constFirst())};
    }
    const bool shows = request.command == Command::Show;
    if (shows && (edits || parser.isSet(patch) || request.force || parser.isSet(preview) ||
                  parser.isSet(scale) || request.save))
        throw UsageError{QStringLiteral("--show takes no other option.")};
    if (!parser.isSet(preview) && (request.save || parser.isSet(scale)))
        throw UsageError{QStringLiteral("--save and --scale go with --preview.")};
    if (!shows && !edits && (!parser.isSet(preview) || parser.isSet(patch) || request.force))
        throw UsageError{QStringLiteral("--patch and --force go with --set or --randomise.")};
    if (request.save && parser.isSet(patch))
        throw UsageError{QStringLiteral("--save and --patch do not go together: --patch leaves "
                                        "FILE as it is.")};
    if (parser.isSet(scale)) {
        bool ok = false;
        request.scale = parser.value(scale).toInt(&ok);
        if (!ok || request.scale < 1 || request.scale > MaxScale)
            throw UsageError{
                QStringLiteral("'%1' is no scale: use 1 to 8.").arg(parser.value(scale))};
    }
    request.file = files.constFirst();
    const auto checkOutput = [&](const QCommandLineOption& option, const QString& path) {
        const QString name = QStringLiteral("--") + option.names().constFirst();
        if (parser.isSet(option) && path.isEmpty())
            throw UsageError{
                QStringLiteral("%1 needs a file name, or - for standard output.").arg(name)};
        if (path != StandardStream && Platform::SameFile(path, request.file))
            throw UsageError{QStringLiteral("The %1 \"%2\" would replace the image itself; %3 "
                                            "needs another file.")
                                 .arg(name.mid(2), QDir::toNativeSeparators(path), name)};
    };
    checkOutput(patch, request.patch);
    checkOutput(preview, request.preview);
    if (request.patch == StandardStream && request.preview == StandardStream)
        throw UsageError{QStringLiteral("--patch and --preview cannot both go to standard "
                                        "output.")};
    if (!request.patch.isEmpty() && !request.preview.isEmpty() && request.patch != StandardStream &&
        SameTarget(request.patch, request.preview))
        throw UsageError{QStringLiteral("--patch and --preview both name \"%1\"; each needs a "
                                        "file of its own.")
                             .arg(QDir::toNativeSeparators(request.patch))};
    return request;
}

int Run(const QStringList& arguments, const QString& windowOption, QTextStream& out,
        QTextStream& err)
{
    try {
        std::variant<Answer, Request> parsed = Parse(arguments, windowOption);
        if (const Answer* answer = std::get_if<Answer>(&parsed)) {
            out << answer->text;
            return Done;
        }
        return Execute(std::get<Request>(std::move(parsed)), out, err);
    } catch (const UsageError& usage) {
        err << "rotalyn: " << usage.message << '\n' << Hint << '\n';
        return Usage;
    } catch (const RotalynError& error) {
        err << "rotalyn: " << error.messageWithReason() << '\n';
        return Failed;
    }
}

} // namespace

int RunCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err,
                   const QString& windowOption)
{
    const int status = Run(arguments, windowOption, out, err);
    // What could not be printed was not done, as far as a script can tell.
    if (const std::optional<QString> failure = status == Done ? FlushFailure(out) : std::nullopt) {
        err << "rotalyn: " << StandardOutputFailed;
        if (!failure->isEmpty())
            err << ": " << *failure;
        err << '\n';
        return Failed;
    }
    return status;
}
