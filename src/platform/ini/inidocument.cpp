/*
 * Splits INI text into lines grouped in blocks by header, and answers lookups through hashes that
 * point to lines by block and line number. The constructor feeds AddLine, which opens a block at a
 * header and otherwise adds to the last one; SetValue edits or inserts lines in the same
 * structure, and Text joins them again. Those numbers stay right because blocks are only appended
 * and a new line goes in behind the last key of its block.
 */
#include "inidocument.h"

#include "inivalue.h"

#include <QVarLengthArray>
#include <algorithm>

namespace {

// The name is not trimmed, here or in AddLine, so "[ Main ]" and "[Main]" are two sections.
QString SectionKey(const QString& name) {
    return SingleLine(name).toLower();
}

QString NormalizedKey(const QString& key) {
    return TrimIniBlanks(SingleLine(key)).toString();
}

} // namespace

IniDocument::IniDocument(const QString& text) {
    const QStringView all(text);
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0) {
            end = all.size();
        }
        // One CR goes with the LF. Without the end > pos test, an empty line would look at a
        // character outside itself.
        if (end > pos && all[end - 1] == u'\r') {
            --end;
        }
        AddLine(all.sliced(pos, end - pos));
        pos = next;
    }
}

IniDocument::Line IniDocument::KeyLine(QString text, qsizetype equalsAt) {
    // The span must be found before text is moved into the line; it holds offsets, so they still
    // fit afterwards.
    const IniValueSpan span = LocateIniValue(text, equalsAt + 1);
    return Line{std::move(text), equalsAt, span.valueStart, span.valueLength};
}

void IniDocument::AddLine(QStringView line) {
    const QStringView trimmed = TrimIniBlanks(line);
    // The size test also guards front() and back() on an empty line. "[a]=[b]" passes as a header
    // named "a]=[b".
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
        OpenBlock(line.toString(), trimmed.sliced(1, trimmed.size() - 2).toString());
        return;
    }
    Block& block = blocks_.back();
    const qsizetype equalsAt = line.indexOf(u'=');
    // The first equals sign ends the key, so "a=b=c" has the key "a". A line with no key is stored
    // as plain text with equalsAt at -1.
    const bool mayHoldKey = block.section >= 0 && equalsAt >= 0 && !trimmed.startsWith(u';');
    const QStringView key = mayHoldKey ? TrimIniBlanks(line.first(equalsAt)) : QStringView();
    if (key.isEmpty()) {
        block.lines.push_back(Line{line.toString()});
        return;
    }
    QHash<QString, LineRef>& keys = sections_[block.section].keys;
    const QString lowerKey = key.toString().toLower();
    // A repeated key is stored below as a key line but gets no reference, so Value and SetValue
    // pass it by.
    if (!keys.contains(lowerKey)) {
        keys.insert(lowerKey, LineRef{int(blocks_.size() - 1), int(block.lines.size())});
    }
    block.lines.push_back(KeyLine(line.toString(), equalsAt));
}

int IniDocument::OpenBlock(QString header, const QString& name) {
    const QString lowerName = SectionKey(name);
    auto found = sectionIndex_.constFind(lowerName);
    int section;
    if (found != sectionIndex_.cend()) {
        section = *found;
    } else {
        section = int(sections_.size());
        sections_.push_back(Section{name, {}, 0, {}});
        sectionIndex_.insert(lowerName, section);
    }
    // A known section gets another block too: after [A], [B], [a], section A owns blocks 1 and 3,
    // block 0 being the one without a header, and new keys go to 3.
    blocks_.push_back(Block{std::move(header), section, {}});
    sections_[section].lastBlock = int(blocks_.size() - 1);
    sections_[section].blocks.push_back(int(blocks_.size() - 1));
    return section;
}

int IniDocument::FindSection(const QString& name) const {
    return sectionIndex_.value(SectionKey(name), -1);
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const int index = FindSection(section);
    if (index < 0) {
        return std::nullopt;
    }
    const QHash<QString, LineRef>& keys = sections_[index].keys;
    const auto ref = keys.constFind(NormalizedKey(key).toLower());
    if (ref == keys.cend()) {
        return std::nullopt;
    }
    const Line& line = blocks_[ref->block].lines[ref->line];
    return line.text.mid(line.valueStart, line.valueLength);
}

