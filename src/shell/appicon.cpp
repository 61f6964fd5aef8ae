#include "appicon.h"

#include <QPainter>
#include <QPolygon>

QPixmap AppIconPixmap(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const int fold = size / 4;
    const int last = size - 1;
    // The sheet, its corner folded down at the bottom right.
    QPolygon sheet({QPoint(1, 1), QPoint(last - 1, 1), QPoint(last - 1, last - 1 - fold),
                    QPoint(last - 1 - fold, last - 1), QPoint(1, last - 1)});
    p.setPen(QColor(128, 96, 0));
    p.setBrush(QColor(255, 230, 90));
    p.drawPolygon(sheet);
    p.setBrush(QColor(220, 180, 40));
    p.drawPolygon(
        QPolygon({QPoint(last - 1, last - 1 - fold), QPoint(last - 1 - fold, last - 1 - fold),
                  QPoint(last - 1 - fold, last - 1)}));
    // Three lines of "text".
    p.setPen(QColor(90, 70, 20));
    for (int i = 1; i <= 3; ++i) {
        int y = i * size / 5 + 1;
        p.drawLine(3, y, last - 3 - (i == 3 ? fold : 0), y);
    }
    return pixmap;
}

QIcon AppIcon() {
    QIcon icon;
    icon.addPixmap(AppIconPixmap(16));
    icon.addPixmap(AppIconPixmap(32));
    return icon;
}
