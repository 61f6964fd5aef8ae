#pragma once
// The rule of this layer: program code outside src/platform uses the calls
// declared here (Show, Hide, SetBounds, SetCaption, ...), never the Qt widget
// calls underneath (show, hide, setGeometry, setFixedSize, ...). The layer's
// calls keep what the program relies on (stacking batches, OnShow, the fixed
// frame of a dialog); a Qt call would quietly skip it.
//
// A top-level window in the manner of the program's forms: a name, a place and
// size in screen pixels, a colour the client area is filled with before each
// paint, a font, whole-window translucency, and events that the form's design
// binds to handlers. Every handler runs through the application's dispatcher,
// so an error never leaves the event loop.
//
// Places and sizes are logical pixels. On a HiDPI screen (200 %, 150 %) a window
// has more device pixels (PixelRatio); OnPaint draws in logical pixels at the
// device's resolution, and forms that draw ahead of their paint do so at
// PixelRatio and DeviceSize.

#include "canvas.h"
#include "color.h"
#include "font.h"

#include <QList>
#include <QRect>
#include <QWidget>
#include <functional>
#include <optional>

enum TMouseButton { mbLeft, mbRight, mbMiddle };
enum TShiftFlag : unsigned {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = unsigned;

// How the window is made: the style that the creation parameters choose.
struct TCreateParams {
    bool Popup = true;        // a plain pop-up: no caption, frame or system menu
    bool DialogFrame = false; // a dialog frame with a close box only
    bool StaysOnTop = false;  // shown in the top-most band of windows
    bool OnTaskbar = false;   // only the main form, when the application puts it there
    bool FixedSize = false;   // the user cannot resize it: it keeps the size the program sets
    // The window's picture is made once per change of its look and kept by the
    // display, which repaints the window from it by itself: uncovering the
    // window wakes nothing, and a busy or stopped program's window still shows
    // whole. Where the display cannot keep it, the form paints as any other.
    bool KeptPicture = false;
};

// Which workspaces (virtual desktops) a window shows on.
enum class TWorkspaces {
    AsWindowManager, // where the window manager puts it (a window on the taskbar)
    InView,          // the workspace in view when it is shown
    Every,           // every workspace
    // The workspace it is on: the one in view when first shown, or where the
    // user sent it; shown again after a hide, it comes back to that one.
    Own,
};

enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// What closing a form (its close box) does; OnClose may change it.
enum TCloseAction { caNone, caHide };

class TForm : public QWidget {
    Q_OBJECT
public:
    // The name is the form's design name, and the window's role (WM_WINDOW_ROLE);
    // it is the window title until a caption or an accessible name is set.
    explicit TForm(const QString& name, TCreateParams params = {});
    ~TForm() override;

    const QString& Name() const { return name_; }

    // Events, bound by the form's design (its constructor).
    std::function<void()> OnCreate, OnDestroy, OnShow, OnPaint, OnClick, OnDblClick, OnMouseEnter;
    std::function<void(TMouseButton, TShiftState, int, int)> OnMouseDown, OnMouseUp;
    std::function<void(TShiftState, int, int)> OnMouseMove;
    // The close box of a form that is not modal; the action starts as caHide.
    std::function<void(TCloseAction&)> OnClose;
    // A key pressed on the form, or on a control of it that did not keep the
    // key: the virtual-key number (keys.h) and the shift state. Held down, a
    // key repeats.
    std::function<void(int key, TShiftState shift)> OnKeyDown;
    // The form became the window with the keyboard focus, or stopped being it
    // (another window of this program or of another took the keys).
    std::function<void()> OnActivate, OnDeactivate;
    // Whether the form is the window with the keyboard focus.
    bool Active() const { return isActiveWindow(); }

    // Told when what the form holds may have changed: its place or size (by
    // the program or the window manager), colour, font or translucency. Those
    // who keep a copy of it (a note's record for the saves) take it anew.
    std::function<void()> OnStateChange;
    // Told after OnStateChange when the window system says that the window
    // now stands elsewhere (a move of the program's own, of the window
    // manager, of the user through it), with where it stood before.
    std::function<void(QPoint from)> OnMoved;
    void TouchState() {
        if (OnStateChange)
            OnStateChange();
    }

    // Runs OnCreate / OnDestroy through the dispatcher; the application calls them.
    void DoCreate();
    void DoDestroy();

    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int value);
    void SetTop(int value);
    void SetWidth(int value);
    void SetHeight(int value);
    void SetClientWidth(int value) { SetWidth(value); }
    void SetClientHeight(int value) { SetHeight(value); }
    void SetBounds(int left, int top, int w, int h);

