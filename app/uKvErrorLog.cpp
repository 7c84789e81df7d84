#include "app/uKvErrorLog.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/SafeFile.h"
#include <QFile>
#include <QStringList>

namespace kverrorlog {
namespace {

// The trailing CR leaves a blank line under the title: written with CR LF it gives CR CR LF, which
// splitLines later reads as the title and an empty line.
const QString kTitle = QStringLiteral("Kvadrum Error log\r");

// Lines end at CR LF, a lone CR or a lone LF; a final line break ends the last line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

// The log keeps every message: characters code page 1251 lacks are written as U+XXXX.
QByteArray encodeForLog(const QString& text)
{
    QByteArray out;
    if (forms::tryToCp1251(text, out))
        return out;
    QString escaped;
    for (const QChar c : text) {
        // Greek small alpha becomes "U+03B1". The loop goes by UTF-16 units, so a character
        // outside the basic plane gives two codes.
        if (forms::firstNonCp1251(QString(c)))
            escaped += QStringLiteral("U+%1").arg(QString::number(c.unicode(), 16).rightJustified(4, u'0').toUpper());
        else
            escaped += c;
    }
    return forms::toCp1251(escaped);
}

} // namespace

QString appendEntry(const QString& path, const QString& message, const QDateTime& when)
{
    QStringList lines;
    QFile existing(path);
    if (existing.exists()) {
        if (!existing.open(QIODevice::ReadOnly))
            return QStringLiteral("Невозможно прочитать файл %1: %2").arg(path, existing.errorString());
        lines = splitLines(forms::fromCp1251(existing.readAll()));
    } else {
        lines << kTitle;
    }
    lines << QString(56, QLatin1Char('='));
    lines << when.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    lines << message;

    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeForLog(line) + "\r\n";
    try {
        forms::writeFileSafely(path, bytes);
    } catch (const forms::FileWriteError& error) {
        return error.message();
    }
    return QString();
}

} // namespace kverrorlog
