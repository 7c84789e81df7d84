#pragma once
// How the map reads a 1:500 sheet's place from its name: row letter, column numeral and
// sheet number, parts split at "-" and blanks.
#include "tools/demo-town/SheetNames.h"
#include <QRegularExpression>
#include <QStringList>
#include <optional>

namespace demotown::test {

inline int romanToInt(const QString& text)
{
    const auto value = [](QChar c) { return c == u'I' ? 1 : c == u'V' ? 5 : c == u'X' ? 10 : 0; };
    int sum = 0;
    int k = 0;
    while (k < text.size()) {
        if (k + 1 < text.size() && value(text[k]) < value(text[k + 1])) {
            sum += value(text[k + 1]) - value(text[k]);
            k += 2;
        } else {
            sum += value(text[k]);
            ++k;
        }
    }
    return sum;
}

struct Corner {
    int east;
    int north;
};

// The north-west corner of the sheet, or nothing for a name the map refuses.
inline std::optional<Corner> parseSheet500(const QString& name)
{
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[-\\s]")), Qt::SkipEmptyParts);
    if (parts.size() < 3)
        return std::nullopt;
    const bool prefixed = parts[0].startsWith(u'0');
    const int p = SheetRowAlphabet.indexOf(prefixed ? parts[0].mid(1, 1) : parts[0].left(1)) + 1;
    if (p == 0)
        return std::nullopt;
    const int row = prefixed ? (p <= 22 ? p + 13 : p - 42) : 14 - p;
    bool ok = false;
    const int n = parts[2].toInt(&ok);
    if (!ok || n < 1 || n > 16)
        return std::nullopt;
    QString column = parts[1];
    if (column.size() > 1 && column.startsWith(u'0'))
        column.remove(0, 1);
    return Corner{1000 * romanToInt(column) - 11000 + 250 * ((n - 1) % 4), 1000 * row - 250 * ((n - 1) / 4)};
}

// A 1:2000 sheet is its own first 1:500 sheet grown to a kilometre.
inline std::optional<Corner> parseSheet2000(const QString& name)
{
    return parseSheet500(name + QStringLiteral("-1"));
}

} // namespace demotown::test
