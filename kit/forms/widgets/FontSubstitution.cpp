/*
 * Pairs Windows font families with Linux ones and registers them with Qt, which then draws the
 * second when the first is not installed, while the QFont still reports the name it was given.
 */
#include "kit/forms/widgets/FontSubstitution.h"

#include <QFont>
#include <QStringList>

namespace forms {

const std::vector<std::pair<QString, QString>>& fontSubstitutionTable()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("DejaVu Sans")},
        {QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("Arial"), QStringLiteral("Liberation Sans")},
    };
    return table;
}

void installFontSubstitutions()
{
    for (const auto& [stored, drawn] : fontSubstitutionTable()) {
        // Skips a pair already registered, so a repeated call adds nothing.
        if (!QFont::substitutes(stored).contains(drawn, Qt::CaseInsensitive))
            QFont::insertSubstitution(stored, drawn);
    }
}

} // namespace forms
