#pragma once
// The whole program as the main block builds it, in a temporary folder: the
// main form (with the note list), the five tool windows and the editor. Error
// boxes go to a recorder, and a modal form that the test gives no answer of its
// own (ModalSeam) closes as Cancel. The offscreen platform has no notification
// area; the program is told that one is there, unless the test says otherwise.
// Construct it in a test's init, destroy it in cleanup.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

class TIniFile;

// The sections of a data file (or of the settings file), in their order: every
// section but the bookkeeping one ("Sync") that the saves add.
QStringList NoteSections(const TIniFile& data);

class ProgramFixture {
public:
    // Files to put beside the program before it starts: name -> content. A name
    // ending in "/" makes a folder; one ending in "@" a symbolic link to the content.
    enum Tray { WithTray, WithoutTray };
    // `beforeStart`, when given, is called with the folder once the files are
    // there, before the program starts.
    explicit ProgramFixture(const QList<QPair<QString, QByteArray>>& files = {},
                            Tray tray = WithTray,
                            const std::function<void(const QString& folder)>& beforeStart = {});
    ~ProgramFixture();

    QString Path(const QString& name) const { return dir_.filePath(name); }
    QString ExeName() const { return Path(QStringLiteral("wrenpad")); }
    QByteArray Read(const QString& name) const;
    // Destroys the forms as the program's end does (writes the files).
    void Exit();

    QStringList errors; // the texts of the error boxes shown

private:
    QTemporaryDir dir_;
    bool exited_ = false;
};
