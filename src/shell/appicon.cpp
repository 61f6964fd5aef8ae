#include "appicon.h"

#include <QCoreApplication>
#include <QIconEngine>
#include <QPainter>
#include <QString>
#include <map>

// The pictures live in a static library; this keeps their resource linked in.
static void LinkIconPictures() {
    static const bool linked = [] {
        Q_INIT_RESOURCE(appicon);
        return true;
    }();
    (void)linked;
}

static QString AppIconFile(int size) {
    LinkIconPictures();
    return QStringLiteral(":/icons/wrenpad-%1.png").arg(size);
}

QPixmap AppIconPixmap(int size) {
    return QPixmap(AppIconFile(size));
}

namespace {
// Qt reads every picture of an icon as the file is added, the largest too,
// which cost the start several milliseconds before the first note showed. This
// engine reads a size when it is first drawn or asked for (the notes' window
// icon wants two small ones; the tray one), and keeps it.
class TAppIconEngine : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode, QIcon::State, qreal scale) override {
        const int wanted = qRound(qMax(size.width(), size.height()) * qMax(scale, 1.0));
        // The smallest picture that covers the size, else the largest.
        int chosen = AppIconSizes.back();
        for (int candidate : AppIconSizes)
            if (candidate >= wanted) {
                chosen = candidate;
                break;
            }
        QPixmap& picture = read_[chosen];
        if (picture.isNull())
            picture = AppIconPixmap(chosen);
        const QSize target =
            QSize(chosen, chosen).scaled(size * qMax(scale, 1.0), Qt::KeepAspectRatio);
        if (target == picture.size() || target.isEmpty())
            return picture;
        return picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = scaledPixmap(rect.size(), mode, state, scale);
        painter->drawPixmap(rect, picture);
    }
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        int chosen = AppIconSizes.back();
        for (int candidate : AppIconSizes)
            if (candidate >= qMax(size.width(), size.height())) {
                chosen = candidate;
                break;
            }
        return QSize(chosen, chosen)
            .scaled(size, Qt::KeepAspectRatio)
            .boundedTo(QSize(chosen, chosen));
    }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int size : AppIconSizes)
            sizes << QSize(size, size);
        return sizes;
    }
    QString key() const override { return QStringLiteral("wrenpad-app-icon"); }
    QIconEngine* clone() const override { return new TAppIconEngine(*this); }

private:
    std::map<int, QPixmap> read_;
};
} // namespace

QIcon AppIcon() {
    // One engine for every copy: what it has read is read once. It goes with
    // the application object, before the pictures' backend does.
    static QIcon* made = nullptr;
    if (!made) {
        made = new QIcon(new TAppIconEngine);
        qAddPostRoutine([] {
            delete made;
            made = nullptr;
        });
    }
    return *made;
}
