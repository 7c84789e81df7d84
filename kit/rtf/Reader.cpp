#include "kit/rtf/CodePages.h"
#include "kit/rtf/Layout.h"
#include "kit/rtf/Rtf.h"
#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <algorithm>
#include <vector>

namespace rtf {
namespace {

constexpr int maxDepth = 256;
constexpr int maxTwips = 31680; // 22 inches
constexpr int defaultCodePage = 1251;

enum class Dest : unsigned char { Text, Skip, FontTable, ColorTable, ListTable, ListOverride, Pn };
enum ListKind : unsigned char { NoList = 0, Bullet = 1, Decimal = 2 };

struct CharProps {
    int font = -1; // font number as written; -1 = the default font
    int halfPoints = 24;
    int fg = 0;
    int bg = 0;
    signed char vert = 0; // 1 super, -1 sub
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const CharProps&) const = default;
};

struct ParaProps {
    int fi = 0, li = 0, ri = 0, sb = 0, sa = 0;
    unsigned char align = 0; // 0 left, 1 centre, 2 right, 3 justify
    unsigned char list = NoList;
};

struct State {
    CharProps ch;
    ParaProps para;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Font {
    QString name;
    int charset = -1;
};

struct Run {
    qsizetype start;
    CharProps props;
};

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Characters a font name keeps: no control characters or line breaks.
bool fontNameChar(QChar c)
{
    return c.unicode() >= 0x20 && c != QChar::LineSeparator && c != QChar::ParagraphSeparator
        && c != QChar::ObjectReplacementCharacter;
}

int clampInt(long long v, int lo, int hi) { return static_cast<int>(std::clamp<long long>(v, lo, hi)); }

QString plainFromCp1251(const QByteArray& bytes)
{
    const char16_t* upper = codePageUpperHalf(1251);
    QString text;
    text.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b == '\r') {
            text += QChar('\n');
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += b < 0x80 ? QChar(b) : QChar(upper[b - 0x80]);
        }
    }
    return text;
}

class Reader {
public:
    Reader(const QByteArray& rtf, QTextDocument& doc) : m_in(rtf), m_doc(doc), m_cursor(&doc) {}

    void run();

private:
    // Lexing
    void controlWord(const QByteArray& word, bool hasParam, int param);
    void controlSymbol(char c);
    void openGroup();
    void closeGroup();
    void textByte(unsigned char b);
    void hexByte(unsigned char b);
    void appendChar(QChar c);
    void appendFontNameChar(QChar c);
    void symbolChar(QChar c);
    void startRun();

    // Building
    void endParagraph();
    void flushParagraph(const ParaProps& para, const CharProps& mark);
    QTextCharFormat charFormat(const CharProps& props);
    int codePageOfFont(int fontNumber) const;
    const char16_t* currentUpperHalf();

    State& top() { return m_states.back(); }

    const QByteArray& m_in;
    QTextDocument& m_doc;
    QTextCursor m_cursor;

    std::vector<State> m_states{State{}};
    int m_overflow = 0; // groups opened beyond maxDepth
    bool m_groupStart = false;
    bool m_ignorable = false;
    int m_skipChars = 0;

    int m_docCodePage = defaultCodePage;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    std::vector<QColor> m_colors;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colorSet = false;

    QHash<int, unsigned char> m_listKinds;   // \listid -> kind
    QHash<int, unsigned char> m_overrideKinds; // \ls -> kind
    int m_listNfc = -1;
    int m_overrideList = 0;

    QString m_text;
    std::vector<Run> m_runs;
    bool m_pendingCellTab = false;
    ParaProps m_lastPara; // of the text last added, for a last paragraph without \par
    int m_paragraphs = 0;
    QTextList* m_list = nullptr;
    unsigned char m_listKind = NoList;

    int m_cachedCodePage = -1;
    const char16_t* m_cachedUpper = nullptr;
    CharProps m_cachedProps;
    QTextCharFormat m_cachedFormat;
    bool m_hasCachedFormat = false;
};

