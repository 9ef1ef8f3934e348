#pragma once

#include <atomic>
#include <memory>

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>

#include "preview/titlescreenrun.h"

class QTimer;

namespace Preview
{

// Plays a title screen run on the thread it lives in: as fast as it can to the title
// screen, then a frame at a time at the console's pace. Its signals carry each frame as
// ScreenWidth x ScreenHeight pixels of 0xFFRRGGBB.
class TitleScreenPlayer : public QObject
{
    Q_OBJECT

public:
    TitleScreenPlayer(Bytes image, const TitleCue& cue);
    ~TitleScreenPlayer() override;

    // Runs on the player's thread.
    void Start();
    // From any thread: the run ends within a frame.
    void Stop() { m_stop = true; }

Q_SIGNALS:
    void TitleScreenReached(const QByteArray& screen);
    void ScreenShown(const QByteArray& screen);
    void Failed(const QString& message);

private:
    void PlayDueFrames();

    Bytes m_image;
    TitleCue m_cue;
    std::atomic<bool> m_stop = false;
    std::unique_ptr<TitleScreenRun> m_run;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_clock;
    qint64 m_framesPlayed = 0;
};

// The frame as bytes, for a signal.
QByteArray ScreenBytes(const Screen& screen);

} // namespace Preview
