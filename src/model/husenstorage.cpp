// Reading and writing the data file (one section per note) and the layout
// settings of the settings file.

#include "husen.h"

#include "application.h"
#include "databackup.h"
#include "encodedtext.h"
#include "errorbox.h"
#include "errors.h"
#include "errortext.h"
#include "filestamp.h"
#include "fontstyle.h"
#include "formhusen.h"
#include "inifile.h"
#include "layoutsettings.h"
#include "notemenu.h"
#include "notesfile.h"
#include "notesize.h"
#include "windowstack.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdio>

// The data file's style letters stand for the forms' style bits.
static_assert(FontStyleBold == fsBold && FontStyleItalic == fsItalic &&
              FontStyleUnderline == fsUnderline && FontStyleStrikeOut == fsStrikeOut);

QString THusen::GetEncodedText() const {
    return EncodeLines(Form->Lines);
}

void THusen::SetEncodedText(const QString& text) {
    Form->SetLines(DecodeLines(text));
}

// Reads the section as a new note takes it (ReadNoteRecord): a value that is
// absent or negative keeps the window's design value. A section without an id
// keeps the note's own new one.
void THusen::LoadFromIni(TIniFile& ini, const QString& section) {
    TNoteRecord record = ReadNoteRecord(ini, section);
    if (record.Id.isEmpty())
        record.Id = NoteId;
    ApplyRecord(record);
}

TNoteRecord THusen::Record() const {
    if (!recordKnown_ || !RecordHoldsOwnKeys()) {
        record_ = BuildRecord();
        recordKnown_ = true;
    }
    return record_;
}

// The note's own keys, and the window's lines and smoothing, are plain
// members that anyone may set: the record kept must share their very data (a
// value set anew, even an equal one, is held elsewhere), which is told
// without reading the text. (The place and size are not read: that would
// cost as much as building the record; the form tells of every change.)
bool THusen::RecordHoldsOwnKeys() const {
    return record_.Id.constData() == NoteId.constData() && record_.Id.size() == NoteId.size() &&
           record_.Extra.constData() == ExtraKeys.constData() &&
           record_.Extra.size() == ExtraKeys.size() && record_.ChangedAt == Change.At &&
           record_.Lines.constData() == Form->Lines.constData() &&
           record_.Lines.size() == Form->Lines.size() && record_.AntiAlias == Form->AntiAlias;
}

TNoteRecord THusen::BuildRecord() const {
    TNoteRecord record;
    record.Id = NoteId;
    const QPoint place = StoredPlace();
    record.Left = place.x();
    record.Top = place.y();
    record.Width = Form->Width();
    record.Height = Form->Height();
    record.Color = Form->Color();
    record.Alpha = Form->AlphaBlendValue();
    record.FontSize = Form->Font().Size();
    record.FontName = Form->Font().Name;
    record.FontStyle = Form->Font().Style & FontStyleAll;
    record.Lines = Form->Lines;
    record.AntiAlias = Form->AntiAlias;
    record.ChangedAt = Change.At;
    record.Extra = ExtraKeys;
    return record;
}

void THusen::ApplyRecord(const TNoteRecord& record) {
    RecordChanged();
    NoteId = record.Id;
    ExtraKeys = record.Extra;
    Change.At = record.ChangedAt;
    Form->SetLines(record.Lines);
    Form->AntiAlias = record.AntiAlias;
    Form->SetWidth(record.Width);
    Form->SetHeight(record.Height);
    // With its size known: a place that no screen shows is shown within reach,
    // and stays the note's own.
    SetStoredPlace(record.Left, record.Top);
    Form->SetColor(record.Color);
    Form->SetAlphaBlendValue(record.Alpha);
    Form->SetAlphaBlend(record.Alpha < 255);
    TFont font = Form->Font();
    font.SetSize(record.FontSize);
    font.Name = record.FontName;
    font.Style = record.FontStyle;
    Form->SetFont(font);
}

void THusen::SaveToIni(TIniFile& ini, const QString& section) const {
    if (Deleted)
        return;
    WriteNoteRecord(ini, section, Record());
}

