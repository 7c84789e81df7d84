// Text-level find-and-replace over formatted text.
#include "RtfFixtures.h"
#include "kit/rtf/Rtf.h"
#include <QFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

TEST(RtfReplace, TheLotPlaceholdersOfAWriterHeaderAreFilled)
{
    QTextDocument doc;
    rtf::readRtf(rtftest::writerRtf(QStringLiteral("header")), &doc);
    int replaced = 0;
    for (const QString& name : rtftest::lotPlaceholderNames())
        replaced += rtf::replaceAll(doc, QLatin1Char('[') + name + QLatin1Char(']'), QStringLiteral("знач-") + name.toLower());
    EXPECT_EQ(replaced, 18); // LOT_NUMBER twice
    const QString text = doc.toPlainText();
    EXPECT_FALSE(text.contains(QLatin1Char('['))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Адрес: знач-address"))) << "a placeholder split across runs";
    EXPECT_TRUE(text.contains(QStringLiteral("ПЛАН ЗЕМЕЛЬНОГО УЧАСТКА № знач-lot_number")));

    // The written template reads back in the word processor with the values.
    const QString path = rtftest::scratchFolder() + QStringLiteral("/filled.rtf");
    rtf::writeRtfFile(path, doc);
    const QString office = rtftest::officeText(path);
    EXPECT_TRUE(office.contains(QStringLiteral("Поле wares: знач-wares"))) << office.toStdString();
    EXPECT_TRUE(office.contains(QStringLiteral("Адрес: знач-address")));
}

TEST(RtfReplace, TheReplacementTakesTheFormatOfTheMatchsFirstCharacter)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1 x {\\b [AD}{\\i DRESS]} y}", &doc);
    EXPECT_EQ(rtf::replaceAll(doc, QStringLiteral("[address]"), QStringLiteral("ул. Ленина")), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("x ул. Ленина y"));
    QTextCursor c(&doc);
    c.setPosition(4);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    EXPECT_FALSE(c.charFormat().fontItalic());
}

struct ValueCase {
    const char* name;
    QString value;
    QString expected; // the document's plain text after the replacement
};

class RtfReplaceValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(RtfReplaceValues, AnyValueGivesExactlyItsTextAndTheRtfStaysValid)
{
    QTextDocument doc;
    rtf::readRtf("{\\rtf1{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0 \\'c0: [NAME], [name].\\par end}", &doc);
    rtf::replaceAll(doc, QStringLiteral("[NAME]"), GetParam().value);
    EXPECT_EQ(doc.toPlainText(), GetParam().expected);
    QTextDocument again;
    rtf::readRtf(rtf::writeRtf(doc), &again);
    EXPECT_EQ(again.toPlainText(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RtfReplaceValues, ::testing::Values(
    ValueCase{"backslash", QStringLiteral("C:\\dir\\par"), QStringLiteral("А: C:\\dir\\par, C:\\dir\\par.\nend")},
    ValueCase{"braces", QStringLiteral("{\\b x}}"), QStringLiteral("А: {\\b x}}, {\\b x}}.\nend")},
    ValueCase{"crlf", QStringLiteral("a\r\nb\rc\nd"), QStringLiteral("А: a\nb\nc\nd, a\nb\nc\nd.\nend")},
    ValueCase{"own_placeholder", QStringLiteral("<[NAME]>"), QStringLiteral("А: <[NAME]>, <[NAME]>.\nend")},
    ValueCase{"empty", QString(), QStringLiteral("А: , .\nend")},
    ValueCase{"outside_code_page", QStringLiteral("Ω中"), QStringLiteral("А: Ω中, Ω中.\nend")}),
    [](const auto& info) { return std::string(info.param.name); });

// Several find texts in one pass: a value holding the placeholder of a name given before or
// after it, its own, or a bracket alone goes in exactly, in any letter case and across runs.
TEST(RtfReplace, AllAtOnceGivesEveryValueExactly)
{
    struct Case {
        const char* address;
        const char* owner;
        const char* date;
    };
    const Case cases[] = {
        {"ул. [OWNER] 5", "Иванов", "01.02.2026"},
        {"ул. Мира", "[address] Петров", "[DATE]"},
        {"[date][Owner]", "[OWNER]", "[ADDRESS]"},
        {"[", "]", "[ ]"},
        {"[OWN", "ER]", ""},
        {"один\r\n[OWNER]", "[DATE]\rдва", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address), owner = QString::fromUtf8(c.owner),
                      date = QString::fromUtf8(c.date);
        QTextDocument doc;
        rtf::readRtf("{\\rtf1 A: [ADD{\\b RESS]}; O: [owner]; D: {\\i [DATE]}.\\par [ADDRESS][OWNER][DATE]}", &doc);
        EXPECT_EQ(rtf::replaceAllAtOnce(doc, {{QStringLiteral("[ADDRESS]"), address},
                                              {QStringLiteral("[OWNER]"), owner},
                                              {QStringLiteral("[DATE]"), date}}),
                  6);
        const auto lines = [](QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n')); };
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("A: ") + lines(address) + QStringLiteral("; O: ") + lines(owner)
                                         + QStringLiteral("; D: ") + lines(date) + QStringLiteral(".\n")
                                         + lines(address + owner + date));
    }
}

// Where the matches of two find texts overlap, the one starting first is taken.
TEST(RtfReplace, AllAtOnceTakesTheFirstOfOverlappingMatches)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("[AB] [B] AB]"));
    EXPECT_EQ(rtf::replaceAllAtOnce(doc, {{QStringLiteral("B]"), QStringLiteral("2")},
                                          {QStringLiteral("[AB]"), QStringLiteral("1")},
                                          {QString(), QStringLiteral("z")}},
                                    Qt::CaseSensitive),
              3);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("1 [2 A2"));
}

TEST(RtfReplace, CaseRulesAndAnEmptySearch)
{
    QTextDocument doc;
    doc.setPlainText(QStringLiteral("[Адрес] [АДРЕС] [адрес]"));
    EXPECT_EQ(rtf::replaceAll(doc, QStringLiteral("[АДРЕС]"), QStringLiteral("x"), Qt::CaseSensitive), 1);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("[Адрес] x [адрес]"));
    EXPECT_EQ(rtf::replaceAll(doc, QStringLiteral("[АДРЕС]"), QStringLiteral("y")), 2);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("y x y"));
    EXPECT_EQ(rtf::replaceAll(doc, QString(), QStringLiteral("z")), 0);
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("y x y"));
}

} // namespace
