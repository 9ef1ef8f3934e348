/*
 * Turns the command line's arguments into an Answer, text to print at once, or a Request for
 * Execute, and throws UsageError for what cannot be carried out. Parse first settles what needs no
 * FILE, then fills the Request, and last judges which options go together and where the outputs
 * go. The first rule broken is the one reported, so the order of the checks decides which message
 * the user sees. The image's content is not read here: a species stays the text that was typed
 * until FindSpecies looks it up.
 */
#include "cli/arguments.h"

#include <optional>

#include <QCommandLineParser>

#include "cli/clitexts.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "platform/platform.h"
#include "preview/titlescreenrun.h"
#include "version/version.h"

namespace CommandLine
{

namespace
{

// Bounds the check in Parse and the text of ScaleRange alike, so the help and the error message
// follow a change here.
constexpr int MaxScale = 8;

QString ScaleRange()
{
    return ToQt(Tr("1 to %1")).arg(MaxScale);
}

// "first" or 1..15 as an entry of the record.
Entry EntryNamed(const QString& name)
{
    if (name.compare(QLatin1String("first"), Qt::CaseInsensitive) == 0)
        return Entry::First();
    bool ok = false;
    const int number = name.toInt(&ok);
    // An empty or non-numeric name leaves ok false. The message spells out 15, so it has to be
    // kept in step with EditedRotationEntries.
    if (!ok || number < 1 || number > EditedRotationEntries)
        throw UsageError{ToQt(Tr("'%1' is no position: use first, or 1 to 15.")).arg(name)};
    return Entry::Rotation(number);
}

// POSITION=SPECIES; the position is judged before any file is read.
Setting ParseSetting(const QString& text)
{
    // Without a '=' the whole text is the position: "Mew" is refused as no position, while "3"
    // passes here and is refused below for its missing species.
    const QString position = text.section(QLatin1Char('='), 0, 0).trimmed();
    const Entry entry = EntryNamed(position);
    // Everything after the first '=' is the name, later ones included: "3=a=b" gives "a=b".
    const QString name = text.section(QLatin1Char('='), 1);
    if (name.trimmed().isEmpty())
        throw UsageError{
            ToQt(Tr("'%1' needs a species after '=', as in %2=Mew.")).arg(text, position)};
    // The name goes on untrimmed, as typed, and species keeps its 0 until FindSpecies sets it.
    return {entry, name};
}

// Whether two output paths name one file: the same file where both exist, the same place
// where either is still to be made.
bool SameTarget(const QString& first, const QString& second)
{
    // Whether names that differ only in case are one target depends on Platform::FileNameCase.
    return Platform::SameFile(first, second) ||
           CleanAbsolutePath(first).compare(CleanAbsolutePath(second), Platform::FileNameCase()) ==
               0;
}

} // namespace

std::variant<Answer, Request> Parse(const QStringList& arguments, const QString& windowOption)
{
    QCommandLineParser parser;
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  ToQt(Tr("Show this help and exit.")));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     ToQt(Tr("Show the version and exit.")));
    const QCommandLineOption show(QStringLiteral("show"),
                                  ToQt(Tr("Print the game, where the title screen data "
                                                 "is, and its 16 entries, one a line.")));
    const QCommandLineOption set(
        QStringLiteral("set"),
        ToQt(Tr("Set an entry: POSITION is first or 1 to 15; SPECIES a name (case, "
                       "accents, spaces and punctuation ignored) or a byte such as 0x15. May be "
                       "given again.")),
        QStringLiteral("POSITION=SPECIES"));
    const QCommandLineOption randomise(
        {QStringLiteral("randomise"), QStringLiteral("randomize")},
        ToQt(Tr("Set every entry as the window's first press of Randomise! does; --set "
                       "then changes single entries.")));
    const QCommandLineOption patch(
        QStringLiteral("patch"),
        ToQt(Tr("Write the changes as a patch to OUT.bps (- for standard output) and "
                       "leave FILE as it is: BPS where the name ends in .bps, IPS otherwise. A "
                       "BPS patch carries FILE's CRC-32, so patchers refuse it for any other "
                       "image.")),
        QStringLiteral("OUT.bps"));
    const QCommandLineOption patchFormat(
        QStringLiteral("patch-format"),
        ToQt(Tr("Write the --patch as FORMAT, bps or ips, whatever its name; standard "
                       "output takes IPS without it.")),
        QStringLiteral("FORMAT"));
    const QCommandLineOption listSpecies(
        QStringLiteral("list-species"),
        ToQt(Tr("List the species' bytes and names, one a line, and exit; with FILE, the "
                       "names that image gives them.")));
    // The option is known in every build; without the preview only its help text changes, and
    // Parse does not refuse it.
    const QCommandLineOption preview(
        QStringLiteral("preview"),
        ToQt(Tr("Write the title screen as the game shows it with these choices, as a PNG "
                       "picture of %1 x %2 pixels, to OUT.png (- for standard output). FILE "
                       "is written only with --save or --patch.%3"))
            .arg(Preview::ScreenWidth)
            .arg(Preview::ScreenHeight)
            .arg(Preview::InThisBuild() ? QString()
                                        : ToQt(Tr(" Not in this build: %1"))
                                              .arg(ToQt(Texts::NoPreviewInThisBuild()))),
        QStringLiteral("OUT.png"));
    const QCommandLineOption scale(
        QStringLiteral("scale"),
        ToQt(Tr("With --preview, draw each of the console's pixels as N x N (%1)."))
            .arg(ScaleRange()),
        QStringLiteral("N"));
    const QCommandLineOption save(
        QStringLiteral("save"),
        ToQt(Tr("With --preview, save the choices into FILE as well.")));
    const QCommandLineOption force(QStringLiteral("force"),
                                   ToQt(Tr("Save even where every rotation entry would be "
                                                  "one species, which stops the title screen.")));
    parser.setApplicationDescription(
        ToQt(Tr("Shows and sets the species on the title screen of a Pokémon Red or Blue "
                       "cartridge image. Without options, opens FILE in the window.\n\n"
                       "Exit status: 0 done, 1 refused or failed (nothing is written), 2 wrong "
                       "arguments.")));
    // An option missing from this list would be unknown to parse(), even though it is built above.
    // The help shows them in this order.
    parser.addOptions({help, version, show, set, randomise, patch, patchFormat, preview, scale,
                       save, force, listSpecies});
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 ToQt(Tr("The cartridge image (.gb or .gbc).")));
    // "game.gb --show" therefore means the same as "--show game.gb"; otherwise --show would count
    // as a second FILE.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);

    // Judged before anything else, so that even --help is refused together with a window option.
    if (!windowOption.isEmpty())
        throw UsageError{ToQt(Tr("'%1' is an option of the window; the command line's "
                                        "options (%2) open no window and do not take it."))
                             .arg(windowOption, HeadlessOptions())};
    // parse() reports an error by returning false, where process() would print it and end the
    // program itself. It skips the first argument, which has to be the program's name.
    if (!parser.parse(arguments))
        throw UsageError{parser.errorText()};
    if (parser.isSet(help))
        return Answer{parser.helpText()};
    if (parser.isSet(version))
        return Answer{QStringLiteral("rotalyn " ROTALYN_VERSION_PLAIN "\n")};
    // Handled before the Request below because FILE is optional here, while every other command
    // needs exactly one.
    if (parser.isSet(listSpecies)) {
        const QStringList files = parser.positionalArguments();
        // optionNames() has an entry for each time an option was given, so more than one means
        // another option or a repeat.
        if (parser.optionNames().size() > 1 || files.size() > 1)
            throw UsageError{
                ToQt(Tr("--list-species takes no other option, and one FILE at most."))};
        Request request;
        request.command = Command::ListSpecies;
        // Without a FILE, value(0) is an empty string, by which Execute knows to list the usual
        // names.
        request.file = files.value(0);
        return request;
    }

    // The initialisers have to keep the order of Request's fields. An option that was not given
    // leaves its value empty; patchFormat is worked out further down.
    Request request{.command = parser.isSet(show) ? Command::Show : Command::Edit,
                    .randomise = parser.isSet(randomise),
                    .force = parser.isSet(force),
                    .settings = {},
                    .patch = parser.value(patch),
                    .preview = parser.value(preview),
                    .scale = 1,
                    .save = parser.isSet(save),
                    .file = {}};
    // The order given is kept, and Edit applies the settings in turn: of "--set 3=Mew --set
    // 3=Abra" the second wins. A malformed setting is reported before a missing FILE.
    for (const QString& setting : parser.values(set))
        request.settings.push_back(ParseSetting(setting));
    const QStringList files = parser.positionalArguments();
    const bool edits = request.randomise || !request.settings.empty();
    if (files.size() != 1)
        throw UsageError{files.isEmpty() ? ToQt(Tr("No FILE was given."))
                                         : ToQt(Tr("Only one FILE can be given."))};
    // value() returns the last of several values, so without this an earlier --patch would be
    // dropped silently. --set is not in the list, as it may be repeated.
    for (const QCommandLineOption& single : {patch, patchFormat, preview, scale}) {
        if (parser.values(single).size() > 1)
            throw UsageError{
                ToQt(Tr("--%1 can be given only once.")).arg(single.names().constFirst())};
    }
    const bool shows = request.command == Command::Show;
    if (shows && (edits || parser.isSet(patch) || parser.isSet(patchFormat) || request.force ||
                  parser.isSet(preview) || parser.isSet(scale) || request.save))
        throw UsageError{ToQt(Tr("--show takes no other option."))};
    if (parser.isSet(patchFormat) && !parser.isSet(patch))
        throw UsageError{ToQt(Tr("--patch-format goes with --patch."))};
    if (!parser.isSet(preview) && (request.save || parser.isSet(scale)))
        throw UsageError{ToQt(Tr("--save and --scale go with --preview."))};
    // Without changes only a preview is left, with or without --scale and --save: "--preview a.png
    // game.gb" passes, but adding --patch or --force, or giving FILE alone, does not.
    if (!shows && !edits && (!parser.isSet(preview) || parser.isSet(patch) || request.force))
        throw UsageError{ToQt(Tr("--patch and --force go with --set or --randomise."))};
    // Edit saves to one target, and a patch takes precedence over FILE, so --save would otherwise
    // be ignored.
    if (request.save && parser.isSet(patch))
        throw UsageError{ToQt(Tr("--save and --patch do not go together: --patch leaves "
                                        "FILE as it is."))};
    if (parser.isSet(scale)) {
        bool ok = false;
        request.scale = parser.value(scale).toInt(&ok);
        // toInt gives 0 with ok false for text that is no number; 8 passes and 9 does not.
        if (!ok || request.scale < 1 || request.scale > MaxScale)
            throw UsageError{
                // Passing both values to one arg() call fills them in a single pass, so a typed
                // "%2" is shown as it is.
                ToQt(Tr("'%1' is no scale: use %2.")).arg(parser.value(scale), ScaleRange())};
    }
    // Stays empty without --patch-format, which leaves the choice to the patch's name.
    std::optional<PatchFormat> asked;
    if (parser.isSet(patchFormat)) {
        asked = PatchFormatNamed(parser.value(patchFormat).toStdString());
        if (!asked)
            throw UsageError{ToQt(Tr("'%1' is no patch format: use bps or ips."))
                                 .arg(parser.value(patchFormat))};
    }
    // Standard output, and any name not ending in .bps or .ips, take IPS.
    request.patchFormat = PatchFormatOf(request.patch.toStdString(), asked);
    // Has to be set before checkOutput runs, which compares each output with it.
    request.file = files.constFirst();
    const auto checkOutput = [&](const QCommandLineOption& option, const QString& path) {
        const QString name = QStringLiteral("--") + option.names().constFirst();
        // An empty path also stands for an option not given. Unchecked, "--patch= --set 1=Mew
        // game.gb" would count as having no patch, and Edit would save into the image itself.
        if (parser.isSet(option) && path.isEmpty())
            throw UsageError{
                ToQt(Tr("%1 needs a file name, or - for standard output.")).arg(name)};
        // "-" is the stream and not a file of that name, so it is not compared.
        if (path != StandardStream && Platform::SameFile(path, request.file))
            throw UsageError{ToQt(Tr("The %1 %2 would replace the image itself; %3 "
                                            "needs another file."))
                                 .arg(name.mid(2), ToQt(Texts::QuotedPath(ShownPath(path))), name)};
    };
    checkOutput(patch, request.patch);
    checkOutput(preview, request.preview);
    // The bytes of the picture and the patch would run together in one stream.
    if (request.patch == StandardStream && request.preview == StandardStream)
        throw UsageError{ToQt(Tr("--patch and --preview cannot both go to standard "
                                        "output."))};
    // Edit writes the picture first, so the patch would then replace it.
    if (!request.patch.isEmpty() && !request.preview.isEmpty() && request.patch != StandardStream &&
        SameTarget(request.patch, request.preview))
        throw UsageError{ToQt(Tr("--patch and --preview both name %1; each needs a "
                                        "file of its own."))
                             .arg(ToQt(Texts::QuotedPath(ShownPath(request.patch))))};
    return request;
}

} // namespace CommandLine
