#pragma once

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QString>

// The banner's line under the program's name, drawn into the picture in English and over
// the bare picture in any other language, in the same letters at the same place.
namespace BannerLettering
{

inline constexpr QPointF SubtitleAt{123, 90};
// The first species' picture covers the banner's right end from here on.
inline constexpr int LetteringEnd = 355;

inline QFont SubtitleFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    return font;
}

// The room the line takes from its start.
inline int SubtitleWidth(const QString& subtitle)
{
    return QFontMetrics(SubtitleFont()).horizontalAdvance(subtitle);
}

inline void DrawSubtitle(QPainter& painter, const QString& subtitle)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(SubtitleFont());
    painter.setPen(QColor(255, 255, 255, 230));
    painter.drawText(SubtitleAt, subtitle);
}

} // namespace BannerLettering
