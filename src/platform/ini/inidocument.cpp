#include "inidocument.h"

#include "inivalue.h"

#include <algorithm>
#include <numeric>

namespace {

// A section of more key lines than this gets a hash of its keys; below, going
// over its lines is quicker than a lookup (a note has about a dozen keys).
constexpr qsizetype IndexedKeys = 32;

// A line of the text, without a copy: it stays a slice of the document's text.
QString Slice(QStringView text) {
    return QString::fromRawData(text.data(), text.size());
}

// A name that lower-casing and SingleLine leave as it is (ASCII without
// capitals or line breaks) is its own identity: matched without a copy.
bool IsOwnIdentity(QStringView name) {
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x80 && !(u >= u'A' && u <= u'Z') && u != u'\r' && u != u'\n';
    });
}

QString SectionKey(const QString& name) {
    return IsOwnIdentity(name) ? name : SingleLine(name).toLower();
}

QString NormalizedKey(const QString& key) {
    return TrimIniBlanks(SingleLine(key)).toString();
}

// A key as its line spells it (trimmed of blanks).
QStringView KeyOf(QStringView line, qsizetype equalsAt) {
    return TrimIniBlanks(line.first(equalsAt));
}

// Whether `key`, as a line spells it, lower-cased by QString::toLower is
// `lowerKey`. An ASCII key is compared in place: lower-casing cannot change its
// length, nor does a character outside ASCII change the ones before it.
bool KeyMatches(QStringView key, const QString& lowerKey) {
    const qsizetype common = std::min(key.size(), lowerKey.size());
    qsizetype n = 0;
    for (; n < key.size(); ++n) {
        const char16_t u = key[n].unicode();
        if (u >= 0x80)
            break;
        if (n == common)
            return false;
        if ((u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) != lowerKey[n].unicode())
            return false;
    }
    if (n == key.size())
        return key.size() == lowerKey.size();
    return key.toString().toLower() == lowerKey;
}

// Whether two keys are the same without regard to case, as QStringView
// compares them: never when their lengths differ, and a first character in
// ASCII on both sides tells most keys apart at once (a character outside
// ASCII may fold into ASCII: a long s is an "s").
bool SameKey(QStringView a, QStringView b) {
    if (a.size() != b.size()) {
        return false;
    }
    const char16_t x = a.front().unicode();
    const char16_t y = b.front().unicode();
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    if (x < 0x80 && y < 0x80 && lower(x) != lower(y)) {
        return false;
    }
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A fresh copy of a name that may be a slice of the document's text, for
// handing out.
QString Detached(const QString& text) {
    return text.isNull() ? QString() : QString(text.constData(), text.size());
}

} // namespace

IniDocument::IniDocument(const QString& text) : text_(text) {
    const QStringView all(text_);
    // Room for all of it at once, from a count of the lines and of those that
    // start a section: a file of 100,000 notes has over a million lines.
    size_t lines = 1;
    size_t headers = all.startsWith(u'[') ? 1 : 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i] == u'\n') {
            ++lines;
            headers += i + 1 < all.size() && all[i + 1] == u'[' ? 1 : 0;
        }
    }
    lines_.reserve(lines);
    blocks_.reserve(headers + 1);
    sections_.reserve(headers);
    sectionIndex_.reserve(qsizetype(headers));
    qsizetype pos = 0;
    while (pos < all.size()) {
        qsizetype end = all.indexOf(u'\n', pos);
        const qsizetype next = end < 0 ? all.size() : end + 1;
        if (end < 0) {
            end = all.size();
        }
        if (end > pos && all[end - 1] == u'\r') {
            --end;
        }
        AddLine(all.sliced(pos, end - pos));
        pos = next;
    }
    for (Section& section : sections_) {
        if (section.keyLines > IndexedKeys) {
            IndexKeys(section);
        }
    }
}

QStringView IniDocument::Line::Value() const {
    const IniValueSpan span = LocateIniValue(text, equalsAt + 1);
    return text.sliced(span.valueStart, span.valueLength);
}

