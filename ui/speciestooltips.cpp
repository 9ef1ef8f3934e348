#include "ui/speciestooltips.h"

#include <QBuffer>
#include <QComboBox>
#include <QEvent>

#include "core/imagetexts.h"
#include "files/qttext.h"
#include "ui/speciespicture.h"

namespace
{

// A species' name under its picture, the picture at twice its size, for a tooltip.
QString PictureToolTip(const QString& speciesName, const std::optional<FrontPicture>& picture)
{
    const QString name = speciesName.toHtmlEscaped();
    if (!picture)
        return name;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PictureImage(*picture)
        .scaled(2 * PictureSide, 2 * PictureSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(&buffer, "PNG");
    return QStringLiteral("<div align=\"center\"><img src=\"data:image/png;base64,%1\"/><br/>%2"
                          "</div>")
        .arg(QString::fromLatin1(png.toBase64()), name);
}

} // namespace

SpeciesToolTips::SpeciesToolTips(const Document& document, const QComboBox* first, QObject* parent)
    : QObject(parent), m_document(document), m_first(first)
{
}

void SpeciesToolTips::Watch(QComboBox* selector)
{
    selector->installEventFilter(this);
}

void SpeciesToolTips::Forget()
{
    m_toolTips.fill(QString());
}

QString SpeciesToolTips::PictureToolTipOf(const QComboBox* selector)
{
    const int index = selector->currentIndex();
    if (!m_document.isOpen() || index < 0)
        return {};
    QString& toolTip = m_toolTips[std::size_t(index)];
    if (toolTip.isEmpty())
        toolTip = PictureToolTip(
            ToQt(m_document.names().Of(index)),
            ReadFrontPicture(m_document.image(), m_document.layout().pictures, index));
    return toolTip;
}

bool SpeciesToolTips::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // A first species with no known place keeps the tooltip that says why.
        auto* selector = qobject_cast<QComboBox*>(watched);
        const bool first = selector == m_first;
        if (selector && (!first || m_document.firstSpeciesKnown()))
            selector->setToolTip(PictureToolTipOf(selector));
        // Where an option picks the first species, its tooltip says which one is shown, and
        // which the option shows.
        if (selector && first && m_document.firstSpeciesByOption())
            selector->setToolTip(
                QStringLiteral("%1<p>%2</p>")
                    .arg(selector->toolTip(),
                         ToQt(Texts::FirstSpeciesByOption(m_document.image(), m_document.places(),
                                                          m_document.names()))
                             .toHtmlEscaped()));
    }
    return false;
}
