#pragma once
// Shared helpers of the widget tests: readable Qt values in failures, event pumping.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(QStringLiteral(", ")).toStdString() << '}';
}

namespace formstest {

// Processes events until the condition holds; bounded by rounds, never by time.
inline bool pumpUntil(const std::function<bool()>& condition, int rounds = 200)
{
    for (int round = 0; round < rounds; ++round) {
        if (condition())
            return true;
        QCoreApplication::processEvents();
    }
    return condition();
}

} // namespace formstest
