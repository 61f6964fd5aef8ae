// Merging the notes held here with a data file changed by another program:
// one table of cases, each with the file as last read or written (base), the
// notes here (mine) and the file now (theirs).
//
// A note is written as its id ("-" for none) followed by what differs from a
// plain note: x, y, w, h, color, alpha, font, size, style (the font's style
// bits: 1 bold, 2 italic, 4 underline, 8 strike-out), text, aa, at (the time of
// last change), rev (a revision: "a2,b1" is copy aaaaaaaa at 2 and copy
// bbbbbbbb at 1), and "+key" for a key the program does not use. A conflict's
// second note of note a is written "a'".

#include "mergeproperties.h"
#include "notemerge.h"

#include <QRandomGenerator>

#include <QtTest>

// Lets settingsKeyByKey_data() use whole settings records as table columns, which QTest stores in
// QVariant.
Q_DECLARE_METATYPE(TSettingsRecord)

namespace {

// Builds a revision from its short form: the letter repeated eight times is the copy's id and the
// digits after it are its count. WithCount returns the extended revision, so the result is carried
// from one part to the next. Empty text gives an empty revision, and skipping empty parts keeps
// count[0] valid.
TRevision Rev(const QString& text) {
    TRevision rev;
    for (const QString& count : text.split(',', Qt::SkipEmptyParts))
        rev = WithCount(rev, QString(8, count[0]), count.mid(1).toLongLong());
    return rev;
}

// The reverse of Rev(). Only the first letter of an id is shown, so ids used in these tests must
// differ in their first letter. The count that Bump gives copy ffffffff appears as "f100".
QString RevText(const TRevision& rev) {
    QStringList counts;
    for (const auto& [id, count] : rev.Counts)
        counts << id.left(1) + QString::number(count);
    return counts.join(',');
}

// Turns one line of the notation into a note. Words are split at blanks, so no value can contain
// one; "|" separates the lines of a text. Fields not set here or by a word keep the defaults of
// TNoteRecord.
TNoteRecord Parse(const QString& line) {
    TNoteRecord note;
    // The plain width matters to the expected conflicts: a second note is placed 178 + 8 = 186 to
    // the right of the first.
    note.Width = 178;
    note.Height = 33;
    note.FontSize = 8;
    note.FontName = "Tahoma";
    const QStringList words = line.split(' ', Qt::SkipEmptyParts);
    note.Id = words.value(0) == "-" ? QString() : words.value(0);
    for (const QString& word : words.mid(1)) {
        const QString key = word.section('=', 0, 0);
        // Takes everything behind the first "=", so a value may itself contain that sign.
        const QString value = word.section('=', 1);
        // Tested first, so "+x=1" is a key the program doesn't use and not the note's place. Keys
        // are appended without looking for doubles, which lets a row hold one key twice.
        if (key.startsWith('+'))
            note.Extra.append({key.mid(1), value});
        else if (key == "x")
            note.Left = value.toInt();
        else if (key == "y")
            note.Top = value.toInt();
        else if (key == "w")
            note.Width = value.toInt();
        else if (key == "h")
            note.Height = value.toInt();
        else if (key == "color")
            note.Color = value.toInt();
        else if (key == "alpha")
            note.Alpha = value.toInt();
        else if (key == "font")
            note.FontName = value;
        else if (key == "size")
            note.FontSize = value.toInt();
        else if (key == "style")
            note.FontStyle = value.toUInt();
        else if (key == "text")
            note.Lines = value.split('|');
        else if (key == "aa")
            note.AntiAlias = value == "1";
        else if (key == "at")
            note.ChangedAt = value.toLongLong();
        else if (key == "rev")
            note.Rev = Rev(value);
        else
            qFatal("unknown word in a note: %s", qPrintable(word));
    }
    // An unknown word has ended the run by now through qFatal, so a slip in a table can't pass as
    // a plain note.
    return note;
}

std::vector<TNoteRecord> Notes(const QStringList& lines) {
    std::vector<TNoteRecord> notes;
    for (const QString& line : lines)
        notes.push_back(Parse(line));
    return notes;
}

// The notation again, each field in one order, for readable comparisons.
QStringList Describe(const std::vector<TNoteRecord>& notes) {
    // A line without any fields gives the defaults, so a field left out in a table and one equal
    // to its default are described alike.
    const TNoteRecord plain = Parse("-");
    QStringList lines;
    for (const TNoteRecord& note : notes) {
        // A conflict's second note carries the id of the note it came from under VersionOfKey. It
        // is shown as that id with a "'" in place of its own id, so the tables needn't know what
        // id the merge gave it.
        QString versionOf;
        for (const auto& [key, value] : note.Extra)
            if (key == VersionOfKey)
                versionOf = value;
        // An expected "a'" is parsed as a plain id and comes out unchanged, which is how it equals
        // a merged note marked as a version of a.
        QStringList words{!versionOf.isEmpty() ? versionOf + "'"
                          : note.Id.isEmpty()  ? "-"
                                               : note.Id};
        // Writes a field only where it differs from the plain note. The parameters are auto
        // because numbers and strings both pass through here.
        auto add = [&](const char* key, auto value, auto plainValue) {
            if (value != plainValue)
                words << QString("%1=%2").arg(key).arg(value);
        };
        add("x", note.Left, plain.Left);
        add("y", note.Top, plain.Top);
        add("w", note.Width, plain.Width);
        add("h", note.Height, plain.Height);
        add("color", note.Color, plain.Color);
        add("alpha", note.Alpha, plain.Alpha);
        add("font", note.FontName, plain.FontName);
        add("size", note.FontSize, plain.FontSize);
        add("style", note.FontStyle, plain.FontStyle);
        add("text", note.Lines.join('|'), plain.Lines.join('|'));
        add("aa", int(note.AntiAlias), int(plain.AntiAlias));
        add("at", note.ChangedAt, plain.ChangedAt);
        // These keys keep the order in which the note holds them, so their order counts in a
        // comparison. The marker of a conflict is left out because it already shows in the first
        // word.
        for (const auto& [key, value] : note.Extra)
            if (key != VersionOfKey)
                words << QString("+%1=%2").arg(key, value);
        if (!note.Rev.Empty())
            words << "rev=" + RevText(note.Rev);
        lines << words.join(' ');
    }
    return lines;
}

// Sends the expected lines through the same parser and writer as the result. That puts their
// fields in one order: "a text=1 x=5" becomes "a x=5 text=1", so a table row may name them in any
// order.
QStringList Described(const QStringList& lines) {
    return Describe(Notes(lines));
}

} // namespace

