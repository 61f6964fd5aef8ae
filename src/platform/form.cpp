#include "form.h"

#include "accessible.h"
#include "application.h"
#include "keys.h"
#include "syscolors.h"
#include "windowstack.h"
#include "x11.h"

#include <QBitmap>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>

namespace {
Qt::WindowFlags FlagsFor(const TCreateParams& params) {
    Qt::WindowFlags flags = Qt::Window;
    if (params.DialogFrame)
        flags =
            Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    else if (params.Popup)
        flags |= Qt::FramelessWindowHint;
    // Windows of the top-most band are tools: a click on them must not take the
    // focus, or the active window would vanish with them (closing an open menu).
    if (params.StaysOnTop)
        flags |= Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    return flags;
}

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return mbLeft;
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return std::nullopt;
    }
}
} // namespace

TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    TShiftState state = 0;
    if (modifiers & Qt::ShiftModifier)
        state |= ssShift;
    if (modifiers & Qt::AltModifier)
        state |= ssAlt;
    if (modifiers & Qt::ControlModifier)
        state |= ssCtrl;
    if (buttons & Qt::LeftButton)
        state |= ssLeft;
    if (buttons & Qt::RightButton)
        state |= ssRight;
    if (buttons & Qt::MiddleButton)
        state |= ssMiddle;
    return state;
}

TForm::TForm(const QString& name, TCreateParams params)
    : QWidget(nullptr, FlagsFor(params)), name_(name), params_(params) {
    setObjectName(name);
    setWindowTitle(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (params.Popup && !params.DialogFrame)
        setAttribute(Qt::WA_ShowWithoutActivating);
    canvas_.Font = font_;
    WindowStack::Add(this);
    InstallFormAccessibility();
}

TForm::~TForm() {
    WindowStack::Remove(this);
}

void TForm::DoCreate() {
    if (OnCreate)
        Application->Dispatch(OnCreate);
}

void TForm::DoDestroy() {
    if (OnDestroy)
        Application->Dispatch(OnDestroy);
}

void TForm::SetLeft(int value) {
    move(value, y());
}
void TForm::SetTop(int value) {
    move(x(), value);
}
void TForm::SetWidth(int value) {
    Resize(value, height());
}
void TForm::SetHeight(int value) {
    Resize(width(), value);
}

void TForm::SetBounds(int left, int top, int w, int h) {
    move(left, top);
    Resize(w, h);
}

// A fixed size is the window's minimum and maximum at once, which also tells
// the window manager not to offer resizing.
void TForm::Resize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (params_.FixedSize)
        setFixedSize(w, h);
    else
        resize(w, h);
}

void TForm::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    update();
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    canvas_.Font = font;
    setFont(font.ToQFont());
}

void TForm::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyOpacity();
}

void TForm::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    ApplyOpacity();
}

