#include "mainwindow.h"

#include <algorithm>

#include <QBuffer>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QStringListModel>

#include "aboutwindow.h"
#include "accessibleinterfaces.h"
#include "announcer.h"
#include "autosize.h"
#include "cartridge.h"
#include "dialogs.h"
#include "errorhandling.h"
#include "focuskeeper.h"
#include "pictures.h"
#include "selectoraccessibility.h"
#include "speciespicture.h"
#include "texts.h"
#ifdef ROTALYN_HAS_PREVIEW
#include "previewwindow.h"
#endif
#include "ui_mainwindow.h"
#include "version.h"

namespace
{

const QString FileChangedTitle = QStringLiteral("File changed");
constexpr int StatusBarHeight = 23;
constexpr int MaxToolTipWidth = 560;
constexpr QPoint DesignedPosition(414, 368);

QLabel* AddPanel(QStatusBar* bar, const QString& name, int width, const QString& text)
{
    auto* panel = new QLabel(text, bar);
    panel->setObjectName(name);
    panel->setFixedWidth(width);
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    bar->addWidget(panel);
    return panel;
}

// A long path cut in its middle to the tooltip's width. Shaping the text to measure it costs
// more than the rest of an open, so a plain path too short to need a cut is not measured.
QString FittedPath(const QString& path, const QFontMetrics& metrics)
{
    const bool plain =
        std::all_of(path.begin(), path.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (plain && path.size() * metrics.maxWidth() <= MaxToolTipWidth)
        return path;
    return metrics.elidedText(path, Qt::ElideMiddle, MaxToolTipWidth);
}

// The one cartridge file a drop carries, or an empty string.
QString DroppedRomFile(const QMimeData* data)
{
    if (!data || !data->hasUrls() || data->urls().size() != 1 ||
        !data->urls().constFirst().isLocalFile())
        return {};
    const QString path = data->urls().constFirst().toLocalFile();
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("gb") && suffix != QLatin1String("gbc"))
        return {};
    return path;
}

std::optional<DisplayIndex> ShownIn(const QComboBox* selector)
{
    const int index = selector->currentIndex();
    if (index < 0)
        return std::nullopt;
    return index;
}

// A species' name under its picture, the picture at twice its size, for a tooltip.
QString PictureToolTip(const QString& speciesName, const std::optional<FrontPicture>& picture)
{
    const QString name = speciesName.toHtmlEscaped();
    if (!picture)
        return name;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    PictureImage(*picture)
        .scaled(2 * PictureSide, 2 * PictureSide, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .save(&buffer, "PNG");
    return QStringLiteral("<div align=\"center\"><img src=\"data:image/png;base64,%1\"/><br/>%2"
                          "</div>")
        .arg(QString::fromLatin1(png.toBase64()), name);
}

} // namespace

TfrmMain::TfrmMain(RomState& state, QWidget* parent)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMain>()), m_state(state)
{
    ui->setupUi(this);
    ui->Image1->setPixmap(PicturePixmap(QStringLiteral("banner"), devicePixelRatio()));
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
    m_species = new QStringListModel(m_shownNames.all(), this);
    for (QComboBox* selector : m_selectors) {
        selector->setModel(m_species);
        selector->setCurrentIndex(-1);
    }

    // The caption stays beside the start selector and grows to the left where needed.
    GrowToText(ui->Label1, KeepEdge::Right);

    ui->StatusBar1->setFixedHeight(StatusBarHeight);
    m_copyrightPanel = AddPanel(ui->StatusBar1, QStringLiteral("StatusPanel0"), 260,
                                QString::fromUtf8(ROTALYN_COPYRIGHT));
    m_romPanel =
        AddPanel(ui->StatusBar1, QStringLiteral("StatusPanel1"), 130, Texts::NoRomLoaded());

    // The client area below the menu bar is fixed; the menu bar's height is the style's.
    setFixedSize(ui->centralwidget->maximumWidth(), ui->MainMenu1->sizeHint().height() +
                                                        ui->centralwidget->maximumHeight() +
                                                        StatusBarHeight);
    move(DesignedPosition);
    setAcceptDrops(true);
    // While no file is open the focus waits on the panel that says so.
    m_focusKeeper = new Accessibility::FocusKeeper(this, m_romPanel, ui->btnRandom);

    connect(ui->cmbPokeStart, &QComboBox::currentIndexChanged, this, &TfrmMain::ShowStartPicture);
    for (QComboBox* selector : m_selectors)
        selector->installEventFilter(this);

    ConnectCommand(ui->mnuOpen, &QAction::triggered, this, &TfrmMain::mnuOpenClick);
    ConnectCommand(ui->mnuSave, &QAction::triggered, this, &TfrmMain::mnuSaveClick);
    ConnectCommand(ui->mnuQuit, &QAction::triggered, this, &TfrmMain::mnuQuitClick);
    ConnectCommand(ui->mnuAbout, &QAction::triggered, this, &TfrmMain::mnuAboutClick);
    ConnectCommand(ui->btnRandom, &QPushButton::clicked, this, &TfrmMain::btnRandomClick);
#ifdef ROTALYN_HAS_PREVIEW
    ConnectCommand(ui->mnuPreview, &QAction::triggered, this, &TfrmMain::mnuPreviewClick);
#else
    ui->mnuFile->removeAction(ui->mnuPreview);
#endif
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::mnuOpenClick()
{
    Dialogs::OpenFileRequest request;
    request.objectName = QStringLiteral("OpenRomDialog1");
    // Fixed texts.
    request.title = QStringLiteral("Open Pokémon Red or Blue ROM...");
    request.filter = QStringLiteral("Gameboy ROMs (*.gb,*.gbc)|*.gb;*.gbc");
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
                                    .title = QStringLiteral("File is not writable"),
                                    .text = QStringLiteral("The file \"%1\" is not writable.")
                                                .arg(QDir::toNativeSeparators(fileName)),
                                    .buttons = QMessageBox::Cancel,
                                    .escapeButton = QMessageBox::Cancel});
        return;
    }
    OpenRomFile(fileName);
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedRomFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QString fileName = DroppedRomFile(event->mimeData());
    if (fileName.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drag source waits for the drop to end; boxes the command shows come after it.
    QMetaObject::invokeMethod(
        this, [this, fileName] { RunCommand([&] { OpenChosenFile(fileName); }); },
        Qt::QueuedConnection);
}