void Reader::run()
{
    const char* p = m_in.constData();
    const qsizetype n = m_in.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '{') {
            ++i;
            openGroup();
        } else if (c == '}') {
            ++i;
            closeGroup();
        } else if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            if (isLetter(p[i])) {
                const qsizetype start = i;
                while (i < n && isLetter(p[i]))
                    ++i;
                QByteArray word(p + start, std::min<qsizetype>(i - start, 32));
                bool hasParam = false;
                bool negative = false;
                long long value = 0;
                if (i < n && p[i] == '-' && i + 1 < n && isDigit(p[i + 1])) {
                    negative = true;
                    ++i;
                }
                while (i < n && isDigit(p[i])) {
                    hasParam = true;
                    if (value < 100000000000LL)
                        value = value * 10 + (p[i] - '0');
                    ++i;
                }
                if (i < n && p[i] == ' ')
                    ++i;
                const int param = clampInt(negative ? -value : value, -2147483647, 2147483647);
                if (word == "bin") {
                    // Binary data follows: skipped whole.
                    const qsizetype len = hasParam && param > 0 ? param : 0;
                    i += std::min(len, n - i);
                    m_groupStart = false;
                    continue;
                }
                controlWord(word, hasParam, param);
            } else if (p[i] == '\'') {
                ++i;
                const int hi = i < n ? hexValue(p[i]) : -1;
                const int lo = i + 1 < n ? hexValue(p[i + 1]) : -1;
                m_groupStart = false;
                if (hi >= 0 && lo >= 0) {
                    i += 2;
                    hexByte(static_cast<unsigned char>(hi * 16 + lo));
                }
            } else if (p[i] == '\r' || p[i] == '\n') {
                ++i;
                controlWord(QByteArrayLiteral("par"), false, 0);
            } else {
                controlSymbol(p[i]);
                ++i;
            }
        } else if (c == '\r' || c == '\n') {
            ++i;
        } else {
            m_groupStart = false;
            const Dest dest = top().dest;
            if (dest == Dest::Skip || dest == Dest::ListTable || dest == Dest::ListOverride || dest == Dest::Pn) {
                ++i;
                continue;
            }
            // A run of plain ASCII text in one go.
            if (dest == Dest::Text && m_skipChars == 0) {
                const qsizetype start = i;
                while (i < n) {
                    const auto b = static_cast<unsigned char>(p[i]);
                    if (b < 0x20 || b >= 0x80 || b == '\\' || b == '{' || b == '}')
                        break;
                    ++i;
                }
                if (i > start) {
                    startRun();
                    m_text += QLatin1StringView(p + start, i - start);
                    continue;
                }
            }
            textByte(static_cast<unsigned char>(p[i]));
            ++i;
        }
    }
    // Unbalanced groups are closed at the end; a last paragraph without \par is kept when it
    // holds text.
    if (!m_text.isEmpty() || m_paragraphs == 0)
        flushParagraph(m_text.isEmpty() ? top().para : m_lastPara, top().ch);
}

void Reader::openGroup()
{
    m_skipChars = 0;
    m_groupStart = true;
    m_ignorable = false;
    if (static_cast<int>(m_states.size()) >= maxDepth) {
        ++m_overflow;
        return;
    }
    m_states.push_back(m_states.back());
}

void Reader::closeGroup()
{
    m_skipChars = 0;
    m_groupStart = false;
    m_ignorable = false;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_states.size() <= 1)
        return;
    const State closed = m_states.back();
    m_states.pop_back();
    State& parent = top();
    if (closed.dest == Dest::Pn && parent.dest != Dest::Pn)
        parent.para.list = closed.para.list;
    if (closed.dest == Dest::FontTable && parent.dest != Dest::FontTable) {
        for (Font& font : m_fonts)
            font.name = font.name.trimmed();
    }
}

