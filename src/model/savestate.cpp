#include "savestate.h"

#include "atomicfile.h"
#include "databackup.h"
#include "encodedtext.h"
#include "errors.h"
#include "errortext.h"
#include "fontmath.h"
#include "fontstyle.h"
#include "inifile.h"
#include "inivalue.h"
#include "layoutsettings.h"
#include "notemenu.h"
#include "notemerge.h"
#include "notesize.h"
#include "strtoint.h"
#include "trash.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QStringEncoder>
#include <string_view>
#include <type_traits>
#include <utility>

namespace {
const QString SettingsSection = QStringLiteral("Settings");
const QString IdKey = QStringLiteral("id");
const QString RevKey = QStringLiteral("rev");
const QString FontStyleKey = QStringLiteral("fontstyle");
const QString SyncSection = QStringLiteral("Sync");
const QString SeenKey = QStringLiteral("Seen");
// How many times a store merges a file that another program put in its way
// before it leaves the rest to the next store.
constexpr int StoreRounds = 4;
// Versions of one note kept for finding common ancestors.
constexpr size_t VersionsKept = 12;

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

// Keeps `bytes` beside the data file under a name nothing has yet
// (CopyName); returns that name.
QString KeepCopy(const QString& dataFileName, const QByteArray& bytes, const QString& kind) {
    const QString name = CopyName(dataFileName, kind, QDateTime::currentDateTime());
    WriteNewFile(name, bytes);
    return name;
}
} // namespace

QString NewNoteId() {
    // Written out digit by digit: a file of 100,000 notes without ids needs
    // as many, before its first note is shown.
    quint64 value = QRandomGenerator::global()->generate64();
    QString id(16, Qt::Uninitialized);
    for (qsizetype n = id.size() - 1; n >= 0; --n, value >>= 4)
        id[n] = QLatin1Char("0123456789abcdef"[value & 15]);
    return id;
}

namespace {
// The keys and values of a note's section, in the order WriteNoteRecord
// writes them: each value a QString, the text a QStringList of its lines.
template <typename Visit> void ForEachNoteKey(const TNoteRecord& note, Visit visit) {
    visit(QStringLiteral("x"), QString::number(note.Left));
    visit(QStringLiteral("y"), QString::number(note.Top));
    visit(QStringLiteral("w"), QString::number(note.Width));
    visit(QStringLiteral("h"), QString::number(note.Height));
    visit(QStringLiteral("color"), QString::number(note.Color));
    visit(QStringLiteral("alpha"), QString::number(note.Alpha));
    visit(QStringLiteral("fontsize"), QString::number(note.FontSize));
    visit(QStringLiteral("fontname"), note.FontName);
    // As its lines: the file's writers join them ("<br>") each its own way.
    visit(QStringLiteral("text"), note.Lines);
    visit(QStringLiteral("aa"), note.AntiAlias ? QStringLiteral("1") : QStringLiteral("0"));
    if (note.ChangedAt > 0)
        visit(QStringLiteral("changed"), ChangeTimeText(note.ChangedAt));
    if (!note.Id.isEmpty())
        visit(IdKey, note.Id);
    if (!note.Rev.Empty())
        visit(RevKey, RevisionText(note.Rev));
    // After the keys that every version writes; none for a plain font.
    if (const QString style = FontStyleText(note.FontStyle); !style.isEmpty())
        visit(FontStyleKey, style);
    for (const auto& [key, value] : note.Extra)
        visit(key, value);
}

// The file that a fresh TIniFile given these notes would hold, written
// straight out: an ini document of 100,000 notes takes a second to build, and
// the exit writes one. None when a section would not come out as plain
// "key=value" lines (a key given twice, or one that is blank): the document
// then settles that.
// What EncodeIniValue(SingleLine(EncodeLines(lines))) gives, in UTF-8, put
// together line by line: a note of hundreds of megabytes is never joined into
// one string twice the size of its text.
void AppendEncodedLines(QByteArray& out, const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const QStringView br(u"<br>");
    auto singleLine = [](QChar c) { return c == u'\r' || c == u'\n' ? QChar(u' ') : c; };
    qsizetype size = br.size() * (lines.size() - 1);
    for (const QString& line : lines)
        size += line.size();
    if (size == 0)
        return;
    const QString& first = lines.front();
    const QString& last = lines.back();
    const QChar front = singleLine(first.isEmpty() ? br.front() : first.front());
    const QChar back = singleLine(last.isEmpty() ? br.back() : last.back());
    const bool quoted = IniValueNeedsQuotes(size, front, back);
    // Each line encoded in place, as toUtf8() would encode it alone: the
    // line breaks between them are ASCII, so the whole text comes out the
    // same.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    auto append = [&](QStringView piece) {
        const qsizetype at = out.size();
        const qsizetype room = utf8.requiredSpace(piece.size());
        if (out.capacity() < at + room)
            out.reserve(std::max(out.capacity() * 2, at + room));
        out.resize(at + room);
        char* end = utf8.appendToBuffer(out.data() + at, piece);
        out.resize(end - out.constData());
        // An unpaired surrogate: written as the rest of the file writes it.
        if (utf8.hasError()) {
            out.resize(at);
            out += piece.toUtf8();
            utf8.resetState();
        }
    };
    if (quoted)
        out += '"';
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (n > 0)
            out += "<br>";
        const QString& line = lines[n];
        if (line.contains(u'\r') || line.contains(u'\n'))
            append(SingleLine(line));
        else
            append(line);
    }
    if (quoted)
        out += '"';
}

