/*
 * Prepares SQL text before it is run: named parameters become question marks, scripts are cut into
 * statements, and each statement can be sorted into execute, skip or unsupported. These functions
 * share one scanner that steps over literals, quoted identifiers and comments, so a colon or
 * terminator inside them has no effect. Splitting and sorting also share a normalized, upper-cased
 * form of the statement, used for matching only; the statements returned keep their own spelling
 * and comments.
 */
#include "kit/db/SqlText.h"
#include <QRegularExpression>

namespace db {
namespace {

bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Closing character of an alternative-quoting delimiter (q'{...}').
QChar closingDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(': return QLatin1Char(')');
    case '[': return QLatin1Char(']');
    case '{': return QLatin1Char('}');
    case '<': return QLatin1Char('>');
    default: return open;
    }
}

// Scans SQL text, telling the caller where plain code is and skipping literals,
// quoted identifiers and comments.
class Scanner {
public:
    // Only a reference is kept, so the text must outlive the scanner.
    explicit Scanner(const QString& text) : m_text(text) {}

    qsizetype size() const { return m_text.size(); }
    // Past the end this gives a null character, which lets callers look ahead without a bounds
    // check; a negative index is not covered.
    QChar at(qsizetype i) const { return i < m_text.size() ? m_text.at(i) : QChar(); }

    // When a literal, quoted identifier or comment starts at i: its end (one past it);
    // otherwise i.
    qsizetype skipNonCode(qsizetype i) const
    {
        const QChar c = at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
            return skipQuoted(i, c);
        if (c == QLatin1Char('-') && at(i + 1) == QLatin1Char('-')) {
            // The line break counts as part of the comment. A comment without one runs to the end
            // of the text.
            const qsizetype end = m_text.indexOf(QLatin1Char('\n'), i);
            return end < 0 ? size() : end + 1;
        }
        if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = m_text.indexOf(QLatin1String("*/"), i + 2);
            return end < 0 ? size() : end + 2;
        }
        // The q must not end a longer word, or a name such as seq followed by a quote would be
        // read as a prefix. The test for i == 0 keeps at() from getting -1.
        if ((c == QLatin1Char('q') || c == QLatin1Char('Q')) && at(i + 1) == QLatin1Char('\'') && i + 2 < size()
            && (i == 0 || !isNameChar(at(i - 1)))) {
            const QChar close = closingDelimiter(at(i + 2));
            // Only the closing delimiter directly followed by a quote ends the literal: in
            // q'{it's}' the quote at 5 is passed over, the pair at 7 and 8 matches, and 9 is
            // returned.
            for (qsizetype j = i + 3; j + 1 < size(); ++j)
                if (at(j) == close && at(j + 1) == QLatin1Char('\''))
                    return j + 2;
            return size();
        }
        return i;
    }

private:
    qsizetype skipQuoted(qsizetype i, QChar quote) const
    {
        for (qsizetype j = i + 1; j < size(); ++j) {
            if (at(j) != quote)
                continue;
            // In 'it''s' the quotes at 3 and 4 are stepped over as a pair, the one at 6 closes the
            // literal, and 7 is returned.
            if (at(j + 1) == quote) { // doubled quote inside
                ++j;
                continue;
            }
            return j + 1;
        }
        return size();
    }

    const QString& m_text;
};

// True for empty text and for text of comments and white space only. A quoted literal or
// identifier counts as code even when it is empty.
bool isBlankCode(const QString& text)
{
    const Scanner scanner(text);
    for (qsizetype i = 0; i < scanner.size();) {
        const qsizetype next = scanner.skipNonCode(i);
        if (next != i) {
            const QChar c = scanner.at(i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('q') || c == QLatin1Char('Q'))
                return false;
            i = next;
            continue;
        }
        if (!scanner.at(i).isSpace())
            return false;
        ++i;
    }
    return true;
}

// The statement without leading comments and blanks, upper-cased words separated by one blank.
QString normalizedHead(const QString& statement)
{
    const Scanner scanner(statement);
    QString out;
    for (qsizetype i = 0; i < scanner.size();) {
        const qsizetype next = scanner.skipNonCode(i);
        const QChar c = scanner.at(i);
        if (next != i && (c == QLatin1Char('-') || c == QLatin1Char('/'))) {
            out += QLatin1Char(' ');
            i = next;
            continue;
        }
        out += statement.mid(i, next != i ? next - i : 1);
        i = next != i ? next : i + 1;
    }
    return out.simplified().toUpper();
}

} // namespace

