// Fuzz target: the bytes of an INI file, as the program reads them from disk.
//
// Holds for any bytes:
// - decoding and parsing them ends without a crash;
// - writing what was read and reading that back gives the same sections and
//   the same value for every section and key, and writing again gives the same
//   bytes (the first write is the stable form);
// - TIniFile refuses exactly the keys that are empty once trimmed;
// - values set on the document (keys and values taken from the file's own
//   lines) read back after a write as they were set, and nothing else changes.

#include "errors.h"
#include "fuzzcheck.h"
#include "inidecode.h"
#include "inidocument.h"
#include "inifile.h"
#include "inivalue.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace {

// Enough to meet every construct a few times without making one input slow.
constexpr qsizetype kMaxNames = 48;

// The text before the first "=" of each line, trimmed: what a reader may take
// for a key, whether or not the line is one.
QStringList KeyCandidates(const QString& text) {
    QStringList keys;
    for (const QString& line : text.split(u'\n')) {
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = TrimIniBlanks(QStringView(line).first(equals)).toString();
        if (!keys.contains(key))
            keys.append(key);
        if (keys.size() == kMaxNames)
            break;
    }
    return keys;
}

// Keys the program may write: neither "=" nor a leading ";" or "[" (those would
// not read back as keys; the file's format does not allow them), and not empty.
bool IsProgramKey(const QString& key) {
    const QString normalized = TrimIniBlanks(SingleLine(key)).toString();
    return !normalized.isEmpty() && !normalized.contains(u'=') && !normalized.startsWith(u';') &&
           !normalized.startsWith(u'[');
}

using Pair = std::pair<QString, QString>;

QString Describe(const Pair& pair, const std::optional<QString>& a,
                 const std::optional<QString>& b) {
    return QStringLiteral("[%1] %2: %3 / %4")
        .arg(pair.first, pair.second, a.value_or(QStringLiteral("<none>")),
             b.value_or(QStringLiteral("<none>")));
}

// The identity of a section or key as the document matches them.
QString SectionIdentity(const QString& name) {
    return SingleLine(name).toLower();
}
QString KeyIdentity(const QString& key) {
    return TrimIniBlanks(SingleLine(key)).toString().toLower();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = DecodeIniBytes(FuzzBytes(data, size));
    const IniDocument read(text);
    const QByteArray written = read.Text().toUtf8();
    const QString rereadText = DecodeIniBytes(written);
    const IniDocument reread(rereadText);

    // --- read, write, read: the same sections and values
    const QStringList sections = read.SectionNames();
    FUZZ_CHECK(sections == reread.SectionNames(), sections.join(u'|'));
    FUZZ_CHECK(reread.Text().toUtf8() == written, QString::fromUtf8(written));
    QStringList keys = KeyCandidates(text);
    keys.append(QStringLiteral("absent key"));
    QList<Pair> pairs;
    for (const QString& section : sections.mid(0, kMaxNames)) {
        FUZZ_CHECK(read.HasKeys(section) == reread.HasKeys(section), section);
        for (const QString& key : keys)
            pairs.append({section, key});
    }
    for (const Pair& pair : pairs) {
        const auto before = read.Value(pair.first, pair.second);
        const auto after = reread.Value(pair.first, pair.second);
        FUZZ_CHECK(before == after, Describe(pair, before, after));
    }

    // --- the key rule of the file class; nothing is written to disk here
    {
        TIniFile file(QStringLiteral("/nonexistent/fuzz.ini"), TIniFile::Mode::Fresh);
        for (const QString& key : keys) {
            bool refused = false;
            try {
                file.WriteString(QStringLiteral("s"), key, QStringLiteral("v"));
            } catch (const EFCreateError&) {
                refused = true;
            }
            FUZZ_CHECK(refused == TrimIniBlanks(SingleLine(key)).isEmpty(), key);
        }
    }

    // --- set values, write, read back. Up to four writes: keys of the file's
    // own lines into its sections (and one new section), values from its lines.
    QStringList lines = rereadText.split(QStringLiteral("\r\n"));
    if (lines.isEmpty())
        lines.append(QString());
    QStringList targets = sections.mid(0, 3);
    targets.append(QStringLiteral("New ") + lines.constFirst());
    QStringList programKeys;
    for (const QString& key : keys) {
        if (IsProgramKey(key))
            programKeys.append(key);
    }
    if (programKeys.isEmpty())
        return 0;
    IniDocument changed(rereadText);
    QHash<Pair, QString> expected; // by identity
    for (qsizetype i = 0; i < std::min<qsizetype>(4, targets.size()); ++i) {
        const QString& section = targets[i];
        const QString& key = programKeys[i % programKeys.size()];
        const QString& value = lines[(i * 7 + 1) % lines.size()];
        changed.SetValue(section, key, value);
        expected.insert({SectionIdentity(section), KeyIdentity(key)}, SingleLine(value));
        pairs.append({section, key});
    }
    const IniDocument result(DecodeIniBytes(changed.Text().toUtf8()));
    for (const Pair& pair : pairs) {
        const auto found =
            expected.constFind({SectionIdentity(pair.first), KeyIdentity(pair.second)});
        const std::optional<QString> want = found != expected.cend()
                                                ? std::optional<QString>(*found)
                                                : reread.Value(pair.first, pair.second);
        const auto got = result.Value(pair.first, pair.second);
        FUZZ_CHECK(got == want, Describe(pair, want, got));
    }
    return 0;
}
