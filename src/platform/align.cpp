/*
 * Lays out child widgets from properties stored on the widgets themselves; an unset one reads as
 * 0, meaning no alignment or no inset. SetAlign puts one shared event filter on the parent, which
 * calls Realign on each resize. Realign then descends into the aligned children.
 */
#include "align.h"

#include <QEvent>
#include <QObject>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace {
constexpr const char* AlignProperty = "Align";
constexpr const char* InsetProperty = "AlignInset";

// Watches parents for size changes; one object serves every parent.
class Aligner : public QObject {
public:
    static Aligner* Instance() {
        static Aligner* instance = new Aligner();
        return instance;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize)
            if (auto* parent = qobject_cast<QWidget*>(watched))
                Realign(parent);
        // The parent still gets the event itself.
        return false;
    }
};
} // namespace

TAlign AlignOf(const QWidget* control) {
    return static_cast<TAlign>(control->property(AlignProperty).toInt());
}

void SetAlign(QWidget* control, TAlign align) {
    control->setProperty(AlignProperty, static_cast<int>(align));
    if (QWidget* parent = control->parentWidget()) {
        parent->installEventFilter(Aligner::Instance());
        Realign(parent);
    }
}

void SetAlignInset(QWidget* parent, int inset) {
    parent->setProperty(InsetProperty, inset);
    Realign(parent);
}

void Realign(QWidget* parent) {
    int inset = parent->property(InsetProperty).toInt();
    QRect area = parent->rect().adjusted(inset, inset, -inset, -inset);
    const QList<QWidget*> children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (AlignOf(child) == alRight) {
            int w = child->width();
            child->setGeometry(area.right() + 1 - w, area.top(), w, area.height());
            area.setRight(area.right() - w);
            Realign(child);
        }
    // A second pass, so the rest is known whatever the children's order; several clients would
    // share the same rectangle.
    for (QWidget* child : children)
        if (AlignOf(child) == alClient) {
            child->setGeometry(area.left(), area.top(), std::max(area.width(), 0),
                               std::max(area.height(), 0));
            Realign(child);
        }
}
