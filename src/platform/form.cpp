#include "form.h"

#include "accessible.h"
#include "application.h"
#include "devicepixels.h"
#include "keys.h"
#include "syscolors.h"
#include "windowstack.h"
#include "x11.h"

#include <QApplication>
#include <QBitmap>
#include <QCloseEvent>
#include <QHideEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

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
    // What the window is, for those who look at the desktop from outside
    // (session tools, the end-to-end tests): the design name stays the same
    // whatever the title says, a note's title being its first line.
    setWindowRole(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The program lives in the tray and never ends because its last window
    // closed. Without this, Qt asks at every visible window's close (and so at
    // each one's destruction at the exit) whether it was the last, by listing
    // every window: with thousands of notes that made the exit quadratic.
    setAttribute(Qt::WA_QuitOnClose, false);
    if (params.Popup && !params.DialogFrame)
        setAttribute(Qt::WA_ShowWithoutActivating);
    // A picture the X server keeps needs no backing store of Qt's: the window
    // has no paint engine, and Qt neither paints it nor keeps its pixels.
    if (params.KeptPicture && X11::CanKeepPictures()) {
        keptOnServer_ = true;
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    canvas_.Font = font_;
    WindowStack::Add(this);
    InstallFormAccessibility();
}

TForm::~TForm() {
    X11::ReleasePicture(serverPicture_);
    WindowStack::Remove(this);
    X11::Forget(this);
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
    TouchState();
}
void TForm::SetTop(int value) {
    move(x(), value);
    TouchState();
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
    TouchState();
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
    TouchState();
}

QMargins TForm::FrameMargins() const {
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

void TForm::SetColor(TColor color) {
    if (color == color_)
        return;
    color_ = color;
    TouchState();
    Invalidate();
}

void TForm::SetFont(const TFont& font) {
    font_ = font;
    canvas_.Font = font;
    setFont(font.ToQFont());
    TouchState();
}

void TForm::SetAlphaBlend(bool on) {
    alphaBlend_ = on;
    ApplyOpacity();
    TouchState();
}

void TForm::SetAlphaBlendValue(int value) {
    alphaBlendValue_ = std::clamp(value, 0, 255);
    ApplyOpacity();
    TouchState();
}

void TForm::ApplyOpacity() {
    setWindowOpacity(alphaBlend_ ? alphaBlendValue_ / 255.0 : 1.0);
}

void TForm::ShowWindow() {
    if (Visible())
        return;
    if (OnShow)
        OnShow();
    // Before the states, the title and the workspace are set: the program
    // needs no word back of those changes, nor of the window manager's.
    if (keptOnServer_) {
        winId();
        X11::StopExposures(this);
    }
    if (!params_.OnTaskbar)
        X11::KeepOutOfWindowLists(this);
    if (Application) {
        const QIcon& icon = params_.OnTaskbar ? Application->Icon() : Application->ListIcon();
        if (windowIcon().cacheKey() != icon.cacheKey())
            setWindowIcon(icon);
    }
    PrepareWorkspace();
    // The picture goes to the X server now, also when a stacking batch puts
    // off the showing: what it was drawn from is then let go before the
    // next form draws, instead of every form of the batch holding its own.
    if (keptOnServer_)
        MakeKeptPicture();
    if (WindowStack::Batching()) {
        showPending_ = true;
        WindowStack::DeferShow(this);
    } else {
        MapWindow();
    }
}

// Qt closes every open pop-up menu when it shows a window of an ordinary type
// (not a tool, pop-up or tooltip), taking it for one the user is about to work
// in. A form shown without activation is not one: it takes no focus, and a
// menu open meanwhile (the tray menu, as a note comes from another computer)
// stays open. While it is shown, Qt is told that the form is a tool window,
// which leaves menus open; the window system keeps the type the window was
// made with, as Qt passes the change on only when the window is made anew.
void TForm::MapWindow() {
    if (!testAttribute(Qt::WA_ShowWithoutActivating) || windowType() != Qt::Window ||
        !QApplication::activePopupWidget()) {
        show();
        return;
    }
    winId(); // the native window, made with the form's own flags
    const Qt::WindowFlags flags = windowFlags();
    overrideWindowFlags((flags & ~Qt::WindowType_Mask) | Qt::Tool);
    show();
    overrideWindowFlags(flags);
}

void TForm::Show() {
    ShowWindow();
    SetWindowPos(this, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::ShowInBackground() {
    if (Visible())
        return;
    ShowWindow();
    SetWindowPos(this, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

void TForm::ShowNow() {
    if (!showPending_)
        return;
    showPending_ = false;
    MapWindow();
}

void TForm::Hide() {
    showPending_ = false;
    if (workspaces_ == TWorkspaces::Own && isVisible())
        X11::AskWorkspaceBeforeHide(this);
    hide();
}

void TForm::PrepareWorkspace() {
    switch (workspaces_) {
    case TWorkspaces::AsWindowManager:
        return;
    case TWorkspaces::InView:
        return X11::SetWorkspaceBeforeMap(this, std::nullopt);
    case TWorkspaces::Every:
        return X11::SetWorkspaceBeforeMap(this, X11::AllWorkspaces);
    case TWorkspaces::Own:
        if (auto before = X11::WorkspaceBeforeHide(this))
            ownWorkspace_ = before;
        // One that was on every workspace is on the one in view from now on.
        if (ownWorkspace_ == X11::AllWorkspaces)
            ownWorkspace_.reset();
        return X11::SetWorkspaceBeforeMap(this, ownWorkspace_);
    }
}

void TForm::SetWorkspaces(TWorkspaces workspaces) {
    if (workspaces == workspaces_)
        return;
    workspaces_ = workspaces;
    ownWorkspace_.reset();
    X11::Forget(this);
    if (!isVisible() || workspaces == TWorkspaces::AsWindowManager)
        return;
    if (workspaces == TWorkspaces::Every)
        X11::MoveToWorkspace(this, X11::AllWorkspaces);
    else
        MoveToWorkspaceInView();
}

void TForm::MoveToWorkspaceInView() {
    if (!isVisible() || workspaces_ == TWorkspaces::Every)
        return;
    if (auto inView = X11::CurrentWorkspace())
        X11::MoveToWorkspace(this, *inView);
}

void TForm::SetModalResult(int result) {
    modalResult_ = result;
    emit ModalResultChanged();
}

void TForm::SetTransparentColor(bool on) {
    if (on == transparentColor_)
        return;
    transparentColor_ = on;
    if (!on) {
        clearMask();
        if (!deviceShape_.isEmpty())
            X11::SetShape(this, QRegion());
        deviceShape_ = QRegion();
    }
    Invalidate();
}

void TForm::SetTransparentColorValue(TColor color) {
    if (color == transparentColorValue_)
        return;
    transparentColorValue_ = color;
    Invalidate();
}

qreal TForm::PixelRatio() const {
    const QWindow* window = windowHandle();
    const QScreen* where = window ? window->screen() : screen();
    return where ? where->devicePixelRatio() : 1.0;
}

QSize TForm::DeviceSize() const {
    const qreal ratio = PixelRatio();
    return {DeviceEdge(width(), ratio), DeviceEdge(height(), ratio)};
}

void TForm::Invalidate() {
    if (!params_.KeptPicture) {
        update();
        return;
    }
    // A change made while the picture is being drawn is in it already.
    if (drawingPicture_)
        return;
    pictureStale_ = true;
    if (!keptOnServer_) {
        update();
        return;
    }
    // A hidden window's picture is made when it is shown; several changes
    // in one go make one picture.
    if (!isVisible() || pictureRequested_)
        return;
    pictureRequested_ = true;
    QTimer::singleShot(0, this, [this] {
        pictureRequested_ = false;
        if (isVisible())
            MakeKeptPicture();
    });
}

void TForm::RepaintNow() {
    if (!isVisible()) {
        Invalidate();
        return;
    }
    if (params_.KeptPicture) {
        pictureStale_ = true;
        MakeKeptPicture();
        if (keptOnServer_)
            return;
    }
    repaint();
}

bool TForm::KeptPictureStale() const {
    if (pictureStale_ || pictureRatio_ != PixelRatio() || pictureSize_ != DeviceSize())
        return true;
    // A window made anew (new window flags) has no picture yet.
    return keptOnServer_ && testAttribute(Qt::WA_WState_Created) && windowHandle() &&
           windowHandle()->winId() != serverWindow_;
}

void TForm::DrawPicture(QImage& picture, qreal ratio) {
    picture.fill(ColorToQColor(color_));
    if (!OnPaint)
        return;
    QPainter painter(&picture);
    canvas_.Font = font_;
    canvas_.AttachPainter(&painter, ratio);
    drawingPicture_ = true;
    Application->DispatchFromPaint(OnPaint);
    drawingPicture_ = false;
    canvas_.Detach();
}

void TForm::MakeKeptPicture() {
    if (!KeptPictureStale())
        return;
    const qreal ratio = PixelRatio();
    const QSize size = DeviceSize();
    QImage picture(size, QImage::Format_RGB32);
    pictureStale_ = false;
    pictureRatio_ = ratio;
    pictureSize_ = size;
    if (picture.isNull())
        return; // a window without area shows nothing
    DrawPicture(picture, ratio);
    if (!keptOnServer_) {
        picture.setDevicePixelRatio(ratio);
        picture_ = std::move(picture);
        return;
    }
    const WId window = windowHandle() ? windowHandle()->winId() : winId();
    if (window != serverWindow_) {
        X11::ReleasePicture(serverPicture_);
        serverPicture_ = 0;
        serverWindow_ = window;
    }
    const unsigned kept = X11::KeepPicture(this, picture, serverPicture_);
    if (kept != 0) {
        serverPicture_ = kept;
        return;
    }
    // The window cannot take the picture: it paints as any other form from now on.
    X11::ReleasePicture(serverPicture_);
    serverPicture_ = 0;
    keptOnServer_ = false;
    setAttribute(Qt::WA_PaintOnScreen, false);
    setAttribute(Qt::WA_NoSystemBackground, false);
    picture.setDevicePixelRatio(ratio);
    picture_ = std::move(picture);
    update();
}

bool TForm::event(QEvent* event) {
    // Whoever moved or resized the window (a call of Qt's, the window
    // manager): its place and size are not what they were.
    // (Qt tells a window of its place again and again; only a change counts.)
    const bool moved =
        event->type() == QEvent::Move &&
        static_cast<QMoveEvent*>(event)->pos() != static_cast<QMoveEvent*>(event)->oldPos();
    if (moved ||
        (event->type() == QEvent::Resize &&
         static_cast<QResizeEvent*>(event)->size() != static_cast<QResizeEvent*>(event)->oldSize()))
        TouchState();
    if (moved && OnMoved)
        OnMoved(static_cast<QMoveEvent*>(event)->oldPos());
    // Sent before the window is mapped: it is mapped with its shape. A window
    // manager or compositor that takes a window's shape when it maps it (and
    // misses a change right after) would otherwise show the see-through colour
    // all over until the window is mapped again.
    if (event->type() == QEvent::Show && transparentColor_ && !params_.KeptPicture) {
        const qreal ratio = PixelRatio();
        QImage content(DeviceEdge(width(), ratio), DeviceEdge(height(), ratio),
                       QImage::Format_RGB32);
        if (!content.isNull()) {
            DrawPicture(content, ratio);
            ShapeByColorKey(content, ratio, true);
        }
    }
    if (event->type() == QEvent::WindowActivate && OnActivate)
        Application->Dispatch(OnActivate);
    else if (event->type() == QEvent::WindowDeactivate && OnDeactivate)
        Application->Dispatch(OnDeactivate);
    if (params_.KeptPicture) {
        switch (event->type()) {
        case QEvent::Show:
            // Sent before the window is mapped: it appears with its picture.
            if (keptOnServer_)
                MakeKeptPicture();
            break;
        case QEvent::Resize:
        case QEvent::ScreenChangeInternal:
            if (KeptPictureStale())
                Invalidate();
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

QPaintEngine* TForm::paintEngine() const {
    return keptOnServer_ ? nullptr : QWidget::paintEngine();
}

void TForm::PaintWithColorKey() {
    // Paint into an image first, so the pixels of the key colour are known.
    const qreal ratio = devicePixelRatioF();
    QImage content(DeviceEdge(width(), ratio), DeviceEdge(height(), ratio), QImage::Format_RGB32);
    DrawPicture(content, ratio);
    ShapeByColorKey(content, ratio, false);
    content.setDevicePixelRatio(ratio);
    QPainter(this).drawImage(0, 0, content);
}

void TForm::ShapeByColorKey(const QImage& content, qreal ratio, bool now) {
    const QRgb key = ColorToQColor(transparentColorValue_).rgb();
    QRegion shape(QBitmap::fromImage(content.createMaskFromColor(key, Qt::MaskInColor)));
    // A shape set during a paint takes effect after it, from the event loop.
    const auto set = [this, now](std::function<void()> apply) {
        if (now)
            apply();
        else
            QTimer::singleShot(0, this, std::move(apply));
    };
    if (ratio != 1 && X11::Available()) {
        // Qt's shapes are in logical pixels: at a fractional ratio they would
        // miss the picture's device pixels.
        if (shape != deviceShape_) {
            deviceShape_ = shape;
            set([this, shape] { X11::SetShape(this, shape); });
        }
        return;
    }
    if (ratio != 1)
        shape = QTransform::fromScale(1 / ratio, 1 / ratio).map(shape);
    if (shape != mask())
        set([this, shape] { setMask(shape); });
}

void TForm::paintEvent(QPaintEvent*) {
    // The X server paints a picture it keeps by itself.
    if (keptOnServer_)
        return;
    if (params_.KeptPicture) {
        MakeKeptPicture();
        if (!picture_.isNull())
            QPainter(this).drawImage(0, 0, picture_);
        return;
    }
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
    if (!event->spontaneous()) {
        DropKeptPicture();
        emit Hidden();
    }
}

// A hidden note shows nothing, and it draws its picture anew from its text as
// it is shown again, before the map: the server's copy (4 bytes a device pixel,
// 109 KB for a note of 200 x 140) goes meanwhile. A covered note, or one on
// another workspace, keeps its copy: the server shows it from there also while
// the program is stopped. At the exit the server frees them all at once.
void TForm::DropKeptPicture() {
    if (!keptOnServer_ || serverPicture_ == 0 || (Application && Application->Terminated()))
        return;
    X11::DropPicture(this, serverPicture_);
    serverPicture_ = 0;
    pictureStale_ = true;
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
