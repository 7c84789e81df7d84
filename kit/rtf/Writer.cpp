#include "kit/rtf/CodePages.h"
#include "kit/rtf/Rtf.h"
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>
#include <array>
#include <cmath>
#include <vector>

namespace rtf {
namespace {

constexpr int maxLine = 200;
constexpr char bulletFont[] = "Symbol";

// Unicode -> code page 1251 byte (0 = not representable), for the upper half.
const std::array<unsigned char, 65536>& cp1251Bytes()
{
    static const auto table = [] {
        auto t = std::make_unique<std::array<unsigned char, 65536>>();
        t->fill(0);
        const char16_t* upper = codePageUpperHalf(1251);
        for (int b = 0x80; b < 0x100; ++b)
            if (upper[b - 0x80] != 0xFFFD)
                (*t)[upper[b - 0x80]] = static_cast<unsigned char>(b);
        return t;
    }();
    return *table;
}

struct CharState {
    int font = -1;
    int halfPoints = -1;
    int color = -1;
    int back = -1;
    int vert = -2;
    bool bold = false, italic = false, underline = false, strike = false;
    bool known = false;
};

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) { m_body.reserve(doc.characterCount() * 2 + 256); }

    QByteArray run();

private:
    int fontIndex(const QString& family);
    int colorIndex(const QBrush& brush);
    void word(const char* w);
    void word(const char* w, long long param);
    void raw(const QByteArray& bytes);
    void breakLineIfLong();
    void text(const QString& s, bool inFontTable = false);
    void block(const QTextBlock& b);
    void charFormat(const QTextCharFormat& f);

    const QTextDocument& m_doc;
    QByteArray m_body;
    qsizetype m_lineStart = 0;
    QStringList m_fonts;
    std::vector<QColor> m_colors;
    CharState m_state;
    int m_bulletFont = -1;
};

int Writer::fontIndex(const QString& family)
{
    const qsizetype i = m_fonts.indexOf(family);
    if (i >= 0)
        return static_cast<int>(i);
    m_fonts.append(family);
    return static_cast<int>(m_fonts.size() - 1);
}

int Writer::colorIndex(const QBrush& brush)
{
    if (brush.style() == Qt::NoBrush)
        return 0;
    const QColor c = brush.color().toRgb();
    for (std::size_t i = 0; i < m_colors.size(); ++i)
        if (m_colors[i] == c)
            return static_cast<int>(i + 1);
    m_colors.push_back(c);
    return static_cast<int>(m_colors.size());
}

void Writer::breakLineIfLong()
{
    if (m_body.size() - m_lineStart > maxLine) {
        m_body += "\r\n";
        m_lineStart = m_body.size();
    }
}

void Writer::word(const char* w)
{
    breakLineIfLong();
    m_body += '\\';
    m_body += w;
    m_body += ' ';
}

void Writer::word(const char* w, long long param)
{
    breakLineIfLong();
    m_body += '\\';
    m_body += w;
    m_body += QByteArray::number(param);
    m_body += ' ';
}

void Writer::raw(const QByteArray& bytes)
{
    breakLineIfLong();
    m_body += bytes;
}

void Writer::text(const QString& s, bool inFontTable)
{
    static const char hex[] = "0123456789abcdef";
    const auto& bytes = cp1251Bytes();
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (inFontTable && (c < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator))
            continue; // a font name holds no breaks
        if (m_body.size() - m_lineStart > maxLine && c == ' ')
            breakLineIfLong();
        if (c >= 0x20 && c < 0x80) {
            if (c == '\\' || c == '{' || c == '}')
                m_body += '\\';
            if (inFontTable && c == ';') {
                m_body += "\\'3b";
                continue;
            }
            m_body += static_cast<char>(c);
        } else if (c == '\t') {
            m_body += "\\tab ";
        } else if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator || c == '\n' || c == '\r') {
            m_body += "\\line ";
        } else if (c == 0x00A0) {
            m_body += "\\~";
        } else if (c == QChar::ObjectReplacementCharacter || c < 0x20) {
            continue; // images and control characters are not carried
        } else if (bytes[c] != 0) {
            m_body += "\\'";
            m_body += hex[bytes[c] >> 4];
            m_body += hex[bytes[c] & 15];
        } else {
            m_body += "\\u";
            m_body += QByteArray::number(static_cast<int>(static_cast<short>(c)));
            m_body += '?';
        }
    }
}

