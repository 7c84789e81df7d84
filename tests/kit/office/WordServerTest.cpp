// The word processor over a real headless LibreOffice Writer.
#include "OfficeTestFiles.h"
#include "TemplateCopyTest.h"
#include "kit/office/LibreOffice.h"
#include "kit/office/OfficeError.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <functional>

namespace office::test {

namespace {

class WordServerTest : public TemplateCopyTest {
protected:
    // Templates made once for the suite, in one converter run.
    static void SetUpTestSuite()
    {
        templates = newTestFolder(QStringLiteral("word-templates"));
        writeUtf8(templates + QStringLiteral("/main.fodt"),
                  flatTextDocument({QStringLiteral("Адрес: [ADDRESS]"),
                                    QStringLiteral("Площадь [AREA] кв. м, ещё раз [AREA]"),
                                    QStringLiteral("|[ADDRESS]|Заказчик [CUSTOMER]|"),
                                    QStringLiteral("[address] и [Address] не метки"),
                                    QStringLiteral("Конец")},
                                   QStringLiteral("Шапка [ADDRESS]")));
        writeUtf8(templates + QStringLiteral("/receipt.fodt"),
                  flatTextDocument({QStringLiteral("Расписка"), QStringLiteral("Владелец: [NAME]"),
                                    QStringLiteral("Участок: [ADDRESS]")}));
        writeUtf8(templates + QStringLiteral("/cross.fodt"),
                  flatTextDocument({QStringLiteral("Адрес: [ADDRESS]; владелец: [OWNER]; дата: [DATE]."),
                                    QStringLiteral("[ADDRESS][OWNER][DATE]")}));
        writeUtf8(templates + QStringLiteral("/leading.fodt"),
                  flatTextDocument({QStringLiteral("[NAME] — владелец"), QStringLiteral("|[ADDRESS]|[NAME]|"),
                                    QStringLiteral("Конец [NAME]")}));
        // The body, a table with a table nested in its cell, a footnote and a text frame.
        writeUtf8(templates + QStringLiteral("/scopes.fodt"),
                  flatTextDocument({QStringLiteral("Тело [ADDRESS]"),
                                    QStringLiteral("<table:table table:name=\"Внешняя\"><table:table-column/><table:table-row>"
                                                   "<table:table-cell office:value-type=\"string\"><text:p>Внешняя [ADDRESS]</text:p>"
                                                   "<table:table table:name=\"Вложенная\"><table:table-column/><table:table-row>"
                                                   "<table:table-cell office:value-type=\"string\"><text:p>Вложенная [ADDRESS]</text:p>"
                                                   "</table:table-cell></table:table-row></table:table>"
                                                   "</table:table-cell></table:table-row></table:table>"),
                                    QStringLiteral("<text:p>Со сноской<text:note text:id=\"n1\" text:note-class=\"footnote\">"
                                                   "<text:note-citation>1</text:note-citation><text:note-body>"
                                                   "<text:p>Сноска [ADDRESS]</text:p></text:note-body></text:note></text:p>"),
                                    QStringLiteral("<text:p><draw:frame draw:name=\"Рамка\" text:anchor-type=\"paragraph\""
                                                   " svg:width=\"6cm\" svg:height=\"2cm\"><draw:text-box>"
                                                   "<text:p>Рамка [ADDRESS]</text:p></draw:text-box></draw:frame>После рамки</text:p>"),
                                    QStringLiteral("Конец [ADDRESS]")}));
        convert({templates + QStringLiteral("/main.fodt"), templates + QStringLiteral("/receipt.fodt"),
                 templates + QStringLiteral("/leading.fodt"), templates + QStringLiteral("/scopes.fodt"),
                 templates + QStringLiteral("/cross.fodt")},
                QStringLiteral("doc:MS Word 97"), templates);
    }

    // A copy of a template in this test's folder.
    QString copyOf(const QString& name, const QString& as = QString()) const
    {
        // The template name comes without its extension, but `as` is a full file name and needs
        // ".doc" itself.
        return copyTemplate(templates, name + QStringLiteral(".doc"), as);
    }

    // Gives a server with the copy already open. QFile::copy does not overwrite, so a second call
    // with the same name in one test would fail in copyTemplate(); a test that needs more copies
    // has to name them itself.
    std::unique_ptr<WordServer> openCopy(const QString& name)
    {
        auto server = LibreOffice::instance().createWordServer();
        server->open(copyOf(name));
        return server;
    }