// Checks the merge of notes with and without revisions, then general properties on random input,
// and last the merge of settings. The two note tables share the notation above: their rows are
// parsed, merged, and compared as text, so a failure shows readable notes. Each table method fills
// the columns that the test method of the same name fetches.
class TestNoteMerge : public QObject {
    Q_OBJECT

private slots:
    // The flag sameAsTheirs tells whether the merged notes are what the file already holds. It is
    // true where only the other side's changes were taken, and false as soon as the result has
    // something that the file lacks.
    void merge_data() {
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QStringList>("merged");
        QTest::addColumn<QStringList>("conflicts");
        QTest::addColumn<bool>("sameAsTheirs");
        using L = QStringList;

        QTest::newRow("nothing changed")
            << L{"a text=1"} << L{"a text=1"} << L{"a text=1"} << L{"a text=1"} << L{} << true;
        QTest::newRow("changed here only")
            << L{"a text=1"} << L{"a text=2"} << L{"a text=1"} << L{"a text=2"} << L{} << false;
        QTest::newRow("changed there only")
            << L{"a text=1"} << L{"a text=1"} << L{"a text=2"} << L{"a text=2"} << L{} << true;
        // The same change made twice is no conflict, and the file already has it.
        QTest::newRow("changed alike on both sides")
            << L{"a x=1"} << L{"a x=5"} << L{"a x=5"} << L{"a x=5"} << L{} << true;
        QTest::newRow("changed on both sides in different respects")
            << L{"a text=1"} << L{"a text=1 x=50 y=60"} << L{"a text=new color=255"}
            << L{"a x=50 y=60 text=new color=255"} << L{} << false;
        // A conflict keeps both versions as notes, the second right of the
        // first; the note keeps the later change, else the greater content,
        // as every copy of the program would choose.
        QTest::newRow("changed on both sides in the same respect: both shown")
            << L{"a text=1", "b"} << L{"a text=here", "b"} << L{"a text=there", "b"}
            << L{"a text=there", "a' x=186 text=here", "b"} << L{"a' x=186 text=here"} << false;
        // The place changed only here and the colour only there, so the kept note gets both. Its
        // text is "there", the greater of the two, as no times are given. The second note keeps
        // this side's version without colour 9 and moves to 5 + 178 + 8 = 191.
        QTest::newRow("a conflict in one respect, the other respects merged")
            << L{"a text=1"} << L{"a text=here x=5"} << L{"a text=there color=9"}
            << L{"a x=5 color=9 text=there", "a' x=191 text=here"} << L{"a' x=191 text=here"}
            << false;
        // Merging x and y separately would give (2, 3), a place neither side chose. The note stays
        // at (2, 1), and the other version goes to x = 2 + 178 + 8 = 188 on the same y, not to its
        // own y of 3.
        QTest::newRow("the place is one respect: x here, y there")
            << L{"a x=1 y=1"} << L{"a x=2 y=1"} << L{"a x=1 y=3"} << L{"a x=2 y=1", "a' x=188 y=1"}
            << L{"a' x=188 y=1"} << false;
        // The version at 500 ends at 678, clear of the one at 800, so it needn't be moved to be
        // seen.
        QTest::newRow("a conflict's versions apart already: the second stays where it was")
            << L{"a text=1"} << L{"a text=here x=500"} << L{"a text=there x=800"}
            << L{"a x=800 text=there", "a' x=500 text=here"} << L{"a' x=500 text=here"} << false;

        QTest::newRow("added here")
            << L{"a"} << L{"a", "b"} << L{"a"} << L{"a", "b"} << L{} << false;
        QTest::newRow("added there")
            << L{"a"} << L{"a"} << L{"a", "c"} << L{"a", "c"} << L{} << true;
        QTest::newRow("added on both sides: each after its neighbour")
            << L{"a", "z"} << L{"a", "b", "z"} << L{"a", "z", "c"} << L{"a", "b", "z", "c"} << L{}
            << false;
        // There is no note before n to follow, so it goes to the front.
        QTest::newRow("added here before every other note")
            << L{"a"} << L{"n", "a"} << L{"a"} << L{"n", "a"} << L{} << false;
        // With no base there is no common starting point, so two different notes under one id are
        // a conflict, not one change.
        QTest::newRow("added on both sides with one id, differently")
            << L{} << L{"a text=1"} << L{"a text=2"} << L{"a text=2", "a' x=186 text=1"}
            << L{"a' x=186 text=1"} << false;

        QTest::newRow("deleted here, unchanged there")
            << L{"a", "b"} << L{"a"} << L{"a", "b"} << L{"a"} << L{} << false;
        QTest::newRow("deleted there, unchanged here")
            << L{"a", "b"} << L{"a", "b"} << L{"a"} << L{"a"} << L{} << true;
        // A change outweighs a deletion, whichever side made it. Here the changed note is already
        // in the file, so the flag is true; in the next row the file has lost it and the flag is
        // false.
        QTest::newRow("deleted here, changed there: kept as changed")
            << L{"a", "b"} << L{"a"} << L{"a", "b text=2"} << L{"a", "b text=2"} << L{} << true;
        QTest::newRow("deleted there, changed here: kept as changed")
            << L{"a", "b", "c"} << L{"a", "b text=2", "c"} << L{"a", "c"} << L{"a", "b text=2", "c"}
            << L{} << false;
        QTest::newRow("deleted on both sides")
            << L{"a", "b"} << L{"a"} << L{"a"} << L{"a"} << L{} << true;
        // An empty list from the other side counts as deleting every note unchanged here; it is
        // not taken for a failed read.
        QTest::newRow("every note deleted there")
            << L{"a", "b"} << L{"a", "b"} << L{} << L{} << L{} << true;
        // Without a base a missing note can't be told from a deleted one, so the two lists are
        // joined and nothing is dropped.
        QTest::newRow("no base: everything is added")
            << L{} << L{"a"} << L{"b"} << L{"a", "b"} << L{} << false;

        // The order of the file, c, a, b, wins over the order here. The new note n stood behind a
        // here and is put behind a there as well.
        QTest::newRow("the order there is kept; a note added here follows its neighbour")
            << L{"a", "b", "c"} << L{"a", "n", "b", "c"} << L{"c", "a", "b"}
            << L{"c", "a", "n", "b"} << L{} << false;

        // The notes get their ids back from the notes known here. An id that the file lacks
        // doesn't count as a difference, so the flag is still true.
        QTest::newRow("without ids: unchanged notes are found by their content")
            << L{"a text=1", "b text=2"} << L{"a text=1", "b text=2"} << L{"- text=1", "- text=2"}
            << L{"a text=1", "b text=2"} << L{} << true;
        QTest::newRow("without ids: a note moved there is found by its text")
            << L{"a text=1", "b text=2"} << L{"a text=1", "b text=2"}
            << L{"- text=1 x=40", "- text=2"} << L{"a text=1 x=40", "b text=2"} << L{} << true;
        // Once the text has tied the note to a, the merge runs as usual against the base: x
        // changed there, the colour here.
        QTest::newRow("without ids: a note moved there and changed here keeps both")
            << L{"a text=1"} << L{"a text=1 color=7"} << L{"- text=1 x=40"}
            << L{"a text=1 x=40 color=7"} << L{} << false;
        // The text 3 matches nothing known, so it is a new note, and b, unchanged here, counts as
        // deleted there.
        QTest::newRow("without ids: a note edited there is new, its old version deleted")
            << L{"a text=1", "b text=2"} << L{"a text=1", "b text=2"} << L{"- text=1", "- text=3"}
            << L{"a text=1", "- text=3"} << L{} << true;
        // Differs from the row before in that b was moved here. That is a change, so b survives
        // the deletion.
        QTest::newRow("without ids: edited there and moved here, both kept")
            << L{"a text=1", "b text=2"} << L{"a text=1", "b text=2 x=9"}
            << L{"- text=1", "- text=3"} << L{"a text=1", "b x=9 text=2", "- text=3"} << L{}
            << false;
        // Both texts are the same, so y = 9 decides which is b. Taking the first note with the
        // same text would swap the two ids.
        QTest::newRow("without ids: two alike notes each find one")
            << L{"a text=x", "b text=x y=9"} << L{"a text=x", "b text=x y=9"}
            << L{"- text=x y=9", "- text=x"} << L{"b text=x y=9", "a text=x"} << L{} << true;
        // Exact matches must be settled before matches by text alone. Otherwise a, first in the
        // list with this text, would take the note and b would be dropped.
        QTest::newRow("without ids: the exact match wins over the same text")
            << L{"a text=x x=1", "b text=x x=2"} << L{"a text=x x=1", "b text=x x=2"}
            << L{"- text=x x=2"} << L{"b text=x x=2"} << L{} << true;
        // An id may stand for one note only. The second holder loses it, and as the file still has
        // it twice, the flag is false.
        QTest::newRow("an id used twice: the second is a note without one")
            << L{"a text=1"} << L{"a text=1"} << L{"a text=1", "a text=1"}
            << L{"a text=1", "- text=1"} << L{} << false;

        // The time isn't a respect of its own: when only times differ, the later one is taken, 30
        // over 20.
        QTest::newRow("time of last change only, on both sides: the later, no conflict")
            << L{"a text=1 at=10"} << L{"a text=1 at=30"} << L{"a text=1 at=20"}
            << L{"a text=1 at=30"} << L{} << false;
        QTest::newRow("changed there, stamped later there: their text and time")
            << L{"a text=1 at=10"} << L{"a text=1 at=10"} << L{"a text=2 at=20"}
            << L{"a text=2 at=20"} << L{} << true;
        // The merged note contains both changes, so it takes the later of their times, 40,
        // although the text is from 20.
        QTest::newRow("moved here, edited there: both changes, the later time")
            << L{"a text=1 at=10"} << L{"a text=1 x=5 at=40"} << L{"a text=2 at=20"}
            << L{"a x=5 text=2 at=40"} << L{} << false;
        // The time is looked at before the content: "there" is the greater text, but 30 is later
        // than 20, so "here" stays in the note.
        QTest::newRow("a conflict: the later text stays in the note, the other beside it")
            << L{"a text=1 at=10"} << L{"a text=there at=20"} << L{"a text=here at=30"}
            << L{"a text=here at=30", "a' x=186 text=there at=20"} << L{"a' x=186 text=there at=20"}
            << false;
        // A new time alone is not a change that could save a note from being deleted.
        QTest::newRow("deleted here, only stamped there: deleted")
            << L{"a", "b at=10"} << L{"a"} << L{"a", "b at=20"} << L{"a"} << L{} << false;
        // Times are ignored when looking for the note; if they counted, 10 against 20 would leave
        // it unmatched.
        QTest::newRow("without ids: a note found by its content whatever its time")
            << L{"a text=1 at=10"} << L{"a text=1 at=10"} << L{"- text=1 at=20"}
            << L{"a text=1 at=20"} << L{} << true;

        // The style is part of the font: with the face or size changed on
        // the other side it is a conflict (neither side chose the mixture).
        QTest::newRow("font style: italic there only")
            << L{"a text=1"} << L{"a text=1"} << L{"a text=1 style=2"} << L{"a text=1 style=2"}
            << L{} << true;
        QTest::newRow("font style: bold here, text there: both")
            << L{"a text=1"} << L{"a text=1 style=1"} << L{"a text=2"} << L{"a style=1 text=2"}
            << L{} << false;
        // The second note keeps the old face with the italic style: it is the version made here,
        // not a mixture of the two.
        QTest::newRow("font style: italic here, another face there: both versions shown")
            << L{"a text=1"} << L{"a text=1 style=2 at=5"} << L{"a text=1 font=Serif at=9"}
            << L{"a font=Serif text=1 at=9", "a' x=186 style=2 text=1 at=5"}
            << L{"a' x=186 style=2 text=1 at=5"} << false;
        QTest::newRow("font style: bold here, italic there: both versions shown")
            << L{"a text=1"} << L{"a text=1 style=1 at=9"} << L{"a text=1 style=2 at=5"}
            << L{"a style=1 text=1 at=9", "a' x=186 style=2 text=1 at=5"}
            << L{"a' x=186 style=2 text=1 at=5"} << false;
        QTest::newRow("font style: the same style on both sides, no conflict")
            << L{"a text=1"} << L{"a text=1 style=3"} << L{"a text=1 style=3"}
            << L{"a style=3 text=1"} << L{} << true;
        // Each key is merged by itself, so k changed here and j added there don't meet.
        QTest::newRow("keys not used here: kept, merged key by key")
            << L{"a +k=1"} << L{"a +k=2"} << L{"a +k=1 +j=5"} << L{"a +k=2 +j=5"} << L{} << false;
        QTest::newRow("keys not used here: changed on both sides")
            << L{"a +k=1"} << L{"a +k=2"} << L{"a +k=3"} << L{"a +k=3", "a' x=186 +k=2"}
            << L{"a' x=186 +k=2"} << false;
        // The order of the keys is no change, so a is untouched on both sides. The deletion of b
        // gives the merge something to do.
        QTest::newRow("keys not used here: in another order they are the same")
            << L{"a +k=1 +j=2", "b"} << L{"a +j=2 +k=1", "b"} << L{"a +k=1 +j=2"}
            << L{"a +k=1 +j=2"} << L{} << true;
        // Both lines of k must come through. Keeping the keys in a map by name would lose one of
        // them.
        QTest::newRow("keys not used here: a key written twice keeps both lines")
            << L{"a +k=1 +k=2"} << L{"a +k=1 +k=2 text=x"} << L{"a +k=1 +k=2 +j=3"}
            << L{"a text=x +k=1 +k=2 +j=3"} << L{} << false;
        // A key missing there and unchanged here is deleted like a note would be.
        QTest::newRow("keys not used here: dropped there")
            << L{"a +k=1 text=1"} << L{"a +k=1 text=1"} << L{"a text=1"} << L{"a text=1"} << L{}
            << true;
    }
    void merge() {
        QFETCH(QStringList, base);
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        QFETCH(QStringList, merged);
        QFETCH(QStringList, conflicts);
        QFETCH(bool, sameAsTheirs);
        // The call with three lists uses no revisions: the base alone shows what each side
        // changed.
        const NoteMerge result = MergeNotes(Notes(base), Notes(mine), Notes(theirs));
        QCOMPARE(Describe(result.Notes), Described(merged));
        QCOMPARE(Describe(result.Conflicts), Described(conflicts));
        QCOMPARE(result.SameAsTheirs, sameAsTheirs);
    }

