#pragma once
// Small stateless routines shared by the map, the tables and the reports: rounding,
// directional angles and their texts, Roman numerals, font/map text heights, temp files.
#include <QString>
#include <utility>
#include <vector>

class QTextEdit;

class QFont;

// Two-step rounding to Digits decimals: a value whose next decimal digit (itself rounded)
// is 5 or more goes up, so 2.345 and 2.3449 both give 2.35. Negative values are not
// mirrored (-2.345 gives -2.34).
double RoundTo(int Digits, double X);

// Directional angle from (X1, Y1) to (X2, Y2), X north and Y east: radians clockwise from
// north in [0, 2*pi). Two equal points give pi/2.
double DirectionalAngle(double X1, double Y1, double X2, double Y2);

// Angle (radians) as text: "%6.2f°" decimal degrees when not Sexagesimal; otherwise whole
// degrees, minutes (and seconds when WithSeconds), each truncated, laid out in fixed fields.
QString AngleToStr(bool Sexagesimal, bool WithSeconds, double Angle);

// Roman numeral of Value; 0 and negative values give the empty text, 4000 gives "MMMM".
QString IntToRoman(int Value);

// X between A and B in either order; Inclusive admits the ends.
bool IsBetween(bool Inclusive, double X, double A, double B);

// Kind 0 asks for the Russian input layout, 1 for US English. This platform has no portable
// way to switch the keyboard layout (and Wayland forbids it), so the routine does nothing.
void SetKeyboardLayout(int Kind);

// Map text height of a font of FontHeight pixels (either sign) at PixelsPerInch.
double FontHeightToMapHeight(int FontHeight, int PixelsPerInch);
// The same for a font: its pixel height (from its point size when it has none) at PixelsPerInch.
double FontHeightToMapHeight(const QFont& Font, int PixelsPerInch);
// Negative font height (character height in pixels) of a map text Height at PixelsPerInch.
int MapHeightToFontHeight(int PixelsPerInch, double Height);

// Replaces every occurrence of FindText in the control's text (letter case and word bounds
// ignored, across formatting runs) with ReplaceText, which takes the format of the match's first
// character. The search goes on after each inserted text, so a ReplaceText holding FindText ends.
// Built with the widget side of the map (kv_map_widgets, uCommonUtilsRichEdit.cpp).
void RichEditReplaceAll(QTextEdit& Edit, const QString& FindText, const QString& ReplaceText);
// The same for several find texts in one pass: the matches of all of them are taken before any
// is replaced, so no ReplaceText is searched again (each is the second of its pair).
void RichEditReplaceAllAtOnce(QTextEdit& Edit, const std::vector<std::pair<QString, QString>>& Replacements);

// The system's temporary folder with a trailing separator.
QString GetTempDir();

// Deletes every directory entry matching Folder + Mask as a file; failures (folders, locked
// files) are ignored. Folder ends with a separator. Masks match without regard to letter
// case, and "*.*" matches every name, with or without an extension.
void DeleteFilesByMask(const QString& Folder, const QString& Mask);
