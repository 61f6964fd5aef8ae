#pragma once
// The program's command line. It is read before any window exists, so that
// --help, --version and a mistyped option work without a display.
//
//   wrenpad [--data-dir DIR] [--new | --show-all | --hide-all | --quit]
//
// With a copy already running on the same data folder on this machine the
// request goes to it; otherwise the program starts (and --quit has nothing to
// end, and makes nothing).

#include <QString>

// What the start asks of the program, running or about to run.
enum class StartRequest {
    Start,   // plain start: a running copy shows all its notes
    New,     // a new note with the editor open
    ShowAll, // show every note
    HideAll, // hide every note
    Quit,    // end the running copy (it saves as at Exit)
};

struct CommandLine {
    // False: print `output` (standard output) or `error` (standard error,
    // one line) and end with `exitStatus`, before any window.
    bool run = true;
    int exitStatus = 0;
    QString output;
    QString error;

    StartRequest request = StartRequest::Start;
    QString dataDir; // as given to --data-dir; empty when not given
};

// `arguments` as main receives them, the program's own path first.
CommandLine ParseCommandLine(const QStringList& arguments);

// The word for a request on the line handed to a running copy, and back
// (false for a word this program does not know).
QString RequestWord(StartRequest request);
bool RequestFromWord(const QString& word, StartRequest* request);
