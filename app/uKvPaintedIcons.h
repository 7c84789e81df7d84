#pragma once
// The program's own pictures: drawn with dark strokes on the button face, so that an enabled
// button never reads as greyed out. They stand in for theme icons that lack contrast.
#include <QColor>
#include <QIcon>
#include <QSize>

enum class TKvGlyph {
    None, ZoomIn, ZoomOut, ZoomRect, ZoomAll, Back, Pointer, Pan, Refresh, Info, Locate, Printer,
    Document, Spreadsheet, Copy, Paste, Home, Folder, Lot, Edit, Measure, Overview, NewObject, Settings
};

// The picture in `colour` (its main strokes) at `size`; TKvGlyph::None gives a null icon.
QIcon KvPaintedIcon(TKvGlyph glyph, QSize size, const QColor& colour);

// The share of an icon's opaque pixels that stand out from a light button face (dark or
// strongly coloured); a picture below KvMinimumInk reads as disabled.
double KvInkShare(const QIcon& icon, QSize size);
constexpr double KvMinimumInk = 0.15;

// The program's window icon: a map sheet with a lot and its boundary points.
QIcon KvProgramIcon();