std::vector<TNoteRecord> THusenList::Records() const {
    std::vector<TNoteRecord> records;
    records.reserve(Notes.size() + NotesLeftToMake());
    auto add = [&records](const std::unique_ptr<THusen>& note) {
        if (!note->Deleted)
            records.push_back(note->Record());
    };
    // The notes of the file not made yet stand where they stand in it: after
    // the ones made (before them when made from the bottom up), before those
    // made here meanwhile.
    const auto madeEnd = Notes.begin() + std::ptrdiff_t(loadedEnd_);
    if (bottomFirst_) {
        records.insert(records.end(), toMake_().begin(),
                       toMake_().begin() + std::ptrdiff_t(NotesLeftToMake()));
        std::for_each(std::make_reverse_iterator(madeEnd), Notes.rend(), add);
    } else {
        std::for_each(Notes.begin(), madeEnd, add);
        if (NotesLeftToMake() > 0)
            records.insert(records.end(), toMake_().begin() + std::ptrdiff_t(made_),
                           toMake_().begin() + std::ptrdiff_t(toMakeCount_));
    }
    std::for_each(madeEnd, Notes.end(), add);
    return records;
}

void THusenList::LoadNotes(const QString& fileName) {
    TakeNotesFile(ReadNotesFile(fileName));
    while (!MakeLoadedNotes(-1))
        ;
}

void THusenList::TakeNotesFile(const std::shared_ptr<const TNotesFile>& file) {
    Clear();
    Backup.reset();
    loadReport_.reset();
    const QString& fileName = file->FileName;
    // A file that is there but cannot be read is not a file without notes:
    // it is reported, and the saves leave it as it is.
    const FileRead& disk = file->Disk;
    LoadedFile = file;
    if (disk.outcome == FileRead::Outcome::NotAFile) {
        // Something another user or program put in the file's place: there
        // are no notes to show, and the first save puts a file there again.
        ErrorBox::Show(QStringLiteral("Cannot read the notes in \"%1\": it %2.\nNo notes are "
                                      "shown from it; a save puts a notes file of yours in its "
                                      "place where it can.")
                           .arg(fileName, disk.reason));
        return;
    }
    if (disk.outcome == FileRead::Outcome::Unreadable) {
        ErrorBox::Show(QStringLiteral("Cannot read the notes in \"%1\": %2.\nThey are not shown, "
                                      "and the file is left as it is: it is not replaced while "
                                      "it cannot be read.")
                           .arg(fileName, disk.reason));
        return;
    }
    // The notes are made a slice at a time (MakeLoadedNotes); until then the
    // saves take them as read.
    StartMaking();
    // Before any save can replace the file: a damaged one (see below), or one
    // with sections after a gap, is kept in a copy.
    const QString& damage = file->Damage;
    if (!damage.isEmpty())
        Backup = std::make_shared<TDataBackup>(
            CopyName(fileName, QStringLiteral("damaged"), QDateTime::currentDateTime()),
            disk.bytes);
    else if (!file->Stored->NotLoaded.isEmpty())
        Backup = std::make_shared<TDataBackup>(fileName + QStringLiteral(".bak"), disk.bytes);
    loadReport_ = std::make_unique<TLoadReport>(TLoadReport{file, {}});
}

