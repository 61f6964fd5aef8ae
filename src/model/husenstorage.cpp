// Reading and writing the data file (one section per note) and the layout
// settings of the settings file.

#include "husen.h"

#include "application.h"
#include "encodedtext.h"
#include "errorbox.h"
#include "errors.h"
#include "formhusen.h"
#include "inifile.h"
#include "windowstack.h"

namespace {
const QString SettingsSection = QStringLiteral("Settings");
} // namespace

QString THusen::GetEncodedText() const {
    return EncodeLines(Form->Lines);
}

void THusen::SetEncodedText(const QString& text) {
    Form->Lines = DecodeLines(text);
}

void THusen::LoadFromIni(TIniFile& ini, const QString& section) {
    int x = ini.ReadInteger(section, QStringLiteral("x"), -1);
    int y = ini.ReadInteger(section, QStringLiteral("y"), -1);
    int w = ini.ReadInteger(section, QStringLiteral("w"), -1);
    int h = ini.ReadInteger(section, QStringLiteral("h"), -1);
    int color = ini.ReadInteger(section, QStringLiteral("color"), -1);
    int alpha = ini.ReadInteger(section, QStringLiteral("alpha"), -1);
    int fontSize = ini.ReadInteger(section, QStringLiteral("fontsize"), -1);
    QString fontName = ini.ReadString(section, QStringLiteral("fontname"), QString());
    QString text = ini.ReadString(section, QStringLiteral("text"), QString());
    SetEncodedText(text);
    Form->AntiAlias = ini.ReadBool(section, QStringLiteral("aa"), false);

    // A negative stored value counts as absent: the window keeps its design value.
    if (x >= 0)
        Form->SetLeft(x);
    if (y >= 0)
        Form->SetTop(y);
    if (w >= 0)
        Form->SetWidth(w);
    if (h >= 0)
        Form->SetHeight(h);
    if (color >= 0)
        Form->SetColor(color);
    if (alpha >= 0) {
        Form->SetAlphaBlendValue(alpha % 256);
        Form->SetAlphaBlend(Form->AlphaBlendValue() < 255);
    }
    TFont font = Form->Font();
    if (fontSize >= 0)
        font.SetSize(fontSize);
    if (!fontName.isEmpty())
        font.Name = fontName;
    Form->SetFont(font);
}

void THusen::SaveToIni(TIniFile& ini, const QString& section) const {
    if (Deleted)
        return;
    ini.WriteInteger(section, QStringLiteral("x"), Form->Left());
    ini.WriteInteger(section, QStringLiteral("y"), Form->Top());
    ini.WriteInteger(section, QStringLiteral("w"), Form->Width());
    ini.WriteInteger(section, QStringLiteral("h"), Form->Height());
    ini.WriteInteger(section, QStringLiteral("color"), Form->Color());
    ini.WriteInteger(section, QStringLiteral("alpha"), Form->AlphaBlendValue());
    ini.WriteInteger(section, QStringLiteral("fontsize"), Form->Font().Size());
    ini.WriteString(section, QStringLiteral("fontname"), Form->Font().Name);
    ini.WriteString(section, QStringLiteral("text"), GetEncodedText());
    ini.WriteBool(section, QStringLiteral("aa"), Form->AntiAlias);
}

void THusenList::LoadNotes(const QString& fileName) {
    Clear();
    TIniFile ini(fileName);
    // A note that cannot be shown (an image too large for its stored size, say)
    // stays in the list with its stored values, so the next save keeps it, and
    // the notes after it still load. The failures are reported together.
    QStringList failures;
    {
        // The notes appear together when the batch ends, each painted once,
        // with no window restacked that need not be.
        WindowStack::Batch batch;
        for (int n = 0; ini.SectionExists(QString::number(n)); ++n) {
            QString section = QString::number(n);
            THusen* note = Add();
            note->LoadFromIni(ini, section);
            try {
                note->ShowNote();
                note->SendToBack();
            } catch (const std::exception& error) {
                failures << QStringLiteral("[%1] %2").arg(section, QString::fromUtf8(error.what()));
            }
        }
    }
    if (!failures.isEmpty())
        ErrorBox::Show(
            QStringLiteral("Some notes of \"%1\" cannot be shown and are kept hidden:\n%2")
                .arg(fileName, failures.join(QLatin1Char('\n'))));
}

void THusenList::SaveNotes(const QString& fileName) {
    // The file is built afresh and replaces the old one only once it is complete.
    TIniFile ini(fileName, TIniFile::Mode::Fresh);
    int n = 0;
    for (auto& note : Notes) {
        if (note->Deleted)
            continue;
        note->SaveToIni(ini, QString::number(n));
        ++n;
    }
    ini.UpdateFile();
}

void THusenList::LoadSettings(const QString& fileName) {
    TIniFile ini(fileName);
    HusenSpace = ini.ReadInteger(SettingsSection, QStringLiteral("HusenSpace"), 5);
    BorderWidth = ini.ReadInteger(SettingsSection, QStringLiteral("BorderWidth"), 5);
    EnableGrid = ini.ReadBool(SettingsSection, QStringLiteral("EnableGrid"), true);
    GridSize = ini.ReadInteger(SettingsSection, QStringLiteral("GridSize"), 10);
}

void THusenList::SaveSettings(const QString& fileName) {
    TIniFile ini(fileName);
    ini.WriteInteger(SettingsSection, QStringLiteral("HusenSpace"), HusenSpace);
    ini.WriteInteger(SettingsSection, QStringLiteral("BorderWidth"), BorderWidth);
    ini.WriteBool(SettingsSection, QStringLiteral("EnableGrid"), EnableGrid);
    ini.WriteInteger(SettingsSection, QStringLiteral("GridSize"), GridSize);
    ini.UpdateFile();
}
