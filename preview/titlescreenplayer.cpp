#include "preview/titlescreenplayer.h"

#include <algorithm>
#include <cmath>

#include <QTimer>

#include "core/error.h"

namespace
{

constexpr qint64 MaxCatchUp = 30;

} // namespace

namespace Preview
{

QByteArray ScreenBytes(const Screen& screen)
{
    return QByteArray(reinterpret_cast<const char*>(screen.data()),
                      qsizetype(sizeof(Screen::value_type) * screen.size()));
}

TitleScreenPlayer::TitleScreenPlayer(Bytes image, const TitleCue& cue)
    : m_image(std::move(image)), m_cue(cue)
{
}

TitleScreenPlayer::~TitleScreenPlayer() = default;

void TitleScreenPlayer::Start()
{
    std::optional<Screen> title;
    try {
        m_run = std::make_unique<TitleScreenRun>(m_image, m_cue);
        title = m_run->RunToTitleScreen(&m_stop);
    } catch (const RotalynError& error) {
        Q_EMIT Failed(QString::fromStdString(error.message()));
        return;
    }
    if (!title)
        return;
    Q_EMIT TitleScreenReached(ScreenBytes(*title));

    // Paced by the clock rather than by the timer's ticks, which may come late.
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(int(1000 / FramesPerSecond));
    connect(m_timer, &QTimer::timeout, this, &TitleScreenPlayer::PlayDueFrames);
    m_clock.start();
    m_timer->start();
}

void TitleScreenPlayer::PlayDueFrames()
{
    const auto due = qint64(std::floor(m_clock.elapsed() * FramesPerSecond / 1000.0));
    if (m_stop || due <= m_framesPlayed)
        return;
    // After a short stall the game catches up and only its newest frame is drawn; after a
    // long one it goes on from where it was rather than race.
    m_framesPlayed = std::max(m_framesPlayed, due - MaxCatchUp);
    Screen screen;
    for (; m_framesPlayed < due && !m_stop; ++m_framesPlayed)
        screen = m_run->NextFrame();
    Q_EMIT ScreenShown(ScreenBytes(screen));
}

} // namespace Preview
