#include "accessibility.h"

#include <memory>

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QHash>

#include "linklabel.h"
#include "speciespicture.h"
#include "texts.h"

namespace
{

// The entry each named list shows, as the window told it.
QHash<const QObject*, Entry>& NamedSelectors()
{
    static QHash<const QObject*, Entry> selectors;
    return selectors;
}

QString SelectorName(Entry entry)
{
    if (entry.isFirst())
        return Texts::EntryName(entry);
    return QStringLiteral("Rotation entry %1 of %2")
        .arg(entry.rotationNumber())
        .arg(EditedRotationEntries);
}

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
        : QAccessibleWidget(box, QAccessible::ComboBox), m_name(SelectorName(entry)),
          m_position(entry.isFirst()
                         ? QStringLiteral("The species the title screen shows first.")
                         : QStringLiteral("Entry %1 of the %2 in the title screen's rotation list.")
                               .arg(entry.rotationNumber())
                               .arg(EditedRotationEntries))
    {
        // The text is the species: a change of species is a change of text.
        QObject::connect(box, &QComboBox::currentIndexChanged, box,
                         [box, shown = std::make_shared<QString>(SelectorValue(box))] {
                             const QString now = SelectorValue(box);
                             QAccessibleTextUpdateEvent event(box, 0, *shown, now);
                             *shown = now;
                             QAccessible::updateAccessibility(&event);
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
            // Never the tooltip: that is a picture in markup, made on hover.
            if (box()->currentIndex() < 0 && box()->isEnabled())
                return m_position + QStringLiteral(" Its byte names no species and is kept as "
                                                   "the file holds it.");
            // Why a list stays disabled while a file is open, where the window says so.
            if (!box()->accessibleDescription().isEmpty())
                return m_position + QLatin1Char(' ') + box()->accessibleDescription();
            return m_position;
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
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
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
    QString m_position;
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

QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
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
}

void NameSelector(QComboBox* box, Entry entry)
{
    NamedSelectors().insert(box, entry);
    QObject::connect(box, &QObject::destroyed, [box] { NamedSelectors().remove(box); });
    // Qt makes an interface as soon as a widget's accessible name is set, before the window
    // can name the list: that one is of Qt's own kind and gives way to ours.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<SelectorInterface*>(made)) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
        QAccessible::queryAccessibleInterface(box);
    }
}

} // namespace Accessibility
