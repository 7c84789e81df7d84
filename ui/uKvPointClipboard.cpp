/*
 * Turns map points into tab-separated text and pasted text into rows of the point table. Copying
 * goes from the controller's vector through KvPointsClipboardText to a writer function. Pasting
 * goes through KvReadPointsText, which finishes parsing before KvAppendPoints touches the table.
 * The axes are swapped only when copying, since text and table both use the shown order.
 */
#include "ui/uKvPointClipboard.h"
#include "data/uKvPtSet.h"
#include "kit/forms/core/DataSet.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/SystemServices.h"
#include "kit/gis/Vector.h"
#include "map/uCommonUtils.h"
#include <cmath>
#include <optional>

namespace {

const char* const kNothingToCopy = "Нет точек для копирования!";
const char* const kCopyFailed = "Не удалось скопировать данные!";
const char* const kNoText = "Невозможно интерпретировать информацию!";
const char* const kBadFormat = "Неправильный формат! Часть точек не будет вставлена!";
const char* const kErrorCaption = "Ошибка!";
const char* const kWarningCaption = "Внимание!";

// Shared by the finiteness test and the rounding on append, so a value accepted while reading
// still rounds to a finite number when stored.
constexpr int kDecimals = 2;

// "%8.2f" without the blanks the width puts in front.
QString shownCoordinate(double Value)
{
    // The width pads short numbers: 12.5 comes out with three blanks before "12.50", and those are
    // cut. Longer numbers keep all their digits.
    QString text = forms::format(QStringLiteral("%8.2f"), Value);
    qsizetype blanks = 0;
    while (blanks < text.size() && text.at(blanks) == QLatin1Char(' '))
        ++blanks;
    return text.mid(blanks);
}

// Any character up to U+0020, or ';', ends a value.
bool endsValue(QChar c) { return c.unicode() <= 0x20 || c == QLatin1Char(';'); }

// The value as a coordinate; none when it is no number or too large to be rounded.
std::optional<double> coordinate(const QString& Value)
{
    double number = 0;
    // Rounding a huge number can overflow to infinity, so the rounded value is tested while the
    // unrounded one is returned.
    if (!forms::tryStrToFloat(Value, number) || !std::isfinite(RoundTo(kDecimals, number)))
        return std::nullopt;
    return number;
}

enum class LineResult { Point, NoPoint, Bad };

// One prepared line (blanks removed, not empty): its point when it has two values.
LineResult readLine(const QString& Line, TKvTextPoint& Point)
{
    // The caller must not pass an empty line, as the first character is read at once. A separator
    // there means the first value is missing.
    if (endsValue(Line.at(0)))
        return LineResult::Bad;
    double values[2] = {0, 0};
    int count = 0;
    qsizetype position = 0;
    // For "100.5;200;7" the first value ends at index 5 and the second starts at 6 and ends at 9;
    // two values are then held and "7" is never looked at. A value that reaches the line's end
    // puts position one beyond it, which also ends the loop.
    while (count < 2 && position < Line.size()) {
        qsizetype end = position;
        while (end < Line.size() && !endsValue(Line.at(end)))
            ++end;
        const std::optional<double> value = coordinate(Line.mid(position, end - position));
        if (!value)
            return LineResult::Bad;
        values[count++] = *value;
        position = end + 1; // the separator goes with the value
    }
    if (count < 2)
        return LineResult::NoPoint;
    Point = {values[0], values[1]};
    return LineResult::Point;
}

void cancelQuietly(forms::DataSet& PointSet) noexcept
{
    try {
        // A failed append may not have reached edit mode, in which case there is nothing to
        // cancel.
        if (PointSet.isEditing())
            PointSet.cancel();
    } catch (...) {
        // The append already failed; that failure is the one reported.
    }
}

} // namespace

QString KvPointsClipboardText(const gis::Vector& Points)
{
    QString text;
    for (const gis::Point& p : Points.points())
        text += shownCoordinate(p.y) + QLatin1Char('\t') + shownCoordinate(p.x) + QLatin1String("\r\n");
    return text;
}

TKvPointsText KvReadPointsText(const QString& Text)
{
    const QChar separator = forms::decimalSeparator();
    // With '.' as the locale's mark, "12,5" is read as 12.5. A comma therefore cannot separate two
    // values: "1,2" is one number.
    const QChar otherMark = separator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
    QString prepared = Text;
    prepared.replace(otherMark, separator);

    TKvPointsText read;
    for (QString line : forms::splitLines(prepared)) {
        // Only the plain blank goes, so "1 234.50" becomes one number and tabs are left to
        // separate values.
        line.remove(QLatin1Char(' '));
        if (line.isEmpty())
            continue;
        TKvTextPoint point;
        const LineResult result = readLine(line, point);
        if (result == LineResult::Bad) {
            read.BadFormat = true;
            // Ends the reading altogether; the points gathered so far are still returned.
            break;
        }
        if (result == LineResult::Point)
            read.Points.push_back(point);
    }
    return read;
}

bool KvAppendPoints(forms::DataSet& PointSet, const std::vector<TKvTextPoint>& Points)
{
    for (const TKvTextPoint& point : Points) {
        // The try covers one row at a time, so rows already posted are out of reach of the cancel.
        try {
            PointSet.append();
            PointSet.fieldByName(QStringLiteral("X")).setAsFloat(RoundTo(kDecimals, point.X));
            PointSet.fieldByName(QStringLiteral("Y")).setAsFloat(RoundTo(kDecimals, point.Y));
            PointSet.post();
        } catch (const std::exception&) {
            cancelQuietly(PointSet);
            return false;
        }
    }
    return true;
}

bool KvSetClipboardText(const QString& Text)
{
    forms::clipboard::setText(Text);
    // Reads the clipboard back, as setText gives no result to test here.
    return forms::clipboard::text() == Text;
}

void KvCopyPoints(const TKvPointSetController& Controller, const TKvClipboardWriter& Write)
{
    // The vector belongs to this function and is freed on return or throw.
    const std::unique_ptr<gis::Vector> points = Controller.ToVector();
    if (points->isEmpty())
        throw forms::Error(QString::fromUtf8(kNothingToCopy));
    if (!Write(KvPointsClipboardText(*points)))
        forms::MessageBox::show(QString::fromUtf8(kCopyFailed), QString::fromUtf8(kErrorCaption));
}

void KvPastePoints(forms::DataSet& PointSet)
{
    if (!forms::clipboard::hasText()) {
        forms::MessageBox::show(QString::fromUtf8(kNoText), QString::fromUtf8(kErrorCaption),
                                forms::MessageBox::Icon::Error);
        return;
    }
    KvPastePointsText(PointSet, forms::clipboard::text());
}

void KvPastePointsText(forms::DataSet& PointSet, const QString& Text)
{
    const TKvPointsText read = KvReadPointsText(Text);
    // The good points are appended even when the text was bad, so the warning comes up with them
    // already in the table. Text made only of one-value lines adds nothing and shows no message.
    const bool appended = KvAppendPoints(PointSet, read.Points);
    if (read.BadFormat || !appended)
        forms::MessageBox::show(QString::fromUtf8(kBadFormat), QString::fromUtf8(kWarningCaption),
                                forms::MessageBox::Icon::Warning);
}

QChar KvPointEntryChar(QChar Typed)
{
    // Where the separator is ',', a typed '.' comes back as ',' and a typed ',' is unchanged.
    if (Typed == QLatin1Char(',') || Typed == QLatin1Char('.'))
        return forms::decimalSeparator();
    return Typed;
}
