#include "ui/accessibleinterfaces.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QSet>

#include "core/translation.h"
#include "files/qttext.h"
#include "ui/announcer.h"
#include "ui/linklabel.h"
#include "ui/selectoraccessibility.h"
#include "ui/speciespicture.h"

namespace Accessibility
{

namespace
{

// What the windows told of their other objects: menu entries that are separators, pictures
// read as text.
QSet<const QObject*>& Separators()
{
    static QSet<const QObject*> entries;
    return entries;
}

QSet<const QObject*>& PicturesReadAsText()
{
    static QSet<const QObject*> pictures;
    return pictures;
}

template <typename Registry> void Remember(Registry& registry, QObject* object)
{
    registry.insert(object);
    QObject::connect(object, &QObject::destroyed, [&registry, object] { registry.remove(object); });
}

class PictureInterface : public QAccessibleWidget, public QAccessibleImageInterface
{
public:
    explicit PictureInterface(SpeciesPicture* picture)
        : QAccessibleWidget(picture, QAccessible::Graphic)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ImageInterface)
            return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString imageDescription() const override { return text(QAccessible::Name); }
    QSize imageSize() const override { return widget()->size(); }
    QPoint imagePosition() const override { return widget()->mapToGlobal(QPoint(0, 0)); }
};

class LinkInterface : public QAccessibleWidget
{
public:
    explicit LinkInterface(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return link()->text();
        case QAccessible::Value:
            return link()->Address();
        case QAccessible::Description:
            if (link()->Address().isEmpty())
                return {};
            return ToQt(Tr("Opens %1 in the web browser.")).arg(link()->Address());
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Later, as a click comes: an error box opened inside the client's call would keep
        // the screen reader waiting for its answer while the box needs it.
        LinkLabel* target = link();
        QMetaObject::invokeMethod(
            target, [target] { Q_EMIT target->clicked(); }, Qt::QueuedConnection);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

// A menu entry that only stands between others. Qt gives a menu's entries no interface of
// their own kind, so this one answers for it from its menu.
class SeparatorInterface : public QAccessibleInterface
{
public:
    explicit SeparatorInterface(QAction* entry) : m_entry(entry) {}

    bool isValid() const override { return m_entry && Menu(); }
    QObject* object() const override { return m_entry; }
    QWindow* window() const override { return Menu() ? Menu()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::queryAccessibleInterface(Menu());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text) const override { return {}; }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        QMenu* menu = Menu();
        if (!menu)
            return {};
        const QRect area = menu->actionGeometry(m_entry);
        return {menu->mapToGlobal(area.topLeft()), area.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Separator; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        QMenu* menu = Menu();
        state.invisible = !menu || !menu->isVisible();
        state.focusable = true;
        state.selectable = true;
        state.focused = state.selected = menu && menu->activeAction() == m_entry;
        return state;
    }

private:
    QMenu* Menu() const
    {
        for (QObject* holder : m_entry->associatedObjects()) {
            if (auto* menu = qobject_cast<QMenu*>(holder))
                return menu;
        }
        return nullptr;
    }

    QPointer<QAction> m_entry;
};

template <typename Class> bool Is(const QString& className)
{
    return className == QLatin1String(Class::staticMetaObject.className());
}

QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    if (Is<QAction>(className))
        return Separators().contains(object) ? new SeparatorInterface(static_cast<QAction*>(object))
                                             : nullptr;
    if (Is<Announcer>(className))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    if (PicturesReadAsText().contains(object))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StaticText);
    if (Is<QComboBox>(className))
        return SelectorInterfaceFor(object);
    if (Is<SpeciesPicture>(className))
        return new PictureInterface(static_cast<SpeciesPicture*>(object));
    if (Is<LinkLabel>(className))
        return new LinkInterface(static_cast<LinkLabel*>(object));
    return nullptr;
}

} // namespace

void InstallInterfaces()
{
    QAccessible::installFactory(&InterfaceFor);
    QAccessible::installUpdateHandler(&DropListNoise);
}

void MarkAsSeparator(QAction* entry)
{
    Remember(Separators(), entry);
}

void ReadAsText(QWidget* picture)
{
    Remember(PicturesReadAsText(), picture);
    // Qt workaround (Qt 6.4.2): Qt keeps the interface it made for the picture before it was
    // to be read as text, and never asks the factory again: that one is deleted so that ours
    // is made. Check: on a newer Qt, without this, the About window must still read its logo
    // as text in tests/screenreader (Orca) and in tst_accessibility.
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(picture);
        made && made->role() != QAccessible::StaticText) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(picture);
    }
}

} // namespace Accessibility