void TForm::ApplyOpacity() {
    setWindowOpacity(alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
}

void TForm::Show() {
    if (!Visible()) {
        if (OnShow)
            OnShow();
        if (!params_.OnTaskbar)
            X11::SkipTaskbarAndPager(this);
        else if (Application && windowIcon().cacheKey() != Application->Icon().cacheKey())
            setWindowIcon(Application->Icon());
        if (WindowStack::Batching()) {
            showPending_ = true;
            WindowStack::DeferShow(this);
        } else {
            show();
        }
    }
    SetWindowPos(this, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::ShowNow() {
    if (!showPending_)
        return;
    showPending_ = false;
    show();
}

void TForm::Hide() {
    showPending_ = false;
    hide();
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    emit ModalResultChanged();
}

void TForm::SetTransparentColor(bool on) {
    if (on == transparentColor_)
        return;
    transparentColor_ = on;
    if (!on)
        clearMask();
    update();
}

void TForm::SetTransparentColorValue(TColor color) {
    if (color == transparentColorValue_)
        return;
    transparentColorValue_ = color;
    update();
}

void TForm::PaintWithColorKey() {
    // Paint into an image first, so the pixels of the key colour are known.
    QImage content(size(), QImage::Format_RGB32);
    {
        QPainter painter(&content);
        painter.fillRect(content.rect(), ColorToQColor(color_));
        if (OnPaint) {
            canvas_.Font = font_;
            canvas_.AttachPainter(&painter);
            Application->DispatchFromPaint(OnPaint);
            canvas_.Detach();
        }
    }
    QPainter(this).drawImage(0, 0, content);
    QRgb key = ColorToQColor(transparentColorValue_).rgb();
    QRegion shape(QBitmap::fromImage(content.createMaskFromColor(key, Qt::MaskInColor)));
    // The new shape takes effect after this paint; it changes only with the picture.
    if (shape != mask())
        QTimer::singleShot(0, this, [this, shape] { setMask(shape); });
}

void TForm::paintEvent(QPaintEvent*) {
    if (transparentColor_)
        return PaintWithColorKey();
    QPainter painter(this);
    painter.fillRect(rect(), ColorToQColor(color_));
    if (!OnPaint)
        return;
    canvas_.Font = font_;
    canvas_.AttachPainter(&painter);
    Application->DispatchFromPaint(OnPaint);
    canvas_.Detach();
}

void TForm::MouseDown(QMouseEvent* event) {
    auto button = ButtonOf(event->button());
    if (button == mbLeft)
        leftPressed_ = true;
    if (button && OnMouseDown) {
        QPoint p = event->position().toPoint();
        TShiftState shift = ShiftStateOf(event->buttons(), event->modifiers());
        Application->Dispatch([&] { OnMouseDown(*button, shift, p.x(), p.y()); });
    }
}

void TForm::mousePressEvent(QMouseEvent* event) {
    MouseDown(event);
}

void TForm::mouseDoubleClickEvent(QMouseEvent* event) {
    // The double click comes first, then the press that made it.
    if (event->button() == Qt::LeftButton && OnDblClick) {
        QPointer<TForm> self(this);
        Application->Dispatch(OnDblClick);
        if (!self)
            return;
    }
    MouseDown(event);
}

void TForm::mouseReleaseEvent(QMouseEvent* event) {
    auto button = ButtonOf(event->button());
    QPoint p = event->position().toPoint();
    if (button && OnMouseUp) {
        TShiftState shift = ShiftStateOf(event->buttons(), event->modifiers());
        Application->Dispatch([&] { OnMouseUp(*button, shift, p.x(), p.y()); });
    }
    if (button == mbLeft) {
        bool click = leftPressed_ && rect().contains(p);
        leftPressed_ = false;
        if (click && OnClick)
            Application->Dispatch(OnClick);
    }
}

void TForm::mouseMoveEvent(QMouseEvent* event) {
    if (!OnMouseMove)
        return;
    QPoint p = event->position().toPoint();
    TShiftState shift = ShiftStateOf(event->buttons(), event->modifiers());
    Application->Dispatch([&] { OnMouseMove(shift, p.x(), p.y()); });
}

void TForm::enterEvent(QEnterEvent*) {
    // A disabled window (behind a modal form) gets no mouse input, entering included.
    if (OnMouseEnter && isEnabled())
        Application->Dispatch(OnMouseEnter);
}

void TForm::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window the window manager minimises stays visible to the program.
    if (!event->spontaneous())
        emit Hidden();
}

void TForm::keyPressEvent(QKeyEvent* event) {
    const int key = VirtualKeyOf(event->key());
    if (!OnKeyDown || key == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const TShiftState shift = ShiftStateOf(event);
    Application->Dispatch([&] { OnKeyDown(key, shift); });
}

void TForm::closeEvent(QCloseEvent* event) {
    // The close box of a modal dialog ends it as Cancel.
    if (modal_) {
        SetModalResult(mrCancel);
        event->accept();
        return;
    }
    TCloseAction action = caHide;
    if (OnClose)
        Application->Dispatch([&] { OnClose(action); });
    if (action == caNone)
        event->ignore();
    else
        event->accept();
}

void TForm::SetCreateParams(const TCreateParams& params) {
    params_ = params;
    setWindowFlags(FlagsFor(params));
    setAttribute(Qt::WA_ShowWithoutActivating, params.Popup && !params.DialogFrame);
    if (params.FixedSize) {
        setFixedSize(size());
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}