    TColor Color() const { return color_; }
    // A change repaints the window; the same colour again repaints nothing.
    void SetColor(TColor color);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);
    // What the window manager's frame adds on each side; zero until the window
    // has been framed (shown once).
    QMargins FrameMargins() const;
    // The window's title, also what window lists (a taskbar, a screen
    // reader's list of windows) show.
    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) {
        captionSet_ = true;
        setWindowTitle(caption);
    }

    bool AlphaBlend() const { return alphaBlend_; }
    int AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlend(bool on);
    void SetAlphaBlendValue(int value);

    // With a transparent colour on, every pixel of that colour in what the form
    // paints is see-through (the window's shape leaves it out).
    bool TransparentColor() const { return transparentColor_; }
    void SetTransparentColor(bool on);
    TColor TransparentColorValue() const { return transparentColorValue_; }
    void SetTransparentColorValue(TColor color);

    // A disabled form (behind a modal one) takes no input.
    bool Enabled() const { return isEnabled(); }
    // Also true for a form shown in a stacking batch that has not ended yet.
    bool Visible() const { return isVisible() || showPending_; }
    // Runs OnShow when the window was hidden, shows it and brings it to the front.
    // In a stacking batch (windowstack.h) the window appears when the batch ends.
    void Show();
    // The same for a window that appears by itself rather than at the user's
    // word (a note that another program made): a hidden one is shown at the
    // bottom of the stack, so that it comes between the user and no window in
    // use; one on view stays where it is in the stack. A form shown without
    // activation (a pop-up style) takes no focus and leaves open menus open.
    void ShowInBackground();
    void Hide();
    // A show put off by a stacking batch, and the batch's end carrying it out.
    bool ShowPending() const { return showPending_; }
    void ShowNow();
    TForm* Handle() { return this; }
    // Asks for the window's picture to be made again: at the next paint, or
    // for a kept picture when the event loop next turns (a hidden window's
    // when it is shown).
    void Invalidate();
    // The same done at once: the picture is made (or the window painted)
    // before this returns, so that work done a slice at a time includes it.
    void RepaintNow();

    // Device pixels to the logical pixel on the window's screen (1 on an
    // ordinary screen, 2 at 200 %, 1.5 at 150 %), and the window's size in
    // device pixels. A window moved to a screen of another ratio is painted
    // anew for it.
    qreal PixelRatio() const;
    QSize DeviceSize() const;
    // Whether the display keeps this window's picture (KeptPicture, where the
    // display can): what OnPaint drew from is then not needed again until the
    // look changes.
    bool PictureKept() const { return keptOnServer_; }

    // The canvas on the window: bound to the window while OnPaint runs; its
    // font is always the form's font, so it measures text at any time.
    TCanvas& Canvas() { return canvas_; }

    // Modal running (see modal.h).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    bool IsModal() const { return modal_; }

    // What a screen reader is told of the form (accessible.cpp): its name and
    // a description; whether the form acts as one button (pressing it clicks
    // the form), and for a button that switches something its state; and the
    // parts of a form that are buttons of their own, each with its bounds in
    // the form's pixels and what pressing it does. The window's caption is
    // the name until one is set; a form without a caption set is titled by
    // its accessible name.
    struct TAccessibleItem {
        QString Name;
        QString Description;
        QRect Bounds;
        std::function<void()> OnPress;
    };
    const QString& AccessibleName() const { return accessibleName_; }
    void SetAccessibleName(const QString& name);
    const QString& AccessibleDescription() const { return accessibleDescription_; }
    void SetAccessibleDescription(const QString& description);
    bool AccessibleButton() const { return accessibleButton_; }
    void SetAccessibleButton(bool on);
    // nullopt: the button switches nothing.
    std::optional<bool> AccessibleChecked() const { return accessibleChecked_; }
    void SetAccessibleChecked(std::optional<bool> checked);
    const QList<TAccessibleItem>& AccessibleItems() const { return accessibleItems_; }
    void SetAccessibleItems(const QList<TAccessibleItem>& items);
    TWorkspaces Workspaces() const { return workspaces_; }
    // Takes effect at once for a shown window: Every puts it on every
    // workspace, InView and Own on the one in view.
    void SetWorkspaces(TWorkspaces workspaces);
    // A window that is shown and not on every workspace moves to the one in view.
    void MoveToWorkspaceInView();

    const TCreateParams& CreateParams() const { return params_; }
    // Gives the form another window style. Only while it is hidden: the window
    // is made anew, which a shown window would not survive unseen.
    void SetCreateParams(const TCreateParams& params);

signals:
    void ModalResultChanged();
    void Hidden();

protected:
    bool event(QEvent* event) override;
    QPaintEngine* paintEngine() const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Resize(int w, int h);
    void PrepareWorkspace();
    friend int ShowModal(TForm* form);
    void ApplyOpacity();
    void PaintWithColorKey();
    // The shape that leaves out the pixels of the see-through colour in
    // `content` (the window's picture at `ratio`): set at once when `now`, else
    // after the paint that is under way.
    void ShapeByColorKey(const QImage& content, qreal ratio, bool now);
    void MouseDown(QMouseEvent* event);
    // The client area's colour and what OnPaint draws, into a picture of
    // device pixels at that ratio.
    void DrawPicture(QImage& picture, qreal ratio);
    // Makes the picture again if it is out of date and puts it where it is kept.
    void MakeKeptPicture();
    void DropKeptPicture();
    bool KeptPictureStale() const;
    // Show without the restack: OnShow, the window's hints, then the map (or,
    // in a batch, the map put off until it ends).
    void ShowWindow();
    void MapWindow();

    QString name_;
    TCreateParams params_;
    TColor color_ = clBtnFace;
    TFont font_;
    TCanvas canvas_;
    bool alphaBlend_ = false;
    int alphaBlendValue_ = 255;
    bool transparentColor_ = false;
    TColor transparentColorValue_ = clBlack;
    bool leftPressed_ = false;
    bool showPending_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    // A kept picture: on the X server (keptOnServer_), or here where the
    // display cannot keep it (then painted as any other).
    bool keptOnServer_ = false;
    bool pictureStale_ = true;
    bool pictureRequested_ = false;
    bool drawingPicture_ = false;
    unsigned serverPicture_ = 0;
    WId serverWindow_ = 0;
    qreal pictureRatio_ = 0;
    QSize pictureSize_;
    QImage picture_;
    // The window's shape in device pixels, where the window system sets it.
    QRegion deviceShape_;
    bool captionSet_ = false;
    QString accessibleName_;
    QString accessibleDescription_;
    bool accessibleButton_ = false;
    std::optional<bool> accessibleChecked_;
    QList<TAccessibleItem> accessibleItems_;
    TWorkspaces workspaces_ = TWorkspaces::AsWindowManager;
    std::optional<unsigned> ownWorkspace_;
};

TShiftState ShiftStateOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
