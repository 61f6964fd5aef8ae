// What Qt itself costs for the same windows: a bare Qt Widgets program that
// shows one frameless window per line of the placement file ("x y w h", in
// logical pixels), each painted once with a colour and a line of text. No
// files, no tray, no settings: the program's start measured against this one
// is the program's own cost, and this one against the Xlib floor is Qt's.
// Runs until SIGTERM.
//
// Usage: qtfloor <placement-file>

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QTextStream>
#include <QWidget>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

class PlainWindow : public QWidget {
public:
    PlainWindow(int number)
        : QWidget(nullptr, Qt::FramelessWindowHint | Qt::Tool),
          text_(QStringLiteral("Note %1").arg(number)) {
        setAttribute(Qt::WA_OpaquePaintEvent);
        setAttribute(Qt::WA_ShowWithoutActivating);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(255, 255, 128));
        painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignLeft | Qt::AlignTop, text_);
    }

private:
    QString text_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <placement-file>\n", argv[0]);
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qtfloor: %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 1;
    }
    std::vector<std::unique_ptr<PlainWindow>> windows;
    QTextStream in(&file);
    int x, y, w, h;
    while (!(in >> x >> y >> w >> h).status()) {
        auto window = std::make_unique<PlainWindow>(int(windows.size()));
        window->setGeometry(x, y, w, h);
        windows.push_back(std::move(window));
    }
    for (auto& window : windows)
        window->show();
    return app.exec();
}
