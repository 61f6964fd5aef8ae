#pragma once
// The program's INI files: the notes data file and the settings file.
//
// Opening reads the whole file once; reads are then answered from memory, and
// writes collect in memory until UpdateFile() stores them all in one atomic
// replacement of the file. Reading never fails: a missing or unreadable file,
// section or key gives the caller's default.
//
// Files are written as UTF-8 without a byte-order mark, lines ending in CR LF;
// reading accepts LF too, skips a byte-order mark and takes a file that is not
// valid UTF-8 as Windows-1252. Any single-line value reads back exactly as
// written, whatever blanks, quotes or other characters it holds (see
// inivalue.h); CR and LF in a value are stored as spaces.
//
// Sections and keys match without regard to letter case. They are the
// program's own identifiers: a key must not contain "=" nor start with ";" or
// "[", or it would not read back.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class IniDocument;

class TIniFile {
public:
    // Fresh: start empty, ignoring what the file holds now; for files that are
    // rewritten whole, like the notes data file.
    enum class Mode { Load, Fresh };

    explicit TIniFile(QString fileName, Mode mode = Mode::Load);
    // As if the file held `content` (bytes read beforehand).
    TIniFile(QString fileName, const QByteArray& content);
    // Never writes: pending changes are stored only by UpdateFile(), so that a
    // failure to store them reaches the caller as an exception.
    ~TIniFile();
    TIniFile(const TIniFile&) = delete;
    TIniFile& operator=(const TIniFile&) = delete;

    const QString& FileName() const;

    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // `def` also for a value that is not an integer; a decimal one beyond the
    // 32-bit range reads as its nearest bound (see TryStrToIntNearest).
    int32_t ReadInteger(const QString& section, const QString& key, int32_t def) const;
    // Read as an integer; any nonzero value is true.
    bool ReadBool(const QString& section, const QString& key, bool def) const;

    // Throws EFCreateError naming the file and the section for a key that is
    // empty once trimmed of blanks, which could not be read back.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int32_t value); // decimal
    void WriteBool(const QString& section, const QString& key, bool value);       // "1" or "0"

    // True when the section holds at least one key.
    bool SectionExists(const QString& section) const;
    // Every key of a section with its value as ReadString gives it, each key
    // once, in that order; quicker than reading the keys one by one.
    void
    ReadSectionValues(const QString& section,
                      const std::function<void(QStringView key, QStringView value)>& visit) const;
    QStringList ReadSections() const;

    // The sections by their place in ReadSections(), for a reader that goes
    // over many (the notes of a large data file): no name is looked up twice,
    // nor a list of them made.
    int SectionCount() const;
    // -1 when there is no such section. The section at `likely` is looked at
    // first: the notes' sections of a data file stand in their order.
    int FindSection(const QString& section, int likely = -1) const;
    QString SectionName(int index) const;
    bool SectionHasKeys(int index) const;
    void
    ReadSectionValuesAt(int index,
                        const std::function<void(QStringView key, QStringView value)>& visit) const;

    // Whether a write changed a value since the file was read or last stored.
    bool Modified() const { return changed_; }

    // The whole file as UpdateFile() stores it.
    QByteArray Content() const;

    // Stores the pending changes, if there are any, by replacing the file
    // atomically. Throws EFCreateError naming the file when that fails; the
    // file then keeps its previous content and the changes stay pending.
    void UpdateFile();

private:
    QString fileName_;
    std::unique_ptr<IniDocument> document_;
    bool changed_;
};
