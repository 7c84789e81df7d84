#pragma once
// The program's named bitmaps of the side bars and tool windows: the arrow glyphs of the
// collapsible bars ("BMPRIGHT", "BMPLEFT", "BMPDOWN", "BMPUP"), the layer visibility glyphs
// ("LVISIBLE", "LINVISIBLE") and the glyph of the measuring window's step button ("BTNGO").
#include <QPixmap>
#include <QString>

// A copy of the named bitmap (painted once, then kept); a null pixmap for an unknown name.
QPixmap KvLoadBitmap(const QString& Name);
