#pragma once

#include <memory>
#include <string>

#include <QThread>
#include <QWidget>

#include "core/layout.h"

namespace Ui
{
class TfrmPreview;
}

namespace Preview
{
class TitleScreenPlayer;
}

namespace Accessibility
{
class Announcer;
}

// The title screen as the game itself shows it, run on a thread of its own: first as fast
// as the machine allows to the title screen, then at the console's pace, so that the
// rotation list plays as it would on a Game Boy.
class TfrmPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TfrmPreview(QWidget* parent = nullptr);
    ~TfrmPreview() override;

    // Runs the image from power-on; a run already playing ends first. gameName and
    // firstSpecies (nothing: the one the file holds) say what is being shown.
    void Play(const Bytes& image, const Layout& layout, const std::string& gameName,
              const std::string* firstSpecies);
    // Ends any run and shows why the image is not run.
    void Refuse(const QString& message);
    // The lists changed: the run ends, and the status names no species until the game is
    // played again.
    void MarkOutOfDate(const std::string& gameName);
    // Ends the run at once.
    void Stop();
    bool IsPlaying() const { return m_thread.isRunning(); }
    // Puts the window beside another, on its screen: to its right, else to its left, else
    // where it covers least of it.
    void PlaceBeside(const QWidget* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ShowTitleScreen(const QByteArray& screen);
    void ShowFailure(const QString& message);

    std::unique_ptr<Ui::TfrmPreview> ui;
    QThread m_thread;
    Preview::TitleScreenPlayer* m_player = nullptr;
    QString m_reached;
    // What the status line says, told to a screen reader as it changes.
    Accessibility::Announcer* m_announcer = nullptr;
};
