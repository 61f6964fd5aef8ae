// The lock button under the delete strip: a picture whose magenta pixels are
// see-through; a click switches the lock. While the notes are locked a hover
// shows this button alone.

#include "memoouter.h"

#include "application.h"
#include "bitmap.h"
#include "datafolder.h"
#include "errorbox.h"
#include "errors.h"
#include "filestamp.h"
#include "formmain.h"
#include "husen.h"
#include "safeopen.h"
#include "sysutils.h"

#include <QDir>
#include <cstdio>

namespace {
constexpr TColor LockKeyColor = 0xFF00FF; // magenta

// A user's own picture in the current folder wins; then one in the data
// folder (beside a portable copy); then the installed one; then the one built
// into the program.
void LoadLockPicture(TBitmap& picture) {
    const QString name = QStringLiteral("lock.bmp");
    const QString places[] = {
        QDir::current().filePath(name),
        Application->DataFolder() + name,
        InstalledShareFolder(Application->ExeName()) + QLatin1Char('/') + name,
    };
    for (const QString& place : places) {
        // Read as the notes are: a named pipe or another user's link in the
        // data folder never blocks the start, and is passed over.
        const FileRead read = ReadWholeFile(place);
        if (read.outcome == FileRead::Outcome::Read)
            return picture.LoadFromFile(place, read.bytes);
        if (read.outcome == FileRead::Outcome::NotAFile &&
            LookAtName(place).kind != NameEntry::Kind::Folder)
            std::fprintf(stderr, "wrenpad: \"%s\" %s; the next picture is used\n",
                         qUtf8Printable(place), qUtf8Printable(read.reason));
    }
    picture.LoadFromFile(QStringLiteral(":/lock.bmp"));
}
} // namespace

static void LinkBuiltInPicture() {
    // The picture lives in a static library; this keeps its resource linked in.
    Q_INIT_RESOURCE(outer);
}

TFormOuterLock::TFormOuterLock() : TFormOuterLeft(QStringLiteral("FormOuterLock")) {
    LinkBuiltInPicture();
    SetAccessibleButton(true);
    SetAccessibleName(QStringLiteral("Lock"));
    SetAccessibleDescription(QStringLiteral(
        "Keeps the tools away from the notes; while on, only this button shows, to unlock"));
    OnCreate = [this] { FormCreate(); };
    OnPaint = [this] { FormPaint(); };
    OnClick = [this] { FormClick(); };
}

void TFormOuterLock::FormCreate() {
    TFormOuterLeft::FormCreate();
    SetColor(clWhite);
    SetWidth(24);
    SetHeight(24);
    ShowLockState(FormMain && FormMain->IsLocked());
}

void TFormOuterLock::ShowLockState(bool locked) {
    SetAccessibleChecked(locked);
}

void TFormOuterLock::FormPaint() {
    // The picture is read at every paint, so a changed file shows at once.
    TBitmap picture;
    try {
        LoadLockPicture(picture);
    } catch (const Exception& error) {
        // One report at a time: repaints while it is up (or about to be) add none.
        if (!reportPending_ && !ErrorBox::Showing()) {
            reportPending_ = true;
            QString message = error.Message();
            Application->Post(this, [this, message] {
                ErrorBox::Show(message);
                reportPending_ = false;
            });
        }
        return;
    }
    Canvas().Draw(0, 0, picture);
}

void TFormOuterLock::FormClick() {
    FormMain->SetLocked(!FormMain->IsLocked());
    HusenList->Changed();
    FormMain->HideOuters();
}

void TFormOuterLock::PlaceAround(int aLeft, int aTop, int, int aHeight) {
    SetLeft(aLeft - Width());
    SetTop(aTop + aHeight + Gap);
    SetHeight(24);
    SetTransparentColor(true);
    SetTransparentColorValue(LockKeyColor);
}