    // With revisions: which side is newer decides, whatever the age of the
    // file; versions made apart merge against the newest version known here
    // that both have seen (`known`). A merge that makes a version of its own
    // gives it this side's next count (copy ffffffff at 100).
    void mergeByRevision_data() {
        // Seen columns give the counts a side knows of. A note missing from one side was deleted
        // there if that side's seen revision covers the note's own; if not, that side has not met
        // this version and the note is kept.
        QTest::addColumn<QStringList>("base");
        QTest::addColumn<QStringList>("known");
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QString>("mineSeen");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QString>("theirsSeen"); // "-": the file says nothing
        QTest::addColumn<QStringList>("merged");
        using L = QStringList;

        QTest::newRow("a file written before it saw the change here: the change stays")
            << L{"a text=2 rev=a2"} << L{"a text=1 rev=a1", "a text=2 rev=a2"}
            << L{"a text=2 rev=a2"} << "a2" << L{"a text=1 rev=a1"} << "a1" << L{"a text=2 rev=a2"};
        // Decided note by note: a2 covers a1, so m stays as it is here, and b2 covers b1, so n is
        // taken from the file.
        QTest::newRow("each side edited another note; the file put back is the other's")
            << L{"m text=A2 rev=a2", "n text=B1 rev=b1"}
            << L{"m text=A1 rev=a1", "m text=A2 rev=a2", "n text=B1 rev=b1"}
            << L{"m text=A2 rev=a2", "n text=B1 rev=b1"} << "a2,b1"
            << L{"m text=A1 rev=a1", "n text=B2 rev=b2"} << "a1,b2"
            << L{"m text=A2 rev=a2", "n text=B2 rev=b2"};
        // Neither a2 nor a1,b1 covers the other, so these were made apart from a1. The merged note
        // differs from both, so its revision joins their counts, a2,b1, and adds a count of this
        // side, f100.
        QTest::newRow("made apart in different respects: both, against the common ancestor")
            << L{"a text=1 x=50 rev=a2"} << L{"a text=1 rev=a1"} << L{"a text=1 x=50 rev=a2"}
            << "a2" << L{"a text=2 rev=a1,b1"} << "a1,b1" << L{"a x=50 text=2 rev=a2,b1,f100"};
        // Both notes get the joined revision a2,b1 but no f100, since each shows the content of
        // one side and no mixture was made.
        QTest::newRow("made apart in one respect: both versions shown")
            << L{"a text=here rev=a2"} << L{"a text=1 rev=a1"} << L{"a text=here rev=a2"} << "a2"
            << L{"a text=there rev=a1,b1"} << "a1,b1"
            << L{"a text=there rev=a2,b1", "a' x=186 text=here rev=a2,b1"};
        // The file says revision a1 but holds text 2, while the known a1 has text 1. The note was
        // therefore changed without a new count and is merged against the known a1, which keeps
        // the colour from here.
        QTest::newRow("changed by a program without revisions under a known revision")
            << L{"a text=1 color=5 rev=a2"} << L{"a text=1 rev=a1", "a text=1 color=5 rev=a2"}
            << L{"a text=1 color=5 rev=a2"} << "a2" << L{"a text=2 rev=a1"} << "-"
            << L{"a color=5 text=2 rev=a2,f100"};
        // The file has seen a2, the revision of c, so its absence is a deletion.
        QTest::newRow("missing from a file that had seen it: deleted there")
            << L{"a rev=a1", "c rev=a2"} << L{} << L{"a rev=a1", "c rev=a2"} << "a2"
            << L{"a rev=a1"} << "a2,b1" << L{"a rev=a1"};
        // The same notes here as in the row before, but the file has seen only a1 and b1. It can't
        // have known c at a2, so c stays; d at b1 is likewise new to this side, which has seen
        // only a2.
        QTest::newRow("new on both sides at once: both kept")
            << L{"a rev=a1", "c rev=a2"} << L{} << L{"a rev=a1", "c rev=a2"} << "a2"
            << L{"a rev=a1", "d rev=b1"} << "a1,b1" << L{"a rev=a1", "c rev=a2", "d rev=b1"};
        // The base doesn't hold d, so by the base it would look added there. That this side has
        // seen b1 shows that it was deleted here.
        QTest::newRow("a note deleted here that the other file still holds: stays deleted")
            << L{"a rev=a1"} << L{"d rev=b1"} << L{"a rev=a1"} << "a1,b1"
            << L{"a rev=a1", "d rev=b1"} << "a1,b1" << L{"a rev=a1"};
        // This side has seen b1 but not b2, so the deletion was made without knowing this version.
        QTest::newRow("deleted here, changed there since: kept")
            << L{"a rev=a1"} << L{"d rev=b1"} << L{"a rev=a1"} << "a1,b1"
            << L{"a rev=a1", "d text=2 rev=b2"} << "a1,b2" << L{"a rev=a1", "d text=2 rev=b2"};
        QTest::newRow("deleted there, changed here since: kept")
            << L{"a rev=a1", "c rev=a2"} << L{} << L{"a rev=a1", "c text=2 rev=a3"} << "a3"
            << L{"a rev=a1"} << "a2" << L{"a rev=a1", "c text=2 rev=a3"};
    }
    void mergeByRevision() {
        QFETCH(QStringList, base);
        QFETCH(QStringList, known);
        QFETCH(QStringList, mine);
        QFETCH(QString, mineSeen);
        QFETCH(QStringList, theirs);
        QFETCH(QString, theirsSeen);
        QFETCH(QStringList, merged);
        // The order matters: Ancestor takes the last version that fits, so rows list older
        // versions first, and the base follows them.
        const std::vector<TNoteRecord> versions = Notes(known + base);
        TMergeSides sides;
        sides.Base = Notes(base);
        sides.Mine = Notes(mine);
        sides.Theirs = Notes(theirs);
        sides.MineSeen = Rev(mineSeen);
        // With "-" the field keeps its initial state. An empty revision would say something else:
        // that the file has seen nothing.
        if (theirsSeen != "-")
            sides.TheirsSeen = Rev(theirsSeen);
        // Returns the newest listed version of the note whose revision is covered by `within`, or
        // null if there is none. The pointer leads into `versions`, which must stay alive and
        // unchanged through both merges.
        sides.Ancestor = [&](const QString& id, const TRevision& within) -> const TNoteRecord* {
            const TNoteRecord* found = nullptr;
            // The loop runs on after a hit, so a later and newer version replaces an earlier one.
            for (const TNoteRecord& version : versions)
                if (version.Id == id && Covers(within, version.Rev))
                    found = &version;
            return found;
        };
        // The count is a fixed 100 rather than a running number, so the tables can name the
        // expected revision in advance.
        sides.Bump = [](const TRevision& rev) { return WithCount(rev, "ffffffff", 100); };
        const NoteMerge result = MergeNotes(sides);
        QCOMPARE(Describe(result.Notes), Described(merged));
        // Merging the result with theirs again changes nothing.
        sides.Mine = result.Notes;
        // Only Mine is replaced; the base and what both sides have seen stay as they were. A merge
        // that wasn't stable would make new versions or second notes each time the same file was
        // read.
        QCOMPARE(Describe(MergeNotes(sides).Notes), Described(merged));
    }