void TfrmMain::OpenRomFile(const QString& fileName)
{
    const GameVersion version = OpenRom(m_state, fileName);
    ClosePreview();
    if (version == GameVersion::Unrecognised) {
        Reject();
        return;
    }
    Accept();
    // Said before the window is presented again when the file dialog closes, so that it is
    // not cut off by it.
    m_announcer->Announce(OpenedAnnouncement());
}

QString TfrmMain::OpenedAnnouncement() const
{
    const QString opened = QStringLiteral("%1 opened from %2")
                               .arg(m_state.romName(), QFileInfo(m_state.path).fileName());
    if (!m_state.firstSpeciesKnown())
        return opened + QStringLiteral("; its first species cannot be read.");
    const std::optional<DisplayIndex> first = ShownIn(SelectorOf(Entry::First()));
    if (!first)
        return opened + QStringLiteral("; its first species' byte names no species.");
    return opened + QStringLiteral(": %1 first.").arg(m_state.names.Of(*first));
}

void TfrmMain::Accept()
{
    m_toolTips.fill(QString());
    m_romPanel->setText(m_state.romName());
    DescribeOpenFile();
    SetEditingEnabled(true);
    ShowSpeciesNames();
    LoadData();
}

void TfrmMain::ShowSpeciesNames()
{
    if (m_shownNames == m_state.names)
        return;
    m_shownNames = m_state.names;
    m_species->setStringList(m_shownNames.all());
}

void TfrmMain::Reject()
{
    Dialogs::ShowMessage(this, {.icon = QMessageBox::Warning,
                                .title = QStringLiteral("Warning"),
                                .text = Texts::InvalidRomLine() + QStringLiteral("\r\n") +
                                        Texts::SelectRedOrBlueLine()});

    m_romPanel->setText(Texts::InvalidRomPanel());
    m_romPanel->setToolTip(QString());
    m_romPanel->setAccessibleName(QString());
    m_romPanel->setAccessibleDescription(QString());
    SetEditingEnabled(false);
    m_copyrightPanel->setText(QString::fromUtf8(ROTALYN_COPYRIGHT));
    for (QComboBox* selector : m_selectors)
        selector->setCurrentIndex(-1);
    ShowStartPicture();
}

void TfrmMain::DescribeOpenFile()
{
    const QString path = QDir::toNativeSeparators(m_state.path);
    QStringList lines{QStringLiteral("Saves to ") + path,
                      Texts::DescribeRecordPlaces(m_state.layout),
                      Texts::DescribeKeptEntry(*m_state.romImage, m_state.layout, m_state.names)};
    if (m_state.names.own())
        lines << Texts::OwnSpeciesNames();
    // A screen reader hears the plain text. Some read a label's name only, as its text: the
    // name says it all too.
    m_romPanel->setAccessibleDescription(lines.join(QLatin1Char('\n')));
    m_romPanel->setAccessibleName(
        QStringLiteral("%1. %2. %3")
            .arg(m_state.romName(), lines[0], lines.mid(1).join(QLatin1Char(' '))));
    // A long path is cut in its middle, so that the file's name stays in sight.
    lines.first() = QStringLiteral("Saves to ") + FittedPath(path, m_romPanel->fontMetrics());
    m_romPanel->setToolTip(QStringLiteral("<p style=\"white-space:pre\">%1</p>")
                               .arg(lines.join(QLatin1Char('\n')).toHtmlEscaped()));
}

