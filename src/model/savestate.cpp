#include "savestate.h"

#include "atomicfile.h"
#include "databackup.h"
#include "encodedtext.h"
#include "errors.h"
#include "fontmath.h"
#include "inifile.h"
#include "layoutsettings.h"
#include "notemenu.h"
#include "notemerge.h"
#include "notesize.h"
#include "strtoint.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

namespace {
const QString SettingsSection = QStringLiteral("Settings");
const QString IdKey = QStringLiteral("id");

// A note as a new note window is before a section is read into it.
TNoteRecord NewNote() {
    TNoteRecord note;
    note.Width = 178;
    note.Height = 33;
    note.Color = clBtnFace;
    note.Alpha = 255;
    note.FontSize = FontSizeFromHeight(-11);
    note.FontName = QStringLiteral("Tahoma");
    return note;
}

// The notes of `conflicts` as the user sees them here: by the first line of
// their version in `notes`.
QString NoteNames(const std::vector<TNoteRecord>& conflicts,
                  const std::vector<TNoteRecord>& notes) {
    QHash<QString, const TNoteRecord*> byId;
    for (const TNoteRecord& note : notes)
        byId.insert(note.Id, &note);
    QStringList names;
    for (const TNoteRecord& conflict : conflicts) {
        if (names.size() == 5) {
            names << QStringLiteral("and %1 more").arg(conflicts.size() - 5);
            break;
        }
        const TNoteRecord* shown = byId.value(conflict.Id, &conflict);
        const QString first = shown->Lines.value(0).trimmed();
        names << (first.isEmpty() ? QStringLiteral("(a note without text)")
                                  : QStringLiteral("\"%1\"").arg(first.left(40)));
    }
    return names.join(QStringLiteral(", "));
}

// Keeps `bytes` beside the data file under a name no file has yet:
// "<data file>.conflict-<date>-<time>", with "-2", "-3", ... after it when a
// copy of the same second exists. Returns its name.
QString KeepCopy(const QString& dataFileName, const QByteArray& bytes) {
    const QString stem = dataFileName + QStringLiteral(".conflict-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString name = stem;
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("-%1").arg(n);
    WriteNewFile(name, bytes);
    return name;
}
} // namespace

QString NewNoteId() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate64(), 16, 16,
                                    QLatin1Char('0'));
}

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
    if (note.ChangedAt > 0)
        ini.WriteString(section, QStringLiteral("changed"), ChangeTimeText(note.ChangedAt));
    if (!note.Id.isEmpty())
        ini.WriteString(section, IdKey, note.Id);
    for (const auto& [key, value] : note.Extra)
        ini.WriteString(section, key, value);
}

QByteArray DataFileContent(const std::vector<TNoteRecord>& notes) {
    TIniFile ini(QString(), TIniFile::Mode::Fresh);
    for (size_t n = 0; n < notes.size(); ++n)
        WriteNoteRecord(ini, QString::number(n), notes[n]);
    return ini.Content();
}

TNoteRecord ReadNoteRecord(const TIniFile& ini, const QString& section) {
    // Every value as ReadInteger reads it: not an integer is -1, which counts
    // as absent.
    int x = -1, y = -1, w = -1, h = -1, color = -1, alpha = -1, fontSize = -1;
    bool antiAlias = false;
    QString fontName, text, id;
    // Notes of a file written before the times were kept count as the oldest.
    qint64 changedAt = 0;
    TNoteExtraKeys extra;
    auto integer = [](QStringView value) { return TryStrToInt(value).value_or(-1); };
    // One pass over the section's lines, its keys matched without regard to case.
    ini.ReadSectionValues(section, [&](QStringView key, QStringView value) {
        auto is = [key](QLatin1String name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(QLatin1String("x")))
            x = integer(value);
        else if (is(QLatin1String("y")))
            y = integer(value);
        else if (is(QLatin1String("w")))
            w = integer(value);
        else if (is(QLatin1String("h")))
            h = integer(value);
        else if (is(QLatin1String("color")))
            color = integer(value);
        else if (is(QLatin1String("alpha")))
            alpha = integer(value);
        else if (is(QLatin1String("fontsize")))
            fontSize = integer(value);
        else if (is(QLatin1String("fontname")))
            fontName = value.toString();
        else if (is(QLatin1String("text")))
            text = value.toString();
        else if (is(QLatin1String("aa")))
            antiAlias = TryStrToInt(value).value_or(0) != 0;
        else if (is(QLatin1String("id")))
            id = value.trimmed().toString();
        else if (is(QLatin1String("changed")))
            changedAt = ChangeTimeFromText(value.toString());
        else
            extra.append({key.toString(), value.toString()});
    });

    // A negative stored value counts as absent. A note stored smaller than a
    // note can be (by an earlier version) comes back at the smallest size.
    TNoteRecord note = NewNote();
    note.Id = id;
    if (x >= 0)
        note.Left = x;
    if (y >= 0)
        note.Top = y;
    if (w >= 0)
        note.Width = LoadedNoteSide(w);
    if (h >= 0)
        note.Height = LoadedNoteSide(h);
    if (color >= 0)
        note.Color = color;
    if (alpha >= 0)
        note.Alpha = alpha % 256;
    if (fontSize >= 0)
        note.FontSize = FontSizeFromHeight(FontHeightFromSize(fontSize));
    if (!fontName.isEmpty())
        note.FontName = fontName;
    note.Lines = DecodeLines(text);
    note.AntiAlias = antiAlias;
    note.ChangedAt = changedAt;
    note.Extra = std::move(extra);
    return note;
}

