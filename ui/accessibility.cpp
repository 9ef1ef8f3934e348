#include "accessibility.h"

#include <memory>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWindow>

#include "linklabel.h"
#include "speciespicture.h"
#include "texts.h"

namespace
{

Accessibility::EventListener& Listener()
{
    static Accessibility::EventListener listener;
    return listener;
}

void Tell(QAccessibleEvent& event)
{
    if (Listener())
        Listener()(&event);
    else
        QAccessible::updateAccessibility(&event);
}

// The entry each named list shows, as the window told it.
QHash<const QObject*, Entry>& NamedSelectors()
{
    static QHash<const QObject*, Entry> selectors;
    return selectors;
}

// Qt tells a combo box's new item as a change of its name and of its selection. The lists'
// names never change, screen readers do not speak either for a closed list, and sixteen at
// once, with a window closing, overflow a screen reader's queue, which then drops what it
// was about to say. The lists tell a change as new text instead.
void DropListNoise(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged && NamedSelectors().contains(event->object()))
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&DropListNoise);
}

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

QString SelectorName(Entry entry)
{
    if (entry.isFirst())
        return Texts::EntryName(entry);
    return QStringLiteral("Rotation entry %1 of %2")
        .arg(entry.rotationNumber())
        .arg(EditedRotationEntries);
}

// Names a list's drop-down after the list when the list first takes the focus, as it must
// before its drop-down can open: made earlier, the sixteen drop-downs would slow start-up.
class PopupNamer : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn) {
            const auto named = NamedSelectors().constFind(watched);
            if (named != NamedSelectors().constEnd())
                static_cast<QComboBox*>(watched)->view()->setAccessibleName(
                    QStringLiteral("Species for %1").arg(SelectorName(*named)));
        }
        return false;
    }
};

// The selectors are enabled exactly while an image is open.
QString SelectorValue(const QComboBox* box)
{
    if (box->currentIndex() >= 0)
        return box->currentText();
    return box->isEnabled() ? QStringLiteral("None: its byte names no species") : QString();
}

// Qt names a combo box by its current text on Linux, which leaves sixteen lists that say
// only "Bulbasaur"; this one keeps its place as its name and the species as its value. The
// value is also its read-only text: AT-SPI carries no value string, and screen readers read
// a combo box's text as what it shows.
class SelectorInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    SelectorInterface(QComboBox* box, Entry entry)
        : QAccessibleWidget(box, QAccessible::ComboBox), m_name(SelectorName(entry))
    {
        // The text is the species: a change of species is new text. Screen readers speak an
        // insertion into the object they are on only when the text inserted is selected, as
        // this read-only text always is, and they would read a removal of selected text as a
        // deletion; so the change is told as an insertion alone.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
            // A list the user is not on is read anew when reached: telling it now would
            // only add to the flood of an open or a draw, which sixteen lists make.
            if (!box->hasFocus())
                return;
            QAccessibleTextInsertEvent inserted(box, 0, SelectorValue(box));
            Tell(inserted);
            // A letter typed on a closed list selects in its hidden drop-down, where a screen
            // reader then stays; the list itself is its place again.
            QTimer::singleShot(0, box, [box] {
                if (box->hasFocus() && !box->view()->isVisible()) {
                    QAccessibleEvent focus(box, QAccessible::Focus);
                    Tell(focus);
                }
            });
        });
    }

    QString text(QAccessible::Text t) const override
    {
        switch (t) {
        case QAccessible::Name:
            return m_name;
        case QAccessible::Value:
            return SelectorValue(box());
        case QAccessible::Description:
            // Never the tooltip: that is a picture in markup, made on hover. The name already
            // says the list's place.
            if (box()->currentIndex() < 0 && box()->isEnabled())
                return QStringLiteral("Its byte names no species and is kept as the file holds "
                                      "it.");
            // Why a list stays disabled while a file is open, where the window says so.
            return box()->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        return state;
    }

    // The drop-down list, as Qt's own combo box interface has it.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override
    {
        if (action != showMenuAction() && action != pressAction())
            return;
        if (box()->view()->isVisible())
            box()->hidePopup();
        else
            box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return text(QAccessible::Value).mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(text(QAccessible::Value).size()); }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
    }
    int selectionCount() const override { return characterCount() > 0 ? 1 : 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }

    QString m_name;
};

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
            return QStringLiteral("Opens %1 in the web browser.").arg(link()->Address());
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

