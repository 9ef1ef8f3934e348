#include "previewwindow.h"

#include <QCloseEvent>

#include "accessibility.h"
#include "texts.h"
#include "titlescreenplayer.h"
#include "ui_previewwindow.h"

TfrmPreview::TfrmPreview(QWidget* parent)
    : QWidget(parent, Qt::Window), ui(std::make_unique<Ui::TfrmPreview>())
{
    ui->setupUi(this);
    m_thread.setObjectName(QStringLiteral("Title screen preview"));
    m_announcer = new Accessibility::Announcer(this);
}

TfrmPreview::~TfrmPreview()
{
    Stop();
}

void TfrmPreview::Play(const QByteArray& image, const Layout& layout, const QString& gameName,
                       const QString& firstSpecies)
{
    Stop();
    ui->imgScreen->SetScreen({});
    const std::optional<Preview::TitleCue> cue = Preview::TitleCueOf(layout, image);
    if (!cue) {
        ShowFailure(Texts::WhyNoTitleScreen(layout, image.size()));
        return;
    }
    ui->lblStatus->setText(QStringLiteral("%1 starts...").arg(gameName));
    m_reached = QStringLiteral("The title screen of %1 as the game shows it, with %2 first; the "
                               "game then picks from the rotation list as it plays.")
                    .arg(gameName, firstSpecies);

    m_player = new Preview::TitleScreenPlayer(image, *cue);
    m_player->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_player, &QObject::deleteLater);
    connect(m_player, &Preview::TitleScreenPlayer::TitleScreenReached, this,
            &TfrmPreview::ShowTitleScreen);
    connect(m_player, &Preview::TitleScreenPlayer::ScreenShown, ui->imgScreen,
            &GameScreen::SetScreen);
    connect(m_player, &Preview::TitleScreenPlayer::Failed, this, &TfrmPreview::ShowFailure);
    m_thread.start();
    QMetaObject::invokeMethod(m_player, &Preview::TitleScreenPlayer::Start);
}

void TfrmPreview::PlaceOver(const QWidget* window)
{
    // Over the window it previews, as a dialog would stand.
    adjustSize();
    move(window->geometry().center() - rect().center());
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
