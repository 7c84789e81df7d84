#pragma once
// Shared helpers of the widget tests: readable Qt values in failures, event pumping.
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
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

// Types any text, Cyrillic included, as key presses (QTest::keyClicks knows only ASCII).
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar ch : text) {
        const Qt::Key key = Qt::Key(ch.toUpper().unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
    }
}

} // namespace formstest
