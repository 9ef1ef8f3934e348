// Draws the program's pictures (banner, logo, icon, menu pictures) into a folder.
// Build with the "draw_pictures" target and run: draw_pictures resources/pictures
#include <array>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QtEndian>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "ui/bannerlettering.h"

namespace
{

// The emblem's halves, the middle stops of the banner's gradient and the buttons of the preview
// picture share these two colours, so a change here shifts them all together.
const QColor Red(0xD6, 0x2F, 0x2F);
const QColor Blue(0x2B, 0x5C, 0xC8);

// Angles are Qt's: degrees counter-clockwise from three o'clock. Moving to the arc's start first
// matters, since arcTo would otherwise join the path's origin to the arc with a straight line.
QPainterPath ArrowArc(QPointF centre, qreal radius, qreal startDeg, qreal spanDeg)
{
    QPainterPath path;
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(box, startDeg);
    path.arcTo(box, startDeg, spanDeg);
    return path;
}

// The emblem: a disc split into the two games' colours, with two white arrows turning
// round it, for the rotation of species on the title screen.
void DrawEmblem(QPainter& p, const QRectF& r)
{
    // Clip, pen, brush and render hints all change below; the matching restore gives the caller
    // its painter back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = r.center();
    const qreal radius = r.width() / 2;

    QPainterPath disc;
    disc.addEllipse(c, radius * 0.97, radius * 0.97);
    // The two halves and the shine are plain rectangles; the clip is what makes them round. It is
    // lifted before the outline is drawn, which then covers the clip's edge.
    p.setClipPath(disc);
    p.fillRect(QRectF(r.left(), r.top(), r.width() / 2, r.height()), Red);
    p.fillRect(QRectF(c.x(), r.top(), r.width() / 2, r.height()), Blue);
    QRadialGradient shine(c.x() - radius * 0.3, c.y() - radius * 0.4, radius * 1.4);
    shine.setColorAt(0, QColor(255, 255, 255, 90));
    shine.setColorAt(1, QColor(0, 0, 0, 60));
    p.fillRect(r, shine);
    p.setClipping(false);

    p.setPen(QPen(QColor(30, 30, 40), std::max<qreal>(1.0, radius * 0.06)));
    p.setBrush(Qt::NoBrush);
    // Half the pen's width comes off the radius because Qt centres a stroke on its path: the
    // outline's outer edge then lies on the disc's edge, not beyond it.
    p.drawEllipse(c, radius * 0.97 - p.pen().widthF() / 2, radius * 0.97 - p.pen().widthF() / 2);

    const qreal ring = radius * 0.58;
    // The lower limit keeps the arrows visible in small icons: at 16 pixels the radius is 8 and
    // 0.14 of it only 1.12, so 1.2 is used; at 84 points it is 5.88.
    const qreal stroke = std::max<qreal>(1.2, radius * 0.14);
    p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::FlatCap));
    // The arcs run from 20 to 145 and from 200 to 325 degrees, half a turn apart, which leaves
    // gaps of 55 degrees for the heads to reach into.
    for (qreal start : {20.0, 200.0}) {
        const qreal span = 125.0;
        p.drawPath(ArrowArc(c, ring, start, span));
        // std::cos and std::sin take radians, and y is subtracted because it grows downwards in
        // Qt. For the first arc the end is 145 degrees, so the tip lies left of the centre and
        // above it.
        const qreal end = (start + span) * M_PI / 180.0;
        const QPointF tip(c.x() + ring * std::cos(end), c.y() - ring * std::sin(end));
        const QPointF along(-std::sin(end), -std::cos(end)); // direction of travel
        const QPointF across(std::cos(end), -std::sin(end));
        const qreal head = stroke * 1.3;
        QPolygonF arrow;
        arrow << tip + along * head * 1.4 << tip + across * head << tip - across * head;
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawPolygon(arrow);
        // The head was filled without a pen, so the arc's pen and empty brush are set again for
        // the next turn of the loop.
        p.setPen(QPen(Qt::white, stroke, Qt::SolidLine, Qt::FlatCap));
        p.setBrush(Qt::NoBrush);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(c, radius * 0.16, radius * 0.16);
    p.restore();
}

// A picture of w x h points drawn at scale pixels a point; the drawing code works in points.
QImage Canvas(int w, int h, int scale, QImage::Format format = QImage::Format_ARGB32)
{
    // The size is in real pixels: a banner of 474 x 112 points at scale 2 becomes 948 x 224.
    // Begin's painter scaling is the other half of this, and both must be given the same scale.
    QImage image(w * scale, h * scale, format);
    image.fill(Qt::transparent);
    return image;
}