// A widget told in another role than its class's, named by its accessible name.
class RoleInterface : public QAccessibleWidget
{
public:
    RoleInterface(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role) {}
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

QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("QAction"))
        return Separators().contains(object) ? new SeparatorInterface(static_cast<QAction*>(object))
                                             : nullptr;
    if (className == QLatin1String(Accessibility::Announcer::staticMetaObject.className()))
        return new RoleInterface(static_cast<QWidget*>(object), QAccessible::Notification);
    if (PicturesReadAsText().contains(object))
        return new RoleInterface(static_cast<QWidget*>(object), QAccessible::StaticText);
    if (className == QLatin1String("QComboBox")) {
        const auto named = NamedSelectors().constFind(object);
        if (named != NamedSelectors().constEnd())
            return new SelectorInterface(static_cast<QComboBox*>(object), *named);
    } else if (className == QLatin1String("SpeciesPicture")) {
        return new PictureInterface(static_cast<SpeciesPicture*>(object));
    } else if (className == QLatin1String("LinkLabel")) {
        return new LinkInterface(static_cast<LinkLabel*>(object));
    }
    return nullptr;
}

} // namespace

namespace Accessibility
{

void InstallInterfaces()
{
    QAccessible::installFactory(&InterfaceFor);
    QAccessible::installUpdateHandler(&DropListNoise);
}

void NameSelector(QComboBox* box, Entry entry)
{
    NamedSelectors().insert(box, entry);
    static PopupNamer namer;
    box->installEventFilter(&namer);
    QObject::connect(box, &QObject::destroyed, [box] { NamedSelectors().remove(box); });
    // Qt makes an interface as soon as a widget's accessible name is set, before the window
    // can name the list: that one is of Qt's own kind and gives way to ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<SelectorInterface*>(made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(box);
    }
}

void SetEventListener(EventListener listener)
{
    Listener() = std::move(listener);
}

void MarkAsSeparator(QAction* entry)
{
    Remember(Separators(), entry);
}

void ReadAsText(QWidget* picture)
{
    Remember(PicturesReadAsText(), picture);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(picture);
        made && made->role() != QAccessible::StaticText) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(picture);
    }
}

FocusKeeper::FocusKeeper(QWidget* window, std::function<QWidget*()> fallback)
    : QObject(window), m_window(window), m_fallback(std::move(fallback))
{
    window->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now && now->window() == m_window && now->focusPolicy() != Qt::NoFocus)
            m_lastFocus = now;
    });
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window)
        return false;
    if (event->type() == QEvent::WindowUnblocked) {
        // Once the closing is over.
        QTimer::singleShot(0, this, [this] {
            QWindow* handle = m_window->windowHandle();
            if (!QApplication::activeWindow() && handle && QGuiApplication::focusWindow() == handle)
                QApplication::setActiveWindow(m_window);
        });
    } else if (event->type() == QEvent::WindowActivate) {
        QTimer::singleShot(0, this, [this] {
            if (QApplication::activeWindow() != m_window)
                return;
            ReturnFocusToAControl();
            if (QWidget* focus = m_window->focusWidget()) {
                QAccessibleEvent told(focus, QAccessible::Focus);
                Tell(told);
            }
        });
    }
    return false;
}

void FocusKeeper::ReturnFocusToAControl()
{
    const auto takesFocus = [](const QWidget* widget) {
        return widget && widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus;
    };
    if (takesFocus(m_window->focusWidget()))
        return;
    if (takesFocus(m_lastFocus))
        m_lastFocus->setFocus();
    else if (QWidget* fallback = m_fallback())
        fallback->setFocus();
}

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("Announcer"));
    // Outside any layout and of no size: nothing of it is seen.
    setGeometry(0, 0, 0, 0);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcer::Announce(const QString& message)
{
    // Screen readers present a notification when it is shown, each time it is.
    hide();
    setAccessibleName(message);
    show();
}

} // namespace Accessibility
