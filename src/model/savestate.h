#pragma once
// What one save keeps, as plain values: the notes for the data file, the
// layout settings and the lock for the settings file. The interface thread
// takes them (cheap copies of each note's values), and any thread can then
// store them, in the same format and order as the save at exit.

#include "color.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataBackup;
class TIniFile;

// What the data file keeps of one note.
struct TNoteRecord {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    TColor Color = 0;
    int Alpha = 255;
    int FontSize = 0;
    QString FontName;
    QStringList Lines;
    bool AntiAlias = false;
    // When the note last changed, in milliseconds since the epoch; 0 when not
    // known, and then not written.
    qint64 ChangedAt = 0;
};

// Writes the note's keys into one section of the data file, in their order.
void WriteNoteRecord(TIniFile& ini, const QString& section, const TNoteRecord& note);
// The whole data file for these notes, numbered from 0.
QByteArray DataFileContent(const std::vector<TNoteRecord>& notes);

// What the settings file keeps: the note list's four layout settings, its
// workspace switch, and the lock.
struct TSettingsRecord {
    int HusenSpace = 5;
    int BorderWidth = 5;
    bool EnableGrid = true;
    int GridSize = 10;
    bool AllWorkspaces = true;
    bool Lock = false;
};

// The four layout keys of section "Settings", in their order.
void WriteLayoutSettings(TIniFile& ini, const TSettingsRecord& settings);
// The key AllWorkspaces of section "Settings": notes on every workspace.
void WriteWorkspaceSetting(TIniFile& ini, bool allWorkspaces);
// The key Lock of section "Settings".
void WriteLockSetting(TIniFile& ini, bool locked);

struct TSaveState {
    QString DataFileName;
    std::vector<TNoteRecord> Notes;
    // The data file as it was read at start, when it must be kept before the
    // first save replaces it; null otherwise.
    std::shared_ptr<TDataBackup> Backup;
    QString SettingsFileName;
    TSettingsRecord Settings;
};

// Stores save states one after the other, always from the same thread. The
// data file is rebuilt whole and skipped when its bytes are those this writer
// last stored; the settings file is read, merged (keys and sections the
// program does not use stay) and stored only when a value changed. Each file
// is stored even when the other one fails.
class TSaveStateWriter {
public:
    // Returns the messages of the files that could not be stored, each naming
    // the file and the reason.
    QStringList Write(const TSaveState& state);

private:
    QHash<QString, QByteArray> lastStored_;
};
