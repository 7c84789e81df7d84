// The fake servers that the reports' tests use in place of the office.
#include "kit/office/FakeOffice.h"
#include "kit/office/OfficeError.h"
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace office {

namespace {

// Checks a fake office whose text documents are plain strings and whose workbooks are maps from
// row and column to text. A test writes an input file with the static FakeOffice helpers, drives a
// server created by the fixture's office, and then looks at return values, at the state kept under
// word(i) or calc(i), and at files read back. The office also logs its servers' calls in order.
// Input files must exist before open, which throws for a missing one.
class FakeOfficeTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }
    QString path(const QString& name) const { return folder.filePath(name); }

    QTemporaryDir folder;
    // A new fixture object is made for each test, so the call log, the server indices and the
    // armed failures start afresh.
    FakeOffice office;
};

TEST_F(FakeOfficeTest, WordDocumentIsItsTextAndEveryCallIsRecordedInOrder)
{
    FakeOffice::writeText(path(QStringLiteral("t.doc")), QStringLiteral("[A] и [A], [B]"));
    auto word = office.createWordServer();
    word->open(path(QStringLiteral("t.doc")));
    // Saved before the replacements, so out.doc must keep the original text while the open
    // document changes.
    word->saveAs(path(QStringLiteral("out.doc")));
    // The new text contains the searched text. The result must be "<[A]>" twice with a count of 2;
    // a search that went back into the inserted text would find "[A]" again and never finish.
    EXPECT_EQ(word->replaceAll(QStringLiteral("[A]"), QStringLiteral("<[A]>")), 2);
    EXPECT_TRUE(word->replaceFirst(QStringLiteral("[B]"), QStringLiteral("б")));
    // No "[B]" is left, so the answer is false, yet the call is still logged: the list below holds
    // replaceFirst twice.
    EXPECT_FALSE(word->replaceFirst(QStringLiteral("[B]"), QStringLiteral("б")));
    word->quit();

    // The office keeps the document's last text after the server has quit, so tests can inspect it
    // at the end.
    EXPECT_EQ(office.word(0).text, QStringLiteral("<[A]> и <[A]>, б"));
    EXPECT_EQ(FakeOffice::readText(path(QStringLiteral("out.doc"))), QStringLiteral("[A] и [A], [B]"));
    EXPECT_EQ(office.calls(),
              (QStringList{QStringLiteral("Word.create()"), QStringLiteral("Word.open(") + path(QStringLiteral("t.doc")) + ")",
                           QStringLiteral("Word.saveAs(") + path(QStringLiteral("out.doc")) + ")",
                           QStringLiteral("Word.replaceAll([A], <[A]>)"), QStringLiteral("Word.replaceFirst([B], б)"),
                           QStringLiteral("Word.replaceFirst([B], б)"), QStringLiteral("Word.quit()")}));
    EXPECT_FALSE(word->isAlive());
    EXPECT_TRUE(office.word(0).quit);
}

TEST_F(FakeOfficeTest, CopiesFollowPageBreaks)
{
    FakeOffice::writeText(path(QStringLiteral("r.doc")), QStringLiteral("Владелец [NAME]"));
    auto word = office.createWordServer();
    word->open(path(QStringLiteral("r.doc")));
    EXPECT_THROW(word->insertCopyAfterPageBreak(), Error);
    word->copyWholeStory();
    word->replaceAll(QStringLiteral("[NAME]"), QStringLiteral("Иванов [NAME]"));
    word->insertCopyAfterPageBreak();
    EXPECT_TRUE(word->replaceFirst(QStringLiteral("[NAME]"), QStringLiteral("Петров")));
    EXPECT_FALSE(word->replaceFirst(QStringLiteral("[NAME]"), QStringLiteral("Сидоров")));
    EXPECT_EQ(office.word(0).text, QStringLiteral("Владелец Иванов [NAME]\fВладелец Петров"));
}

TEST_F(FakeOfficeTest, ReplaceAllAtOnceTakesEveryMatchBeforeReplacingAndWorksOnTheLastCopy)
{
    FakeOffice::writeText(path(QStringLiteral("x.doc")), QStringLiteral("[A][B] [B], [A]"));
    auto word = office.createWordServer();
    word->open(path(QStringLiteral("x.doc")));
    word->copyWholeStory();
    EXPECT_EQ(word->replaceAllAtOnce({{QStringLiteral("[A]"), QStringLiteral("a[B]")}, {QStringLiteral("[B]"), QStringLiteral("[A]")}}), 4);
    EXPECT_EQ(office.word(0).text, QStringLiteral("a[B][A] [A], a[B]"));
    word->insertCopyAfterPageBreak();
    EXPECT_EQ(word->replaceAllAtOnce({{QStringLiteral("[B]"), QStringLiteral("б")}, {QString(), QStringLiteral("x")}}), 2);
    EXPECT_THROW(word->replaceAllAtOnce({{QStringLiteral("[A]"), QStringLiteral("1")}, {QStringLiteral("A]"), QStringLiteral("2")}}), Error);
    EXPECT_EQ(office.word(0).text, QStringLiteral("a[B][A] [A], a[B]\f[A]б б, [A]"));
}

