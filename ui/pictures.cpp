#include "pictures.h"

#include <QIconEngine>
#include <QImageReader>

namespace
{

QString PicturePath(const QString& name, bool doubleDensity)
{
    return QStringLiteral(":/pictures/%1%2.png")
        .arg(name, doubleDensity ? QStringLiteral("@2x") : QString());
}

// Qt's own PNG reader, told the format: left to guess, Qt would load every image plugin
// first to ask whether it wants the file.
QPixmap LoadPng(const QString& path)
{
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap Load(const QString& name, bool doubleDensity)
{
    QPixmap pixmap = LoadPng(PicturePath(name, doubleDensity));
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
            icon.addPixmap(LoadPng(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name))));
        return icon;
    });
}

QIcon DeferredIcon(std::function<QIcon()> make)
{
    return QIcon(new DeferredIconEngine(std::move(make)));
}