    static inline QString templates;
};

// The template has three [ADDRESS] marks, and the count of 2 shows that the one in the header is
// not touched.
TEST_F(WordServerTest, ReplaceAllFillsBodyAndTablesCaseSensitiveAndLeavesTheHeader)
{
    auto word = openCopy(QStringLiteral("main"));
    EXPECT_EQ(word->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("ул. Мира, 5/1")), 2);
    EXPECT_EQ(word->replaceAll(QStringLiteral("[AREA]"), QStringLiteral("1200")), 2);
    // A null value removes the placeholder and still counts as a replacement.
    EXPECT_EQ(word->replaceAll(QStringLiteral("[CUSTOMER]"), QString()), 1);
    EXPECT_EQ(word->replaceAll(QStringLiteral("[NONE]"), QStringLiteral("x")), 0);
    const QString out = folder + QStringLiteral("/filled.doc");
    word->saveAs(out);
    word->quit();

    const QString body = documentText(out);
    EXPECT_TRUE(body.contains(QStringLiteral("Адрес: ул. Мира, 5/1"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("Площадь 1200 кв. м, ещё раз 1200"))) << body.toStdString();
    EXPECT_TRUE(body.contains(QStringLiteral("[address] и [Address] не метки"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("[ADDRESS]"))) << body.toStdString();
    EXPECT_FALSE(body.contains(QStringLiteral("[CUSTOMER]"))) << body.toStdString();
    // documentText() leaves headers out, so the untouched header can only be seen in the page
    // layout text.
    const QString pages = documentPagesText(out);
    EXPECT_TRUE(pages.contains(QStringLiteral("Шапка [ADDRESS]"))) << pages.toStdString();
    EXPECT_TRUE(pages.contains(QStringLiteral("ул. Мира, 5/1"))) << pages.toStdString();
}

// Tables of the body at any depth are the body; footnotes and frames are not, in both ways
// of replacing.
TEST_F(WordServerTest, ReplacementsReachNestedTablesAndLeaveFootnotesAndFrames)
{
    const std::function<int(WordServer&)> ways[] = {
        [](WordServer& word) { return word.replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("ул. Мира")); },
        [](WordServer& word) {
            int count = 0;
            while (count < 10 && word.replaceFirst(QStringLiteral("[ADDRESS]"), QStringLiteral("ул. Мира")))
                ++count;
            return count;
        },
    };
    int index = 0;
    for (const auto& replace : ways) {
        SCOPED_TRACE(index);
        auto word = LibreOffice::instance().createWordServer();
        word->open(copyOf(QStringLiteral("scopes"), QStringLiteral("scopes%1.doc").arg(index)));
        EXPECT_EQ(replace(*word), 4);
        const QString out = folder + QStringLiteral("/scopes-out%1.doc").arg(index++);
        word->saveAs(out);
        word->quit();
        const QString flat = readUtf8(convert({out}, QStringLiteral("fodt"), folder).first());
        for (const char* filled : {"Тело ул. Мира", "Внешняя ул. Мира", "Вложенная ул. Мира", "Конец ул. Мира",
                                   "Сноска [ADDRESS]", "Рамка [ADDRESS]"})
            EXPECT_TRUE(flat.contains(QString::fromUtf8(filled))) << filled;
    }
}

TEST_F(WordServerTest, ReplaceFirstTakesOneMatchAtATimeFromTheStart)
{
    auto word = openCopy(QStringLiteral("main"));
    EXPECT_TRUE(word->replaceFirst(QStringLiteral("[AREA]"), QStringLiteral("первая")));
    // Saved between the two calls, so the file shows the state after exactly one replacement.
    const QString once = folder + QStringLiteral("/once.doc");
    word->saveAs(once);
    EXPECT_TRUE(word->replaceFirst(QStringLiteral("[AREA]"), QStringLiteral("вторая")));
    EXPECT_FALSE(word->replaceFirst(QStringLiteral("[AREA]"), QStringLiteral("третья")));
    // An empty search text matches nothing; it must not match at every position.
    EXPECT_FALSE(word->replaceFirst(QString(), QStringLiteral("x")));
    const QString twice = folder + QStringLiteral("/twice.doc");
    word->saveAs(twice);
    word->quit();

    EXPECT_TRUE(documentText(once).contains(QStringLiteral("Площадь первая кв. м, ещё раз [AREA]")));
    EXPECT_TRUE(documentText(twice).contains(QStringLiteral("Площадь первая кв. м, ещё раз вторая")));
}

// A search that went back to the start after each replacement would find [AREA] again inside the
// inserted "<[AREA]>" and never end. The count of 2 shows that each original mark is replaced once
// and inserted text is not searched.
TEST_F(WordServerTest, ReplaceAllEndsWhenTheValueHoldsItsOwnPlaceholder)
{
    auto word = openCopy(QStringLiteral("main"));
    EXPECT_EQ(word->replaceAll(QStringLiteral("[AREA]"), QStringLiteral("<[AREA]>")), 2);
    const QString out = folder + QStringLiteral("/out.doc");
    word->saveAs(out);
    word->quit();
    EXPECT_TRUE(documentText(out).contains(QStringLiteral("Площадь <[AREA]> кв. м, ещё раз <[AREA]>")));
}

// Several placeholders in one pass: a value holding the placeholder of a name given before it,
// after it, its own, or a bracket alone goes in exactly, wherever it stands.
TEST_F(WordServerTest, ReplaceAllAtOnceGivesEveryValueExactly)
{
    struct Case {
        const char* address;
        const char* owner;
        const char* date;
    };
    const Case cases[] = {
        {"ул. [OWNER] 5", "Иванов И. И.", "01.02.2026"}, // a name given after it
        {"ул. Мира, 5", "[ADDRESS] Петров", "[DATE]"},     // one given before it, its own
        {"[DATE][OWNER]", "[OWNER]", "[ADDRESS]"},        // every one
        {"[", "]", "[ ]"},                                // brackets alone
        {"[OWN", "ER]", ""},                              // a placeholder made by two values
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address), owner = QString::fromUtf8(c.owner),
                      date = QString::fromUtf8(c.date);
        auto word = LibreOffice::instance().createWordServer();
        word->open(copyOf(QStringLiteral("cross"), QStringLiteral("cross%1.doc").arg(index)));
        EXPECT_EQ(word->replaceAllAtOnce({{QStringLiteral("[ADDRESS]"), address},
                                          {QStringLiteral("[OWNER]"), owner},
                                          {QStringLiteral("[DATE]"), date}}),
                  6);
        const QString out = folder + QStringLiteral("/cross%1.doc").arg(index++);
        word->saveAs(out);
        word->quit();
        EXPECT_EQ(documentText(out), QStringLiteral("Адрес: ") + address + QStringLiteral("; владелец: ") + owner
                                         + QStringLiteral("; дата: ") + date + QStringLiteral(".\n") + address + owner + date);
    }
}

// Find texts whose matches could cut into each other are refused before anything changes.
TEST_F(WordServerTest, ReplaceAllAtOnceRefusesFindTextsThatCouldOverlap)
{
    auto word = openCopy(QStringLiteral("cross"));
    const std::vector<std::vector<Replacement>> refused = {
        {{QStringLiteral("[ADDRESS]"), QStringLiteral("a")}, {QStringLiteral("ADDRESS"), QStringLiteral("b")}},
        {{QStringLiteral("[OWNER]"), QStringLiteral("a")}, {QStringLiteral("]; дата"), QStringLiteral("b")}},
        {{QStringLiteral("[DATE]"), QStringLiteral("a")}, {QStringLiteral("[DATE]"), QStringLiteral("b")}},
    };
    for (const auto& replacements : refused)
        EXPECT_THROW(word->replaceAllAtOnce(replacements), Error);
    EXPECT_EQ(word->replaceAllAtOnce({{QString(), QStringLiteral("x")}, {QStringLiteral("[DATE]"), QStringLiteral("d")}}), 2);
    const QString out = folder + QStringLiteral("/refused.doc");
    word->saveAs(out);
    word->quit();
    EXPECT_EQ(documentText(out), QStringLiteral("Адрес: [ADDRESS]; владелец: [OWNER]; дата: d.\n[ADDRESS][OWNER]d"));
}

TEST_F(WordServerTest, BreaksInValuesBecomeParagraphAndLineBreaks)
{
    struct Case {
        const char* value;
        const char* expected; // the document's lines around the value
        const char* flat;     // the value's break as the document's flat text holds it
    };
    const Case cases[] = {
        {"один\rдва", "Адрес: один\nдва\nПлощадь", "один</text:p>"},
        {"один\r\nдва", "Адрес: один\nдва\nПлощадь", "один</text:p>"},
        {"\r", "Адрес: \n\nПлощадь", "Адрес: </text:p>"},
        {"один\nдва", "Адрес: один\nдва\nПлощадь", "один<text:line-break/>два"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto word = LibreOffice::instance().createWordServer();
        word->open(copyOf(QStringLiteral("main"), QStringLiteral("case%1.doc").arg(index)));
        EXPECT_EQ(word->replaceAll(QStringLiteral("[ADDRESS]"), QString::fromUtf8(c.value)), 2);
        const QString out = folder + QStringLiteral("/out%1.doc").arg(index++);
        word->saveAs(out);
        word->quit();
        const QString text = documentText(out);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
        const QString flat = readUtf8(convert({out}, QStringLiteral("fodt"), folder).first());
        EXPECT_TRUE(flat.contains(QString::fromUtf8(c.flat))) << flat.mid(flat.indexOf(QStringLiteral("Адрес")) - 200, 600).toStdString();
    }
}

TEST_F(WordServerTest, SaveAsWritesTheStateOfThatMomentAndKeepsTheDocumentOpenUnderTheNewName)
{
    auto word = openCopy(QStringLiteral("main"));
    const QString reports = folder + QStringLiteral("/Отчёты/ул. Мира, 5_1");
    ASSERT_TRUE(QDir().mkpath(reports));
    const QString first = reports + QStringLiteral("/Описание участка - ул. Мира, 5_1.doc");
    // Puts a file in the way, so that the first saveAs() has to replace existing content.
    QFile stale(first);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();

    word->saveAs(first); // overwrites
    // Made after the first save, so it may appear only in the second file; the first must still
    // hold [ADDRESS].
    word->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("заполнено"));
    EXPECT_TRUE(word->isAlive());
    const QString second = reports + QStringLiteral("/второй.doc");
    word->saveAs(second);
    word->quit();

    EXPECT_TRUE(documentText(first).contains(QStringLiteral("Адрес: [ADDRESS]")));
    EXPECT_TRUE(documentText(second).contains(QStringLiteral("Адрес: заполнено")));
}

TEST_F(WordServerTest, CopiesAfterPageBreaksEachTakeTheNextValues)
{
    auto word = openCopy(QStringLiteral("receipt"));
    // Taken before any replacement, so each inserted copy brings fresh placeholders.
    word->copyWholeStory();
    const QStringList owners{QStringLiteral("Иванов"), QStringLiteral("Петров"), QStringLiteral("Сидоров")};
    for (qsizetype i = 0; i < owners.size(); ++i) {
        // The count stays 1 in each round because the earlier pages are already filled and only
        // the newest copy has marks left.
        EXPECT_EQ(word->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("пер. Тихий, 3")), 1);
        EXPECT_EQ(word->replaceAll(QStringLiteral("[NAME]"), owners[i]), 1);
        // No copy follows the last owner; otherwise a fourth page with unfilled placeholders would
        // remain.
        if (i + 1 < owners.size())
            word->insertCopyAfterPageBreak();
    }
    const QString out = folder + QStringLiteral("/receipts.doc");
    word->saveAs(out);
    word->quit();