TEST_F(FakeOfficeTest, ToldFailuresThrowAtTheirOccurrence)
{
    FakeOffice::writeText(path(QStringLiteral("t.doc")), QStringLiteral("[A]"));
    // The number picks the call that fails: the first replaceAll passes, the second throws and the
    // third passes again, so a failure is used up once it has happened.
    office.failAt(QStringLiteral("Word.replaceAll"), 2);
    auto word = office.createWordServer();
    word->open(path(QStringLiteral("t.doc")));
    EXPECT_NO_THROW(word->replaceAll(QStringLiteral("[A]"), QStringLiteral("a")));
    EXPECT_THROW(word->replaceAll(QStringLiteral("[A]"), QStringLiteral("a")), Error);
    EXPECT_NO_THROW(word->replaceAll(QStringLiteral("[A]"), QStringLiteral("a")));

    // Without a number the next such call fails. A failed creation leaves no server behind, so the
    // count stays 0.
    office.failAt(QStringLiteral("Calc.create"));
    EXPECT_THROW(office.createCalcServer(), Error);
    EXPECT_EQ(office.calcServerCount(), 0);

    // The replaceAll that threw did not end the server.
    EXPECT_TRUE(word->isAlive());
    // This reaches servers that already exist, and it can be undone.
    office.setAlive(false);
    EXPECT_FALSE(word->isAlive());
    office.setAlive(true);
    // A failure armed for isAlive comes out as false, not as an exception. The isAlive calls made
    // before arming do not count towards it.
    office.failAt(QStringLiteral("Word.isAlive"));
    EXPECT_FALSE(word->isAlive());

    auto other = office.createWordServer();
    EXPECT_THROW(other->open(path(QStringLiteral("missing.doc"))), Error);
    // The failed open left this server without a document, so saving throws too and must not
    // create a file.
    EXPECT_THROW(other->saveAs(path(QStringLiteral("x.doc"))), Error);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("x.doc"))));
}

TEST_F(FakeOfficeTest, WorkbookIsItsCells)
{
    FakeOffice::writeCells(path(QStringLiteral("c.xls")),
                           {{QStringLiteral("[ADDRESS]"), QString(), QStringLiteral("Адрес [ADDRESS]")},
                            {QStringLiteral("[X]"), QStringLiteral("[X]")}});
    office.setSheetRows(3);
    auto calc = office.createCalcServer();
    calc->open(path(QStringLiteral("c.xls")));
    EXPECT_EQ(calc->find(QStringLiteral("[X]")), (CellPosition{2, 1}));
    EXPECT_EQ(calc->find(QStringLiteral("Адрес")), (CellPosition{1, 3}));
    EXPECT_EQ(calc->find(QStringLiteral("[Y]")), std::nullopt);
    EXPECT_EQ(calc->replaceAll(QStringLiteral("[ADDRESS]"), QStringLiteral(" ул. Мира")), 2);
    EXPECT_TRUE(calc->setCellText(3, 2, QStringLiteral(" 12.50")));
    EXPECT_FALSE(calc->setCellText(4, 1, QStringLiteral("x")));
    EXPECT_FALSE(calc->setCellText(0, 1, QStringLiteral("x")));
    EXPECT_EQ(calc->setColumnTexts(2, 3, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), 2);
    EXPECT_EQ(calc->setColumnTexts(2, 3, {QString(), QString()}), 2);
    calc->saveAs(path(QStringLiteral("out.xls")));

    const auto cells = FakeOffice::readCells(path(QStringLiteral("out.xls")));
    const std::map<std::pair<int, int>, QString> expected{
        {{1, 1}, QStringLiteral(" ул. Мира")}, {{1, 3}, QStringLiteral("Адрес  ул. Мира")},
        {{2, 1}, QStringLiteral("[X]")},       {{2, 2}, QStringLiteral("[X]")},
        {{3, 2}, QStringLiteral(" 12.50")}};
    EXPECT_EQ(cells, expected);
    EXPECT_EQ(office.calc(0).cells, expected);
    EXPECT_EQ(calc->cellText(3, 2), QStringLiteral(" 12.50"));
}

TEST_F(FakeOfficeTest, OpeningForTheUserShowsAndActivatesOnce)
{
    FakeOffice::writeText(path(QStringLiteral("t.doc")), QStringLiteral("x"));
    FakeOffice::writeCells(path(QStringLiteral("t.xls")), {{QStringLiteral("x")}});
    openWordDocumentForUser(office, path(QStringLiteral("t.doc")));
    openCalcWorkbookForUser(office, path(QStringLiteral("t.xls")));
    QStringList expected;
    // The same five calls are expected for both kinds, Word first. The visibility is asked before
    // it is set, and neither saveAs nor quit appears, because the document is left to the user.
    for (const char* kind : {"Word", "Calc"}) {
        expected << QString::fromLatin1(kind) + QStringLiteral(".create()");
        expected << QString::fromLatin1(kind) + QStringLiteral(".open(") + path(QString::fromLatin1(kind) == QLatin1String("Word") ? QStringLiteral("t.doc") : QStringLiteral("t.xls")) + ")";
        expected << QString::fromLatin1(kind) + QStringLiteral(".isVisible()");
        expected << QString::fromLatin1(kind) + QStringLiteral(".setVisible(true)");
        expected << QString::fromLatin1(kind) + QStringLiteral(".activate()");
    }
    EXPECT_EQ(office.calls(), expected);
    EXPECT_TRUE(office.word(0).visible);
    EXPECT_FALSE(office.word(0).quit);
    EXPECT_TRUE(office.calc(0).visible);
}

} // namespace

} // namespace office
