/*
 * Turns a snapshot of notes and settings into the two files without touching a window. The notes
 * become bytes in memory first, and the data file is replaced only when those bytes differ from
 * the last ones this writer stored under that name. The settings are then written even if the
 * notes failed with an Exception, and such failures come back as messages, so an empty list means
 * success.
 */
#include "savestate.h"

#include "atomicfile.h"
#include "databackup.h"
#include "encodedtext.h"
#include "errors.h"
#include "inifile.h"
#include "notemenu.h"

namespace {
const QString SettingsSection = QStringLiteral("Settings");
} // namespace

void WriteNoteRecord(TIniFile& ini, const QString& section, const TNoteRecord& note) {
    ini.WriteInteger(section, QStringLiteral("x"), note.Left);
    ini.WriteInteger(section, QStringLiteral("y"), note.Top);
    ini.WriteInteger(section, QStringLiteral("w"), note.Width);
    ini.WriteInteger(section, QStringLiteral("h"), note.Height);
    ini.WriteInteger(section, QStringLiteral("color"), note.Color);
    ini.WriteInteger(section, QStringLiteral("alpha"), note.Alpha);
    ini.WriteInteger(section, QStringLiteral("fontsize"), note.FontSize);
    ini.WriteString(section, QStringLiteral("fontname"), note.FontName);
    ini.WriteString(section, QStringLiteral("text"), EncodeLines(note.Lines));
    ini.WriteBool(section, QStringLiteral("aa"), note.AntiAlias);
    // A note with no known change time gets no key at all, rather than a zero date.
    if (note.ChangedAt > 0)
        ini.WriteString(section, QStringLiteral("changed"), ChangeTimeText(note.ChangedAt));
}

QByteArray DataFileContent(const std::vector<TNoteRecord>& notes) {
    TIniFile ini(QString(), TIniFile::Mode::Fresh);
    // Sections are numbered 0, 1, 2 by position, without gaps, because loading stops at the first
    // missing number.
    for (size_t n = 0; n < notes.size(); ++n)
        WriteNoteRecord(ini, QString::number(n), notes[n]);
    return ini.Content();
}

void WriteLayoutSettings(TIniFile& ini, const TSettingsRecord& settings) {
    ini.WriteInteger(SettingsSection, QStringLiteral("HusenSpace"), settings.HusenSpace);
    ini.WriteInteger(SettingsSection, QStringLiteral("BorderWidth"), settings.BorderWidth);
    ini.WriteBool(SettingsSection, QStringLiteral("EnableGrid"), settings.EnableGrid);
    ini.WriteInteger(SettingsSection, QStringLiteral("GridSize"), settings.GridSize);
}

void WriteWorkspaceSetting(TIniFile& ini, bool allWorkspaces) {
    ini.WriteBool(SettingsSection, QStringLiteral("AllWorkspaces"), allWorkspaces);
}

void WriteLockSetting(TIniFile& ini, bool locked) {
    ini.WriteBool(SettingsSection, QStringLiteral("Lock"), locked);
}

QStringList TSaveStateWriter::Write(const TSaveState& state) {
    QStringList failures;
    try {
        const QByteArray bytes = DataFileContent(state.Notes);
        const auto last = lastStored_.constFind(state.DataFileName);
        if (last == lastStored_.cend() || *last != bytes) {
            // The backup must be stored first: if it throws, the data file is left as it was and
            // the catch reports it.
            if (state.Backup)
                state.Backup->WriteIfDue();
            WriteFileAtomically(state.DataFileName, bytes);
            // Remembered only after the write succeeded, so a failed one is tried again even with
            // unchanged bytes.
            lastStored_.insert(state.DataFileName, bytes);
        }
    } catch (const Exception& error) {
        failures << error.Message();
    }
    try {
        TIniFile ini(state.SettingsFileName);
        WriteLayoutSettings(ini, state.Settings);
        WriteWorkspaceSetting(ini, state.Settings.AllWorkspaces);
        WriteLockSetting(ini, state.Settings.Lock);
        ini.UpdateFile();
    } catch (const Exception& error) {
        failures << error.Message();
    }
    return failures;
}
