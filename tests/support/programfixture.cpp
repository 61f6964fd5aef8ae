#include "programfixture.h"

#include "application.h"
#include "dialogseam.h"
#include "errorbox.h"
#include "formedit.h"
#include "formmain.h"
#include "inifile.h"
#include "memoouter.h"
#include "modal.h"
#include "savestate.h"
#include "trayicon.h"

#include <QDir>
#include <QFile>

ProgramFixture::ProgramFixture(const QList<QPair<QString, QByteArray>>& files, Tray tray,
                               const std::function<void(const QString& folder)>& beforeStart) {
    for (const auto& [name, content] : files) {
        if (name.endsWith(QLatin1Char('/'))) {
            QDir(dir_.path()).mkpath(name);
            continue;
        }
        if (name.endsWith(QLatin1Char('@'))) {
            QFile::link(QString::fromUtf8(content), Path(name.chopped(1)));
            continue;
        }
        QFile file(Path(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
    }
    // Never the user's own: a test's failing saves keep their notes there.
    hadStateHome_ = qEnvironmentVariableIsSet("XDG_STATE_HOME");
    savedStateHome_ = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateDir_.path()));
    if (beforeStart)
        beforeStart(dir_.path());
    if (!Application)
        new TApplication();
    ErrorBox::SetRecorder([this](const QString&, const QString& text) { errors << text; });
    // A modal form that a test does not answer itself closes as Cancel at
    // once; but the editor of a note that New or a ghost has just made (no
    // text yet) gets a word and Ok, as a user who makes a note writes in it:
    // cancelled, the note would be gone again.
    ModalSeam::SetDefaultAnswer([](TForm* form) {
        if (form == FormEdit && FormEdit->Memo1->Text().isEmpty()) {
            FormEdit->Memo1->SetText(QStringLiteral("note"));
            form->SetModalResult(mrOk);
            return;
        }
        form->SetModalResult(mrCancel);
    });
    TraySeam::SetAvailable(tray == WithTray);
    Application->SetExeNameForTesting(ExeName());
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    CreateProgramForms();
    // The notes as a start shows them, once the data file is read.
    FormMain->FinishLoadingNow();
}

ProgramFixture::~ProgramFixture() {
    Exit();
    ErrorBox::SetRecorder(nullptr);
    ModalSeam::SetDefaultAnswer(nullptr);
    ModalSeam::AnswerNext(nullptr);
    DialogSeam::Clear();
    TraySeam::SetAvailable(std::nullopt);
    if (hadStateHome_)
        qputenv("XDG_STATE_HOME", savedStateHome_);
    else
        qunsetenv("XDG_STATE_HOME");
}

void ProgramFixture::Exit() {
    if (exited_)
        return;
    // Makes a second call harmless: tests call Exit() to read the written files, and the
    // destructor calls it again.
    exited_ = true;
    Application->DestroyForms();
}

QByteArray ProgramFixture::Read(const QString& name) const {
    QFile file(Path(name));
    // A file that cannot be opened reads as empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList NoteSections(const TIniFile& data) {
    QStringList sections = data.ReadSections();
    sections.removeIf([](const QString& section) { return IsBookkeepingSection(section); });
    return sections;
}
