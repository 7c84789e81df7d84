#pragma once
// Text routines with the platform's rules: trimming, code page 1251 letter case,
// case-insensitive comparison, line lists and delimited splitting.
#include <QString>
#include <QStringList>

namespace forms {

// Remove characters up to U+0020 (blanks and control characters) at the ends.
QString trim(const QString& text);
QString trimLeft(const QString& text);
QString trimRight(const QString& text);

// Letter case of code page 1251 (ё/Ё, і/І, ў/Ў ... included); a letter never turns into a
// character the code page cannot hold. Other characters follow Unicode's simple mapping.
QString ansiUpperCase(const QString& text);
QString ansiLowerCase(const QString& text);
QChar ansiUpperChar(QChar c);
QChar ansiLowerChar(QChar c);

// Case-insensitive comparison in the order of the Russian alphabet (ё right after е);
// negative, zero or positive.
int compareText(const QString& a, const QString& b);
inline bool sameText(const QString& a, const QString& b) { return compareText(a, b) == 0; }

// Lines split at CR LF, a lone CR or a lone LF; a break at the very end adds no empty line.
QStringList splitLines(const QString& text);
// Every line followed by CR LF (the last one too).
QString linesToText(const QStringList& lines);
// A text with CR LF or lone CR breaks as it is shown on screen: every break one LF.
QString displayLineBreaks(const QString& text);

// Tokens as the platform's delimited-text reader found them: leading blanks skipped; a token
// ends at the delimiter or at any character up to U+0020; a token starting with the quote is
// a quoted string (a doubled quote is one quote); after a token blanks are skipped and one
// delimiter with the blanks after it is consumed; a delimiter at the very end adds an empty
// token. "Б-XII-" with '-' gives "Б", "XII", "".
QStringList splitDelimited(const QString& text, QChar delimiter, QChar quote = QLatin1Char('"'));

// The quoted form the platform wrote: the text in quotes, each quote doubled.
QString quotedStr(const QString& text, QChar quote = QLatin1Char('\''));

} // namespace forms
