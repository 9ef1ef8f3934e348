#include "ui/mainwindow.h"

#include <QFileInfo>
#include <QPainter>
#include <QStringListModel>
#include <QTimer>

#include "core/cartridge.h"
#include "core/imagetexts.h"
#include "core/savesession.h"
#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "files/romfile.h"
#include "preview/titlescreenrun.h"
#include "ui/aboutwindow.h"
#include "ui/accessibleinterfaces.h"
#include "ui/announcer.h"
#include "ui/autosize.h"
#include "ui/bannerlettering.h"
#include "ui/dialogs.h"
#include "ui/errorhandling.h"
#include "ui/focuskeeper.h"
#include "ui/pictures.h"
#include "ui/previewwindow.h"
#include "ui/romdrop.h"
#include "ui/rompanel.h"
#include "ui/savesteps.h"
#include "ui/selectoraccessibility.h"
#include "ui/speciespicture.h"
#include "ui/speciestooltips.h"
#include "ui_mainwindow.h"
#include "version/version.h"

namespace
{

constexpr int StatusBarHeight = 23;
constexpr QPoint DesignedPosition(414, 368);
// How long the lists rest before a preview that is shown plays them.
constexpr int PreviewRestartDelay = 400;

std::optional<DisplayIndex> ShownIn(const QComboBox* selector)
{
    const int index = selector->currentIndex();
    if (index < 0)
        return std::nullopt;
    return index;
}

// The banner as drawn, its line under the name in the language in use.
QPixmap BannerPixmap(qreal devicePixelRatio)
{
    if (Translation::Language() == "en")
        return PicturePixmap(QStringLiteral("banner"), devicePixelRatio);
    QPixmap banner = PicturePixmap(QStringLiteral("banner-bare"), devicePixelRatio);
    QPainter painter(&banner);
    // TRANSLATORS: the line under the name in the window's banner; it must end before the
    // species' picture: about 30 characters at most.
    BannerLettering::DrawSubtitle(painter, ToQt(Tr("Title screens of Red and Blue")));
    return banner;
}

} // namespace