void TfrmMain::SetEditingEnabled(bool enabled)
{
    // Where the image's code does not say where its first species is, that list stays
    // disabled and tells why.
    const bool startKnown = enabled && m_state.firstSpeciesKnown();
    QComboBox* const start = SelectorOf(Entry::First());
    m_focusKeeper->SetEditing(enabled, [&] {
        // One order both ways. Enabling moves no focus; Qt moves the focus of a control that
        // is disabled on to the next one in the tab order that takes it, and after the lists
        // that is the status panel. The button leads the tab order and goes last here: from
        // it or from the first species' list the focus goes straight to the panel, from a
        // rotation list through the rotation lists after it.
        ui->mnuSave->setEnabled(enabled);
        ui->mnuPreview->setEnabled(enabled);
        for (int number = 1; number <= EditedRotationEntries; ++number)
            SelectorOf(Entry::Rotation(number))->setEnabled(enabled);
        start->setEnabled(startKnown);
        ui->btnRandom->setEnabled(enabled);
        ui->Label1->setEnabled(startKnown);
        QString why;
        if (enabled && !startKnown)
            why = Texts::FirstSpeciesUnknown();
        else if (enabled && m_state.firstSpeciesByOption())
            why = Texts::FirstSpeciesByOption();
        start->setToolTip(why);
        start->setAccessibleDescription(why);
    });
}

void TfrmMain::LoadData()
{
    // A byte that names no species shows no item, so that a save keeps it as it is.
    const TitleScreenRecord record =
        ReadTitleScreenRecord(*m_state.romImage, *m_state.layout.record);
    for (const Entry entry : Entry::All())
        SelectorOf(entry)->setCurrentIndex(record[entry].value_or(-1));
    ShowStartPicture();
}

void TfrmMain::ShowStartPicture()
{
    const std::optional<DisplayIndex> index = ShownIn(SelectorOf(Entry::First()));
    if (!m_state.romImage || !index) {
        ui->imgPokeStart->SetPicture(std::nullopt, QString());
        return;
    }
    ui->imgPokeStart->SetPicture(
        ReadFrontPicture(*m_state.romImage, m_state.layout.pictures, *index),
        m_state.names.Of(*index));
}

