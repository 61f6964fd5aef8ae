#pragma once
// The text of an INI file held as lines, with lookups by section and key.
//
// Every line read is kept as it was, so that a rewrite changes only the values
// that were set. Sections and keys match without regard to letter case; when a
// key appears twice in a section the first one counts, and a section whose
// header appears twice is one section spread over both places. Lines before the
// first section header are kept but give no keys.
//
// Section names and keys are the program's own identifiers. A line break in
// one becomes a space; a key must not contain "=" nor start with ";" or "[",
// nor be empty once trimmed of blanks (TIniFile refuses such a key).
//
// A data file of 100,000 notes has over a million lines, so reading one makes
// nothing per line: the lines read are slices of the text, which the document
// keeps whole, and a section's keys are found by going over its few lines. Only
// a section of many keys gets a hash of them, and only a line written here
// gets a string of its own.

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <functional>
#include <optional>
#include <vector>

class IniDocument {
public:
    IniDocument() = default;
    // Lines end in LF or CR LF. The document holds on to `text` (a shared
    // copy, not a deep one).
    explicit IniDocument(const QString& text);

    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Returns whether the document changed: writing the value a key already has
    // leaves the document, and so the file, as it is.
    bool SetValue(const QString& section, const QString& key, const QString& value);

    bool HasKeys(const QString& section) const;
    // Every key of a section with its value, each key once (its first
    // appearance), in their order: one pass over the section's lines.
    void ForEachValue(const QString& section,
                      const std::function<void(QStringView key, QStringView value)>& visit) const;
    // Every section with a header, in the order of first appearance, spelled as
    // its first header spells it.
    QStringList SectionNames() const;

    // The sections by their place in SectionNames(), for a reader that goes
    // over many of them: no name is looked up, nor any list made.
    int SectionCount() const { return int(sections_.size()); }
    // -1 when there is none; the section at `likely` is looked at first.
    int FindSection(const QString& name, int likely = -1) const;
    QString SectionName(int index) const;
    bool HasKeys(int index) const;
    void ForEachValue(int index,
                      const std::function<void(QStringView key, QStringView value)>& visit) const;

    // The whole document, every line ended by CR LF, never starting with U+FEFF.
    QString Text() const;

private:
    struct Line {
        // As in the file, without its line end: a slice of text_ for a line
        // read, of its entry in written_ for one written here.
        QStringView text;
        qsizetype equalsAt = -1; // -1 when the line carries no key
        // Where the value stands on the line (LocateIniValue).
        QStringView Value() const;
    };
    // A section header and the lines up to the next one. The first block holds
    // the lines before any header and has no header of its own.
    struct Block {
        QString header;
        int section = -1;
        // Its lines as read: lines_[first, first + count).
        qsizetype first = 0;
        qsizetype count = 0;
        // Once a line is added to the block: all of its lines, as indexes
        // into lines_, in their order. Empty until then.
        std::vector<qsizetype> order;
    };
    struct Section {
        QString name;
        int lastBlock;                  // new keys go there
        QVarLengthArray<int, 1> blocks; // every block of the section, in order
        qsizetype keyLines = 0;         // lines with a key, each repeated one too
        // Lower-cased key -> index into lines_ of its first occurrence; made
        // only once the section has more than IndexedKeys key lines.
        QHash<QString, qsizetype> keys;
    };

    void AddLine(QStringView line);
    int OpenBlock(QString header, QString name);
    // The line of the key in the section, -1 when there is none. `lowerKey`
    // is the key as it is matched (NormalizedKey, lower-cased).
    qsizetype FindKey(const Section& section, const QString& lowerKey) const;
    void IndexKeys(Section& section);
    // Calls visit(index into lines_, line) for the section's lines in their
    // order, until it returns false.
    template <typename Visit> void VisitLines(const Section& section, Visit visit) const;
    // Puts `text` on line `index`, a new one at the end when it is lines_.size().
    void WriteLine(qsizetype index, QString text, qsizetype equalsAt);

    // First, so that it goes last: every line read points into it.
    QString text_;
    std::vector<Line> lines_;
    QHash<qsizetype, QString> written_; // index into lines_ -> its text
    std::vector<Block> blocks_{Block{}};
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // lower-cased name -> index into sections_
};