void THusenList::ReportLoad(const TLoadReport& report) {
    const QString& fileName = report.File->FileName;
    const FileRead& disk = report.File->Disk;
    // A note that cannot be shown (an image too large for its stored size, say)
    // stays in the list with its stored values, so the next save keeps it, and
    // the notes after it still load. The failures are reported together.
    const QStringList& failures = report.Failures;

    // Loading stops at a gap in the numbering; the sections after it would be
    // gone with the first save, so the file as it is now is kept in a copy.
    // The notes that could not be shown are saved again as they are stored:
    // for them the copy is a precaution only, made when there is no older
    // copy, which may hold the sections that an earlier run could not load.
    const QStringList& notLoaded = report.File->Stored->NotLoaded;
    const QString backupName = fileName + QStringLiteral(".bak");
    // A file that is not a notes file (written over by another program, a
    // disk fault) is loaded all the same, for what can be read of it; the
    // first save would replace it, so it is kept whole under a name of its
    // own first, which also keeps any sections that do not load.
    const QString& damage = report.File->Damage;
    if (!Backup && !failures.isEmpty() && !QFileInfo::exists(backupName))
        Backup = std::make_shared<TDataBackup>(backupName, disk.bytes);
    if (!notLoaded.isEmpty())
        std::fprintf(stderr,
                     "wrenpad: \"%s\": sections [%s] are not loaded (the notes end at the first "
                     "gap in their numbering); the file is kept as \"%s\" before it is next "
                     "saved\n",
                     qUtf8Printable(fileName),
                     qUtf8Printable(notLoaded.join(QStringLiteral("], ["))),
                     qUtf8Printable(Backup->FileName()));
    // One message for all three, naming the file and its copy once.
    QStringList message;
    if (!notLoaded.isEmpty())
        message << UnloadedSectionsText(fileName, notLoaded, Backup->FileName());
    if (!damage.isEmpty())
        message << QStringLiteral("\"%1\" %2: it is not a notes file. The notes that could be "
                                  "read from it are shown.")
                       .arg(fileName, damage);
    if (!failures.isEmpty())
        message << QStringLiteral("Some notes of \"%1\" cannot be shown and are kept hidden:\n%2")
                       .arg(fileName, failures.join(QLatin1Char('\n')));
    if (!message.isEmpty()) {
        if (Backup && notLoaded.isEmpty())
            message << QStringLiteral("The file as it is now is kept as \"%1\" before it is "
                                      "next saved.")
                           .arg(Backup->FileName());
        ErrorBox::Show(message.join(QLatin1Char('\n')));
    }
}

void THusenList::LoadTrash(const QString& dataFileName) {
    const QString problem = DeletedNotes->Load(TrashFileName(dataFileName));
    if (!problem.isEmpty())
        ErrorBox::Show(problem + QStringLiteral(".\nDeleted notes can be brought back until the "
                                                "program ends."));
}

void THusenList::SaveNotes(const QString& fileName) {
    if (Backup)
        Backup->WriteIfDue();
    // The file is built afresh and replaces the old one only once it is complete.
    TIniFile ini(fileName, TIniFile::Mode::Fresh);
    int n = 0;
    for (auto& note : Notes) {
        if (note->Deleted)
            continue;
        note->SaveToIni(ini, QString::number(n));
        ++n;
    }
    ini.UpdateFile();
}

// Read as the saves read it (ReadSettingsRecord): a value outside its range
// (a hand-edited file) is read as the nearest bound, which the next save
// writes back.
void THusenList::LoadSettings(const QString& fileName) {
    const FileRead disk = ReadWholeFile(fileName);
    // Something another user or program put in the file's place (a pipe, a
    // folder, a link of theirs): said, and the settings are the defaults.
    if (disk.outcome == FileRead::Outcome::NotAFile)
        ErrorBox::Show(QStringLiteral("Cannot read the settings in \"%1\": it %2.\nThe settings "
                                      "are the defaults; a save puts a settings file of yours in "
                                      "its place where it can.")
                           .arg(fileName, disk.reason));
    const TSettingsRecord settings = ReadSettingsRecord(TIniFile(fileName, disk.bytes));
    HusenSpace = settings.HusenSpace;
    BorderWidth = settings.BorderWidth;
    EnableGrid = settings.EnableGrid;
    GridSize = settings.GridSize;
    // Read before the notes load, so that each note is shown where it belongs.
    AllWorkspaces = settings.AllWorkspaces;
    SetAlwaysOnTop(settings.AlwaysOnTop);
}

void THusenList::SaveSettings(const QString& fileName) {
    TIniFile ini(fileName);
    TSettingsRecord settings;
    settings.HusenSpace = HusenSpace;
    settings.BorderWidth = BorderWidth;
    settings.EnableGrid = EnableGrid;
    settings.GridSize = GridSize;
    WriteLayoutSettings(ini, settings);
    WriteWorkspaceSetting(ini, AllWorkspaces);
    WriteAboveSetting(ini, AlwaysOnTop);
    ini.UpdateFile();
}