    // The properties of mergeproperties.h on many random versions.
    void propertiesHold() {
        // The fixed seed gives the same versions in every run of the test, so a failure can be
        // repeated. The generator runs on through the loop: to reach the reported run, the earlier
        // ones must be gone through too.
        QRandomGenerator random(20261231);
        // Gives a number from 0 to n - 1; the upper bound is not included.
        const MergeProperties::Choose choose = [&](int n) { return int(random.bounded(n)); };
        for (int run = 0; run < 5000; ++run) {
            const QString failed = MergeProperties::Check(choose);
            QVERIFY2(failed.isEmpty(), qPrintable(QStringLiteral("run %1: ").arg(run) + failed));
        }
    }

    void settingsKeyByKey_data() {
        QTest::addColumn<TSettingsRecord>("mine");
        QTest::addColumn<TSettingsRecord>("theirs");
        QTest::addColumn<TSettingsRecord>("merged");
        // Must equal the base written out in settingsKeyByKey(). The fields left out take their
        // defaults, and the last rows rely on these: the sixth must be true and the seventh false
        // for a change to be noticed on the right side.
        const TSettingsRecord base{5, 5, true, 10, false};
        QTest::newRow("unchanged") << base << base << base;
        QTest::newRow("here and there, other keys")
            << TSettingsRecord{9, 5, true, 10, false} << TSettingsRecord{5, 5, true, 20, true}
            << TSettingsRecord{9, 5, true, 20, true};
        // Settings have no second version to show, so a clash is settled at once: 9 here beats 7
        // there. The second key changed only there and still becomes 6.
        QTest::newRow("one key on both sides: here wins")
            << TSettingsRecord{9, 5, true, 10, false} << TSettingsRecord{7, 6, true, 10, false}
            << TSettingsRecord{9, 6, true, 10, false};
        QTest::newRow("there only") << base << TSettingsRecord{5, 5, false, 0, false}
                                    << TSettingsRecord{5, 5, false, 0, false};
        // The fifth value was switched on here and the sixth switched off there; the result has
        // both changes.
        QTest::newRow("workspace switch off there, lock on here")
            << TSettingsRecord{5, 5, true, 10, true, true}
            << TSettingsRecord{5, 5, true, 10, false, false}
            << TSettingsRecord{5, 5, true, 10, true, false};
        QTest::newRow("notes above there, grid changed here")
            << TSettingsRecord{5, 5, true, 20, false, true, false}
            << TSettingsRecord{5, 5, true, 10, false, true, true}
            << TSettingsRecord{5, 5, true, 20, false, true, true};
        QTest::newRow("notes above here, workspace switch off there")
            << TSettingsRecord{5, 5, true, 10, false, true, true}
            << TSettingsRecord{5, 5, true, 10, false, false, false}
            << TSettingsRecord{5, 5, true, 10, false, false, true};
    }
    void settingsKeyByKey() {
        QFETCH(TSettingsRecord, mine);
        QFETCH(TSettingsRecord, theirs);
        QFETCH(TSettingsRecord, merged);
        const TSettingsRecord result = MergeSettings({5, 5, true, 10, false}, mine, theirs);
        // Compares whole records, so a failure names the table row but not the key that differs.
        QVERIFY(result == merged);
    }
};

// No application object is created, so neither the merge nor the property checks may depend on
// one.
QTEST_APPLESS_MAIN(TestNoteMerge)
#include "test_notemerge.moc"
