#include "kit/forms/widgets/FontSubstitution.h"

#include <QApplication>
#include <QStringList>

namespace forms {

const std::vector<std::pair<QString, QString>>& fontSubstitutionTable()
{
    static const std::vector<std::pair<QString, QString>> table = {
        {QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans Condensed")},
        {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans")},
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

QFont formFont(const QString& family, double points)
{
    QFont font(family);
    font.setPixelSize(pointsToPixels(points));
    // Hinted to whole pixels as the platform drew its forms: "11698.75" takes 45 pixels, not 47.
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void installApplicationFont(const QString& family, double points)
{
    installFontSubstitutions();
    QApplication::setFont(formFont(family, points));
}

} // namespace forms