// Takes the painter by reference because a QPainter cannot be copied. The callers declare the
// image before the painter, so the painter is destroyed first, as Qt requires.
void Begin(QPainter& p, QImage& image, int scale)
{
    p.begin(&image);
    p.scale(scale, scale);
}

// The CRC-32 that PNG uses, lowest bit first. The text "123456789" gives 0xCBF43926, which is a
// quick check after any change; empty input gives 0.
quint32 Crc32(const QByteArray& bytes)
{
    // Built once, on the first call. Entry n is the effect of shifting the byte n through the
    // register, so the loop below handles a whole byte with one lookup.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// A chunk is length, type, data and checksum. The length counts the data alone, while the checksum
// covers type and data; so the empty IEND is still 12 bytes long. The type must be four
// characters.
void AppendChunk(QByteArray& png, const char* type, const QByteArray& data)
{
    char number[4];
    qToBigEndian<quint32>(quint32(data.size()), number);
    png.append(number, 4);
    const QByteArray typed = QByteArray(type) + data;
    png += typed;
    qToBigEndian<quint32>(Crc32(typed), number);
    png.append(number, 4);
}

// A PNG whose rows are stored unfiltered: as small as Qt's own here, and it decodes in
// well under half the time, which the program's start-up feels.
QByteArray UnfilteredPng(const QImage& image)
{
    // This asks the image's format, not its pixels: the banner and the logo are RGB888 and lose
    // nothing, while the icons and menu pictures keep their transparency.
    const bool alpha = image.hasAlphaChannel();
    // PNG wants colour not multiplied by alpha, with the bytes in the order R, G, B, A; these
    // formats have that order on any machine.
    const QImage pixels =
        image.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    const int bytesPerPixel = alpha ? 4 : 3;
    QByteArray rows;
    for (int y = 0; y < pixels.height(); ++y) {
        rows.append('\0'); // filter type None
        // The length comes from the width, not from bytesPerLine, because QImage pads its rows to
        // four bytes. A banner row at scale 1 has 474 * 3 = 1422 bytes but takes 1424 in memory;
        // the padding would shift every later row.
        rows.append(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                    pixels.width() * bytesPerPixel);
    }
    // The last three bytes stay zero: deflate compression, the standard filter method and no
    // interlacing.
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(pixels.width()), header.data());
    qToBigEndian<quint32>(quint32(pixels.height()), header.data() + 4);
    header[8] = 8;               // bits per channel
    header[9] = alpha ? 6 : 2;   // RGBA or RGB
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    AppendChunk(png, "IHDR", header);
    AppendChunk(png, "IDAT", qCompress(rows, 9).mid(4)); // a zlib stream after qCompress's size
    AppendChunk(png, "IEND", QByteArray());
    return png;
}

// PNG files go through UnfilteredPng; for other names QImageWriter picks the format from the
// suffix. An existing file is replaced, and a reported failure ends the program through qFatal.
void Save(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    if (name.endsWith(QLatin1String(".png"))) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(UnfilteredPng(image)) < 0)
            qFatal("cannot write %s", qPrintable(path));
        return;
    }
    QImageWriter writer(path);
    if (!writer.write(image))
        qFatal("cannot write %s: %s", qPrintable(path), qPrintable(writer.errorString()));
}

QImage Banner(int scale, bool subtitled)
{
    QImage image = Canvas(474, 112, scale, QImage::Format_RGB888);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 474, 112);
    // Red and blue meet between 0.48 and 0.52, so the change of colour is a narrow slanted band,
    // with darker shades towards the two far corners.
    sky.setColorAt(0.0, QColor(0x9E, 0x1B, 0x1B));
    sky.setColorAt(0.48, Red);
    sky.setColorAt(0.52, Blue);
    sky.setColorAt(1.0, QColor(0x16, 0x33, 0x80));
    p.fillRect(QRectF(0, 0, 474, 112), sky);
    // Faint rings behind the name echo the emblem's rotation.
    p.setPen(QPen(QColor(255, 255, 255, 28), 10));
    // The radii are 30, 56, 82 and 108 points round (400, 56); the banner is only 112 high, so the
    // larger rings are cut by its edges.
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(400, 56), 30.0 + i * 26, 30.0 + i * 26);
    DrawEmblem(p, QRectF(18, 14, 84, 84));

    QFont title(QStringLiteral("DejaVu Sans"));
    title.setBold(true);
    // A size in pixels does not depend on the screen's resolution, and the painter's scale doubles
    // it for the larger picture.
    title.setPixelSize(50);
    p.setFont(title);
    // The shadow is drawn first, three points right of the name and below it, so that the white
    // letters cover it.
    p.setPen(QColor(0, 0, 0, 110));
    p.drawText(QPointF(123, 68), QStringLiteral("Rotalyn"));
    p.setPen(Qt::white);
    p.drawText(QPointF(120, 65), QStringLiteral("Rotalyn"));

    // Other languages draw their own line over the bare banner.
    const QString subtitle = subtitled ? QStringLiteral("Title screens of Red and Blue") : QString();
    BannerLettering::DrawSubtitle(p, subtitle);

    // The first species' picture covers the right end from x = 361 on.
    const int lettering = std::max(123 + QFontMetrics(title).horizontalAdvance(QStringLiteral("Rotalyn")),
                                   123 + BannerLettering::SubtitleWidth(subtitle));
    // The widths depend on the font Qt finds, and a substitute for DejaVu Sans may be wider. The
    // name is measured from 123, where its shadow starts, so the shadow counts too. The check runs
    // before this banner is saved.
    if (lettering > BannerLettering::LetteringEnd)
        qFatal("the banner's lettering reaches x = %d, under the species picture", lettering);
    return image;
}

