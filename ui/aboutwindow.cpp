#include "ui/aboutwindow.h"

#include <algorithm>

#include <QImage>
#include <QKeyEvent>
#include <QPixmap>

#include "core/textformat.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "ui/accessibleinterfaces.h"
#include "ui/autosize.h"
#include "ui/browser.h"
#include "ui/errorhandling.h"
#include "ui/pictures.h"
#include "ui_aboutwindow.h"
#include "version/version.h"

namespace
{

// The logo is drawn on a flat ground, which takes the window's own colour in every style
// so that no square shows around it.
QPixmap OnWindowColour(const QPixmap& logo, const QColor& window)
{
    QImage image = logo.toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return logo;
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        std::replace(line, line + image.width(), ground, window.rgb());
    }
    QPixmap recoloured = QPixmap::fromImage(image);
    recoloured.setDevicePixelRatio(logo.devicePixelRatio());
    return recoloured;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent) : QDialog(parent)
{
    // The window starts hidden: its contents are made at its first showing, so that their
    // cost falls where the user asks for them rather than on start-up.
    setObjectName(QStringLiteral("frmAbout"));
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::setVisible(bool visible)
{
    if (visible && !ui)
        Build();
    QDialog::setVisible(visible);
}

void TfrmAbout::Build()
{
    ui = std::make_unique<Ui::TfrmAbout>();
    ui->setupUi(this);
    setWindowIcon(ApplicationIcon()); // its own copy of the application icon
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(388, 210);
    move(985, 338); // its designed place, not centred on the main window

    ui->Image1->setPixmap(OnWindowColour(PicturePixmap(QStringLiteral("logo"), devicePixelRatio()),
                                         palette().color(QPalette::Window)));
    ui->Label1->setText(QStringLiteral("Rotalyn v" ROTALYN_VERSION_SHORT));
    // Screen readers read a dialog's text of three words or more, and no picture.
    ui->Label1->setAccessibleName(ToQt(Fill(Tr("Rotalyn version %1"), {ROTALYN_VERSION_SHORT})));
    Accessibility::ReadAsText(ui->Image1);
    ui->Label2->setText(QString::fromUtf8(ROTALYN_COPYRIGHT));
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3})
        GrowToText(label);

    QFont linkFont(QStringLiteral("Calibri"));
    linkFont.setPixelSize(13);
    linkFont.setUnderline(true);
    ui->txtURL->setFont(linkFont);
    QPalette linkPalette = ui->txtURL->palette();
    linkPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    ui->txtURL->setPalette(linkPalette);

    ui->txtURL->SetAddress(QString::fromLatin1(HomePageAddress));

    ConnectCommand(ui->btnOK, &QPushButton::clicked, this, &TfrmAbout::btnOKClick);
    ConnectCommand(ui->txtURL, &LinkLabel::clicked, this, &TfrmAbout::txtURLClick);
}

void TfrmAbout::btnOKClick()
{
    close();
}

void TfrmAbout::txtURLClick()
{
    OpenInBrowser(QString::fromLatin1(HomePageAddress));
}

void TfrmAbout::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
