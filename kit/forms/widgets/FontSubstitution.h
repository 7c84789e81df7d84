#pragma once
// Fonts named in stored data that Linux lacks are drawn with metric-compatible ones; the names
// themselves stay as they are.
#include <QString>
#include <utility>
#include <vector>

namespace forms {

// (family as stored, family drawn)
const std::vector<std::pair<QString, QString>>& fontSubstitutionTable();

// Installs the table with QFont::insertSubstitution; call once at start-up, before any window.
void installFontSubstitutions();

} // namespace forms
