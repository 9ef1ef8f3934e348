#include "files/language.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "core/translation.h"
#include "files/catalogues.h"

namespace Language
{

namespace
{

// Qt's own words that the program shows, given to the catalogue so that they read as the
// rest of it does where Qt's translations are not installed.
[[maybe_unused]] constexpr const char* QtWords[] = {
    QT_TRANSLATE_NOOP("QPlatformTheme", "OK"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes"),
    QT_TRANSLATE_NOOP("QPlatformTheme", "&No"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "[options]"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Options:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:"),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

// Qt asks its translators for every text of a form and of its own widgets; this one answers
// from the program's catalogue, and leaves what it lacks to Qt's.
class CatalogueTranslator final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        if (!sourceText)
            return {};
        const std::string* found = Translation::Find(context ? context : "", sourceText);
        return found ? QString::fromStdString(*found) : QString();
    }

    bool isEmpty() const override { return false; }
};

} // namespace

QString Use(const QStringList& wanted)
{
    std::vector<std::string> names;
    for (const QString& name : wanted)
        names.push_back(name.toStdString());
    const std::string code = Translation::Choose(names);
    const BuiltInCatalogue* catalogue = FindBuiltInCatalogue(code);
    if (!catalogue) {
        Translation::Use("en", {});
        return QStringLiteral("en");
    }

    std::unordered_map<std::string, std::string> entries;
    entries.reserve(catalogue->count);
    for (std::size_t i = 0; i < catalogue->count; ++i)
        entries.emplace(catalogue->entries[i].key, catalogue->entries[i].text);
    Translation::Use(code, std::move(entries));
    return QString::fromStdString(code);
}

void TranslateQt()
{
    // Those of an earlier language leave first.
    static std::vector<std::unique_ptr<QTranslator>> installed;
    for (const auto& translator : installed)
        QCoreApplication::removeTranslator(translator.get());
    installed.clear();
    const std::string code = Translation::Language();
    if (code == "en")
        return;
    // Qt's own translations, where installed, for the file dialogs' words; ours come first.
    auto qt = std::make_unique<QTranslator>();
    if (qt->load(QLocale(QString::fromStdString(code)), QStringLiteral("qtbase"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt.get());
        installed.push_back(std::move(qt));
    }
    installed.push_back(std::make_unique<CatalogueTranslator>());
    QCoreApplication::installTranslator(installed.back().get());
}

} // namespace Language
