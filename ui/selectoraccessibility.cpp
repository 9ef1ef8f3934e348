#include "ui/selectoraccessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>
#include <QTimer>

#include "core/texts.h"
#include "core/translation.h"
#include "files/qttext.h"
#include "ui/accessibility.h"

namespace Accessibility
{

namespace
{

// The entry each named list shows, as the window told it.
QHash<const QObject*, Entry>& NamedSelectors()
{
    static QHash<const QObject*, Entry> selectors;
    return selectors;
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
                    ToQt(Tr("Species for %1")).arg(ToQt(Texts::EntryNameInFull(*named))));
        }
        return false;
    }
};

// The selectors are enabled exactly while an image is open.
QString SelectorValue(const QComboBox* box)
{
    if (box->currentIndex() >= 0)
        return box->currentText();
    return box->isEnabled() ? ToQt(Tr("None: its byte names no species")) : QString();
}

// Qt names a combo box by its current text on Linux, which leaves sixteen lists that say
// only "Bulbasaur"; this one keeps its place as its name and the species as its value.
//
// Qt workaround (Qt 6.4.2): Qt's AT-SPI bridge carries no value string, so the value is also
// the list's read-only text, which screen readers read as what a combo box shows, and a
// change of species is told as new text. Check: on a newer Qt, give the list no text
// interface and run tests/screenreader (Orca); if the lists still say their species, as
// they are reached and as they change, the text can go.
class SelectorInterface : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    SelectorInterface(QComboBox* box, Entry entry)
        : QAccessibleWidget(box, QAccessible::ComboBox), m_name(ToQt(Texts::EntryNameInFull(entry)))
    {
        // Screen readers speak an insertion into the object they are on only when the text
        // inserted is selected, as this read-only text always is, and they would read a
        // removal of selected text as a deletion; so the change is told as an insertion
        // alone.
        QObject::connect(box, &QComboBox::currentIndexChanged, box, [box] {
            // A list the user is not on is read anew when reached: telling it now would
            // only add to the flood of an open or a draw, which sixteen lists make.
            if (!box->hasFocus())
                return;
            QAccessibleTextInsertEvent inserted(box, 0, SelectorValue(box));
            Tell(inserted);
            // Qt workaround (Qt 6.4.2): a letter typed on a closed list selects in its hidden
            // drop-down, which Qt then tells as the focus, so a screen reader stays there;
            // the list is told as its place again. Check: on a newer Qt, without this, type
            // a letter on a closed list in tests/screenreader (Orca); if the next arrow key
            // still says the list's new species, it can go.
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
                return ToQt(Tr("Its byte names no species and is kept as the file holds "
                                         "it."));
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

} // namespace

void NameSelector(QComboBox* box, Entry entry)
{
    NamedSelectors().insert(box, entry);
    static PopupNamer namer;
    box->installEventFilter(&namer);
    QObject::connect(box, &QObject::destroyed, [box] { NamedSelectors().remove(box); });
    // The widget's own property says what the interface tells, for anything that asks it.
    box->setAccessibleName(ToQt(Texts::EntryNameInFull(entry)));
    // Qt workaround (Qt 6.4.2): Qt makes and keeps an interface as soon as a widget's
    // accessible name is set or it is first asked of, and never asks the factory again:
    // one made before the list was named, of Qt's own kind, is deleted so that ours is made. Check:
    // on a newer Qt, without this, the lists must still be named by their place in
    // tests/screenreader (Orca) and in tst_accessibility.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<SelectorInterface*>(made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(box);
    }
}

QAccessibleInterface* SelectorInterfaceFor(QObject* object)
{
    const auto named = NamedSelectors().constFind(object);
    if (named == NamedSelectors().constEnd())
        return nullptr;
    return new SelectorInterface(static_cast<QComboBox*>(object), *named);
}

// Qt workaround (Qt 6.4.2): Qt tells a combo box's new item as a change of its name and of
// its selection. The lists' names never change, screen readers do not speak either for a
// closed list, and sixteen at once, with a window closing, overflow a screen reader's queue,
// which then drops what it was about to say; the lists tell a change as new text instead.
// Check: on a newer Qt, install no such handler and open a file and press Randomise! in
// tests/screenreader (Orca); if the announcements are still said whole, it can go.
void DropListNoise(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::ValueChanged && NamedSelectors().contains(event->object()))
        return;
    QAccessible::installUpdateHandler(nullptr);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&DropListNoise);
}

} // namespace Accessibility
