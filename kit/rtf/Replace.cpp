#include "kit/rtf/Rtf.h"
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace rtf {

int replaceAll(QTextDocument& document, const QString& findText, const QString& replaceText, Qt::CaseSensitivity cs)
{
    return replaceAllAtOnce(document, {{findText, replaceText}}, cs);
}

int replaceAllAtOnce(QTextDocument& document, const std::vector<Replacement>& replacements, Qt::CaseSensitivity cs)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QTextDocument::FindFlags flags = cs == Qt::CaseSensitive ? QTextDocument::FindCaseSensitively
                                                                    : QTextDocument::FindFlags();
    struct Match {
        int start;
        int end;
        const QString* replace;
    };
    // Every match of every find text in the document as it stands.
    std::vector<Match> matches;
    for (const Replacement& replacement : replacements) {
        if (replacement.find.isEmpty())
            continue;
        for (QTextCursor match = document.find(replacement.find, 0, flags); !match.isNull();
             match = document.find(replacement.find, match.selectionEnd(), flags))
            matches.push_back({match.selectionStart(), match.selectionEnd(), &replacement.replace});
    }
    // Where matches overlap, the one starting first wins, then the one earlier in the list.
    std::stable_sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) { return a.start < b.start; });
    std::vector<Match> kept;
    for (const Match& match : matches)
        if (kept.empty() || match.start >= kept.back().end)
            kept.push_back(match);
    // From the last match back, so the places of the ones before stay where they were.
    QTextCursor edit(&document);
    edit.beginEditBlock();
    for (auto match = kept.rbegin(); match != kept.rend(); ++match) {
        // The format of the match's first character.
        QTextCursor first(&document);
        first.setPosition(match->start + 1);
        const QTextCharFormat format = first.charFormat();
        QTextCursor place(&document);
        place.setPosition(match->start);
        place.setPosition(match->end, QTextCursor::KeepAnchor);
        const QStringList lines = match->replace->split(lineBreak);
        place.insertText(lines.first(), format);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            place.insertBlock();
            place.insertText(lines[i], format);
        }
    }
    edit.endEditBlock();
    return int(kept.size());
}

} // namespace rtf
