// The pictures that start-up takes from the pixels the build stored must be the drawings in
// the PNG files, pixel for pixel, as Qt's own PNG reader gives them.
#include <QApplication>
#include <QImageReader>
#include <QTest>

#include "ui/pictures.h"

// Decodes the PNG files from the resources and compares them with what PicturePixmap and
// ApplicationIcon return. Both sides are brought to the drawing's own pixel format and a device
// pixel ratio of 1, so a comparison fails only over size or pixels. The resources must be
// registered before the first read, which initTestCase does ahead of the other slots.
class TestPictures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void storedPixelsMatchTheirDrawings_data();
    void storedPixelsMatchTheirDrawings();
    void applicationIconHasEverySize();
};

namespace
{

QImage FromPng(const QString& name)
{
    QImageReader reader(QStringLiteral(":/pictures/%1.png").arg(name), "png");
    QImage image = reader.read();
    // Qt's reader gives a file named "@2x" a ratio of 2; unless reset, that would count as a
    // difference.
    image.setDevicePixelRatio(1.0);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

QImage Comparable(const QPixmap& pixmap, QImage::Format format)
{
    QImage image = pixmap.toImage().convertToFormat(format);
    image.setDevicePixelRatio(1.0);
    return image;
}

} // namespace

void TestPictures::initTestCase()
{
    Q_INIT_RESOURCE(rotalyn);
}

void TestPictures::storedPixelsMatchTheirDrawings_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QString>("file");
    QTest::newRow("banner") << QStringLiteral("banner") << 1.0 << QStringLiteral("banner");
    QTest::newRow("banner@2x") << QStringLiteral("banner") << 2.0 << QStringLiteral("banner@2x");
    // Not stored: read from its PNG file when first shown.
    QTest::newRow("logo") << QStringLiteral("logo") << 1.0 << QStringLiteral("logo");
}

void TestPictures::storedPixelsMatchTheirDrawings()
{
    QFETCH(QString, name);
    QFETCH(qreal, ratio);
    QFETCH(QString, file);
    const QImage drawn = FromPng(file);
    QVERIFY(!drawn.isNull());
    const QPixmap shown = PicturePixmap(name, ratio);
    // The ratio is checked here because Comparable resets it to 1 and would hide a wrong one.
    QCOMPARE(shown.devicePixelRatio(), ratio);
    QCOMPARE(Comparable(shown, drawn.format()), drawn);
}

void TestPictures::applicationIconHasEverySize()
{
    const QIcon icon = ApplicationIcon();
    const QList<QSize> sizes = icon.availableSizes();
    QCOMPARE(sizes, (QList<QSize>{QSize(16, 16), QSize(32, 32), QSize(64, 64)}));
    for (const char* name : {"rotalyn-16", "rotalyn-32", "rotalyn"}) {
        const QImage drawn = FromPng(QLatin1String(name));
        // Asking for the drawing's exact size makes the icon hand out that entry and not a scaled
        // one.
        QCOMPARE(Comparable(icon.pixmap(drawn.size()), drawn.format()), drawn);
    }
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
