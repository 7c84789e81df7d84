#pragma once
// RTF bytes to QTextDocument and back, whole-file forms and text-level find-and-replace.
#include <QByteArray>
#include <QString>
#include <Qt>
#include <vector>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF; input that does not start with "{\rtf" is
// taken as plain text in code page 1251. Malformed RTF never fails: what cannot be read is skipped.
QTextDocument* readRtf(const QByteArray& rtf, QTextDocument* into);

// Deterministic RTF (code page 1251, CR LF line ends, no BOM) of the document.
QByteArray writeRtf(const QTextDocument& document);

// Whole-file forms; a file that cannot be read or written throws rtf::Error.
void readRtfFile(const QString& path, QTextDocument* into);
void writeRtfFile(const QString& path, const QTextDocument& document);

// Replaces every match of findText in the document's plain text, across formatting runs; each
// replacement takes the format of the match's first character and the search goes on after the
// inserted text. CR LF, lone CR and lone LF in replaceText become paragraph breaks. Returns the
// number of replacements; an empty findText replaces nothing.
int replaceAll(QTextDocument& document, const QString& findText, const QString& replaceText,
               Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// One text to find and the text to put in its place.
struct Replacement {
    QString find;
    QString replace;
};

// replaceAll for several find texts in one pass: the matches of all of them are taken from the
// document as it stands before any is replaced, so no replacement text is searched again for
// any of them. Where matches overlap, the one starting first is taken (then the one earlier in
// the list). Returns the number of replacements; empty find texts replace nothing.
int replaceAllAtOnce(QTextDocument& document, const std::vector<Replacement>& replacements,
                     Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace rtf
