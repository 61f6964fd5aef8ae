// The colour strip above the note: one square swatch a colour of the palette
// file, which is created with the default colours when it is missing. A click
// on a swatch recolours the current note and hides nothing.

#include "memoouter.h"

#include "application.h"
#include "atomicfile.h"
#include "autosave.h"
#include "colorname.h"
#include "errorbox.h"
#include "errors.h"
#include "formmain.h"
#include "husen.h"
#include "mouse.h"
#include "palette.h"
#include "safeopen.h"
#include "sysutils.h"

#include <memory>
#include <optional>

static_assert(kMaxWindowExtent == QWIDGETSIZE_MAX, "the strip's width limit is Qt's");

namespace {
// On the saving thread, only where nothing stands yet: the file is written as
// a new one, never through a link or over a file another program just made.
// A name taken between the look and the write is another copy of the program
// on the same folder (two logins, two computers starting at once) making the
// same file: what stands there is read as any palette file is (nullopt), and
// is named in the error only when it is none. Otherwise the stamp of the file
// written.
std::optional<FileStamp> CreatePaletteFile(const QString& fileName) {
    FileStamp written;
    try {
        WriteNewFile(fileName, DefaultPaletteFileBytes(), &written);
    } catch (const Exception& error) {
        if (LookAtName(fileName).kind != NameEntry::Kind::Missing)
            return std::nullopt;
        throw EFCreateError(error.Message());
    }
    return written;
}

// Read as the notes are (ReadWholeFile): a named pipe, a folder or another
// user's link in the file's place is named in the error, and the program
// never waits on it.
QByteArray ReadPaletteFile(const QString& fileName) {
    const FileRead read = ReadWholeFile(fileName);
    switch (read.outcome) {
    case FileRead::Outcome::Read:
        return read.bytes;
    case FileRead::Outcome::NotAFile:
        throw EFOpenError(
            QStringLiteral("Cannot open file \"%1\": it %2").arg(fileName, read.reason));
    case FileRead::Outcome::Missing:
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\": %2").arg(fileName, read.reason));
    case FileRead::Outcome::Unreadable:
        break;
    }
    throw EFOpenError(QStringLiteral("Cannot read file \"%1\": %2").arg(fileName, read.reason));
}
} // namespace

TFormOuterTop::TFormOuterTop() : TFormOuterLeft(QStringLiteral("FormOuterTop")) {
    SetAccessibleName(QStringLiteral("Colours"));
    SetAccessibleDescription(QStringLiteral("Gives the note the colour chosen"));
    OnCreate = [this] { FormCreate(); };
    OnPaint = [this] { FormPaint(); };
    OnClick = [this] { FormClick(); };
}

void TFormOuterTop::FormCreate() {
    TFormOuterLeft::FormCreate();
    const QString fileName = FormMain->PaletteFileName();
    try {
        if (LookAtName(fileName).kind == NameEntry::Kind::Missing)
            CreatePalette(fileName);
        else
            ReadPalette();
    } catch (const Exception& error) {
        // Told once the program runs: a box now would run the message loop
        // while the forms created after this one do not exist yet.
        Application->Post(this, [message = error.Message()] { ErrorBox::Show(message); });
    }
}

// At a first start. The default colours are shown at once; their file is
// written on the saving thread, in turn with the notes' saves, for the
// interface never waits for the disk. A failure is told naming the file.
void TFormOuterTop::CreatePalette(const QString& fileName) {
    ShowPalette(DefaultPaletteFileBytes(), fileName);
    auto written = std::make_shared<std::optional<FileStamp>>();
    FormMain->AutoSave->Write(
        [fileName, written] {
            try {
                *written = CreatePaletteFile(fileName);
            } catch (const Exception& error) {
                return QStringList{error.Message()};
            }
            return QStringList();
        },
        [written](const QStringList& failures) {
            // The strip goes before the saving thread at the end.
            if (!FormOuterTop)
                return;
            if (!failures.isEmpty()) {
                ErrorBox::Show(failures.join(QLatin1Char('\n')));
                return;
            }
            // What the file holds is what the strip shows: only its stamp is
            // new. Another copy's file is read as any palette file is.
            if (*written) {
                FormOuterTop->PaletteStamp = **written;
                return;
            }
            try {
                FormOuterTop->ReadPalette();
            } catch (const Exception& error) {
                ErrorBox::Show(error.Message());
            }
        });
}

// Also when another program has changed the file: the strip then shows the
// new colours the next time it appears (at once when it stands).
void TFormOuterTop::ReadPalette() {
    const QString fileName = FormMain->PaletteFileName();
    PaletteStamp = StampOf(fileName);
    ShowPalette(ReadPaletteFile(fileName), fileName);
}

void TFormOuterTop::ShowPalette(const QByteArray& bytes, const QString& fileName) {
    QStringList lines = SplitPaletteLines(bytes);
    PaletteParse parsed = ParsePaletteLines(lines);
    Colors = parsed.colors;
    if (!parsed.complete)
        throw EConvertError(QStringLiteral("%1 (in \"%2\")").arg(parsed.error, fileName));
    // The width is checked before the height changes: a palette too long for
    // one row leaves the strip as a broken palette does, at its first size.
    const int width = PaletteStripWidth(Colors.size(), 24, fileName);
    SetHeight(24);
    SetWidth(width);
    Invalidate();
    DescribeSwatches();
}

// Each swatch is a button of its own for a screen reader, named by its colour.
void TFormOuterTop::DescribeSwatches() {
    QList<TAccessibleItem> swatches;
    const int h = Height();
    for (int i = 0; i < Colors.size() && i * h < Width(); ++i) {
        const TColor color = Colors[i];
        const QString hex = ColorHexText(color);
        TAccessibleItem swatch;
        swatch.Name = ColorName(color);
        swatch.Description = hex.isEmpty()
                                 ? QStringLiteral("Gives the note this colour")
                                 : QStringLiteral("Gives the note this colour (%1)").arg(hex);
        swatch.Bounds = QRect(i * h, 0, h, h);
        swatch.OnPress = [color] { HusenList->SetCurrentColor(color); };
        swatches.append(swatch);
    }
    SetAccessibleItems(swatches);
}

void TFormOuterTop::FormPaint() {
    int h = Height();
    TCanvas& canvas = Canvas();
    canvas.Brush.Style = bsSolid;
    int x = 0;
    for (TColor color : Colors) {
        // Swatches past the right edge would not show; stopping there also
        // keeps x in range for a palette longer than the strip.
        if (x >= Width())
            break;
        canvas.Brush.Color = color;
        canvas.FillRect(x, 0, x + h, h);
        x += h;
    }
}

void TFormOuterTop::FormClick() {
    QPoint cursor;
    GetCursorPos(&cursor);
    QPoint client = ScreenToClient(this, cursor);
    int index = PaletteIndexAt(client.x(), Height());
    if (index >= 0 && index < Colors.size())
        HusenList->SetCurrentColor(Colors[index]);
}

void TFormOuterTop::PlaceAround(int aLeft, int aTop, int, int) {
    SetLeft(aLeft);
    SetTop(aTop - Height() - Gap);
}
