#pragma once
// What the data file keeps of one note, and what the settings file keeps, as
// plain values: what a save writes, what a read of the file gives, and what
// the merge of two versions of a file works on.

#include "color.h"
#include "revision.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The keys of a note section that the program does not use itself (written by
// a later version, say), in their order, with their values as read. They
// belong to the note: they are written back with it and take part in the merge.
using TNoteExtraKeys = QList<QPair<QString, QString>>;

struct TNoteRecord {
    // The note's identity in every copy of the data file (key "id"): made once
    // for a note, at random, and kept with it. Empty for a note read from a
    // file that has no "id" for it (an older file, or one rewritten by a
    // program that drops the key).
    QString Id;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = 0;
    int Alpha = 255;
    int FontSize = 0;
    QString FontName;
    // Bold, italic, underline, strike-out (fontstyle.h; key "fontstyle").
    unsigned FontStyle = 0;
    QStringList Lines;
    bool AntiAlias = false;
    // When the note last changed, in milliseconds since the epoch (key
    // "changed"); 0 when not known, and then not written. Not part of what
    // the note says: the merge takes the later of two times.
    qint64 ChangedAt = 0;
    TNoteExtraKeys Extra;
    // Which version of the note this is (key "rev", revision.h). Kept by the
    // saves alone: the notes on screen carry none, and a record taken of them
    // has it empty.
    TRevision Rev;

    bool operator==(const TNoteRecord&) const = default;
};

// What the settings file keeps: the note list's four layout settings, its
// workspace switch, the lock, and whether the notes stay above other windows.
struct TSettingsRecord {
    int HusenSpace = 5;
    int BorderWidth = 5;
    bool EnableGrid = true;
    int GridSize = 10;
    bool Lock = false;
    bool AllWorkspaces = true;
    bool AlwaysOnTop = false;

    bool operator==(const TSettingsRecord&) const = default;
};