TfrmMain::TfrmMain(Document& document, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_document(document)
{
    ui->setupUi(this);
    ui->Image1->setPixmap(BannerPixmap(devicePixelRatio()));
    ui->mnuOpen->setIcon(PictureIcon(QStringLiteral("open")));
    ui->mnuSave->setIcon(PictureIcon(QStringLiteral("save")));
    ui->mnuPreview->setIcon(PictureIcon(QStringLiteral("preview")));
    ui->mnuQuit->setIcon(PictureIcon(QStringLiteral("quit")));
    ui->mnuAbout->setIcon(PictureIcon(QStringLiteral("about")));
    m_selectors = {ui->cmbPokeStart, ui->cmbPoke1,  ui->cmbPoke2,  ui->cmbPoke3,
                   ui->cmbPoke4,     ui->cmbPoke5,  ui->cmbPoke6,  ui->cmbPoke7,
                   ui->cmbPoke8,     ui->cmbPoke9,  ui->cmbPoke10, ui->cmbPoke11,
                   ui->cmbPoke12,    ui->cmbPoke13, ui->cmbPoke14, ui->cmbPoke15};
    for (const Entry entry : Entry::All())
        Accessibility::NameSelector(SelectorOf(entry), entry);
    Accessibility::MarkAsSeparator(ui->mnuBreak);
    // Under a widget without a layout: showing it then lays nothing out again.
    m_announcer = new Accessibility::Announcer(ui->centralwidget);

    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // One list of names serves all sixteen selectors; an item's row is its DisplayIndex.
    m_species = new QStringListModel(this);
    ShowSpeciesNames(true);
    for (const Entry entry : Entry::All()) {
        QComboBox* selector = SelectorOf(entry);
        selector->setModel(m_species);
        selector->setCurrentIndex(-1);
        connect(selector, &QComboBox::activated, this,
                [this, entry](int index) { Choose(entry, index); });
    }

    // The caption stays beside the start selector and grows to the left where needed.
    GrowToText(ui->Label1, KeepEdge::Right);

    ui->StatusBar1->setFixedHeight(StatusBarHeight);
    m_copyrightPanel = new QLabel(QString::fromUtf8(ROTALYN_COPYRIGHT), ui->StatusBar1);
    AddStatusPanel(ui->StatusBar1, m_copyrightPanel, QStringLiteral("StatusPanel0"), 260);
    m_romPanel = new RomPanel(ui->StatusBar1);
    AddStatusPanel(ui->StatusBar1, m_romPanel, QStringLiteral("StatusPanel1"), 130);

    // The client area below the menu bar is fixed; the menu bar's height is the style's.
    setFixedSize(ui->centralwidget->maximumWidth(), ui->MainMenu1->sizeHint().height() +
                                                        ui->centralwidget->maximumHeight() +
                                                        StatusBarHeight);
    move(DesignedPosition);
    new RomDropTarget(this, [this](const QString& fileName) { OpenChosenFile(fileName); });
    // While no file is open the focus waits on the panel that says so.
    m_focusKeeper = new Accessibility::FocusKeeper(this, m_romPanel, ui->btnRandom);

    connect(ui->cmbPokeStart, &QComboBox::currentIndexChanged, this, &TfrmMain::ShowStartPicture);
    m_toolTips = new SpeciesToolTips(m_document, SelectorOf(Entry::First()), this);
    for (QComboBox* selector : m_selectors)
        m_toolTips->Watch(selector);

    ConnectCommand(ui->mnuOpen, &QAction::triggered, this, &TfrmMain::mnuOpenClick);
    ConnectCommand(ui->mnuSave, &QAction::triggered, this, &TfrmMain::SaveChanges);
    ConnectCommand(ui->mnuExportPatch, &QAction::triggered, this, &TfrmMain::mnuExportPatchClick);
    ConnectCommand(ui->mnuQuit, &QAction::triggered, this, &TfrmMain::mnuQuitClick);
    ConnectCommand(ui->mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    ConnectCommand(ui->btnRandom, &QPushButton::clicked, this, &TfrmMain::Randomise);
    ConnectCommand(ui->mnuPreview, &QAction::triggered, this, &TfrmMain::mnuPreviewClick);
    if (!Preview::InThisBuild())
        ui->mnuFile->removeAction(ui->mnuPreview);
    // A key held down on a list goes through many species: the game starts again only once
    // the lists rest.
    m_previewRestart = new QTimer(this);
    m_previewRestart->setSingleShot(true);
    m_previewRestart->setInterval(PreviewRestartDelay);
    connect(m_previewRestart, &QTimer::timeout, this, &TfrmMain::PlayPreview);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::mnuOpenClick()
{
    Dialogs::OpenFileRequest request;
    request.objectName = QStringLiteral("OpenRomDialog1");
    // Fixed texts.
    request.title = ToQt(Tr("Open Pokémon Red or Blue ROM..."));
    request.filter = ToQt(Tr("Gameboy ROMs (*.gb,*.gbc)")) + QStringLiteral("|*.gb;*.gbc");
    if (!m_chosenPath.isEmpty())
        request.directory = QFileInfo(m_chosenPath).absolutePath();

    const QString fileName = Dialogs::GetOpenFileName(this, request);
    if (!fileName.isEmpty())
        OpenChosenFile(fileName);
}

void TfrmMain::OpenChosenFile(const QString& fileName)
{
    m_chosenPath = fileName;

    // Asked in this order, a writable file costs one look at the disk.
    const QFileInfo chosen(fileName);
    if (!chosen.isWritable() && chosen.exists()) {
        Dialogs::ShowMessage(this, {.icon = QMessageBox::Critical,
                                    .title = ToQt(Texts::NotWritableTitle()),
                                    .text = ToQt(Texts::NotWritable(ShownPath(fileName))),
                                    .buttons = QMessageBox::Cancel,
                                    .escapeButton = QMessageBox::Cancel});
        return;
    }
    OpenRomFile(fileName);
}

void TfrmMain::OpenRomFile(const QString& fileName)
{
    const GameVersion version = OpenRom(m_document, fileName);
    ClosePreview();
    if (version == GameVersion::Unrecognised) {
        ShowRefusedFile();
        return;
    }
    ShowOpenedImage();
    // Said before the window is presented again when the file dialog closes, so that it is
    // not cut off by it.
    const std::optional<DisplayIndex> first = ShownIn(SelectorOf(Entry::First()));
    const std::string firstName = first ? m_document.names().Of(*first) : std::string();
    m_announcer->Announce(ToQt(Texts::OpenedAnnouncement(
        m_document.romName(), QFileInfo(fileName).fileName().toStdString(),
        m_document.firstSpeciesKnown(), first ? &firstName : nullptr)));
}

void TfrmMain::ShowOpenedImage()
{
    m_chosen = {};
    m_toolTips->Forget();
    m_romPanel->ShowOpened(m_document);
    SetEditingEnabled(true);
    ShowSpeciesNames();
    ShowRecord();
}

void TfrmMain::ShowSpeciesNames(bool always)
{
    if (!always && m_shownNames == m_document.names())
        return;
    m_shownNames = m_document.names();
    QStringList names;
    for (const std::string& name : m_shownNames.all())
        names << ToQt(name);
    m_species->setStringList(names);
}

void TfrmMain::ShowRefusedFile()
{
    Dialogs::ShowMessage(
        this, {.icon = QMessageBox::Warning,
               .title = ToQt(Texts::WarningTitle()),
               .text = ToQt(Texts::InvalidRomLine() + "\r\n" + Texts::SelectRedOrBlueLine())});

    m_chosen = {};
    m_romPanel->ShowRefused();
    SetEditingEnabled(false);
    m_copyrightPanel->setText(QString::fromUtf8(ROTALYN_COPYRIGHT));
    for (QComboBox* selector : m_selectors)
        selector->setCurrentIndex(-1);
    ShowStartPicture();
}

void TfrmMain::SetEditingEnabled(bool enabled)
{
    // Where the image's code does not say where its first species is, that list stays
    // disabled and tells why.
    const bool startKnown = enabled && m_document.firstSpeciesKnown();
    QComboBox* const start = SelectorOf(Entry::First());
    m_focusKeeper->SetEditing(enabled, [&] {
        // One order both ways. Enabling moves no focus; Qt moves the focus of a control that
        // is disabled on to the next one in the tab order that takes it, and after the lists
        // that is the status panel. The button leads the tab order and goes last here: from
        // it or from the first species' list the focus goes straight to the panel, from a
        // rotation list through the rotation lists after it.
        ui->mnuSave->setEnabled(enabled);
        ui->mnuExportPatch->setEnabled(enabled);
        ui->mnuPreview->setEnabled(enabled);
        for (int number = 1; number <= EditedRotationEntries; ++number)
            SelectorOf(Entry::Rotation(number))->setEnabled(enabled);
        start->setEnabled(startKnown);
        ui->btnRandom->setEnabled(enabled);
        ui->Label1->setEnabled(startKnown);
        QString why;
        if (enabled && !startKnown)
            why = ToQt(Texts::FirstSpeciesUnknown());
        else if (enabled && m_document.firstSpeciesByOption())
            why = ToQt(Texts::FirstSpeciesByOption(m_document.image(), m_document.places(),
                                                   m_document.names()));
        start->setToolTip(why);
        start->setAccessibleDescription(why);
    });
}

void TfrmMain::ShowRecord()
{
    // A byte that names no species shows no item, so that a save keeps it as it is.
    const TitleScreenRecord record = m_document.Record();
    for (const Entry entry : Entry::All())
        SelectorOf(entry)->setCurrentIndex(record[entry].value_or(-1));
    ShowStartPicture();
}

void TfrmMain::ShowStartPicture()
{
    const std::optional<DisplayIndex> index = ShownIn(SelectorOf(Entry::First()));
    if (!m_document.isOpen() || !index) {
        ui->imgPokeStart->SetPicture(std::nullopt, QString());
        return;
    }
    ui->imgPokeStart->SetPicture(
        ReadFrontPicture(m_document.image(), m_document.layout().pictures, *index),
        ToQt(m_document.names().Of(*index)));
}

void TfrmMain::Choose(Entry entry, DisplayIndex index)
{
    if (m_document.isOpen() && index >= 0) {
        m_chosen[entry] = index;
        FollowLists();
    }
}

void TfrmMain::SaveChanges()
{
    if (!m_document.isOpen())
        return;
    FileStore file(m_document);
    SaveSession session(m_document, m_chosen);
    if (!CarryOut(this, session, &file).written)
        return;
    // The window shows what the file now holds, outside changes included: the record, the
    // names, and the notes that name what the file holds; nothing is chosen until the user
    // picks again.
    ShowOpenedImage();
    Inform(this, Texts::SavedSuccessfully());
}

void TfrmMain::Randomise()
{
    if (!m_document.isOpen())
        return;
    // All sixteen are drawn before any list changes; the first species' list changes last.
    const TitleScreenRecord drawn = DrawnRecord(m_generator, m_document.places());
    for (int number = 1; number <= EditedRotationEntries; ++number)
        SelectorOf(Entry::Rotation(number))->setCurrentIndex(*drawn[Entry::Rotation(number)]);
    if (drawn[Entry::First()])
        SelectorOf(Entry::First())->setCurrentIndex(*drawn[Entry::First()]);
    for (const Entry entry : Entry::All()) {
        if (drawn[entry])
            m_chosen[entry] = drawn[entry];
    }
    const std::string first =
        drawn[Entry::First()] ? m_document.names().Of(*drawn[Entry::First()]) : std::string();
    m_announcer->Announce(ToQt(Texts::DrawnAnnouncement(drawn[Entry::First()] ? &first : nullptr)));
    FollowLists();
}

void TfrmMain::mnuQuitClick()
{
    close();
}

void TfrmMain::mnuPreviewClick()
{
    if (!m_document.isOpen() || !Preview::InThisBuild())
        return;
    if (!m_preview) {
        m_preview = new TfrmPreview(this);
        // F5 there runs the game again too, with the lists as they are then.
        m_preview->addAction(ui->mnuPreview);
    }
    if (!m_preview->isVisible())
        m_preview->PlaceBeside(this);
    PlayPreview();
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

void TfrmMain::PlayPreview()
{
    m_previewRestart->stop();
    if (!m_preview || !m_document.isOpen())
        return;
    // Refused before the image is copied: a cartridge holds no more.
    if (const std::int32_t size = m_document.image().size(); size > LargestCartridge) {
        m_preview->Refuse(ToQt(Texts::TooLargeToPreview(size)));
    } else {
        const std::optional<DisplayIndex> first = ShownIn(SelectorOf(Entry::First()));
        const std::optional<std::string> firstName =
            first ? std::optional(m_document.names().Of(*first)) : std::nullopt;
        m_preview->Play(m_document.AsSaved(m_chosen), m_document.layout(), m_document.romName(),
                        firstName ? &*firstName : nullptr);
    }
}

void TfrmMain::FollowLists()
{
    if (!m_preview || !m_preview->isVisible())
        return;
    m_preview->MarkOutOfDate(m_document.romName());
    m_previewRestart->start();
}

void TfrmMain::ClosePreview()
{
    // It would go on showing a file that is no longer open.
    m_previewRestart->stop();
    if (m_preview) {
        m_preview->Stop();
        m_preview->close();
    }
}

void TfrmMain::mnuAboutClick()
{
    if (m_about)
        m_about->exec();
}
