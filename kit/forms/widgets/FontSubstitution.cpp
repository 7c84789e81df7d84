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
        if (!QFont::substitutes(stored).contains(drawn, Qt::CaseInsensitive))
            QFont::insertSubstitution(stored, drawn);
    }
}

QFont formFont(const QString& family, double points)
{
    QFont font(family);
    font.setPixelSize(pointsToPixels(points));
    return font;
}

void installApplicationFont(const QString& family, double points)
{
    installFontSubstitutions();
    QApplication::setFont(formFont(family, points));
}

} // namespace forms