void IniDocument::WriteLine(qsizetype index, QString text, qsizetype equalsAt) {
    // The string's characters stay where they are while it is in the hash.
    QString& kept = written_[index];
    kept = std::move(text);
    if (index == qsizetype(lines_.size())) {
        lines_.push_back(Line{});
    }
    lines_[size_t(index)] = Line{kept, equalsAt};
}

void IniDocument::AddLine(QStringView line) {
    const QStringView trimmed = TrimIniBlanks(line);
    if (trimmed.size() >= 2 && trimmed.front() == u'[' && trimmed.back() == u']') {
        OpenBlock(Slice(line), Slice(trimmed.sliced(1, trimmed.size() - 2)));
        return;
    }
    Block& block = blocks_.back();
    ++block.count;
    const qsizetype equalsAt = line.indexOf(u'=');
    const bool mayHoldKey = block.section >= 0 && equalsAt >= 0 && !trimmed.startsWith(u';');
    const QStringView key = mayHoldKey ? TrimIniBlanks(line.first(equalsAt)) : QStringView();
    if (key.isEmpty()) {
        lines_.push_back(Line{line});
        return;
    }
    ++sections_[block.section].keyLines;
    lines_.push_back(Line{line, equalsAt});
}

int IniDocument::OpenBlock(QString header, QString name) {
    const QString identity = SectionKey(name);
    auto found = sectionIndex_.constFind(identity);
    int section;
    if (found != sectionIndex_.cend()) {
        section = *found;
    } else {
        section = int(sections_.size());
        sections_.push_back(Section{std::move(name), 0, {}, 0, {}});
        sectionIndex_.insert(identity, section);
    }
    blocks_.push_back(Block{std::move(header), section, qsizetype(lines_.size()), 0, {}});
    sections_[section].lastBlock = int(blocks_.size() - 1);
    sections_[section].blocks.append(int(blocks_.size() - 1));
    return section;
}

template <typename Visit> void IniDocument::VisitLines(const Section& section, Visit visit) const {
    for (const int b : section.blocks) {
        const Block& block = blocks_[size_t(b)];
        if (block.order.empty()) {
            for (qsizetype i = block.first; i < block.first + block.count; ++i) {
                if (!visit(i, lines_[size_t(i)])) {
                    return;
                }
            }
        } else {
            for (const qsizetype i : block.order) {
                if (!visit(i, lines_[size_t(i)])) {
                    return;
                }
            }
        }
    }
}

void IniDocument::IndexKeys(Section& section) {
    QHash<QString, qsizetype> keys;
    keys.reserve(section.keyLines);
    VisitLines(section, [&keys](qsizetype i, const Line& line) {
        if (line.equalsAt >= 0) {
            const QString lowerKey = KeyOf(line.text, line.equalsAt).toString().toLower();
            if (!keys.contains(lowerKey)) {
                keys.insert(lowerKey, i);
            }
        }
        return true;
    });
    section.keys = std::move(keys);
}

qsizetype IniDocument::FindKey(const Section& section, const QString& lowerKey) const {
    if (!section.keys.isEmpty()) {
        return section.keys.value(lowerKey, -1);
    }
    qsizetype found = -1;
    VisitLines(section, [&](qsizetype i, const Line& line) {
        if (line.equalsAt >= 0 && KeyMatches(KeyOf(line.text, line.equalsAt), lowerKey)) {
            found = i;
            return false;
        }
        return true;
    });
    return found;
}

int IniDocument::FindSection(const QString& name, int likely) const {
    const QString identity = SectionKey(name);
    if (likely >= 0 && likely < SectionCount() &&
        SectionKey(sections_[size_t(likely)].name) == identity) {
        return likely;
    }
    return sectionIndex_.value(identity, -1);
}