TStoredNotes ReadNoteRecords(const QByteArray& bytes) {
    const TIniFile ini(QString(), bytes);
    TStoredNotes stored;
    QSet<QString> loaded;
    QSet<QString> ids;
    for (int n = 0; ini.SectionExists(QString::number(n)); ++n) {
        const QString section = QString::number(n);
        loaded.insert(section);
        TNoteRecord note = ReadNoteRecord(ini, section);
        if (!note.Id.isEmpty() && ids.contains(note.Id))
            note.Id.clear();
        ids.insert(note.Id);
        stored.Notes.push_back(std::move(note));
    }
    for (const QString& section : ini.ReadSections())
        if (ini.SectionExists(section) && !loaded.contains(section.toLower()))
            stored.NotLoaded << section;
    return stored;
}

QString DataFileDamage(const QByteArray& bytes) {
    // Text files hold no control characters but tab, line ends, and the
    // end-of-file mark that old editors put at the end.
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != 0x1a)
            return QStringLiteral("holds bytes that are not text");
    }
    if (bytes.trimmed().isEmpty())
        return {};
    const TIniFile ini(QString(), bytes);
    for (const QString& section : ini.ReadSections())
        if (ini.SectionExists(section))
            return {};
    return QStringLiteral("holds no section that can be read");
}