QImage Logo(int scale)
{
    QImage image = Canvas(93, 118, scale, QImage::Format_RGB888);
    // The window colour of Qt's own style; the program gives it the window's colour of
    // any other style at run time.
    image.fill(QColor(0xEF, 0xEF, 0xEF));
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    // Six points are left on each side: 6 + 81 + 6 = 93. The emblem ends at y = 87, above the
    // name's box, which starts at 90.
    DrawEmblem(p, QRectF(6, 6, 81, 81));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(15);
    p.setFont(font);
    p.setPen(QColor(0x30, 0x30, 0x38));
    p.drawText(QRectF(0, 90, 93, 24), Qt::AlignCenter, QStringLiteral("Rotalyn"));
    return image;
}

// Drawn afresh at each size instead of being scaled from one picture, so DrawEmblem's lower limits
// on line widths can take effect. The size is in pixels.
QImage Icon(int size)
{
    QImage image = Canvas(size, size, 1);
    QPainter p(&image);
    DrawEmblem(p, QRectF(0, 0, size, size));
    return image;
}

// The two points must differ, since the direction is divided by their distance. The painter is
// left without a pen and with a green brush, so the callers draw the arrow last.
void DrawGreenArrow(QPainter& p, QPointF from, QPointF to)
{
    p.setPen(QPen(QColor(0x1E, 0x8A, 0x2E), 2.2, Qt::SolidLine, Qt::RoundCap));
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    // u points along the arrow and n across it, both one point long. From (9, 7) to (13, 2) the
    // length is about 6.40 and u about (0.62, -0.78).
    const QPointF u = d / len, n(-u.y(), u.x());
    // The shaft stops two points short so that its round cap, 1.1 in radius, is hidden under the
    // head, which reaches from 3.5 points before the end to 1.5 past it.
    p.drawLine(from, to - u * 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2E, 0xB8, 0x40));
    p.drawPolygon(QPolygonF{to + u * 1.5, to - u * 3.5 + n * 3.5, to - u * 3.5 - n * 3.5});
}

QImage OpenPicture(int scale)
{
    QImage image = Canvas(16, 16, scale);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x62, 0x10), 1));
    p.setBrush(QColor(0xE8, 0xB8, 0x3A));
    // A pen one point wide covers half a point on either side of its path, so corners at .5 make
    // straight edges fill whole pixels at scale 1. The front, drawn next, overlaps this back.
    p.drawPolygon(
        QPolygonF{{1.5, 4.5}, {5.5, 4.5}, {6.5, 5.5}, {12.5, 5.5}, {12.5, 14.5}, {1.5, 14.5}});
    p.setBrush(QColor(0xF8, 0xD8, 0x6A));
    p.drawPolygon(QPolygonF{{3.5, 8.5}, {15.0, 8.5}, {12.5, 14.5}, {1.5, 14.5}});
    DrawGreenArrow(p, {9.0, 7.0}, {13.0, 2.0});
    return image;
}

QImage SavePicture(int scale)
{
    QImage image = Canvas(16, 16, scale);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x14, 0x24, 0x50), 1));
    p.setBrush(QColor(0x35, 0x5E, 0xB8));
    p.drawPolygon(QPolygonF{{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD8, 0xDC, 0xE4));
    // Without a pen, a shape ends exactly at its coordinates, so whole numbers give sharp edges
    // here where the outline needed halves.
    p.drawRect(QRectF(4, 2, 8, 5));
    // The body's colour again, so that the small rectangle looks like an opening in the light one.
    // Change both together.
    p.setBrush(QColor(0x35, 0x5E, 0xB8));
    p.drawRect(QRectF(9, 3, 2, 3));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 9, 10, 5));
    p.setPen(QPen(QColor(0xA0, 0xA8, 0xB8), 1));
    p.drawLine(QPointF(4, 11), QPointF(12, 11));
    return image;
}

