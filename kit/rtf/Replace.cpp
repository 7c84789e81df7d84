#include "kit/rtf/Rtf.h"
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

int replaceAll(QTextDocument& document, const QString& findText, const QString& replaceText, Qt::CaseSensitivity cs)
{
    if (findText.isEmpty())
        return 0;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = replaceText.split(lineBreak);
    const QTextDocument::FindFlags flags = cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively
                                                                    : QTextDocument::FindFlags();
    int count = 0;
    int from = 0;
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (;;) {
        QTextCursor match = document.find(findText, from, flags);
        if (match.isNull())
            break;
        // The format of the match's first character.
        QTextCursor first(&document);
        first.setPosition(match.selectionStart() + 1);
        const QTextCharFormat format = first.charFormat();
        match.insertText(lines.first(), format);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            match.insertBlock();
            match.insertText(lines[i], format);
        }
        from = match.position(); // the search goes on after the inserted text
        ++count;
    }
    edit.endEditBlock();
    return count;
}

} // namespace rtf
