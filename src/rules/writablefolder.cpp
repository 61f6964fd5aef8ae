/*
 * Words the warning about a folder that others can write in, and the line that records it. The
 * permission bits decide whether to warn, whom to name and which ending the sticky bit calls for.
 * Both functions write the mode through Octal, so it reads the same in each.
 */
#include "writablefolder.h"

namespace {
QString Octal(unsigned mode) {
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}
} // namespace

QString WritableFolderWarning(const QString& folder, unsigned mode, bool privateGroup) {
    // With a private group, mode 0775 gives no warning, while 0777 still does.
    const bool group = (mode & 020) != 0 && !privateGroup, others = (mode & 002) != 0;
    if (!group && !others)
        return {};
    const QString who = others ? QStringLiteral("every user of this computer")
                               : QStringLiteral("the users of its group");
    // One arg call with all three values fills the places in a single pass, so a "%2" in the
    // folder's name stays as it is.
    QString text = QStringLiteral("The notes folder \"%1\" can be written by other users (mode "
                                  "%2: %3 may add files to it")
                       .arg(folder, Octal(mode), who);
    if ((mode & 01000) != 0)
        return text + QStringLiteral(
                          "; its sticky bit keeps them from replacing or removing your files). "
                          "Wrenpad never follows their links nor waits on their pipes, and tells "
                          "you when a file of the notes is not one.");
    return text + QStringLiteral(
                      ", and replace or remove your notes files). Wrenpad never follows their "
                      "links nor waits on their pipes, and tells you when a file of the notes is "
                      "not one; but what they put in place of your files is what it reads. The "
                      "sticky bit (chmod +t \"%1\") keeps them from replacing or removing your "
                      "files.")
                      .arg(folder);
}

QString WritableFolderNoticeLine(const QString& folder, unsigned mode) {
    return Octal(mode) + QLatin1Char(' ') + folder;
}
