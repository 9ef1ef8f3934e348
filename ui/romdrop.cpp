#include "ui/romdrop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QWidget>

#include "ui/errorhandling.h"

namespace
{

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

} // namespace

RomDropTarget::RomDropTarget(QWidget* window, std::function<void(const QString&)> open)
    : QObject(window), m_open(std::move(open))
{
    window->setAcceptDrops(true);
    window->installEventFilter(this);
}

bool RomDropTarget::eventFilter(QObject*, QEvent* event)
{
    if (event->type() != QEvent::DragEnter && event->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString fileName = DroppedRomFile(drop->mimeData());
    if (fileName.isEmpty()) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (event->type() == QEvent::Drop) {
        // The drag source waits for the drop to end; boxes the command shows come after it.
        QMetaObject::invokeMethod(
            this, [this, fileName] { RunCommand([&] { m_open(fileName); }); },
            Qt::QueuedConnection);
    }
    return true;
}