QString TfrmMain::PictureToolTipOf(const QComboBox* selector)
{
    const std::optional<DisplayIndex> index = ShownIn(selector);
    if (!m_state.romImage || !index)
        return {};
    QString& toolTip = m_toolTips[std::size_t(*index)];
    if (toolTip.isEmpty())
        toolTip =
            PictureToolTip(m_state.names.Of(*index),
                           ReadFrontPicture(*m_state.romImage, m_state.layout.pictures, *index));
    return toolTip;
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Made when asked for: a picture for every selector at each open would cost more
    // than the open itself.
    if (event->type() == QEvent::ToolTip) {
        // A first species with no known place keeps the tooltip that says why.
        auto* selector = qobject_cast<QComboBox*>(watched);
        const bool first = selector == SelectorOf(Entry::First());
        if (selector && (!first || m_state.firstSpeciesKnown()))
            selector->setToolTip(PictureToolTipOf(selector));
        // Where an option picks the first species, its tooltip says which one is shown.
        if (selector && first && m_state.firstSpeciesByOption())
            selector->setToolTip(
                QStringLiteral("%1<p>%2</p>")
                    .arg(selector->toolTip(), Texts::FirstSpeciesByOption().toHtmlEscaped()));
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMain::mnuSaveClick()
{
    SaveChanges();
}

TitleScreenRecord TfrmMain::Shown() const
{
    TitleScreenRecord shown;
    for (const Entry entry : Entry::All())
        shown[entry] = ShownIn(SelectorOf(entry));
    return shown;
}

// Each question of a save, as a box over the window.
class TfrmMain::SaveBoxes
{
public:
    SaveBoxes(QWidget* window, const SpeciesNames& names) : m_window(window), m_names(names) {}

    bool WriteIntoChangedFile(const QString& path, const std::vector<Entry>& conflicts)
    {
        QString text = QStringLiteral("The file \"%1\" has changed on disk since it was opened.\n\n"
                                      "Write the title screen choices you changed into the file "
                                      "as it is now? Every other entry keeps what the file "
                                      "holds now.")
                           .arg(QDir::toNativeSeparators(path));
        if (!conflicts.empty())
            text += QLatin1String("\n");
        for (const Entry entry : conflicts)
            text += QStringLiteral("\n%1 was changed on disk too; your choice will replace it.")
                        .arg(Texts::EntryName(entry));
        return Ask(FileChangedTitle, text, QMessageBox::Yes);
    }

    bool SaveUniformRotation(std::uint8_t byte)
    {
        const QString text =
            Texts::UniformRotationWarning(byte, m_names) + QStringLiteral("\n\nSave anyway?");
        return Ask(QStringLiteral("Warning"), text, QMessageBox::No);
    }

private:
    bool Ask(const QString& title, const QString& text, QMessageBox::StandardButton defaultButton)
    {
        return Dialogs::ShowMessage(m_window, {.icon = QMessageBox::Warning,
                                               .title = title,
                                               .text = text,
                                               .buttons = QMessageBox::Yes | QMessageBox::No,
                                               .defaultButton = defaultButton,
                                               .escapeButton = QMessageBox::No}) ==
               QMessageBox::Yes;
    }

    QWidget* m_window;
    const SpeciesNames& m_names;
};

void TfrmMain::SaveChanges()
{
    if (!m_state.romImage)
        return;
    SaveBoxes boxes(this, m_state.names);
    std::optional<SavePlan> plan;
    // Another program may change the file while a box is open: the save is then planned and
    // asked again from what the file holds now, so that nothing it wrote is lost.
    do {
        try {
            plan = PlanSave(m_state, Shown());
        } catch (const SaveRefused& refusal) {
            Dialogs::ShowMessage(this, {.icon = QMessageBox::Warning,
                                        .title = FileChangedTitle,
                                        .text = refusal.message()});
            return;
        }
        if (!plan ||
            (plan->changedOnDisk &&
             !boxes.WriteIntoChangedFile(m_state.path, *plan->changedOnDisk)) ||
            (plan->uniformRotation && !boxes.SaveUniformRotation(*plan->uniformRotation)))
            return;
    } while (!CommitSave(m_state, *plan));
    // The lists show what the file now holds, outside changes included.
    if (plan->merged())
        Accept();

    Dialogs::ShowMessage(this, {.icon = QMessageBox::Information,
                                .title = QStringLiteral("Information"),
                                .text = Texts::SavedSuccessfully()});
}

void TfrmMain::btnRandomClick()
{
    Randomise();
}

void TfrmMain::Randomise()
{
    if (!m_state.layout.record)
        return;
    // All sixteen are drawn before any list changes; the first species' list changes last.
    const TitleScreenRecord drawn = DrawnRecord(m_state.generator, *m_state.layout.record);
    for (int number = 1; number <= EditedRotationEntries; ++number)
        SelectorOf(Entry::Rotation(number))->setCurrentIndex(*drawn[Entry::Rotation(number)]);
    if (drawn[Entry::First()])
        SelectorOf(Entry::First())->setCurrentIndex(*drawn[Entry::First()]);
    m_announcer->Announce(
        drawn[Entry::First()]
            ? QStringLiteral("Drawn: %1 first, and fifteen species for the rotation list.")
                  .arg(m_state.names.Of(*drawn[Entry::First()]))
            : QStringLiteral("Drawn: fifteen species for the rotation list."));
}

void TfrmMain::mnuQuitClick()
{
    close();
}

void TfrmMain::mnuPreviewClick()
{
#ifdef ROTALYN_HAS_PREVIEW
    if (!m_state.romImage)
        return;
    if (!m_preview) {
        m_preview = new TfrmPreview(this);
        // F5 there runs the game again too, with the lists as they are then.
        m_preview->addAction(ui->mnuPreview);
    }
    if (!m_preview->isVisible())
        m_preview->PlaceBeside(this);
    // Refused before the image is copied: a cartridge holds no more.
    if (const std::int32_t size = m_state.romImage->size(); size > LargestCartridge) {
        m_preview->Refuse(Texts::TooLargeToPreview(size));
    } else {
        const std::optional<DisplayIndex> first = ShownIn(SelectorOf(Entry::First()));
        m_preview->Play(BytesAsSaved(m_state, Shown()), m_state.layout, m_state.romName(),
                        first ? m_state.names.Of(*first)
                              : QStringLiteral("the species the file holds"));
    }
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
#endif
}

void TfrmMain::ClosePreview()
{
#ifdef ROTALYN_HAS_PREVIEW
    // It would go on showing a file that is no longer open.
    if (m_preview) {
        m_preview->Stop();
        m_preview->close();
    }
#endif
}

void TfrmMain::mnuAboutClick()
{
    if (m_about)
        m_about->exec();
}
