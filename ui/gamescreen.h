#pragma once

#include <QByteArray>
#include <QImage>
#include <QWidget>

// The Game Boy's screen at three times its size: each of the console's pixels a square of
// whole device pixels, without smoothing, so that it stays sharp at every screen density.
class GameScreen : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Scale = 3;

    explicit GameScreen(QWidget* parent = nullptr);

    // A frame of Preview::ScreenWidth x Preview::ScreenHeight pixels of 0xFFRRGGBB; an empty array
    // shows the screen switched off.
    void SetScreen(const QByteArray& pixels);
    // The frame shown, at the console's own size.
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_pixels;
    QImage m_image; // over m_pixels
};