std::optional<QByteArray> PlainDataFileText(const std::vector<TNoteRecord>& notes,
                                            const std::optional<TRevision>& seen) {
    // Into UTF-8 piece by piece: a note of hundreds of megabytes is not held
    // a second time as the whole file's text.
    const QByteArrayView lineEnd("\r\n");
    QByteArray text;
    // Room for all of it at once (as much again where a text is not ASCII):
    // a file of hundreds of megabytes grown step by step is copied each time.
    qsizetype estimate = 0;
    for (const TNoteRecord& note : notes) {
        estimate += 256 + note.FontName.size();
        for (const QString& line : note.Lines)
            estimate += line.size() + 4;
    }
    text.reserve(estimate);
    std::vector<QString> keys;
    bool plain = true;
    auto line = [&](const QString& key, const auto& value) {
        const QString name = TrimIniBlanks(SingleLine(key)).toString();
        const QString lower = name.toLower();
        if (name.isEmpty() || std::find(keys.begin(), keys.end(), lower) != keys.end()) {
            plain = false;
            return;
        }
        keys.push_back(lower);
        text += name.toUtf8();
        text += '=';
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QStringList>)
            AppendEncodedLines(text, value);
        else
            text += EncodeIniValue(SingleLine(value)).toUtf8();
        text += lineEnd;
    };
    for (size_t n = 0; n < notes.size() && plain; ++n) {
        keys.clear();
        text += '[';
        text += QByteArray::number(qulonglong(n));
        text += ']';
        text += lineEnd;
        ForEachNoteKey(notes[n], line);
    }
    if (plain && seen && !seen->Empty()) {
        keys.clear();
        text += (u'[' + SyncSection + u']').toUtf8();
        text += lineEnd;
        line(SeenKey, RevisionText(*seen));
    }
    if (!plain)
        return std::nullopt;
    return text;
}
} // namespace

void WriteNoteRecord(TIniFile& ini, const QString& section, const TNoteRecord& note) {
    ForEachNoteKey(note, [&](const QString& key, const auto& value) {
        if constexpr (std::is_same_v<std::decay_t<decltype(value)>, QStringList>)
            ini.WriteString(section, key, EncodeLines(value));
        else
            ini.WriteString(section, key, value);
    });
}

QByteArray DataFileContent(const std::vector<TNoteRecord>& notes,
                           const std::optional<TRevision>& seen) {
    if (std::optional<QByteArray> text = PlainDataFileText(notes, seen))
        return std::move(*text);
    TIniFile ini(QString(), TIniFile::Mode::Fresh);
    for (size_t n = 0; n < notes.size(); ++n)
        WriteNoteRecord(ini, QString::number(n), notes[n]);
    if (seen && !seen->Empty())
        ini.WriteString(SyncSection, SeenKey, RevisionText(*seen));
    return ini.Content();
}

bool IsBookkeepingSection(const QString& section) {
    return section.compare(SyncSection, Qt::CaseInsensitive) == 0;
}

std::vector<TNoteRecord> WithoutRevisions(std::vector<TNoteRecord> notes) {
    for (TNoteRecord& note : notes)
        note.Rev = {};
    return notes;
}

