#pragma once
// File-name helpers.

#include <QString>

// The path with its extension (from the last dot of the file name) replaced.
QString ChangeFileExt(const QString& path, const QString& extension);
// The folder of the path, ending in a path delimiter.
QString ExtractFilePath(const QString& path);
// The file name of the path, without its folder.
QString ExtractFileName(const QString& path);
bool FileExists(const QString& path);