    EXPECT_EQ(documentPageCount(out), 3);
    const QStringList pages = documentPagesText(out).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    // Stops the test here when pages are missing, since the loop below indexes pages 0 to 2.
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Владелец: ") + owners[i])) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Участок: пер. Тихий, 3"))) << pages[i].toStdString();
    }
}

TEST_F(WordServerTest, ReplacementsAfterACopyWorkOnThatCopyOnly)
{
    auto word = openCopy(QStringLiteral("leading"));
    word->copyWholeStory();
    const QStringList names{QStringLiteral("[NAME] Первый"), QStringLiteral("Второй [NAME]"),
                            QStringLiteral("Третий")};
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(word->replaceAll(QStringLiteral("[NAME]"), names[i]), 3);
        EXPECT_EQ(word->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral("дом [NAME] %1").arg(i + 1)), 1);
        EXPECT_FALSE(word->replaceFirst(QStringLiteral("[ADDRESS]"), QStringLiteral("снова")));
        if (i + 1 < names.size())
            word->insertCopyAfterPageBreak();
    }
    const QString out = folder + QStringLiteral("/copies.doc");
    word->saveAs(out);
    word->quit();

    const QStringList pages = documentPagesText(out).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(names[i] + QStringLiteral(" — владелец"))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("дом [NAME] %1").arg(i + 1))) << pages[i].toStdString();
        EXPECT_TRUE(pages[i].contains(QStringLiteral("Конец ") + names[i])) << pages[i].toStdString();
        EXPECT_EQ(pages[i].count(names[i]), 3) << pages[i].toStdString();
    }
}

TEST_F(WordServerTest, WindowOperationsWorkOnTheCurrentDocument)
{
    auto word = openCopy(QStringLiteral("main"));
    word->setVisible(true);
    EXPECT_TRUE(word->isVisible());
    // There is no result to check; the call only has to return without throwing while the window
    // is shown.
    word->activate();
    word->setVisible(false);
    EXPECT_FALSE(word->isVisible());
    word->quit();
}

} // namespace

} // namespace office::test