namespace {
// The keys of a note section that the program reads.
enum class NoteKey {
    X,
    Y,
    W,
    H,
    Color,
    Alpha,
    FontSize,
    FontName,
    Text,
    FontStyle,
    AntiAlias,
    Id,
    Rev,
    Changed,
    Other
};

// Which key `key` is, without regard to letter case. A note has a dozen keys
// and a large file a hundred thousand notes: an ASCII key is lower-cased into
// a few bytes and compared with each name; any other is compared as Qt
// compares without regard to case (where a long s matches an "s").
NoteKey NoteKeyOf(QStringView key) {
    static constexpr std::pair<std::string_view, NoteKey> names[] = {
        {"x", NoteKey::X},
        {"y", NoteKey::Y},
        {"w", NoteKey::W},
        {"h", NoteKey::H},
        {"color", NoteKey::Color},
        {"alpha", NoteKey::Alpha},
        {"fontsize", NoteKey::FontSize},
        {"fontname", NoteKey::FontName},
        {"text", NoteKey::Text},
        {"fontstyle", NoteKey::FontStyle},
        {"aa", NoteKey::AntiAlias},
        {"id", NoteKey::Id},
        {"rev", NoteKey::Rev},
        {"changed", NoteKey::Changed},
    };
    // No name is longer; a comparison without regard to case goes character
    // by character, so a longer key matches none.
    constexpr qsizetype longest = 9;
    if (key.size() > longest)
        return NoteKey::Other;
    char lower[longest];
    bool ascii = true;
    for (qsizetype n = 0; n < key.size() && ascii; ++n) {
        const char16_t c = key[n].unicode();
        ascii = c < 0x80;
        lower[n] = char(c >= u'A' && c <= u'Z' ? c + 32 : c);
    }
    for (const auto& [name, which] : names) {
        const bool same = ascii ? std::string_view(lower, size_t(key.size())) == name
                                : key.compare(QLatin1String(name.data(), qsizetype(name.size())),
                                              Qt::CaseInsensitive) == 0;
        if (same)
            return which;
    }
    return NoteKey::Other;
}

// What the notes of one file share: a font name read once is not held again
// for each note that names it.
struct TNoteReading {
    QString FontName;
};

TNoteRecord ReadNoteRecordAt(const TIniFile& ini, int section, TNoteReading& reading) {
    // Every value as ReadInteger reads it: not an integer is -1, which counts
    // as absent.
    int x = -1, y = -1, w = -1, h = -1, color = -1, alpha = -1, fontSize = -1;
    bool antiAlias = false;
    QString fontName, text, id;
    unsigned fontStyle = 0;
    TRevision rev;
    // Notes of a file written before the times were kept count as the oldest.
    qint64 changedAt = 0;
    TNoteExtraKeys extra;
    auto integer = [](QStringView value) { return TryStrToInt(value).value_or(-1); };
    // One pass over the section's lines, its keys matched without regard to case.
    ini.ReadSectionValuesAt(section, [&](QStringView key, QStringView value) {
        switch (NoteKeyOf(key)) {
        case NoteKey::X:
            x = integer(value);
            break;
        case NoteKey::Y:
            y = integer(value);
            break;
        case NoteKey::W:
            w = integer(value);
            break;
        case NoteKey::H:
            h = integer(value);
            break;
        case NoteKey::Color:
            color = integer(value);
            break;
        case NoteKey::Alpha:
            alpha = integer(value);
            break;
        case NoteKey::FontSize:
            fontSize = integer(value);
            break;
        case NoteKey::FontName:
            if (value != reading.FontName)
                reading.FontName = value.toString();
            fontName = reading.FontName;
            break;
        case NoteKey::Text:
            text = value.toString();
            break;
        case NoteKey::FontStyle:
            fontStyle = FontStyleFromText(value);
            break;
        case NoteKey::AntiAlias:
            antiAlias = TryStrToInt(value).value_or(0) != 0;
            break;
        case NoteKey::Id:
            id = value.trimmed().toString();
            break;
        case NoteKey::Rev:
            rev = RevisionFromText(value);
            break;
        case NoteKey::Changed:
            changedAt = ChangeTimeFromText(value.toString());
            break;
        case NoteKey::Other:
            extra.append({key.toString(), value.toString()});
            break;
        }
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
    note.FontStyle = fontStyle;
    note.Lines = DecodeLines(text);
    note.AntiAlias = antiAlias;
    note.ChangedAt = changedAt;
    note.Extra = std::move(extra);
    note.Rev = rev;
    return note;
}
} // namespace

TNoteRecord ReadNoteRecord(const TIniFile& ini, const QString& section) {
    TNoteReading reading;
    const int index = ini.FindSection(section);
    return index >= 0 ? ReadNoteRecordAt(ini, index, reading) : NewNote();
}

TStoredNotes ReadNoteRecords(const QByteArray& bytes, const std::atomic<bool>* cancel) {
    return ReadNoteRecords(TIniFile(QString(), bytes), cancel);
}

TStoredNotes ReadNoteRecords(const TIniFile& ini, const std::atomic<bool>* cancel) {
    TStoredNotes stored;
    // By their place in the file: a file of 100,000 notes has as many sections.
    std::vector<bool> loaded(size_t(ini.SectionCount()));
    stored.Notes.reserve(loaded.size());
    QSet<QString> ids;
    TNoteReading reading;
    for (int n = 0, section = -1;; ++n) {
        section = ini.FindSection(QString::number(n), section + 1);
        if (section < 0 || !ini.SectionHasKeys(section))
            break;
        if (cancel && cancel->load(std::memory_order_relaxed))
            return stored;
        loaded[size_t(section)] = true;
        TNoteRecord note = ReadNoteRecordAt(ini, section, reading);
        if (!note.Id.isEmpty() && ids.contains(note.Id))
            note.Id.clear();
        ids.insert(note.Id);
        stored.Notes.push_back(std::move(note));
    }
    for (int section = 0; section < ini.SectionCount(); ++section) {
        if (loaded[size_t(section)] || !ini.SectionHasKeys(section))
            continue;
        const QString name = ini.SectionName(section);
        if (!IsBookkeepingSection(name))
            stored.NotLoaded << name;
    }
    if (ini.SectionExists(SyncSection))
        stored.Seen = RevisionFromText(ini.ReadString(SyncSection, SeenKey, QString()));
    return stored;
}

QString DataFileDamage(const QByteArray& bytes) {
    return DataFileDamage(bytes, TIniFile(QString(), bytes));
}

QString DataFileDamage(const QByteArray& bytes, const TIniFile& ini) {
    // Text files hold no control characters but tab, line ends, and the
    // end-of-file mark that old editors put at the end. A file of blanks
    // alone (space, tab, line ends) holds no notes.
    bool blank = true;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r' && byte != 0x1a)
            return QStringLiteral("holds bytes that are not text");
        blank = blank && (byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r');
    }
    if (blank)
        return {};
    for (int section = 0; section < ini.SectionCount(); ++section)
        if (ini.SectionHasKeys(section))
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
    settings.AlwaysOnTop = ini.ReadBool(SettingsSection, QStringLiteral("AlwaysOnTop"), false);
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

void WriteAboveSetting(TIniFile& ini, bool alwaysOnTop) {
    ini.WriteBool(SettingsSection, QStringLiteral("AlwaysOnTop"), alwaysOnTop);
}

void WriteLockSetting(TIniFile& ini, bool locked) {
    ini.WriteBool(SettingsSection, QStringLiteral("Lock"), locked);
}

namespace {
// Whether two lists of notes say the same, revisions aside.
bool NotesAlike(const std::vector<TNoteRecord>& a, const std::vector<TNoteRecord>& b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Id != b[i].Id || a[i].ChangedAt != b[i].ChangedAt || a[i].Extra != b[i].Extra ||
            !SameContent(a[i], b[i]))
            return false;
    return true;
}

QString RandomCopyId() {
    return QStringLiteral("%1").arg(QRandomGenerator::global()->generate(), 8, 16,
                                    QLatin1Char('0'));
}

QString VersionOf(const TNoteRecord& note) {
    for (const auto& [key, value] : note.Extra)
        if (key.compare(VersionOfKey, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString BothVersionsNotice(const std::vector<TNoteRecord>& seconds,
                           const std::vector<TNoteRecord>& notes, const QString& where) {
    return QStringLiteral("%1 changed here and %2 at the same time: both versions are now "
                          "shown, side by side: %3. Delete the one you do not want to keep.")
        .arg(seconds.size() == 1 ? QStringLiteral("A note was") : QStringLiteral("Some notes were"),
             where, NoteNames(seconds, notes));
}
} // namespace

void TSaveStateWriter::SetBase(const TDataFileBase& data, const TSettingsRecord& settings,
                               const QHash<QString, FileStamp>& stamps, const QString& copyId) {
    data_ = DataBase{data.FileState == TDataFileBase::State::Read, data.Bytes, data.Notes};
    settings_ = settings;
    copyId_ = IsCopyId(copyId) ? copyId : RandomCopyId();
    // The notes came from the windows, which keep no revisions: those of the
    // file, section by section as loading took them.
    // A file parsed already (on the loading thread) is not parsed again.
    TStoredNotes parsed;
    if (data_.known && !data.Stored)
        parsed = ReadNoteRecords(data.Bytes);
    const TStoredNotes& stored = data_.known && data.Stored ? *data.Stored : parsed;
    if (stored.Notes.size() == data_.notes.size())
        for (size_t i = 0; i < data_.notes.size(); ++i)
            data_.notes[i].Rev = stored.Notes[i].Rev;
    seen_ = stored.Seen.value_or(TRevision{});
    current_.clear();
    history_.clear();
    lastIds_.clear();
    // The versions of the notes are taken in by the first store, on the
    // saving thread: for a file of 100,000 notes that takes a tenth of a
    // second, which the start would otherwise wait for before the first note
    // is shown. Nothing reads them before a store.
    baseToSettle_ = true;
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

TRevision TSaveStateWriter::Bump(const TRevision& rev) {
    // A clock that never goes back, also when the machine's clock does.
    const qint64 count = std::max({QDateTime::currentMSecsSinceEpoch(), lastCount_ + 1,
                                   CountOf(seen_, copyId_) + 1, CountOf(rev, copyId_) + 1});
    lastCount_ = count;
    return WithCount(rev, copyId_, count);
}

void TSaveStateWriter::Remember(const TNoteRecord& note) {
    seen_ = JoinRevisions(seen_, note.Rev);
    std::vector<TNoteRecord>& versions = history_[note.Id];
    for (const TNoteRecord& known : versions)
        if (known.Rev == note.Rev && SameContent(known, note))
            return;
    versions.push_back(note);
    if (versions.size() > VersionsKept)
        versions.erase(versions.begin());
}

const TNoteRecord* TSaveStateWriter::Ancestor(const QString& id, const TRevision& within) const {
    const auto versions = history_.constFind(id);
    if (versions == history_.cend())
        return nullptr;
    for (auto it = versions->crbegin(); it != versions->crend(); ++it)
        if (Covers(within, it->Rev))
            return &*it;
    return nullptr;
}

void TSaveStateWriter::Settle(const std::vector<TNoteRecord>& notes) {
    current_.clear();
    lastIds_.clear();
    // At once: a file of 100,000 notes would otherwise grow each table a
    // dozen times over.
    current_.reserve(qsizetype(notes.size()));
    lastIds_.reserve(qsizetype(notes.size()));
    if (history_.isEmpty())
        history_.reserve(qsizetype(notes.size()));
    for (const TNoteRecord& note : notes) {
        current_.insert(note.Id, note);
        lastIds_.insert(note.Id);
        Remember(note);
    }
}

std::vector<TNoteRecord> TSaveStateWriter::Revise(const std::vector<TNoteRecord>& notes) {
    std::vector<TNoteRecord> revised = notes;
    for (TNoteRecord& note : revised) {
        const auto known = current_.constFind(note.Id);
        if (known != current_.cend() && SameContent(*known, note) && lastIds_.contains(note.Id)) {
            note.Rev = known->Rev;
            continue;
        }
        // Changed here, new here, or brought back (which must outdo its
        // deletion wherever that was seen).
        TRevision from;
        if (known != current_.cend())
            from = known->Rev;
        else if (const auto versions = history_.constFind(note.Id); versions != history_.cend())
            from = versions->back().Rev;
        note.Rev = Bump(from);
        current_.insert(note.Id, note);
        lastIds_.insert(note.Id);
        Remember(note);
    }
    return revised;
}

NoteMerge TSaveStateWriter::Merge(const std::vector<TNoteRecord>& base,
                                  const std::vector<TNoteRecord>& mine, const TStoredNotes& theirs,
                                  bool copy) {
    TMergeSides sides;
    sides.Base = base;
    sides.Mine = mine;
    sides.Theirs = theirs.Notes;
    sides.MineSeen = seen_;
    if (!copy)
        sides.TheirsSeen = theirs.Seen;
    sides.TheirsIsCopy = copy;
    sides.Ancestor = [this](const QString& id, const TRevision& within) {
        return Ancestor(id, within);
    };
    sides.Bump = [this](const TRevision& rev) { return Bump(rev); };
    NoteMerge merge = MergeNotes(sides);
    for (TNoteRecord& note : merge.Notes)
        if (note.Id.isEmpty())
            note.Id = NewNoteId();
    // Every version there is known here from now on.
    for (const TNoteRecord& note : theirs.Notes)
        if (!note.Id.isEmpty())
            Remember(note);
    if (theirs.Seen)
        seen_ = JoinRevisions(seen_, *theirs.Seen);
    for (const TNoteRecord& note : merge.Notes)
        Remember(note);
    return merge;
}

void TSaveStateWriter::TakeInCopies(std::vector<TNoteRecord>& mine, QStringList& notices) {
    std::vector<Copy> copies;
    {
        std::lock_guard lock(copiesMutex_);
        copies.swap(copies_);
    }
    for (const Copy& copy : copies) {
        const QString damage = DataFileDamage(copy.bytes);
        if (!damage.isEmpty()) {
            notices
                << QStringLiteral("\"%1\" %2: no notes are taken from it.").arg(copy.name, damage);
            continue;
        }
        TStoredNotes theirs = ReadNoteRecords(copy.bytes);
        // A note without a revision that is here alike, under any id, is nothing new.
        std::erase_if(theirs.Notes, [&](const TNoteRecord& note) {
            return note.Rev.Empty() && std::any_of(mine.begin(), mine.end(), [&](const auto& m) {
                       return SameContent(m, note);
                   });
        });
        NoteMerge merge = Merge({}, mine, theirs, true);
        mine = std::move(merge.Notes);
        if (!merge.Conflicts.empty())
            notices << BothVersionsNotice(merge.Conflicts, mine,
                                          QStringLiteral("in \"%1\"").arg(copy.name));
    }
}

QStringList TSaveStateWriter::Write(const TSaveState& state) {
    if (baseToSettle_) {
        baseToSettle_ = false;
        Settle(data_.notes);
        lastCount_ = CountOf(seen_, copyId_);
    }
    std::vector<TNoteRecord> mine = state.Notes;
    TSettingsRecord mySettings = state.Settings;
    QStringList notices;
    // A state taken before the latest merged state reached the windows lacks
    // what that merge brought in: it comes in now, as a change made elsewhere.
    const bool stale = latest_ && state.Merged != latest_->Version;
    if (stale) {
        NoteMerge caught = MergeNotes(latest_->FromNotes, state.Notes, latest_->Notes);
        mine = std::move(caught.Notes);
        for (TNoteRecord& note : mine)
            if (note.Id.isEmpty())
                note.Id = NewNoteId();
        if (!caught.Conflicts.empty())
            notices << BothVersionsNotice(caught.Conflicts, mine,
                                          QStringLiteral("by another program"));
        mySettings = MergeSettings(latest_->FromSettings, state.Settings, latest_->Settings);
    }
    mine = Revise(mine);
    TakeInCopies(mine, notices);

    auto merged = std::make_shared<TMergedState>();
    QStringList failures;
    merged->Notes = mine;
    try {
        WriteData(state, std::move(mine), *merged, notices);
        if (OnDataStored && state.Why != TSaveState::Purpose::Check)
            OnDataStored();
    } catch (const Exception& error) {
        failures << error.Message() +
                        (OnDataNotStored
                             ? OnDataNotStored(state.DataFileName, merged->Notes, error.Message())
                             : QString());
    }
    Settle(merged->Notes);
    merged->Notes = WithoutRevisions(std::move(merged->Notes));
    merged->Settings = mySettings;
    try {
        WriteSettings(state, mySettings, *merged);
    } catch (const Exception& error) {
        failures << error.Message();
    }
    merged->Notice = notices.join(QStringLiteral("\n\n"));
    // Last, so that it never holds up the notes; a failure keeps its changes
    // for the next store.
    if (state.Trash)
        try {
            QSet<QString> live;
            for (const TNoteRecord& note : merged->Notes)
                live.insert(note.Id);
            state.Trash->Store(live);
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
                                 TMergedState& merged, QStringList& notices) {
    const QString& fileName = state.DataFileName;
    const bool look = state.Why == TSaveState::Purpose::Check;
    // What this merge made and what arrived, for the notices.
    std::vector<TNoteRecord> secondsMade, arrived;
    // A file that a store of this round displaced, and the base it goes with.
    std::optional<QByteArray> displaced;
    std::vector<TNoteRecord> displacedBase;

    for (int round = 0;; ++round) {
        const FileRead disk = ReadWholeFile(fileName);
        const bool read = disk.outcome == FileRead::Outcome::Read;
        if (disk.outcome == FileRead::Outcome::Unreadable) {
            // What is held here goes into the rescue file (OnDataNotStored).
            const QString message =
                QStringLiteral("The notes cannot be saved in \"%1\": it cannot be read "
                               "(%2), and a file that cannot be read is never replaced")
                    .arg(fileName, disk.reason);
            // Looked at again once it changes (its permissions, say).
            Know(fileName, StampOf(fileName));
            throw EFCreateError(message);
        }
        // A store that failed after its rename left its content there.
        if (attempted_ && read && disk.bytes == attempted_->bytes)
            data_ = *attempted_;
        attempted_.reset();

        // The other versions to merge: the one a store of the last round put
        // aside, and the file when it changed since this writer last knew it.
        struct Other {
            QByteArray bytes;
            std::vector<TNoteRecord> base;
        };
        std::vector<Other> others;
        if (displaced)
            others.push_back({*std::exchange(displaced, std::nullopt), displacedBase});
        const bool changedThere = read && (!data_.known || disk.bytes != data_.bytes);
        if (changedThere)
            others.push_back({disk.bytes, data_.known ? data_.notes : std::vector<TNoteRecord>{}});

        bool refused = false;
        QStringList notLoaded;
        std::optional<bool> sameAsDisk;
        for (Other& other : others) {
            const QString damage = DataFileDamage(other.bytes);
            if (!damage.isEmpty()) {
                // Never taken for "no notes": the notes stay, and what was
                // there is kept before it is replaced.
                refused = true;
                const FileStamp stamp = other.bytes == disk.bytes ? disk.stamp : FileStamp{};
                if (!stamp.exists || stamp != damagedKept_) {
                    const QString keptAs =
                        KeepCopy(fileName, other.bytes, QStringLiteral("damaged"));
                    damagedKept_ = stamp;
                    notices << QStringLiteral("\"%1\" was changed into something that is not a "
                                              "notes file (it %2). The notes shown are kept and "
                                              "saved again; what the file held is kept in "
                                              "\"%3\".")
                                   .arg(fileName, damage, keptAs);
                }
                continue;
            }
            const TStoredNotes theirs = ReadNoteRecords(other.bytes);
            QSet<QString> held;
            for (const TNoteRecord& note : mine)
                held.insert(note.Id);
            NoteMerge merge = Merge(other.base, mine, theirs, false);
            // Second notes that another computer made of a note held here.
            for (const TNoteRecord& note : merge.Notes)
                if (!held.contains(note.Id) && held.contains(VersionOf(note)) &&
                    std::none_of(merge.Conflicts.begin(), merge.Conflicts.end(),
                                 [&](const TNoteRecord& made) { return made.Id == note.Id; }))
                    arrived.push_back(note);
            secondsMade.insert(secondsMade.end(), merge.Conflicts.begin(), merge.Conflicts.end());
            mine = std::move(merge.Notes);
            notLoaded << theirs.NotLoaded;
            if (other.bytes == disk.bytes)
                sameAsDisk = merge.SameAsTheirs && merge.Conflicts.empty();
        }
        merged.Notes = mine;
        const QByteArray bytes = DataFileContent(mine, seen_);

        bool write;
        if (dataRetry_ || refused || !notLoaded.isEmpty())
            write = true;
        else if (look)
            // A look at another program's change writes only what must be
            // written; a file that went missing is written again by the next
            // save, not by a look.
            write = sameAsDisk
                        ? !*sameAsDisk
                        : !NotesAlike(mine, data_.known ? data_.notes : std::vector<TNoteRecord>{});
        else
            // A save (and the exit) writes whatever differs from the file.
            write = !read || bytes != disk.bytes;
        if (!write) {
            if (read)
                data_ = DataBase{true, disk.bytes, mine};
            Know(fileName, disk.stamp);
            break;
        }

        // Sections that do not load would be lost with the file: kept first.
        if (!notLoaded.isEmpty()) {
            const QString keptAs = KeepCopy(fileName, disk.bytes, QStringLiteral("unloaded"));
            notices << QStringLiteral("\"%1\" was changed by another program. ").arg(fileName) +
                           UnloadedSectionsText(fileName, notLoaded, keptAs);
        }
        if (state.Backup)
            state.Backup->WriteIfDue();
        attempted_ = DataBase{true, bytes, mine};
        dataRetry_ = true;
        const std::vector<TNoteRecord> baseBefore =
            data_.known ? data_.notes : std::vector<TNoteRecord>{};
        const ReplaceResult stored =
            ReplaceFileIfUnchanged(fileName, bytes, read ? disk.stamp : FileStamp{});
        if (stored.stored) {
            attempted_.reset();
            dataRetry_ = false;
            data_ = DataBase{true, bytes, mine};
            Know(fileName, stored.written);
        }
        if (!stored.otherFound)
            break;
        // Another program wrote in between: what it wrote is merged too.
        if (round + 1 == StoreRounds) {
            // Held for the next store, never dropped.
            if (stored.stored)
                TakeInCopy(fileName, stored.otherBytes);
            dataRetry_ = true;
            break;
        }
        if (stored.stored) {
            displaced = stored.otherBytes;
            displacedBase = baseBefore;
        }
    }

    if (!secondsMade.empty())
        notices << BothVersionsNotice(secondsMade, mine,
                                      QStringLiteral("on another computer (or by another "
                                                     "program)"));
    if (!arrived.empty())
        notices << BothVersionsNotice(arrived, mine, QStringLiteral("on another computer"));
}

void TSaveStateWriter::RememberSettings(const TRevision& rev, const TSettingsRecord& settings) {
    seen_ = JoinRevisions(seen_, rev);
    for (const auto& [knownRev, known] : settingsHistory_)
        if (knownRev == rev && known == settings)
            return;
    settingsHistory_.emplace_back(rev, settings);
    if (settingsHistory_.size() > VersionsKept)
        settingsHistory_.erase(settingsHistory_.begin());
}

void TSaveStateWriter::WriteSettings(const TSaveState& state, const TSettingsRecord& mine,
                                     TMergedState& merged) {
    const QString& fileName = state.SettingsFileName;
    TSettingsRecord wanted = mine;
    for (int round = 0;; ++round) {
        const FileRead disk = ReadWholeFile(fileName);
        const bool read = disk.outcome == FileRead::Outcome::Read;
        if (disk.outcome == FileRead::Outcome::Unreadable)
            throw EFCreateError(QStringLiteral("The settings cannot be saved in \"%1\": it cannot "
                                               "be read (%2), and a file that cannot be read is "
                                               "never replaced")
                                    .arg(fileName, disk.reason));
        TIniFile ini(fileName, read ? disk.bytes : QByteArray());
        const TRevision theirRev =
            read ? RevisionFromText(ini.ReadString(SyncSection, RevKey, QString())) : TRevision{};
        // The file as the run began is this side's version of the settings.
        if (!settingsRevKnown_) {
            settingsRevKnown_ = true;
            if (read && disk.stamp == KnownStamp(fileName))
                settingsRev_ = theirRev;
            RememberSettings(settingsRev_, settings_);
        }
        const TRevision myRev = wanted == settings_ ? settingsRev_ : Bump(settingsRev_);

        // As the notes merge (notemerge.h): a file written before it saw a
        // change made here never undoes it; versions made apart merge key by
        // key against their common ancestor, or the file as last known here.
        TRevision rev = myRev;
        if (!read) {
            // A settings file that vanished changed nothing there: it is
            // written again with the settings here, not read as the defaults.
            merged.Settings = wanted;
        } else {
            const TSettingsRecord theirs = ReadSettingsRecord(ini);
            const std::pair<TRevision, TSettingsRecord>* known = nullptr;
            for (const auto& version : settingsHistory_)
                if (version.first == theirRev)
                    known = &version;
            const bool vouched = known || !theirRev.Empty();
            const bool changedUnder = known && known->second != theirs;
            const TRevisionOrder order = CompareRevisions(myRev, theirRev);
            if (theirs == wanted) {
                merged.Settings = wanted;
                rev = JoinRevisions(myRev, theirRev);
            } else if (vouched && !changedUnder && order == TRevisionOrder::Before) {
                merged.Settings = theirs;
                rev = theirRev;
            } else if (vouched && !changedUnder && order != TRevisionOrder::Apart) {
                merged.Settings = wanted;
            } else {
                TSettingsRecord ancestor = settings_;
                const TRevision both = changedUnder && Covers(myRev, theirRev)
                                           ? theirRev
                                           : MeetRevisions(myRev, theirRev);
                if (vouched)
                    for (const auto& [knownRev, version] : settingsHistory_)
                        if (Covers(both, knownRev))
                            ancestor = version;
                merged.Settings = MergeSettings(ancestor, wanted, theirs);
                rev = JoinRevisions(myRev, theirRev);
                if (merged.Settings != wanted && merged.Settings != theirs)
                    rev = Bump(rev);
            }
        }
        WriteLayoutSettings(ini, merged.Settings);
        WriteWorkspaceSetting(ini, merged.Settings.AllWorkspaces);
        WriteAboveSetting(ini, merged.Settings.AlwaysOnTop);
        WriteLockSetting(ini, merged.Settings.Lock);
        // A revision alone is not worth a write: it goes with the next change.
        if ((ini.Modified() || settingsRetry_ || !read) && !rev.Empty())
            ini.WriteString(SyncSection, RevKey, RevisionText(rev));
        bool write = ini.Modified() || settingsRetry_;
        if (!read && state.Why == TSaveState::Purpose::Check && wanted == settings_)
            write = false;
        if (!write) {
            settings_ = merged.Settings;
            settingsRev_ = rev;
            RememberSettings(rev, settings_);
            if (read)
                Know(fileName, disk.stamp);
            return;
        }
        settingsRetry_ = true;
        const TSettingsRecord baseBefore = settings_;
        const ReplaceResult stored =
            ReplaceFileIfUnchanged(fileName, ini.Content(), read ? disk.stamp : FileStamp{});
        if (stored.stored) {
            settingsRetry_ = false;
            settings_ = merged.Settings;
            settingsRev_ = rev;
            RememberSettings(rev, settings_);
            Know(fileName, stored.written);
        }
        if (!stored.otherFound || round + 1 == StoreRounds) {
            settingsRetry_ = settingsRetry_ || stored.otherFound;
            return;
        }
        // Another program wrote in between: its keys are merged in too, and
        // the file stored again.
        wanted = merged.Settings;
        if (stored.stored)
            wanted = MergeSettings(baseBefore, merged.Settings,
                                   ReadSettingsRecord(TIniFile(fileName, stored.otherBytes)));
    }
}
