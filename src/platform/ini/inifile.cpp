/*
 * Keeps an INI file in memory as a line document and adds typed access, defaults and change
 * tracking on top. Loading turns bytes into text and text into the document, and the reads are
 * lookups in it. The integer and boolean writes pass through WriteString, which sets the changed
 * flag when the document reports a difference. UpdateFile turns the document back into bytes and
 * replaces the file only if that flag is set.
 */
#include "inifile.h"

#include "atomicfile.h"
#include "errors.h"
#include "filestamp.h"
#include "inidecode.h"
#include "inidocument.h"
#include "inivalue.h"
#include "strtoint.h"

namespace {

// Anything that cannot be read counts as an empty file. Read as the notes are
// (ReadWholeFile): a named pipe in the file's place never blocks the start,
// another user's link is not read through.
QString ReadIniText(const QString& fileName) {
    const FileRead read = ReadWholeFile(fileName);
    if (read.outcome != FileRead::Outcome::Read) {
        return {};
    }
    return DecodeIniBytes(read.bytes);
}

} // namespace

// fileName_ is declared before document_ and so is initialized first; ReadIniText must be given
// the member, since the parameter has already been moved from.
TIniFile::TIniFile(QString fileName, Mode mode)
    : fileName_(std::move(fileName)),
      document_(mode == Mode::Load ? std::make_unique<IniDocument>(ReadIniText(fileName_))
                                   : std::make_unique<IniDocument>()),
      // A fresh file replaces the old one even when nothing is written to it.
      changed_(mode == Mode::Fresh) {}

TIniFile::TIniFile(QString fileName, const QByteArray& content)
    : fileName_(std::move(fileName)),
      document_(std::make_unique<IniDocument>(DecodeIniBytes(content))), changed_(false) {}

// Defined here, where IniDocument is a complete type, as the unique_ptr needs in order to delete
// it.
TIniFile::~TIniFile() = default;

const QString& TIniFile::FileName() const {
    return fileName_;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    // A key that is present with an empty value gives the empty string, not `def`.
    return document_->Value(section, key).value_or(def);
}

int32_t TIniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    const std::optional<QString> text = document_->Value(section, key);
    if (!text) {
        return def;
    }
    return TryStrToIntNearest(*text).value_or(def);
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // A line "=value" holds no key when read, so such a value would be lost.
    if (TrimIniBlanks(SingleLine(key)).isEmpty()) {
        // Thrown before SetValue runs, so a refused key does not leave a new, empty section
        // behind.
        throw EFCreateError(
            QStringLiteral("Cannot write a value without a key to section \"%1\" of file \"%2\"")
                .arg(section, fileName_));
    }
    // The flag is only ever raised here: changing "1" to "2" and back to "1" still counts as a
    // change.
    if (document_->SetValue(section, key, value)) {
        changed_ = true;
    }
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool TIniFile::SectionExists(const QString& section) const {
    return document_->HasKeys(section);
}

void TIniFile::ReadSectionValues(
    const QString& section,
    const std::function<void(QStringView key, QStringView value)>& visit) const {
    // The views point into the document's own text; a visitor must copy what it keeps and must not
    // write to this file meanwhile.
    document_->ForEachValue(section, visit);
}

QStringList TIniFile::ReadSections() const {
    return document_->SectionNames();
}

int TIniFile::SectionCount() const {
    return document_->SectionCount();
}

int TIniFile::FindSection(const QString& section, int likely) const {
    return document_->FindSection(section, likely);
}

QString TIniFile::SectionName(int index) const {
    // The index is not checked: a -1 from FindSection must be sorted out by the caller first.
    return document_->SectionName(index);
}

bool TIniFile::SectionHasKeys(int index) const {
    return document_->HasKeys(index);
}

void TIniFile::ReadSectionValuesAt(
    int index, const std::function<void(QStringView key, QStringView value)>& visit) const {
    document_->ForEachValue(index, visit);
}

QByteArray TIniFile::Content() const {
    return document_->Text().toUtf8();
}

void TIniFile::UpdateFile() {
    if (!changed_) {
        return;
    }
    WriteFileAtomically(fileName_, Content());
    // Reached only when the write did not throw, so a failed one can be tried again.
    changed_ = false;
}
