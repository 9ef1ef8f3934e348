/*
 * Runs a game image on a worker thread and shows its frames and status in a window of its own.
 * Play ends any earlier run, looks for a title cue and, if there is one, hands a new player to the
 * thread; the player's signals come back queued to the window's thread, where they update the
 * screen and status line. Play, Refuse, MarkOutOfDate, closing and destruction all go through Stop
 * first, so at most one player exists at a time.
 */
#include "ui/previewwindow.h"

#include <algorithm>

#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>

#include "core/imagetexts.h"
#include "core/texts.h"
#include "files/qttext.h"
#include "preview/titlescreenplayer.h"
#include "ui/announcer.h"
#include "ui_previewwindow.h"

TfrmPreview::TfrmPreview(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfrmPreview>())
{
    ui->setupUi(this);
    m_thread.setObjectName(QStringLiteral("Title screen preview"));
    m_announcer = new Accessibility::Announcer(this);
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
}

TfrmPreview::~TfrmPreview()
{
    // Must come before the members go: destroying a QThread that is still running aborts the
    // program.
    Stop();
}

void TfrmPreview::Play(const Bytes& image, const Layout& layout, const std::string& gameName,
                       const std::string* firstSpecies)
{
    Stop();
    ui->imgScreen->SetScreen({});
    const std::optional<Preview::TitleCue> cue = Preview::TitleCueOf(layout, image);
    if (!cue) {
        ShowFailure(ToQt(Texts::WhyNoTitleScreen(layout, std::int64_t(image.size()))));
        return;
    }
    ui->lblStatus->setText(ToQt(Texts::PreviewStarting(gameName)));
    // Kept until the player reports the title screen; ShowTitleScreen then shows and announces it.
    m_reached = ToQt(Texts::PreviewShowing(gameName, firstSpecies));

    m_player = new Preview::TitleScreenPlayer(image, *cue);
    m_player->moveToThread(&m_thread);
    // The player has no parent, as moveToThread requires, so the thread's end is what frees it.
    connect(&m_thread, &QThread::finished, m_player, &QObject::deleteLater);
    connect(m_player, &Preview::TitleScreenPlayer::TitleScreenReached, this,
            &TfrmPreview::ShowTitleScreen);
    connect(m_player, &Preview::TitleScreenPlayer::ScreenShown, ui->imgScreen,
            &GameScreen::SetScreen);
    connect(m_player, &Preview::TitleScreenPlayer::Failed, this, &TfrmPreview::ShowFailure);
    m_thread.start();
    // Queued, because the player now lives in the other thread: Start runs there, not here.
    QMetaObject::invokeMethod(m_player, &Preview::TitleScreenPlayer::Start);
}

void TfrmPreview::Refuse(const QString& message)
{
    Stop();
    ui->imgScreen->SetScreen({});
    ShowFailure(message);
}

void TfrmPreview::MarkOutOfDate(const std::string& gameName)
{
    // Unlike Play and Refuse, this leaves the last frame on the screen.
    Stop();
    ui->lblStatus->setText(ToQt(Texts::PreviewStarting(gameName)));
}

void TfrmPreview::PlaceBeside(const QWidget* window)
{
    // The lists stay in sight while the game plays.
    constexpr int Gap = 8;
    adjustSize();
    const QRect other = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    // This window's frame is not known before it is shown: the other's stands for it.
    const QSize outer = size() + other.size() - window->size();
    // QRect::right() is the last column inside, hence the + 1: a window at 100, 500 wide, has
    // right() 599, so this one starts at 608.
    const int right = other.right() + 1 + Gap;
    const int left = other.left() - Gap - outer.width();
    int x = 0;
    if (right + outer.width() <= area.right() + 1)
        x = right;
    else if (left >= area.left())
        x = left;
    else if (area.right() - other.right() >= other.left() - area.left())
        x = area.right() + 1 - outer.width();
    else
        x = area.left();
    // Wholly on the screen where it fits; its top left corner in sight where it does not.
    x = std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(other.top(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - outer.height()));
    move(x, y);
}

void TfrmPreview::Stop()
{
    if (!m_player)
        return;
    m_player->Stop();
    m_thread.quit();
    m_thread.wait();
    // The player went with its thread; frames it sent on the way are not shown.
    m_player = nullptr;
    // Only after wait() can no more frames be posted; one left queued would be drawn over the
    // screen that Play or Refuse has just cleared.
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    QCoreApplication::removePostedEvents(ui->imgScreen, QEvent::MetaCall);
}

void TfrmPreview::closeEvent(QCloseEvent* event)
{
    Stop();
    QWidget::closeEvent(event);
}

void TfrmPreview::ShowTitleScreen(const QByteArray& screen)
{
    ui->imgScreen->SetScreen(screen);
    ui->lblStatus->setText(m_reached);
    m_announcer->Announce(m_reached);
}

void TfrmPreview::ShowFailure(const QString& message)
{
    ui->lblStatus->setText(message);
    m_announcer->Announce(message);
}
