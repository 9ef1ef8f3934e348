#include "ui/rompanel.h"

#include <algorithm>

#include <QDir>
#include <QStatusBar>

#include "core/imagetexts.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"

namespace
{

constexpr int MaxToolTipWidth = 560;

// A long path cut in its middle to the tooltip's width. Shaping the text to measure it costs
// more than the rest of an open, so a plain path too short to need a cut is not measured.
QString FittedPath(const QString& path, const QFontMetrics& metrics)
{
    const bool plain =
        std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain && path.size() * metrics.maxWidth() <= MaxToolTipWidth)
        return path;
    return metrics.elidedText(path, Qt::ElideMiddle, MaxToolTipWidth);
}

} // namespace

void AddStatusPanel(QStatusBar* bar, QLabel* panel, const QString& name, int width)
{
    panel->setObjectName(name);
    panel->setFixedWidth(width);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
}

RomPanel::RomPanel(QWidget* parent) : QLabel(ToQt(Texts::NoRomLoaded()), parent) {}

void RomPanel::ShowOpened(const Document& document)
{
    const QString romName = ToQt(document.romName());
    setText(romName);
    const QString path = ToQt(document.path());
    QStringList lines{
        ToQt(Tr("Saves to %1")).arg(path), ToQt(Texts::DescribeRecordPlaces(document.layout())),
        ToQt(Texts::DescribeKeptEntry(document.image(), document.layout(), document.names()))};
    if (document.names().own())
        lines << ToQt(Texts::OwnSpeciesNames());
    // A screen reader hears the plain text. Some read a label's name only, as its text: the
    // name says it all too.
    setAccessibleDescription(lines.join(QLatin1Char('\n')));
    setAccessibleName(
        QStringLiteral("%1. %2. %3").arg(romName, lines[0], lines.mid(1).join(QLatin1Char(' '))));
    // A long path is cut in its middle, so that the file's name stays in sight.
    lines.first() = ToQt(Tr("Saves to %1")).arg(FittedPath(path, fontMetrics()));
    setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                   .arg(lines.join(QLatin1Char('\n')).toHtmlEscaped()));
}

void RomPanel::ShowRefused()
{
    setText(ToQt(Texts::InvalidRomPanel()));
    setToolTip(QString());
    setAccessibleName(QString());
    setAccessibleDescription(QString());
}
