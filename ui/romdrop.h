#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QWidget;

// Takes the drop of one cartridge file (.gb or .gbc) on a window, and opens it once the drop
// has ended; any other drop is refused as it is dragged in.
class RomDropTarget : public QObject
{
    Q_OBJECT

public:
    RomDropTarget(QWidget* window, std::function<void(const QString&)> open);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const QString&)> m_open;
};
