#pragma once
// The folder browser of the program's dialogs.
#include <QString>

// Lets the operator choose a folder. A Folder that names no existing folder counts as none;
// otherwise the browser opens on it. Root, when given, is where the browser starts without a
// Folder (the desktop otherwise). EditBox, Validate and NewStyle are the platform browser's
// options; this platform's folder dialog always has an edit box, checks the typed name and is
// resizable. True with the chosen path in Folder; false (Folder unchanged) on Cancel.
bool BrowseForFolder(const QString& Title, const QString& Root, bool EditBox, QString& Folder,
                     bool Validate, bool NewStyle);
