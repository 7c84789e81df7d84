#pragma once
// Fonts named in stored data that Linux lacks are drawn with the free faces closest in
// metrics; the names themselves stay as they are. Window fonts take their sizes in pixels
// (the sizes the layouts were made for), not the desktop's scaling.
#include <QFont>
#include <QString>
#include <utility>
#include <vector>

namespace forms {

// (family as stored, family drawn)
const std::vector<std::pair<QString, QString>>& fontSubstitutionTable();

// Installs the table with QFont::insertSubstitution; call once at start-up, before any window.
void installFontSubstitutions();

// A window or control font of `family` at `points` of a 96-dpi screen, given in pixels
// (8 pt = 11 px).
QFont formFont(const QString& family, double points = 8);
inline int pointsToPixels(double points) { return qRound(points * 96.0 / 72.0); }

// Installs the substitutions and makes formFont(family, points) the application's default font.
void installApplicationFont(const QString& family, double points = 8);

} // namespace forms
