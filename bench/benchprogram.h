#pragma once
// What the benchmarks need of the program: Qt on the offscreen platform, the
// application object and the note list. Notes can be made and drawn, loaded
// and saved; nothing reaches a screen.

#include <QString>
#include <QStringList>

class TFormHusen;

// Runs the benchmarks selected on the command line inside that program; returns
// the process's exit code.
int RunBenchmarksInProgram(int argc, char** argv);

// The lines of a typical note: about 100 characters over a few lines. `seed`
// varies the words so that notes differ.
QStringList TypicalNoteLines(int seed);

// Adds a note to the list with the given lines, size and anti-aliasing, in a
// light colour and the design font.
TFormHusen* AddNote(const QStringList& lines, int width, int height, bool antiAlias);
