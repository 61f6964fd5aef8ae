#pragma once
// The text of an INI file held as lines, with hashed lookups by section and key.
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

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

class IniDocument {
public:
    IniDocument() = default;
    // Lines end in LF or CR LF.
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

    // The whole document, every line ended by CR LF, never starting with U+FEFF.
    QString Text() const;

private:
    struct Line {
        QString text;            // as in the file, without its line end
        qsizetype equalsAt = -1; // -1 when the line carries no key
        qsizetype valueStart = 0;
        qsizetype valueLength = 0;
    };
    // A section header and the lines up to the next one. The first block holds
    // the lines before any header and has no header of its own.
    struct Block {
        QString header;
        int section = -1;
        std::vector<Line> lines;
    };
    struct LineRef {
        int block;
        int line;
    };
    struct Section {
        QString name;
        QHash<QString, LineRef> keys; // lower-cased key -> line of its first occurrence
        int lastBlock;                // new keys go there
        std::vector<int> blocks;      // every block of the section, in order
    };

    void AddLine(QStringView line);
    int OpenBlock(QString header, const QString& name);
    int FindSection(const QString& name) const; // -1 when there is none
    static Line KeyLine(QString text, qsizetype equalsAt);

    std::vector<Block> blocks_{Block{}};
    std::vector<Section> sections_;
    QHash<QString, int> sectionIndex_; // lower-cased name -> index into sections_
};
