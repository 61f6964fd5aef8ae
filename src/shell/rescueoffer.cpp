// The notes that an earlier run kept in the rescue file because the data file
// could not take them, offered once at start.

#include "formmain.h"

#include "application.h"
#include "questionbox.h"
#include "rescue.h"
#include "savestate.h"

#include <QFileInfo>
#include <cstdio>

void TFormMain::OfferRescue() {
    if (!Rescue || !AutoSave || !HusenList)
        return;
    const TRescueFile::Contents kept = Rescue->Read();
    if (!kept.found)
        return;
    if (!kept.problem.isEmpty()) {
        // Left where it is, for the user to look at: it holds no notes that
        // could be taken in.
        std::fprintf(stderr, "wrenpad: the rescue file \"%s\" %s\n",
                     qUtf8Printable(Rescue->FileName()), qUtf8Printable(kept.problem));
        return;
    }
    // A data file written after the notes were kept has had them, or what
    // became of them: the rescue file is put aside unasked.
    const QFileInfo dataFile(DataFileName());
    if (!TRescueFile::Offered(kept, dataFile.exists() ? dataFile.lastModified() : QDateTime())) {
        const QString problem = Rescue->Answered();
        if (!problem.isEmpty())
            std::fprintf(stderr, "wrenpad: the rescue file \"%s\" %s\n",
                         qUtf8Printable(Rescue->FileName()), qUtf8Printable(problem));
        return;
    }

    QString text =
        QStringLiteral("Notes from a save that failed on %1 were kept. Restore them?")
            .arg(kept.keptAt.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (!kept.failure.isEmpty())
        text += QStringLiteral("\n\n%1.").arg(kept.failure);
    text += QStringLiteral("\n\n%1 kept in \"%2\". Yes adds what they hold to the notes here "
                           "and replaces none; No leaves them in \"%3\".")
                .arg(kept.notes.size() == 1 ? QStringLiteral("1 note is")
                                            : QStringLiteral("%1 notes are").arg(kept.notes.size()),
                     Rescue->FileName(), Rescue->PutAsideName());
    const bool restore = AskQuestion(text, QStringLiteral("&Yes"), QStringLiteral("&No"));
    // The end of the program closed the question: no answer, so it is
    // offered again at the next start.
    if (Application->Terminated() || !AutoSave)
        return;
    // As another program's change that deletes nothing: a note that is here
    // too comes in by the merge rule, both versions shown where both changed.
    if (restore)
        AutoSave->TakeInCopy(Rescue->PutAsideName(), DataFileContent(kept.notes));
    const QString problem = Rescue->Answered();
    if (!problem.isEmpty())
        std::fprintf(stderr, "wrenpad: the rescue file \"%s\" %s\n",
                     qUtf8Printable(Rescue->FileName()), qUtf8Printable(problem));
}