// Text appended next takes the current character properties; a pending cell break comes first.
void Reader::startRun()
{
    if (m_pendingCellTab) {
        m_pendingCellTab = false;
        startRun();
        m_text += QChar('\t');
    }
    m_lastPara = top().para;
    const CharProps& props = top().ch;
    if (m_runs.empty() || !(m_runs.back().props == props)) {
        if (!m_runs.empty() && m_runs.back().start == m_text.size())
            m_runs.back().props = props;
        else
            m_runs.push_back({m_text.size(), props});
    }
}

void Reader::appendChar(QChar c)
{
    startRun();
    m_text += c;
}

int Reader::codePageOfFont(int fontNumber) const
{
    const auto it = m_fonts.constFind(fontNumber < 0 ? m_defaultFont : fontNumber);
    if (it != m_fonts.constEnd()) {
        const int cp = codePageOfCharset(it->charset);
        if (cp != 0)
            return cp;
    }
    return m_docCodePage;
}

const char16_t* Reader::currentUpperHalf()
{
    const int cp = codePageOfFont(top().ch.font);
    if (cp != m_cachedCodePage) {
        m_cachedCodePage = cp;
        m_cachedUpper = codePageUpperHalf(cp);
        if (!m_cachedUpper)
            m_cachedUpper = codePageUpperHalf(defaultCodePage);
    }
    return m_cachedUpper;
}

void Reader::hexByte(unsigned char b)
{
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    const QChar c = b < 0x80 ? QChar(b) : QChar(currentUpperHalf()[b - 0x80]);
    switch (top().dest) {
    case Dest::Text:
        if (b >= 0x20 || b == '\t')
            appendChar(c);
        break;
    case Dest::FontTable:
        appendFontNameChar(c);
        break;
    default:
        break;
    }
}

void Reader::appendFontNameChar(QChar c)
{
    auto it = m_fonts.find(top().ch.font);
    if (it != m_fonts.end() && fontNameChar(c))
        it->name += c;
}

// A special character (\~, \-, \_) in text and in font names alike.
void Reader::symbolChar(QChar c)
{
    if (top().dest == Dest::Text)
        appendChar(c);
    else if (top().dest == Dest::FontTable)
        appendFontNameChar(c);
}

void Reader::textByte(unsigned char b)
{
    const Dest dest = top().dest;
    if (dest == Dest::ColorTable) {
        if (b == ';') {
            m_colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
            m_red = m_green = m_blue = 0;
            m_colorSet = false;
        }
        return;
    }
    if (dest == Dest::FontTable) {
        auto it = m_fonts.find(top().ch.font);
        if (it == m_fonts.end())
            return;
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        if (b == ';') {
            it->name = it->name.trimmed();
            // Further text of the entry (after the name) is not part of it.
            top().ch.font = -2;
            return;
        }
        const QChar c = b < 0x80 ? QChar(b) : QChar(currentUpperHalf()[b - 0x80]);
        if (fontNameChar(c))
            it->name += c;
        return;
    }
    if (dest != Dest::Text)
        return;
    if (m_skipChars > 0) {
        --m_skipChars;
        return;
    }
    if (b == '\t')
        appendChar(QChar('\t'));
    else if (b >= 0x20)
        appendChar(b < 0x80 ? QChar(b) : QChar(currentUpperHalf()[b - 0x80]));
}

void Reader::controlSymbol(char c)
{
    const bool groupStart = m_groupStart;
    m_groupStart = false;
    switch (c) {
    case '*':
        if (groupStart) {
            m_ignorable = true;
            m_groupStart = true; // the destination word follows
        }
        return;
    case '\\':
    case '{':
    case '}':
        if (top().dest == Dest::Text) {
            if (m_skipChars > 0)
                --m_skipChars;
            else
                appendChar(QChar(c));
        } else if (top().dest == Dest::FontTable) {
            textByte(static_cast<unsigned char>(c));
        }
        return;
    case '~':
        symbolChar(QChar(0x00A0));
        return;
    case '-':
        symbolChar(QChar(0x00AD));
        return;
    case '_':
        symbolChar(QChar(0x2011));
        return;
    default:
        return;
    }
}

