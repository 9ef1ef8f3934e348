#include "app/frontendchoice.h"

#include <optional>

namespace
{

// Qt's own options for a window, which the window's application object takes: those
// followed by a value, and the others.
const QStringList QtValueOptions{
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("qmljsdebugger"), QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),       QStringLiteral("display"),
    QStringLiteral("geometry"),      QStringLiteral("title"),
    QStringLiteral("name"),          QStringLiteral("style"),
    QStringLiteral("stylesheet"),
};
const QStringList QtFlags{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                          QStringLiteral("nograb"), QStringLiteral("dograb"),
                          QStringLiteral("sync")};

// The name of one of Qt's window options ("platform" for -platform, --platform or
// -platform=x); an empty string for any other argument.
QString QtWindowOption(const QString& argument)
{
    if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-"))
        return {};
    const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1)
                             .section(QLatin1Char('='), 0, 0);
    return QtValueOptions.contains(name) || QtFlags.contains(name) ? name : QString();
}

// The arguments that are neither Qt's window options nor their values; nothing where an
// argument is an option of ours.
std::optional<QStringList> WindowArguments(const QStringList& arguments)
{
    QStringList files;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--")) {
            files += arguments.mid(i + 1);
            break;
        }
        if (!argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            files << argument;
            continue;
        }
        const QString option = QtWindowOption(argument);
        if (option.isEmpty())
            return std::nullopt;
        if (QtValueOptions.contains(option) && !argument.contains(QLatin1Char('=')))
            ++i;
    }
    return files;
}

} // namespace

bool WantsCommandLine(const QStringList& arguments)
{
    const std::optional<QStringList> files = WindowArguments(arguments);
    return !files || files->size() > 1;
}

QString WindowFile(const QStringList& arguments)
{
    const std::optional<QStringList> files = WindowArguments(arguments);
    return files && files->size() == 1 ? files->constFirst() : QString();
}

QString WindowOptionIn(const QStringList& arguments)
{
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        if (!QtWindowOption(arguments[i]).isEmpty())
            return arguments[i].section(QLatin1Char('='), 0, 0);
    }
    return {};
}
