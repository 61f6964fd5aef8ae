#pragma once
// The notes the crash test's writer stores. Every value depends on the
// generation that wrote it, and a check section comes last, so a file that
// mixes two writes or was cut short cannot pass CheckGeneration().

#include "inifile.h"

#include <QString>

namespace crashcontent {

inline const QString kCheckSection = QStringLiteral("Check");

// About two kilobytes, with characters that need care on the way to the file.
inline QString NoteText(int generation, int note) {
    const QString piece =
        QStringLiteral(" note %1 of generation %2 = ; [é] ").arg(note).arg(generation);
    QString text;
    while (text.size() < 2000) {
        text += piece;
    }
    return text;
}

inline void WriteGeneration(TIniFile& ini, int generation, int notes) {
    for (int note = 0; note < notes; ++note) {
        const QString section = QString::number(note);
        ini.WriteInteger(section, "x", generation);
        ini.WriteInteger(section, "y", note);
        ini.WriteInteger(section, "w", 200 + note % 7);
        ini.WriteInteger(section, "h", 150 + note % 5);
        ini.WriteInteger(section, "color", generation * 31 + note);
        ini.WriteInteger(section, "alpha", 255);
        ini.WriteInteger(section, "fontsize", 9 + note % 3);
        ini.WriteString(section, "fontname", "Sans");
        ini.WriteString(section, "text", NoteText(generation, note));
        ini.WriteBool(section, "aa", note % 2 == 0);
    }
    ini.WriteInteger(kCheckSection, "Generation", generation);
    ini.WriteInteger(kCheckSection, "Notes", notes);
}

// Returns an empty string when the file holds one complete generation, and
// what is wrong otherwise. `generation` receives the generation found.
inline QString CheckGeneration(const TIniFile& ini, int notes, int* generation) {
    *generation = ini.ReadInteger(kCheckSection, "Generation", -1);
    if (*generation < 0 || ini.ReadInteger(kCheckSection, "Notes", -1) != notes) {
        return QStringLiteral("check section missing");
    }
    const int g = *generation;
    for (int note = 0; note < notes; ++note) {
        const QString section = QString::number(note);
        const bool whole = ini.ReadInteger(section, "x", -1) == g &&
                           ini.ReadInteger(section, "y", -1) == note &&
                           ini.ReadInteger(section, "w", -1) == 200 + note % 7 &&
                           ini.ReadInteger(section, "h", -1) == 150 + note % 5 &&
                           ini.ReadInteger(section, "color", -1) == g * 31 + note &&
                           ini.ReadInteger(section, "alpha", -1) == 255 &&
                           ini.ReadInteger(section, "fontsize", -1) == 9 + note % 3 &&
                           ini.ReadString(section, "fontname", "") == QStringLiteral("Sans") &&
                           ini.ReadString(section, "text", "") == NoteText(g, note) &&
                           ini.ReadBool(section, "aa", note % 2 != 0) == (note % 2 == 0);
        if (!whole) {
            return QStringLiteral("note %1 is not that of generation %2").arg(note).arg(g);
        }
    }
    if (ini.ReadSections().size() != notes + 1) {
        return QStringLiteral("%1 sections instead of %2")
            .arg(ini.ReadSections().size())
            .arg(notes + 1);
    }
    return {};
}

} // namespace crashcontent