TSettingsRecord ReadSettingsRecord(const TIniFile& ini) {
    TSettingsRecord settings;
    settings.HusenSpace = ClampToRange(
        ini.ReadInteger(SettingsSection, QStringLiteral("HusenSpace"), 5), HusenSpaceRange);
    settings.BorderWidth = ClampToRange(
        ini.ReadInteger(SettingsSection, QStringLiteral("BorderWidth"), 5), BorderWidthRange);
    settings.EnableGrid = ini.ReadBool(SettingsSection, QStringLiteral("EnableGrid"), true);
    settings.GridSize = ClampToRange(
        ini.ReadInteger(SettingsSection, QStringLiteral("GridSize"), 10), GridSizeRange);
    settings.AllWorkspaces = ini.ReadBool(SettingsSection, QStringLiteral("AllWorkspaces"), true);
    settings.Lock = ini.ReadBool(SettingsSection, QStringLiteral("Lock"), false);
    return settings;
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

void TSaveStateWriter::SetBase(const TDataFileBase& data, const TSettingsRecord& settings,
                               const QHash<QString, FileStamp>& stamps) {
    data_ = DataBase{data.FileState == TDataFileBase::State::Read, data.Bytes, data.Notes};
    settings_ = settings;
    std::lock_guard lock(stampsMutex_);
    stamps_ = stamps;
}

void TSaveStateWriter::TakeInCopy(const QString& name, const QByteArray& bytes) {
    std::lock_guard lock(copiesMutex_);
    copies_.push_back(Copy{name, bytes});
}

FileStamp TSaveStateWriter::KnownStamp(const QString& fileName) const {
    std::lock_guard lock(stampsMutex_);
    return stamps_.value(fileName);
}

void TSaveStateWriter::Know(const QString& fileName, const FileStamp& stamp) {
    std::lock_guard lock(stampsMutex_);
    stamps_.insert(fileName, stamp);
}

QStringList TSaveStateWriter::Write(const TSaveState& state) {
    std::vector<TNoteRecord> mine = state.Notes;
    TSettingsRecord mySettings = state.Settings;
    std::vector<TNoteRecord> conflicts;
    // A state taken before the latest merged state reached the windows lacks
    // what that merge brought in: it comes in now, as a change made elsewhere.
    const bool stale = latest_ && state.Merged != latest_->Version;
    if (stale) {
        NoteMerge caught = MergeNotes(latest_->FromNotes, state.Notes, latest_->Notes);
        mine = std::move(caught.Notes);
        conflicts = std::move(caught.Conflicts);
        mySettings = MergeSettings(latest_->FromSettings, state.Settings, latest_->Settings);
    }

    auto merged = std::make_shared<TMergedState>();
    QStringList failures;
    merged->Notes = mine;
    try {
        WriteData(state, std::move(mine), std::move(conflicts), *merged);
    } catch (const Exception& error) {
        failures << error.Message();
    }
    merged->Settings = mySettings;
    try {
        WriteSettings(state, mySettings, *merged);
    } catch (const Exception& error) {
        failures << error.Message();
    }

    // A state brought up to date is answered even when nothing changed, so
    // that the states after it need not be.
    if (stale || merged->Notes != state.Notes || merged->Settings != state.Settings ||
        !merged->Notice.isEmpty()) {
        merged->Version = latest_ ? latest_->Version + 1 : 1;
        merged->FromNotes = state.Notes;
        merged->FromSettings = state.Settings;
        merged->FromChanges = state.Changes;
        QHash<QString, int> from;
        from.reserve(qsizetype(state.Notes.size()));
        for (int i = 0; i < int(state.Notes.size()); ++i)
            from.insert(state.Notes[size_t(i)].Id, i);
        merged->FromIndex.reserve(merged->Notes.size());
        for (int i = 0; i < int(merged->Notes.size()); ++i) {
            const int f = from.value(merged->Notes[size_t(i)].Id, -1);
            merged->FromIndex.push_back(f);
            if (f < 0 || state.Notes[size_t(f)] != merged->Notes[size_t(i)])
                merged->Changed.push_back(i);
        }
        latest_ = merged;
        if (OnMerged)
            OnMerged(merged);
    }
    return failures;
}

// `merged.Notes` holds the notes that the file holds, or is to hold, as soon
// as they are known, also when storing them fails.
void TSaveStateWriter::WriteData(const TSaveState& state, std::vector<TNoteRecord> mine,
                                 std::vector<TNoteRecord> conflicts, TMergedState& merged) {
    const QString& fileName = state.DataFileName;
    const FileRead disk = ReadWholeFile(fileName);
    const bool read = disk.outcome == FileRead::Outcome::Read;
    if (disk.outcome == FileRead::Outcome::Unreadable) {
        QString message = QStringLiteral("The notes cannot be saved in \"%1\": it cannot be read "
                                         "(%2), and a file that cannot be read is never replaced")
                              .arg(fileName, disk.reason);
        // At the end of the run the notes go into a copy of their own.
        if (state.Why == TSaveState::Purpose::Exit && !mine.empty() &&
            (!data_.known || mine != data_.notes)) {
            try {
                message += QStringLiteral(". The notes are kept in \"%1\" instead")
                               .arg(KeepCopy(fileName, DataFileContent(mine)));
            } catch (const Exception& error) {
                message += QStringLiteral(". %1").arg(error.Message());
            }
        }
        // Looked at again once it changes (its permissions, say).
        Know(fileName, StampOf(fileName));
        throw EFCreateError(message);
    }
    // A store that failed after its rename left its content there.
    if (attempted_ && read && disk.bytes == attempted_->bytes)
        data_ = *attempted_;
    attempted_.reset();

    const bool changedThere = read && (!data_.known || disk.bytes != data_.bytes);
    // A look at another program's change writes only what must be written; a
    // save (and the exit) writes whatever differs from the file, byte for byte.
    const bool look = state.Why == TSaveState::Purpose::Check;
    QByteArray bytes;
    QStringList notLoaded;
    if (changedThere) {
        TStoredNotes theirs = ReadNoteRecords(disk.bytes);
        NoteMerge merge =
            MergeNotes(data_.known ? data_.notes : std::vector<TNoteRecord>{}, mine, theirs.Notes);
        for (TNoteRecord& note : merge.Notes)
            if (note.Id.isEmpty())
                note.Id = NewNoteId();
        conflicts.insert(conflicts.end(), merge.Conflicts.begin(), merge.Conflicts.end());
        merged.Notes = std::move(merge.Notes);
        bytes = DataFileContent(merged.Notes);
        notLoaded = theirs.NotLoaded;
        const bool write =
            !conflicts.empty() || dataRetry_ || (look ? !merge.SameAsTheirs : bytes != disk.bytes);
        if (!write) {
            // The file says what the notes say: it is the base as it is, with
            // the ids its notes go by here.
            data_ = DataBase{true, disk.bytes, merged.Notes};
            Know(fileName, disk.stamp);
            return;
        }
    } else {
        merged.Notes = std::move(mine);
        bytes = DataFileContent(merged.Notes);
        // A file that went missing is written again by the next save, not by
        // a look at what another program did.
        const bool changedHere =
            merged.Notes != (data_.known ? data_.notes : std::vector<TNoteRecord>{});
        const bool write =
            !conflicts.empty() || dataRetry_ || (look ? changedHere : !read || bytes != disk.bytes);
        if (!write) {
            Know(fileName, disk.stamp);
            return;
        }
    }

    // What would otherwise be lost is kept first: the other version of notes
    // changed on both sides, and sections that do not load.
    if (!conflicts.empty() || !notLoaded.isEmpty()) {
        const QByteArray other = changedThere ? disk.bytes : DataFileContent(conflicts);
        const QString keptAs = KeepCopy(fileName, other);
        if (!conflicts.empty())
            merged.Notice =
                QStringLiteral(
                    "%1 changed both here and in \"%2\" by another program or on another "
                    "computer: %3. The notes keep the version of this computer; the other "
                    "version is kept in \"%4\".")
                    .arg(conflicts.size() == 1 ? QStringLiteral("A note was")
                                               : QStringLiteral("Some notes were"),
                         fileName, NoteNames(conflicts, merged.Notes), keptAs);
        else
            merged.Notice = QStringLiteral("\"%1\" was changed by another program and holds "
                                           "sections that do not load (%2): the notes end at "
                                           "the first gap in their numbering. The file as it "
                                           "was is kept in \"%3\".")
                                .arg(fileName,
                                     QLatin1Char('[') + notLoaded.join(QStringLiteral("], [")) +
                                         QLatin1Char(']'),
                                     keptAs);
    }
    if (state.Backup)
        state.Backup->WriteIfDue();
    attempted_ = DataBase{true, bytes, merged.Notes};
    dataRetry_ = true;
    FileStamp stamp;
    WriteFileAtomically(fileName, bytes, &stamp);
    attempted_.reset();
    dataRetry_ = false;
    data_ = DataBase{true, bytes, merged.Notes};
    Know(fileName, stamp);
}

void TSaveStateWriter::WriteSettings(const TSaveState& state, const TSettingsRecord& mine,
                                     TMergedState& merged) {
    const QString& fileName = state.SettingsFileName;
    const FileRead disk = ReadWholeFile(fileName);
    const bool read = disk.outcome == FileRead::Outcome::Read;
    if (disk.outcome == FileRead::Outcome::Unreadable)
        throw EFCreateError(QStringLiteral("The settings cannot be saved in \"%1\": it cannot be "
                                           "read (%2), and a file that cannot be read is never "
                                           "replaced")
                                .arg(fileName, disk.reason));
    TIniFile ini(fileName, read ? disk.bytes : QByteArray());
    // A settings file that vanished changed nothing there: it is written
    // again with the settings here, not read as the defaults.
    merged.Settings = MergeSettings(settings_, mine, read ? ReadSettingsRecord(ini) : settings_);
    WriteLayoutSettings(ini, merged.Settings);
    WriteWorkspaceSetting(ini, merged.Settings.AllWorkspaces);
    WriteLockSetting(ini, merged.Settings.Lock);
    bool write = ini.Modified() || settingsRetry_;
    if (!read && state.Why == TSaveState::Purpose::Check && mine == settings_)
        write = false;
    if (!write) {
        settings_ = merged.Settings;
        if (read)
            Know(fileName, disk.stamp);
        return;
    }
    settingsRetry_ = true;
    FileStamp stamp;
    WriteFileAtomically(fileName, ini.Content(), &stamp);
    settingsRetry_ = false;
    settings_ = merged.Settings;
    Know(fileName, stamp);
}
