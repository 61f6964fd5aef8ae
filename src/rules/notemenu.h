#pragma once
// How a note is named where the user picks one (the tray menu's Notes, the
// list of every note, what a screen reader says of a note window), in which
// order the notes come there, and which of them a search finds.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <vector>

// The line a note is known by: its first line that holds more than blanks,
// without the blanks around it. Empty for a note of blanks alone.
QString NoteTitle(const QStringList& lines);

// The rest of the note after its title line, for a screen reader to read
// after the title, without the blanks around it, cut after `length`
// characters (and the blanks at the cut): a note of many megabytes would
// otherwise be kept a second time, whole, for a reader that reads a page.
// Empty when there is nothing more.
constexpr qsizetype NoteTextAfterTitleLength = 8192;
QString NoteTextAfterTitle(const QStringList& lines, qsizetype length = NoteTextAfterTitleLength);

// What stands for a note in a list: its title, cut to about `length`
// characters (after a word where one ends near the limit) and marked with
// "…"; "(empty)" for a note without a title. Tabs and other control
// characters show as blanks.
constexpr int NoteCaptionLength = 40;
QString NoteCaption(const QStringList& lines, int length = NoteCaptionLength);

// The same as a menu item's caption: an "&" is doubled, so that it shows and
// marks no access key.
QString NoteMenuCaption(const QStringList& lines);

// When a note last changed, as far as the program knows: the wall-clock time
// in milliseconds since the epoch (0: not known, such as a note of a file
// written before the times were kept), and the change's place among the
// changes of this run (0: not changed in this run).
struct TNoteChange {
    qint64 At = 0;
    quint64 Order = 0;
};

// Indices into `changes`, the most recently changed note first. Changes of
// this run come first, latest first (whatever the clock says); then notes by
// their stored time, latest first; then those of unknown time in list order.
std::vector<int> NotesByRecentChange(const std::vector<TNoteChange>& changes);

// The Notes menu lists this many notes; "Find…" leads to all of them.
constexpr int NotesMenuLength = 30;

// Whether a note's text holds what the user typed into the search: each of
// its words, in any letter case, anywhere in the text (also across lines).
// An empty search finds every note.
bool NoteMatchesSearch(const QStringList& lines, const QString& search);

// The line a search finds the note by: of the lines that hold the most of the
// search's words, the first (so the title line whenever it holds as many as
// any other). The title line for a search of blanks; -1 when the search does
// not find the note, or finds a note of blanks (which has no title line).
int NoteMatchLine(const QStringList& lines, const QString& search);

// What stands for a note that a search found, in the list of notes: its
// caption (NoteCaption) when the search found it by its title line; else the
// title's caption, a dash and the line found by, each cut to share `length`
// characters, the line's cut made so that the first word found in it shows.
QString NoteFoundCaption(const QStringList& lines, const QString& search,
                         int length = NoteCaptionLength);

// What the list of notes says when a search finds none: the search, cut to
// about a caption's length.
QString NoNoteFoundText(const QString& search);

// A time of last change as the data file keeps it: ISO 8601 in UTC to the
// millisecond ("2026-12-16T09:30:00.250Z"). Reading gives 0 (not known) for a
// text that is no such time.
QString ChangeTimeText(qint64 msSinceEpoch);
qint64 ChangeTimeFromText(const QString& text);
