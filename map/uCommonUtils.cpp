#include "map/uCommonUtils.h"
#include "kit/forms/core/Format.h"
#include <QDir>
#include <QFile>
#include <QFont>
#include <array>
#include <cmath>
#include <numbers>

namespace {

// The processor's default rounding: to the nearest integer, ties to even.
double roundTiesToEven(double value)
{
    return std::nearbyint(value);
}

} // namespace

double RoundTo(int Digits, double X)
{
    const double p = std::pow(10.0, Digits);
    double a = roundTiesToEven(p * X);
    const double t = roundTiesToEven(p * X * 10);
    if (t - 10 * a > 4)
        a += 1;
    return a / p;
}

double DirectionalAngle(double X1, double Y1, double X2, double Y2)
{
    constexpr double pi = std::numbers::pi;
    double alpha;
    if (X2 != X1)
        alpha = std::atan((Y2 - Y1) / (X2 - X1));
    else
        alpha = Y2 >= Y1 ? pi / 2 : -pi / 2;
    if (X2 < X1)
        return alpha + pi;
    return Y2 >= Y1 ? alpha : alpha + 2 * pi;
}

QString AngleToStr(bool Sexagesimal, bool WithSeconds, double Angle)
{
    const double degrees = Angle * 180 / std::numbers::pi;
    if (!Sexagesimal)
        return forms::format(QStringLiteral("%6.2f°"), degrees);
    const double whole = std::trunc(degrees);
    const double minutes = (degrees - whole) * 60;
    if (WithSeconds) {
        const int m = static_cast<int>(std::trunc(minutes));
        const int s = static_cast<int>(std::trunc((minutes - m) * 60));
        return forms::format(QStringLiteral("%3d° %2d' %2d\""), static_cast<int>(whole), m, s);
    }
    return forms::format(QStringLiteral("%3d° %3.1f'"), static_cast<int>(whole), minutes);
}

QString IntToRoman(int Value)
{
    struct Letter {
        char letter;
        int value;
    };
    static constexpr std::array<Letter, 7> letters = {{
        {'I', 1}, {'V', 5}, {'X', 10}, {'L', 50}, {'C', 100}, {'D', 500}, {'M', 1000},
    }};
    QString text;
    if (Value <= 0)
        return text;
    for (int i = int(letters.size()) - 1; i >= 0; --i) {
        text += QString(Value / letters[i].value, QChar(letters[i].letter));
        Value %= letters[i].value;
        if (i == 0)
            break;
        // M, C and X pair with the letter two places lower (CM, XC, IX), D, L and V with the
        // letter one place lower (CD, XL, IV).
        const Letter& lower = letters[i % 2 == 0 ? i - 2 : i - 1];
        const int pairValue = letters[i].value - lower.value;
        if (Value / pairValue > 0) {
            text += QChar(lower.letter);
            text += QChar(letters[i].letter);
            Value %= pairValue;
        }
    }
    return text;
}

bool IsBetween(bool Inclusive, double X, double A, double B)
{
    const double low = std::min(A, B);
    const double high = std::max(A, B);
    return Inclusive ? low <= X && X <= high : low < X && X < high;
}

void SetKeyboardLayout(int /*Kind*/)
{
    // Deliberately empty: there is no portable API for activating an input layout.
}

double FontHeightToMapHeight(int FontHeight, int PixelsPerInch)
{
    return std::abs(FontHeight) / double(PixelsPerInch) / 2.54 * 30;
}

double FontHeightToMapHeight(const QFont& Font, int PixelsPerInch)
{
    const int pixels = Font.pixelSize() > 0
        ? Font.pixelSize()
        : static_cast<int>(std::lround(Font.pointSizeF() * PixelsPerInch / 72));
    return FontHeightToMapHeight(pixels, PixelsPerInch);
}

int MapHeightToFontHeight(int PixelsPerInch, double Height)
{
    return -static_cast<int>(std::trunc(PixelsPerInch * Height * 2.54 / 30));
}

QString GetTempDir()
{
    QString folder = QDir::tempPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

void DeleteFilesByMask(const QString& Folder, const QString& Mask)
{
    // The folder is whatever precedes the last separator of Folder + Mask, as a file
    // search of that path would take it.
    const QString path = Folder + Mask;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QStringLiteral(".") : path.left(slash + 1);
    QString pattern = path.mid(slash + 1);
    if (pattern.isEmpty())
        return;
    if (pattern == QLatin1String("*.*"))
        pattern = QStringLiteral("*");
    const QDir dir(folder);
    // No QDir::CaseSensitive: the name filter matches without regard to letter case.
    const QStringList names = dir.entryList({pattern},
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}