void Reader::controlWord(const QByteArray& w, bool hasParam, int param)
{
    State& s = top();
    const bool groupStart = m_groupStart;
    const bool ignorable = m_ignorable;
    m_groupStart = false;
    m_ignorable = false;
    const bool on = !hasParam || param != 0;

    if (groupStart) {
        if (w == "fonttbl") {
            s.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            s.dest = Dest::ColorTable;
            m_colors.clear();
            return;
        }
        if (w == "listtable") {
            s.dest = Dest::ListTable;
            return;
        }
        if (w == "listoverridetable") {
            s.dest = Dest::ListOverride;
            return;
        }
        if (w == "pn") {
            s.dest = Dest::Pn;
            s.para.list = NoList;
            return;
        }
        if (w == "listtext") {
            // Fallback numbering text: kept only when the document's lists are not recognised
            // (a word processor writes it before the paragraph's \ls).
            s.dest = s.para.list != NoList || !m_overrideKinds.isEmpty() ? Dest::Skip : Dest::Text;
            return;
        }
        if (ignorable || w == "pntext" || w == "stylesheet" || w == "info" || w == "pict" || w == "object"
            || w == "header" || w == "headerl" || w == "headerr" || w == "headerf" || w == "footer"
            || w == "footerl" || w == "footerr" || w == "footerf" || w == "footnote" || w == "annotation"
            || w == "fldinst" || w == "xe" || w == "tc" || w == "txe" || w == "shp" || w == "shpinst"
            || w == "nonshppict" || w == "themedata" || w == "colorschememapping" || w == "latentstyles"
            || w == "datastore" || w == "rsidtbl" || w == "generator" || w == "revtbl" || w == "atnid"
            || w == "atnauthor" || w == "bkmkstart" || w == "bkmkend" || w == "filetbl" || w == "do") {
            s.dest = Dest::Skip;
            return;
        }
    }

    if (s.dest == Dest::Skip)
        return;

    // Count a control word against the characters a \u asks to skip.
    if (m_skipChars > 0 && w != "u") {
        --m_skipChars;
        return;
    }

    switch (s.dest) {
    case Dest::FontTable:
        if (w == "f") {
            s.ch.font = param;
            m_fonts[param]; // an entry even without a name
            m_cachedCodePage = -1;
        } else if (w == "fcharset") {
            auto it = m_fonts.find(s.ch.font);
            if (it != m_fonts.end())
                it->charset = param;
            m_cachedCodePage = -1;
        } else if (w == "u") {
            appendFontNameChar(QChar(static_cast<char16_t>(param < 0 ? param + 65536 : param)));
            m_skipChars = s.uc;
        }
        return;
    case Dest::ColorTable:
        if (w == "red")
            m_red = clampInt(param, 0, 255), m_colorSet = true;
        else if (w == "green")
            m_green = clampInt(param, 0, 255), m_colorSet = true;
        else if (w == "blue")
            m_blue = clampInt(param, 0, 255), m_colorSet = true;
        return;
    case Dest::ListTable:
        if (w == "list")
            m_listNfc = -1;
        else if ((w == "levelnfc" || w == "levelnfcn") && m_listNfc < 0)
            m_listNfc = param;
        else if (w == "listid" && !m_listKinds.contains(param))
            m_listKinds.insert(param, m_listNfc == 23 ? Bullet : (m_listNfc < 0 || m_listNfc == 255 ? NoList : Decimal));
        return;
    case Dest::ListOverride:
        if (w == "listid")
            m_overrideList = param;
        else if (w == "ls")
            m_overrideKinds.insert(param, m_listKinds.value(m_overrideList, NoList));
        return;
    case Dest::Pn:
        if (w == "pnlvlblt")
            s.para.list = Bullet;
        else if ((w == "pnlvlbody" || w == "pndec") && s.para.list != Bullet)
            s.para.list = Decimal;
        return;
    default:
        break;
    }

    // Text destination.
    CharProps& ch = s.ch;
    ParaProps& para = s.para;
    const char c0 = w.isEmpty() ? 0 : w[0];
    switch (c0) {
    case 'a':
        if (w == "ansicpg") {
            if (codePageUpperHalf(param))
                m_docCodePage = param;
            m_cachedCodePage = -1;
        }
        return;
    case 'b':
        if (w == "b")
            ch.bold = on;
        else if (w == "bullet")
            appendChar(QChar(0x2022));
        return;
    case 'c':
        if (w == "cf")
            ch.fg = std::max(0, param);
        else if (w == "cb")
            ch.bg = std::max(0, param);
        else if (w == "cell" && s.dest == Dest::Text)
            m_pendingCellTab = true;
        return;
    case 'd':
        if (w == "deff") {
            m_defaultFont = param;
            m_cachedCodePage = -1;
        }
        return;
    case 'e':
        if (w == "emdash")
            appendChar(QChar(0x2014));
        else if (w == "endash")
            appendChar(QChar(0x2013));
        return;
    case 'f':
        if (w == "f") {
            ch.font = param;
            m_cachedCodePage = -1;
        } else if (w == "fs") {
            ch.halfPoints = clampInt(hasParam ? param : 24, 2, 3276);
        } else if (w == "fi") {
            para.fi = clampInt(param, -maxTwips, maxTwips);
        }
        return;
    case 'h':
        if (w == "highlight")
            ch.bg = std::max(0, param);
        return;
    case 'i':
        if (w == "i")
            ch.italic = on;
        return;
    case 'l':
        if (w == "line")
            appendChar(QChar::LineSeparator);
        else if (w == "li")
            para.li = clampInt(param, -maxTwips, maxTwips);
        else if (w == "ls")
            para.list = m_overrideKinds.value(param, NoList);
        else if (w == "lquote")
            appendChar(QChar(0x2018));
        else if (w == "ldblquote")
            appendChar(QChar(0x201C));
        return;
    case 'n':
        if (w == "nosupersub")
            ch.vert = 0;
        else if (w == "nestcell")
            m_pendingCellTab = true;
        else if (w == "nestrow")
            endParagraph();
        return;
    case 'p':
        if (w == "par")
            endParagraph();
        else if (w == "pard")
            para = ParaProps{};
        else if (w == "plain")
            ch = CharProps{};
        else if (w == "page")
            endParagraph();
        return;
    case 'q':
        if (w == "ql")
            para.align = 0;
        else if (w == "qc")
            para.align = 1;
        else if (w == "qr")
            para.align = 2;
        else if (w == "qj")
            para.align = 3;
        return;
    case 'r':
        if (w == "ri")
            para.ri = clampInt(param, -maxTwips, maxTwips);
        else if (w == "row")
            endParagraph();
        else if (w == "rquote")
            appendChar(QChar(0x2019));
        else if (w == "rdblquote")
            appendChar(QChar(0x201D));
        return;
    case 's':
        if (w == "strike")
            ch.strike = on;
        else if (w == "super")
            ch.vert = on ? 1 : 0;
        else if (w == "sub")
            ch.vert = on ? -1 : 0;
        else if (w == "sb")
            para.sb = clampInt(param, 0, maxTwips);
        else if (w == "sa")
            para.sa = clampInt(param, 0, maxTwips);
        return;
    case 't':
        if (w == "tab")
            appendChar(QChar('\t'));
        return;
    case 'u':
        if (w == "u") {
            const int code = param < 0 ? param + 65536 : param;
            if (code >= 0x20 && code <= 0xFFFF)
                appendChar(QChar(static_cast<char16_t>(code)));
            else if (code == '\t')
                appendChar(QChar('\t'));
            m_skipChars = s.uc;
        } else if (w == "uc") {
            s.uc = clampInt(param, 0, 16);
        } else if (w == "ul") {
            ch.underline = on;
        } else if (w == "ulnone") {
            ch.underline = false;
        } else if (w.startsWith("ul") && w != "ulc") {
            ch.underline = on; // dotted, double, word ... all drawn as a plain underline
        }
        return;
    default:
        return;
    }
}

