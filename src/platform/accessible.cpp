/*
 * Shows TForm windows to screen readers through Qt's accessibility interfaces. Qt calls the
 * installed factory for an object, and a form gets an interface that answers from the name,
 * description, button and checked settings stored in the form. Parts of a form that are no widgets
 * follow its real controls as further children, each with an interface made on first request and
 * kept by id. News travels outward as events from the setters at the end; a press travels inward
 * through Application->Dispatch to the form's or the part's handler.
 */
#include "accessible.h"

#include "application.h"
#include "form.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace {
// One part of a form that is a button of its own (TForm::TAccessibleItem). It
// reads the form's items afresh each time, so it never holds stale values;
// once the form has fewer items it is no longer valid.
class ItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(TForm* form, int index) : form_(form), index_(index) {}

    // The QPointer turns null when the form is destroyed, so an interface that outlives its form
    // reports itself invalid. With 3 items, indexes 0 to 2 are valid.
    bool isValid() const override { return form_ && index_ < form_->AccessibleItems().size(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return form_ ? form_->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return form_ ? QAccessible::queryAccessibleInterface(form_.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!isValid())
            return QString();
        const TForm::TAccessibleItem& item = Item();
        if (t == QAccessible::Name)
            return item.Name;
        if (t == QAccessible::Description)
            return item.Description;
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return QRect();
        // Bounds are in the form's coordinates, while Qt expects screen ones: an item at (48, 0)
        // in a form whose client area starts at (100, 200) is reported at (148, 200).
        const QRect bounds = Item().Bounds;
        return QRect(form_->mapToGlobal(bounds.topLeft()), bounds.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!form_ || !form_->isVisible())
            state.invisible = true;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (name != pressAction() || !isValid())
            return;
        // Copied before it runs: Item() refers into the form's list, and a handler that replaces
        // the items would otherwise destroy itself while running.
        std::function<void()> press = Item().OnPress;
        if (press)
            Application->Dispatch(press);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    TForm* Form() const { return form_; }
    int Index() const { return index_; }

private:
    // The index is not checked here, so callers must have seen isValid() return true first.
    const TForm::TAccessibleItem& Item() const { return form_->AccessibleItems()[index_]; }

    QPointer<TForm> form_;
    int index_;
};

class FormAccessible : public QAccessibleWidget {
public:
    explicit FormAccessible(TForm* form) : QAccessibleWidget(form, QAccessible::Window) {}
    // An item has no QObject whose end would make Qt drop its interface, so the ids registered in
    // Item() are released here.
    ~FormAccessible() override {
        for (QAccessible::Id id : std::as_const(itemIds_))
            QAccessible::deleteAccessibleInterface(id);
    }

    QAccessible::Role role() const override {
        if (Form()->AccessibleButton())
            return QAccessible::Button;
        return Form()->CreateParams().DialogFrame ? QAccessible::Dialog : QAccessible::Window;
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // No value means the form is no toggle at all; false means a toggle that is off.
        if (std::optional<bool> checked = Form()->AccessibleChecked()) {
            state.checkable = true;
            state.checked = *checked;
        }
        return state;
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !Form()->AccessibleName().isEmpty())
            return Form()->AccessibleName();
        if (t == QAccessible::Description && !Form()->AccessibleDescription().isEmpty())
            return Form()->AccessibleDescription();
        return QAccessibleWidget::text(t);
    }

    // The form's own controls first, then its items.
    int childCount() const override {
        return QAccessibleWidget::childCount() + int(Form()->AccessibleItems().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int controls = QAccessibleWidget::childCount();
        if (index < controls)
            return QAccessibleWidget::child(index);
        // With 2 controls and 2 items, index 3 is item 1 and index 4 gives null.
        const int item = index - controls;
        if (item >= Form()->AccessibleItems().size())
            return nullptr;
        return Item(item);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // The inverse of child(): an item of another form, or one beyond the present list, is no
        // child and gives -1.
        if (auto* item = dynamic_cast<const ItemAccessible*>(child))
            return item->Form() == Form() && item->isValid()
                       ? QAccessibleWidget::childCount() + item->Index()
                       : -1;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // Items are tried before controls, and the first whose bounds hold the point wins. The
        // base class gets the untouched screen coordinates.
        const QPoint at = Form()->mapFromGlobal(QPoint(x, y));
        const auto& items = Form()->AccessibleItems();
        for (int i = 0; i < items.size(); ++i)
            if (items[i].Bounds.contains(at))
                return Item(i);
        return QAccessibleWidget::childAt(x, y);
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (Form()->AccessibleButton())
            names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& name) override {
        // On a button form the press ends here even without an OnClick handler; other actions go
        // to the widget's own handling.
        if (name == pressAction() && Form()->AccessibleButton()) {
            if (Form()->OnClick)
                Application->Dispatch(Form()->OnClick);
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    TForm* Form() const { return static_cast<TForm*>(widget()); }

    // Qt keeps interfaces that stand for no object of their own by an id.
    QAccessibleInterface* Item(int index) const {
        // Each index keeps one interface, even after the items are replaced, since it reads them
        // afresh. Callers check the index against the current list. The map is mutable because Qt
        // asks for children through const methods.
        auto known = itemIds_.constFind(index);
        if (known != itemIds_.cend())
            return QAccessible::accessibleInterface(*known);
        auto* item = new ItemAccessible(Form(), index);
        itemIds_.insert(index, QAccessible::registerAccessibleInterface(item));
        return item;
    }

    mutable QHash<int, QAccessible::Id> itemIds_;
};

QAccessibleInterface* FormFactory(const QString&, QObject* object) {
    // The cast also accepts classes derived from TForm; null for other objects leaves them to Qt's
    // other factories.
    auto* form = qobject_cast<TForm*>(object);
    return form ? new FormAccessible(form) : nullptr;
}

// Tells a screen reader that is listening; costs nothing when none is.
void Notify(TForm* form, QAccessible::Event event) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent change(form, event);
    QAccessible::updateAccessibility(&change);
}
} // namespace

void InstallFormAccessibility() {
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(FormFactory);
}

void TForm::SetAccessibleName(const QString& name) {
    if (name == accessibleName_)
        return;
    accessibleName_ = name;
    // A form without a caption of its own (a tool window) is listed by what
    // it is for, not by its design name, where a desktop lists it anyway.
    if (!captionSet_)
        setWindowTitle(name.isEmpty() ? name_ : name);
    Notify(this, QAccessible::NameChanged);
}

void TForm::SetAccessibleDescription(const QString& description) {
    if (description == accessibleDescription_)
        return;
    accessibleDescription_ = description;
    Notify(this, QAccessible::DescriptionChanged);
}

// Sends no event, unlike the other setters: the role and the actions follow the next time they are
// asked for.
void TForm::SetAccessibleButton(bool on) {
    accessibleButton_ = on;
}

void TForm::SetAccessibleChecked(std::optional<bool> checked) {
    if (checked == accessibleChecked_)
        return;
    accessibleChecked_ = checked;
    if (QAccessible::isActive()) {
        // The bits set here say which state changed, not its new value, so checked is set for
        // switching off too. A listener gets the value from state(), which is why it is stored
        // first.
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
}

// Interfaces already handed out keep their index and now describe the new item there. The event
// goes out even for an equal list.
void TForm::SetAccessibleItems(const QList<TAccessibleItem>& items) {
    accessibleItems_ = items;
    Notify(this, QAccessible::ObjectReorder);
}
