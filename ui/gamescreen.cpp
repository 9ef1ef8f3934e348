/*
 * Shows one frame at a time, scaled up by a fixed factor, or a plain colour when there is none.
 * SetScreen stores the frame and asks for a repaint, which paintEvent carries out later.
 */
#include "ui/gamescreen.h"

#include <QPainter>

#include "preview/titlescreenrun.h"

namespace
{

constexpr int Width = Preview::ScreenWidth;
constexpr int Height = Preview::ScreenHeight;
// The screen of a Game Boy switched off.
constexpr QRgb Off = qRgb(0xC8, 0xC8, 0xB4);

} // namespace

GameScreen::GameScreen(QWidget* parent) : QWidget(parent)
{
    setFixedSize(Width * Scale, Height * Scale);
    // paintEvent fills the whole widget in both cases, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GameScreen::SetScreen(const QByteArray& pixels)
{
    if (pixels.size() == qsizetype(Width) * Height * 4) {
        m_pixels = pixels;
        // This QImage constructor copies no pixels: m_pixels must be set first and stay unchanged
        // while the image is in use.
        m_image = QImage(reinterpret_cast<const uchar*>(m_pixels.constData()), Width, Height,
                         QImage::Format_RGB32);
    } else {
        m_image = QImage();
        m_pixels.clear();
    }
    update();
}

void GameScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Off);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), m_image);
}