// For "a = :id or b = :ID or c = :x" the text becomes "a = ? or b = ? or c = ?", the names are id
// and x, and the placeholders are 0, 0, 1. Each question mark thus has an entry telling which name
// supplies its value.
ParsedSql parseNamedParams(const QString& sql)
{
    ParsedSql result;
    result.text.reserve(sql.size());
    const Scanner scanner(sql);
    qsizetype i = 0;
    while (i < scanner.size()) {
        const qsizetype next = scanner.skipNonCode(i);
        if (next != i) {
            result.text += QStringView(sql).mid(i, next - i);
            i = next;
            continue;
        }
        const QChar c = scanner.at(i);
        // A colon without a name character after it is copied as ordinary text.
        if (c == QLatin1Char(':') && isNameChar(scanner.at(i + 1))) {
            qsizetype end = i + 1;
            while (end < scanner.size() && isNameChar(scanner.at(end)))
                ++end;
            const QString name = sql.mid(i + 1, end - i - 1);
            int index = -1;
            // Names are compared without regard to case, and the first spelling found is the one
            // kept.
            for (int k = 0; k < result.names.size(); ++k)
                if (result.names.at(k).compare(name, Qt::CaseInsensitive) == 0)
                    index = k;
            if (index < 0) {
                index = int(result.names.size());
                result.names << name;
            }
            result.placeholders.push_back(index);
            result.text += QLatin1Char('?');
            i = end;
            continue;
        }
        result.text += c;
        ++i;
    }
    return result;
}

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    const Scanner scanner(script);
    qsizetype start = 0;
    auto flush = [&](qsizetype end) {
        const QString statement = script.mid(start, end - start).trimmed();
        // Pieces with nothing to run, such as the one between two terminators in a row, are
        // dropped.
        if (isBlankCode(statement))
            return;
        // With ";" in force, "SET TERM ^ ;" arrives here as "SET TERM ^" and makes "^" the
        // terminator. Later "SET TERM ; ^" switches back. Neither is added to the statements
        // returned.
        const QRegularExpressionMatch m = setTerm.match(normalizedHead(statement));
        if (m.hasMatch()) {
            // The new terminator as written (the head is upper-cased).
            const QString written = statement.simplified().section(QLatin1Char(' '), -1);
            // Case has to be kept because the terminator is compared case-sensitively below.
            terminator = written.isEmpty() ? m.captured(1) : written;
            return;
        }
        statements << statement;
    };
    qsizetype i = 0;
    while (i < scanner.size()) {
        const qsizetype next = scanner.skipNonCode(i);
        if (next != i) {
            i = next;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            const qsizetype end = i + terminator.size(); // flush may change the terminator
            flush(i);
            i = end;
            // The next statement starts after the old terminator, whose length was taken before
            // flush() could replace it.
            start = i;
            continue;
        }
        ++i;
    }
    // The last statement may lack a terminator.
    flush(script.size());
    return statements;
}

ScriptCommand classifyScriptStatement(const QString& statement)
{
    // The patterns rely on upper case and single blanks from normalizedHead(): "set  names utf8"
    // is matched as "SET NAMES UTF8" and skipped. COMMIT and ROLLBACK must be the whole statement
    // apart from WORK, so COMMIT RETAIN is executed.
    static const QRegularExpression skip(
        QStringLiteral("^(COMMIT|ROLLBACK)( WORK)?$|^(CREATE DATABASE|CREATE SCHEMA|CONNECT)\\b|^SET (SQL DIALECT|NAMES|AUTODDL|ECHO|LIST|BAIL|COUNT|PLAN|"
                       "PLANONLY|STATS|TIME|WARNINGS|WNG|HEADING|WIDTH|BLOBDISPLAY|BLOB|ROWCOUNT|"
                       "SQLDA_DISPLAY)\\b"));
    static const QRegularExpression unsupported(
        QStringLiteral("^(DROP DATABASE|INPUT|OUTPUT|SHELL|QUIT|EXIT)\\b"));
    const QString head = normalizedHead(statement);
    if (skip.match(head).hasMatch())
        return ScriptCommand::Skip;
    if (unsupported.match(head).hasMatch())
        return ScriptCommand::Unsupported;
    // Whatever neither pattern names goes to the engine, including other SET statements such as
    // SET GENERATOR.
    return ScriptCommand::Execute;
}

} // namespace db
