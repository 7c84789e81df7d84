#pragma once
// Operating-system helpers: help viewer, keyboard layout, files by mask, clipboard, arguments.
#include <QString>
#include <QStringList>

namespace forms {

// Opens a file with the system's viewer; false when no viewer took it (not an error).
bool openWithSystemViewer(const QString& path);

// Selecting an input layout ("00000419") has no portable form here (and none under Wayland):
// this does nothing and returns false.
bool setKeyboardLayout(const QString& layoutId);

// Full paths of the files in folder whose names match mask without regard to letter case,
// sorted by name; hidden and system files included. "*.*" matches every file, with or without
// a dot, as on the platform the masks come from.
QStringList filesByMask(const QString& folder, const QString& mask);

namespace clipboard {
bool hasText();
QString text();
void setText(const QString& text);
void clear();
} // namespace clipboard

// The command-line arguments after the program's own name.
QStringList applicationArguments();

} // namespace forms
