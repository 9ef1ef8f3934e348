#include "ui/speciespicture.h"

#include <algorithm>

#include <QPainter>

#include "core/texts.h"
#include "core/titlescreen.h"
#include "core/translation.h"
#include "files/qttext.h"

QImage PictureImage(const FrontPicture& picture)
{
    QImage image(PictureSide, PictureSide, QImage::Format_Indexed8);
    // Each picture byte is an index into this table: 0 is white, 2 is dark grey (0x55), 3 is
    // black.
    image.setColorTable({qRgb(0xFF, 0xFF, 0xFF), qRgb(0xAA, 0xAA, 0xAA), qRgb(0x55, 0x55, 0x55),
                         qRgb(0x00, 0x00, 0x00)});
    // Copied row by row, because QImage may pad its scan lines to a multiple of four bytes.
    for (int y = 0; y < PictureSide; ++y)
        std::copy_n(picture.begin() + y * PictureSide, PictureSide, image.scanLine(y));
    return image;
}

SpeciesPicture::SpeciesPicture(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background before painting, so paintEvent must cover the whole
    // widget, as drawing into rect() does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void SpeciesPicture::SetPicture(const std::optional<FrontPicture>& picture,
                                const QString& speciesName)
{
    if (!picture) {
        m_image = QImage();
        setAccessibleName(QString());
        hide();
        return;
    }
    m_image = PictureImage(*picture);
    setAccessibleName(ToQt(Tr("Picture of the %1: %2"))
                          .arg(ToQt(Texts::EntryName(Entry::First())), speciesName));
    show();
    // show() does nothing on a widget already visible, so a changed picture needs its own repaint.
    update();
}

void SpeciesPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Without smooth transformation every game pixel becomes a square of whole pixels.
    painter.drawImage(rect(), m_image);
}