bool IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString storable = SingleLine(value);
    const QString encoded = EncodeIniValue(storable);
    const QString keyName = NormalizedKey(key);
    const QString lowerKey = keyName.toLower();

    int index = FindSection(section);
    if (index < 0) {
        const QString name = SingleLine(section);
        index = OpenBlock(u'[' + name + u']', name);
    }
    // Taken only after OpenBlock, whose push_back can move the sections and leave an earlier
    // reference dangling.
    Section& target = sections_[index];

    if (const auto ref = target.keys.constFind(lowerKey); ref != target.keys.cend()) {
        // Keep everything up to where the old value began, so the key keeps
        // its spelling and the line its layout.
        Line& line = blocks_[ref->block].lines[ref->line];
        // Compared after SingleLine, so setting "a", a line break and "b" over a stored "a b"
        // changes nothing.
        if (QStringView(line.text).sliced(line.valueStart, line.valueLength) == storable) {
            return false;
        }
        const qsizetype keep = LocateIniValue(line.text, line.equalsAt + 1).textStart;
        line = KeyLine(line.text.left(keep) + encoded, line.equalsAt);
        return true;
    }

    // A new key goes after the last key of the section's last block, ahead of
    // any blank or comment lines that separate it from the next section.
    Block& block = blocks_[target.lastBlock];
    // With the lines "a=1", "" and "; note", at goes from 3 to 1. Only lines without a key move
    // down, so the references in keys stay valid.
    qsizetype at = qsizetype(block.lines.size());
    while (at > 0 && block.lines[at - 1].equalsAt < 0) {
        --at;
    }
    block.lines.insert(block.lines.begin() + at, KeyLine(keyName + u'=' + encoded, keyName.size()));
    target.keys.insert(lowerKey, LineRef{target.lastBlock, int(at)});
    return true;
}

bool IniDocument::HasKeys(const QString& section) const {
    const int index = FindSection(section);
    return index >= 0 && !sections_[index].keys.isEmpty();
}

void IniDocument::ForEachValue(
    const QString& section,
    const std::function<void(QStringView key, QStringView value)>& visit) const {
    const int index = FindSection(section);
    if (index < 0) {
        return;
    }
    // These views point into the lines, so visit must not change the document.
    QVarLengthArray<QStringView, 16> seen;
    for (const int b : sections_[index].blocks) {
        for (const Line& line : blocks_[b].lines) {
            if (line.equalsAt < 0) {
                continue;
            }
            const QStringView key = TrimIniBlanks(QStringView(line.text).first(line.equalsAt));
            const bool repeated = std::any_of(seen.begin(), seen.end(), [key](QStringView other) {
                return other.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (repeated) {
                continue;
            }
            seen.append(key);
            visit(key, QStringView(line.text).sliced(line.valueStart, line.valueLength));
        }
    }
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    names.reserve(qsizetype(sections_.size()));
    for (const Section& section : sections_) {
        names.append(section.name);
    }
    return names;
}

QString IniDocument::Text() const {
    const QString lineEnd = QStringLiteral("\r\n");
    // The first pass only sizes the buffer; it counts two characters too many, for the header the
    // first block lacks.
    qsizetype length = 0;
    for (const Block& block : blocks_) {
        length += block.header.size() + lineEnd.size();
        for (const Line& line : block.lines) {
            length += line.text.size() + lineEnd.size();
        }
    }
    QString text;
    text.reserve(length);
    for (const Block& block : blocks_) {
        if (block.section >= 0) {
            text += block.header;
            text += lineEnd;
        }
        for (const Line& line : block.lines) {
            text += line.text;
            text += lineEnd;
        }
    }
    // The file is UTF-8 without a byte-order mark. A U+FEFF at the very start
    // would be taken for one when read, so it is not written; only a stray
    // line before the first header can begin with it.
    qsizetype marks = 0;
    // All leading marks go, since removing just one of two would leave the other at the start.
    while (marks < text.size() && text[marks] == QChar(0xFEFF)) {
        ++marks;
    }
    text.remove(0, marks);
    return text;
}