void Reader::endParagraph()
{
    if (top().dest != Dest::Text)
        return;
    m_pendingCellTab = false;
    flushParagraph(top().para, top().ch);
}

QTextCharFormat Reader::charFormat(const CharProps& props)
{
    if (m_hasCachedFormat && m_cachedProps == props)
        return m_cachedFormat;
    QTextCharFormat f;
    const auto font = m_fonts.constFind(props.font < 0 ? m_defaultFont : props.font);
    if (font != m_fonts.constEnd() && !font->name.isEmpty())
        f.setFontFamilies(QStringList{font->name});
    f.setFontPointSize(props.halfPoints / 2.0);
    f.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(props.italic);
    f.setFontUnderline(props.underline);
    f.setFontStrikeOut(props.strike);
    const auto colorAt = [this](int index) {
        return index > 0 && index < static_cast<int>(m_colors.size()) ? m_colors[index] : QColor();
    };
    if (const QColor fg = colorAt(props.fg); fg.isValid())
        f.setForeground(fg);
    if (const QColor bg = colorAt(props.bg); bg.isValid())
        f.setBackground(bg);
    if (props.vert > 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    else if (props.vert < 0)
        f.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    m_cachedProps = props;
    m_cachedFormat = f;
    m_hasCachedFormat = true;
    return f;
}

void Reader::flushParagraph(const ParaProps& para, const CharProps& mark)
{
    QTextBlockFormat bf;
    static constexpr Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    bf.setAlignment(aligns[para.align & 3]);
    constexpr double unitsPerTwip = 1.0 / 15.0; // 96 dpi: 1 pt = 20 twips = 4/3 units
    bf.setLeftMargin(para.li * unitsPerTwip);
    bf.setTextIndent(para.fi * unitsPerTwip);
    bf.setRightMargin(para.ri * unitsPerTwip);
    bf.setTopMargin(para.sb * unitsPerTwip);
    bf.setBottomMargin(para.sa * unitsPerTwip);
    const QTextCharFormat markFormat = charFormat(m_runs.empty() ? mark : m_runs.front().props);
    if (m_paragraphs == 0) {
        m_cursor.setBlockFormat(bf);
        m_cursor.setBlockCharFormat(markFormat);
    } else {
        m_cursor.insertBlock(bf, markFormat);
    }
    ++m_paragraphs;
    for (std::size_t r = 0; r < m_runs.size(); ++r) {
        const qsizetype start = m_runs[r].start;
        const qsizetype end = r + 1 < m_runs.size() ? m_runs[r + 1].start : m_text.size();
        if (end > start)
            m_cursor.insertText(m_text.sliced(start, end - start), charFormat(m_runs[r].props));
    }
    if (para.list != NoList) {
        if (m_list && m_listKind == para.list) {
            m_list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(para.list == Bullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal);
            lf.setIndent(0);
            m_list = m_cursor.createList(lf);
            m_listKind = para.list;
        }
    } else {
        m_list = nullptr;
        m_listKind = NoList;
    }
    m_text.clear();
    m_runs.clear();
}

} // namespace

QTextDocument* readRtf(const QByteArray& rtf, QTextDocument* into)
{
    if (!into)
        return nullptr;
    into->clear();
    if (!rtf.startsWith("{\\rtf")) {
        into->setPlainText(plainFromCp1251(rtf));
        useLayoutDpi(*into);
        return into;
    }
    const bool undo = into->isUndoRedoEnabled();
    into->setUndoRedoEnabled(false);
    Reader(rtf, *into).run();
    into->setUndoRedoEnabled(undo);
    into->setModified(false);
    // Made after the text, so that building it does not lay it out piece by piece.
    useLayoutDpi(*into);
    return into;
}

} // namespace rtf
