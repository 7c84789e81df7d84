#pragma once
// The platform's colour numbers: red in the lowest byte ($0000FF is red, $FF0000 blue); negative
// numbers are system colours, mapped to palette roles.
#include <QColor>
#include <QPalette>

class QWidget;

namespace forms {

// Well-known system colour numbers.
namespace SystemColor {
constexpr int Window = int(0xFF000005);
constexpr int WindowText = int(0xFF000008);
constexpr int ButtonFace = int(0xFF00000F);
constexpr int Highlight = int(0xFF00000D);
constexpr int HighlightText = int(0xFF00000E);
constexpr int InfoText = int(0xFF000017);
constexpr int InfoBackground = int(0xFF000018);
} // namespace SystemColor

constexpr int colorSilver = 0xC0C0C0;

QColor colorFromNumber(int number, const QPalette& palette);
QColor colorFromNumber(int number);
// Opaque BGR number of a colour (never a system colour).
int numberFromColor(const QColor& color);

// Sets the background of an edit or list (its Base role).
void setBackgroundColor(QWidget* widget, const QColor& color);

} // namespace forms