QImage QuitPicture(int scale)
{
    QImage image = Canvas(16, 16, scale);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x4A, 0x2C, 0x12), 1));
    p.setBrush(QColor(0x70, 0x70, 0x78));
    p.drawRect(QRectF(1.5, 1.5, 9, 13)); // the frame, dark inside: the door stands open
    p.setBrush(QColor(0xB0, 0x70, 0x30));
    // The door shares the frame's left edge, while its free edge is set lower at top and bottom,
    // which makes it seem to swing towards the viewer.
    p.drawPolygon(QPolygonF{{1.5, 1.5}, {6.5, 3.0}, {6.5, 15.5}, {1.5, 14.5}});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xF0, 0xD0, 0x40));
    p.drawEllipse(QPointF(5.2, 9), 0.9, 0.9);
    DrawGreenArrow(p, {8.0, 8.5}, {15.0, 8.5});
    return image;
}

QImage AboutPicture(int scale)
{
    QImage image = Canvas(16, 16, scale);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre lies up and left of the disc's own at (8, 8), so the light seems to come from
    // there. Parts of the disc more than 10 points away take the last colour.
    QRadialGradient g(6, 5, 10);
    g.setColorAt(0, QColor(0x5A, 0x9A, 0xF0));
    g.setColorAt(1, QColor(0x1A, 0x4E, 0xB0));
    p.setPen(QPen(QColor(0x12, 0x36, 0x80), 1));
    p.setBrush(g);
    p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The letter is made of two shapes centred on x = 8, so it does not depend on a font.
    p.drawEllipse(QPointF(8, 4.6), 1.3, 1.3);
    p.drawRoundedRect(QRectF(6.9, 6.8, 2.2, 6.2), 0.6, 0.6);
    return image;
}

// A handheld console, its screen lit with a play sign: the game run to its title screen.
QImage PreviewPicture(int scale)
{
    QImage image = Canvas(16, 16, scale);
    QPainter p;
    Begin(p, image, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x50, 0x50, 0x58), 1));
    p.setBrush(QColor(0xC8, 0xC8, 0xCC));
    p.drawRoundedRect(QRectF(2.5, 0.5, 11, 15), 1.5, 1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x64, 0x58));
    p.drawRect(QRectF(4, 2, 8, 6.5));
    p.setBrush(QColor(0xB4, 0xD8, 0x6A));
    p.drawPolygon(QPolygonF{{6.5, 3.3}, {10.0, 5.25}, {6.5, 7.2}});
    p.setBrush(QColor(0x30, 0x30, 0x38));
    // Two bars crossing at (6, 11.5) form the direction pad.
    p.drawRect(QRectF(4.5, 11, 3, 1));
    p.drawRect(QRectF(5.5, 10, 1, 3));
    p.setBrush(Red);
    p.drawEllipse(QPointF(10.2, 12.2), 0.9, 0.9);
    p.drawEllipse(QPointF(11.9, 10.8), 0.9, 0.9);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before fonts can be used, and the banner and logo both draw
    // text.
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    // Makes missing parent folders too, and an existing folder is no error. The result is not
    // looked at here: if the folder cannot be made, Save fails to open its first file and stops
    // the program.
    QDir().mkpath(folder);
    // Each picture also at double density, "@2x", which Qt takes on screens that want it.
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QStringLiteral(".png") : QStringLiteral("@2x.png");
        Save(Banner(scale, true), folder, QStringLiteral("banner") + suffix);
        Save(Banner(scale, false), folder, QStringLiteral("banner-bare") + suffix);
        Save(Logo(scale), folder, QStringLiteral("logo") + suffix);
        Save(OpenPicture(scale), folder, QStringLiteral("open") + suffix);
        Save(SavePicture(scale), folder, QStringLiteral("save") + suffix);
        Save(QuitPicture(scale), folder, QStringLiteral("quit") + suffix);
        Save(AboutPicture(scale), folder, QStringLiteral("about") + suffix);
        Save(PreviewPicture(scale), folder, QStringLiteral("preview") + suffix);
    }
    Save(Icon(64), folder, QStringLiteral("rotalyn.png"));
    Save(Icon(64), folder, QStringLiteral("rotalyn.ico"));
    // The sizes desktops ask for in the hicolor theme, and the window icon's larger ones.
    for (int size : {16, 24, 32, 48, 128, 256, 512})
        Save(Icon(size), folder, QStringLiteral("rotalyn-%1.png").arg(size));
    return 0;
}