QString IniDocument::SectionName(int index) const {
    return Detached(sections_[size_t(index)].name);
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const int index = FindSection(section);
    if (index < 0) {
        return std::nullopt;
    }
    const qsizetype at = FindKey(sections_[size_t(index)], NormalizedKey(key).toLower());
    if (at < 0) {
        return std::nullopt;
    }
    const Line& line = lines_[size_t(at)];
    return line.Value().toString();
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
    Section& target = sections_[size_t(index)];

    if (const qsizetype at = FindKey(target, lowerKey); at >= 0) {
        // Keep everything up to where the old value began, so the key keeps
        // its spelling and the line its layout.
        const Line& line = lines_[size_t(at)];
        if (line.Value() == storable) {
            return false;
        }
        const qsizetype keep = LocateIniValue(line.text, line.equalsAt + 1).textStart;
        WriteLine(at, line.text.first(keep).toString() + encoded, line.equalsAt);
        return true;
    }

    // A new key goes after the last key of the section's last block, ahead of
    // any blank or comment lines that separate it from the next section. The
    // block's lines are listed from now on, the new one among them.
    Block& block = blocks_[size_t(target.lastBlock)];
    if (block.order.empty()) {
        block.order.resize(size_t(block.count));
        std::iota(block.order.begin(), block.order.end(), block.first);
    }
    auto at = block.order.end();
    while (at != block.order.begin() && lines_[size_t(*(at - 1))].equalsAt < 0) {
        --at;
    }
    const qsizetype added = qsizetype(lines_.size());
    WriteLine(added, keyName + u'=' + encoded, keyName.size());
    block.order.insert(at, added);
    ++target.keyLines;
    if (!target.keys.isEmpty()) {
        target.keys.insert(lowerKey, added);
    } else if (target.keyLines > IndexedKeys) {
        IndexKeys(target);
    }
    return true;
}

bool IniDocument::HasKeys(const QString& section) const {
    const int index = FindSection(section);
    return index >= 0 && HasKeys(index);
}

bool IniDocument::HasKeys(int index) const {
    return sections_[size_t(index)].keyLines > 0;
}

void IniDocument::ForEachValue(
    const QString& section,
    const std::function<void(QStringView key, QStringView value)>& visit) const {
    const int index = FindSection(section);
    if (index >= 0) {
        ForEachValue(index, visit);
    }
}

void IniDocument::ForEachValue(
    int index, const std::function<void(QStringView key, QStringView value)>& visit) const {
    QVarLengthArray<QStringView, 16> seen;
    VisitLines(sections_[size_t(index)], [&](qsizetype, const Line& line) {
        if (line.equalsAt < 0) {
            return true;
        }
        const QStringView key = KeyOf(line.text, line.equalsAt);
        const bool repeated = std::any_of(seen.begin(), seen.end(),
                                          [key](QStringView other) { return SameKey(other, key); });
        if (!repeated) {
            seen.append(key);
            visit(key, line.Value());
        }
        return true;
    });
}

QStringList IniDocument::SectionNames() const {
    QStringList names;
    names.reserve(qsizetype(sections_.size()));
    for (const Section& section : sections_) {
        names.append(Detached(section.name));
    }
    return names;
}

QString IniDocument::Text() const {
    const QString lineEnd = QStringLiteral("\r\n");
    auto forEachLine = [this](const Block& block, auto visit) {
        if (block.order.empty()) {
            for (qsizetype i = block.first; i < block.first + block.count; ++i) {
                visit(lines_[size_t(i)]);
            }
        } else {
            for (const qsizetype i : block.order) {
                visit(lines_[size_t(i)]);
            }
        }
    };
    qsizetype length = 0;
    for (const Block& block : blocks_) {
        length += block.header.size() + lineEnd.size();
        forEachLine(block, [&](const Line& line) { length += line.text.size() + lineEnd.size(); });
    }
    QString text;
    text.reserve(length);
    for (const Block& block : blocks_) {
        if (block.section >= 0) {
            text += block.header;
            text += lineEnd;
        }
        forEachLine(block, [&](const Line& line) {
            text += line.text;
            text += lineEnd;
        });
    }
    // The file is UTF-8 without a byte-order mark. A U+FEFF at the very start
    // would be taken for one when read, so it is not written; only a stray
    // line before the first header can begin with it.
    qsizetype marks = 0;
    while (marks < text.size() && text[marks] == QChar(0xFEFF)) {
        ++marks;
    }
    text.remove(0, marks);
    return text;
}
