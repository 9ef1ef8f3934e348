#pragma once

#include <optional>

#include <QImage>
#include <QWidget>

#include "core/frontpicture.h"

// The game's four shades, white to black.
QImage PictureImage(const FrontPicture& picture);

// Shows a species' front picture as the game's title screen does, on white, scaled by whole
// device pixels without smoothing so that it stays sharp at every screen density.
class SpeciesPicture : public QWidget
{
    Q_OBJECT

public:
    explicit SpeciesPicture(QWidget* parent = nullptr);

    // Hidden while there is no picture.
    void SetPicture(const std::optional<FrontPicture>& picture, const QString& speciesName);
    const QImage& image() const { return m_image; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_image;
};