void Writer::charFormat(const QTextCharFormat& f)
{
    const QFont font = f.font().resolve(m_doc.defaultFont());
    // Readers trim the names of the font table.
    const QString family = font.families().value(0, font.family()).trimmed();
    const int fontNo = fontIndex(family);
    double points = font.pointSizeF();
    if (points <= 0 && font.pixelSize() > 0)
        points = font.pixelSize() * 0.75;
    if (points <= 0)
        points = 12;
    const int halfPoints = std::max(1, static_cast<int>(std::lround(points * 2)));
    const bool bold = font.weight() >= QFont::DemiBold;
    const int color = colorIndex(f.foreground());
    const int back = colorIndex(f.background());
    const int vert = f.verticalAlignment() == QTextCharFormat::AlignSuperScript ? 1
        : f.verticalAlignment() == QTextCharFormat::AlignSubScript             ? -1
                                                                                : 0;
    CharState& s = m_state;
    if (!s.known || s.font != fontNo)
        word("f", fontNo);
    if (!s.known || s.halfPoints != halfPoints)
        word("fs", halfPoints);
    if (!s.known || s.bold != bold)
        bold ? word("b") : word("b", 0);
    if (!s.known || s.italic != font.italic())
        font.italic() ? word("i") : word("i", 0);
    if (!s.known || s.underline != font.underline())
        font.underline() ? word("ul") : word("ulnone");
    if (!s.known || s.strike != font.strikeOut())
        font.strikeOut() ? word("strike") : word("strike", 0);
    if (!s.known || s.color != color)
        word("cf", color);
    if (!s.known || s.back != back)
        word("highlight", back);
    if (!s.known || s.vert != vert)
        word(vert > 0 ? "super" : vert < 0 ? "sub" : "nosupersub");
    s = CharState{fontNo, halfPoints, color, back, vert, bold, font.italic(), font.underline(), font.strikeOut(), true};
}

void Writer::block(const QTextBlock& b)
{
    const QTextBlockFormat bf = b.blockFormat();
    raw("\\pard");
    const Qt::Alignment a = bf.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignHCenter)
        raw("\\qc");
    else if (a & Qt::AlignJustify)
        raw("\\qj");
    else if ((a & Qt::AlignRight) || ((a & Qt::AlignTrailing) && !(a & Qt::AlignAbsolute)))
        raw("\\qr");
    else
        raw("\\ql");
    const auto twips = [](double units) { return static_cast<long long>(std::lround(units * 15.0)); };
    raw("\\fi" + QByteArray::number(twips(bf.textIndent())) + "\\li" + QByteArray::number(twips(bf.leftMargin()))
        + "\\ri" + QByteArray::number(twips(bf.rightMargin())));
    if (const long long sb = twips(bf.topMargin()); sb > 0)
        raw("\\sb" + QByteArray::number(sb));
    if (const long long sa = twips(bf.bottomMargin()); sa > 0)
        raw("\\sa" + QByteArray::number(sa));
    m_body += ' ';
    if (const QTextList* list = b.textList()) {
        const QTextListFormat::Style style = list->format().style();
        const bool numbered = style == QTextListFormat::ListDecimal || style == QTextListFormat::ListLowerAlpha
            || style == QTextListFormat::ListUpperAlpha || style == QTextListFormat::ListLowerRoman
            || style == QTextListFormat::ListUpperRoman;
        if (m_bulletFont < 0)
            m_bulletFont = fontIndex(QString::fromLatin1(bulletFont));
        const QByteArray f = QByteArray::number(m_bulletFont);
        if (numbered) {
            const QByteArray n = QByteArray::number(list->itemNumber(b) + 1);
            raw("{\\pntext\\f" + f + " " + n + ".\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent0{\\pntxta .}}");
        } else {
            raw("{\\pntext\\f" + f + "\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf" + f + "\\pnindent0{\\pntxtb\\'b7}}");
        }
    }
    bool any = false;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid())
            continue;
        charFormat(frag.charFormat());
        text(frag.text());
        any = true;
    }
    if (!any)
        charFormat(b.charFormat());
    word("par");
    m_body += "\r\n";
    m_lineStart = m_body.size();
}

QByteArray Writer::run()
{
    for (QTextBlock b = m_doc.begin(); b.isValid(); b = b.next())
        block(b);

    QByteArray out;
    out.reserve(m_body.size() + 512);
    out += "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        QByteArray saved;
        saved.swap(m_body);
        m_lineStart = 0;
        text(m_fonts[i], true);
        QByteArray name;
        name.swap(m_body);
        m_body.swap(saved);
        const bool symbol = i == m_bulletFont;
        out += "{\\f" + QByteArray::number(i) + (symbol ? "\\ftech\\fcharset2 " : "\\fnil\\fcharset204 ") + name + ";}";
    }
    out += "}\r\n{\\colortbl ;";
    for (const QColor& c : m_colors)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
            + QByteArray::number(c.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1\r\n";
    out += m_body;
    out += "}\r\n";
    return out;
}

} // namespace

QByteArray writeRtf(const QTextDocument& document) { return Writer(document).run(); }

} // namespace rtf
