#include "ui/pictures.h"

#include <QIconEngine>
#include <QImageReader>
#include <QResource>

#include "ui/pixelfile.h"

namespace
{

// Pixels that the build stored ready to draw (by scripts/picturepixels.cpp): no decoding,
// and no lookup of image plugins, for the pictures the first frame needs.
QPixmap StoredPixels(const QString& name)
{
    const QResource resource(QStringLiteral(":/pixels/%1").arg(name));
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return {};
    const QByteArray bytes = resource.uncompressedData();
    const std::optional<PixelFile::Header> header = PixelFile::ReadHeader(bytes);
    if (!header)
        return {};
    // The resource's bytes stay where they are for the program's whole run.
    return QPixmap::fromImage(
        QImage(reinterpret_cast<const uchar*>(bytes.constData()) + PixelFile::HeaderSize,
               header->width, header->height, header->width * 4, header->format));
}

// Otherwise Qt's own PNG reader, told the format: left to guess, Qt would load every image
// plugin first to ask whether it wants the file.
QPixmap LoadPicture(const QString& name)
{
    const QPixmap stored = StoredPixels(name);
    if (!stored.isNull())
        return stored;
    QImageReader reader(QStringLiteral(":/pictures/%1.png").arg(name), "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap Load(const QString& name, bool doubleDensity)
{
    QPixmap pixmap = LoadPicture(doubleDensity ? name + QStringLiteral("@2x") : name);
    if (doubleDensity)
        pixmap.setDevicePixelRatio(2.0);
    return pixmap;
}

// An icon that asks for its pictures only when something wants to draw or measure them.
class DeferredIconEngine : public QIconEngine
{
public:
    explicit DeferredIconEngine(std::function<QIcon()> make) : m_make(std::move(make)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // Asked at once by whoever takes the icon; answering must not load it.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("RotalynDeferred"); }
    QIconEngine* clone() const override { return new DeferredIconEngine(*this); }

private:
    const QIcon& icon()
    {
        if (m_make) {
            m_icon = m_make();
            m_make = nullptr;
        }
        return m_icon;
    }

    std::function<QIcon()> m_make;
    QIcon m_icon;
};

} // namespace

QPixmap PicturePixmap(const QString& name, qreal devicePixelRatio)
{
    return Load(name, devicePixelRatio >= 1.5);
}

QIcon PictureIcon(const QString& name)
{
    return DeferredIcon([name] {
        QIcon icon(Load(name, false));
        icon.addPixmap(Load(name, true));
        return icon;
    });
}

QIcon ApplicationIcon()
{
    return DeferredIcon([] {
        QIcon icon;
        for (const char* name : {"rotalyn-16", "rotalyn-32", "rotalyn"})
            icon.addPixmap(LoadPicture(QLatin1String(name)));
        return icon;
    });
}

QIcon DeferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}
