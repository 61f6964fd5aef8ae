#pragma once
// A folder for the user's own files: made when missing, each missing level
// with mode 700 (only the user may enter it), and tried by creating a file in
// it, so that a folder the program could not save in is found at the start.

#include <QString>

// Empty when the folder is ready; otherwise why it cannot be used, such as
// "Permission denied" or "it is a file, not a folder".
QString PrepareFolder(const QString& folder);
