/*
 * Drives the street finder's window with real events over a query that holds the street list. A
 * press of the find button searches on from the street found last, leaves the query on the
 * matching row and reports through OnFound, where Fixture logs the finder's UID. Position and last
 * text carry over between presses, so repeated presses walk the list, while a changed text or a
 * reopened window starts it over. A miss adds nothing to that log and shows a message box, which
 * MessageLog records.
 */
#include "FinderTestSupport.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "ui/uKvFinderStreets.h"
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace finderstest;

// In the list's order (by NAME, code page order: capitals first):
// Ленина 10, Лес 14, Лесная 11, Полевая 15, Садовая 12, лесопарковая 13.
const std::vector<StreetRow> Streets = {
    {1, 10, "ул.", "Ленина", 0}, {2, 11, "ул.", "Лесная", 1}, {3, 12, "ул.", "Садовая", 0},
    {4, 13, "пр.", "лесопарковая", 0}, {5, 14, "пер.", "Лес", 1}, {6, 15, "ул.", "Полевая", 0},
};

// The street list as the streets module keeps it, and a finder over it in a shown window.
struct Fixture {
    Fixture()
    {
        // The rows go in before the query opens, and the finder gets the open query before its
        // window is shown.
        database.addStreets(Streets, {{1, "Заречный"}});
        transaction.setDatabase(&database.semantic().Database());
        query.setTransaction(&transaction);
        // Both tables supply a NAME, and the second one is read as NAME1. The left join keeps the
        // streets whose village number is 0, which matches no village row.
        query.setSql(QStringList{QStringLiteral("SELECT A.*, B.NAME "),
                                 QStringLiteral("FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID"),
                                 QStringLiteral("ORDER BY A.NAME")});
        query.open();
        finder.SetQuery(&query);
        // UID() is read inside the callback, so the log also shows that the finder has set it by
        // the time it reports.
        finder.OnFound = [this](int) { found.push_back(finder.UID()); };
        finder.SetActive(true);
    }
    TKvStreetFinderView& view() { return *qobject_cast<TKvStreetFinderView*>(finder.View()); }
    QString currentName() { return query.fieldByName(QStringLiteral("NAME")).asString(); }

    // Members are destroyed in reverse order, so the finder goes before the query it points to,
    // and the query before its transaction and database.
    FinderDatabase database;
    db::Transaction transaction;
    db::Query query;
    TKvStreetsFinder finder;
    std::vector<int> found;
    MessageLog messages;
};

// Ticks a check box the way the operator does from the keyboard (a click in the middle of a
// stretched box may miss its label).
void toggle(QCheckBox* box)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

bool saidNothingFound(const MessageLog& log)
{
    // The log must hold exactly one box, so an earlier message in the same test makes this false.
    return log.boxes().size() == 1 && log.boxes()[0].text == QStringLiteral("Ничего не найдено!")
        && log.boxes()[0].caption == QStringLiteral("Поиск") && log.boxes()[0].icon == forms::MessageBox::Icon::None;
}

TEST(StreetFinder, WindowHasItsCaptionControlsAndStaysOnTop)
{
    QWidget owner;
    TKvStreetsFinder finder(&owner);
    auto* view = qobject_cast<TKvStreetFinderView*>(finder.View());
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(finder.Active());
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Поиск улиц"));
    EXPECT_EQ(view->CheckBox1->text(), QStringLiteral("с учетом регистра"));
    EXPECT_EQ(view->CheckBox2->text(), QStringLiteral("фраза целиком"));
    EXPECT_FALSE(view->CheckBox1->isChecked());
    EXPECT_FALSE(view->CheckBox2->isChecked());
    EXPECT_EQ(view->BtnFind->text(), QStringLiteral("Найти"));
    EXPECT_TRUE(view->BtnFind->isDefault());
    EXPECT_EQ(view->BtnStop->text(), QStringLiteral("Стоп"));
    const auto labels = view->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0]->text(), QStringLiteral("Наименование"));
    EXPECT_EQ(view->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(view->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // Qt::Tool shares bits with other window types, so the type is compared under the mask rather
    // than tested as a single flag.
    EXPECT_EQ(view->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(view->parentWidget(), &owner);

    finder.SetActive(true);
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(view->isModal());
    EXPECT_EQ(view->focusWidget(), view->edName);
}

// Each press of "Найти" with the same text goes on to the next street; after the last one
// nothing is found.
TEST(StreetFinder, FindsStreetAfterStreetByTheStartOfTheNameOrTheWholeName)
{
    struct Case {
        const char* text;
        bool caseSensitive;
        bool wholeName;
        std::vector<int> uids;
    };
    // "лес" without case gives 14, 11, 13: the list sorts capitals first, so лесопарковая comes
    // last. With case counting, "Лес" loses 13, and as a whole name it keeps 14 alone. "Садов"
    // begins Садовая but is not the whole name.
    const Case cases[] = {
        {"лес", false, false, {14, 11, 13}},
        {"Лес", true, false, {14, 11}},
        {"ЛЕС", false, true, {14}},
        {"Лес", true, true, {14}},
        {"лес", true, true, {}},
        {"Сад", false, false, {12}},
        {"Садов", false, true, {}},
        {"Московская", false, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case gets its own fixture, so position, ticked options and messages do not carry
        // over to the next.
        Fixture f;
        ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
        typeInto(f.view().edName, QString::fromUtf8(c.text));
        if (c.caseSensitive)
            toggle(f.view().CheckBox1);
        if (c.wholeName)
            toggle(f.view().CheckBox2);
        for (std::size_t k = 0; k < c.uids.size(); ++k) {
            QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
            // The size shows that the press reported exactly once, and back() below needs the
            // entry to be there.
            ASSERT_EQ(f.found.size(), k + 1);
            EXPECT_EQ(f.found.back(), c.uids[k]);
            EXPECT_TRUE(f.finder.Found());
            EXPECT_TRUE(f.messages.boxes().empty());
            // The list stays on the street found.
            EXPECT_EQ(f.query.fieldByName(QStringLiteral("UID")).asInteger(), c.uids[k]);
        }
        // One press past the last match, or the first press for a case without matches. The loop
        // left the message log empty, so the one box expected here comes from this press.
        QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
        EXPECT_EQ(f.found.size(), c.uids.size());
        EXPECT_FALSE(f.finder.Found());
        EXPECT_TRUE(saidNothingFound(f.messages));
    }
}

TEST(StreetFinder, FoundStreetIsTheListsRowWithItsSettlement)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edName, QStringLiteral("лесн"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    ASSERT_EQ(f.found, std::vector<int>{11});
    EXPECT_EQ(f.finder.UID(), 11);
    EXPECT_EQ(f.finder.LastText(), QStringLiteral("лесн"));
    EXPECT_EQ(f.currentName(), QStringLiteral("Лесная"));
    // Street 11 points at village 1, so the joined column holds that village's name.
    EXPECT_EQ(f.query.fieldByName(QStringLiteral("NAME1")).asString(), QStringLiteral("Заречный"));
}

// Enter in the name runs one search, so "find next" skips no street.
TEST(StreetFinder, EnterInTheNameFindsOnceAndAgainTheNext)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edName, QStringLiteral("лес"));
    // The find button is the default button, so Enter could reach the search by two ways; a double
    // run would log 14 and 11 on this first key.
    QTest::keyClick(f.view().edName, Qt::Key_Return);
    EXPECT_EQ(f.found, std::vector<int>{14});
    QTest::keyClick(f.view().edName, Qt::Key_Enter);
    EXPECT_EQ(f.found, (std::vector<int>{14, 11}));
}

// A new text starts from the first street; changing only the options does not.
TEST(StreetFinder, NewTextStartsAgainAndOptionsAloneDoNot)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edName, QStringLiteral("лес"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    ASSERT_EQ(f.found, (std::vector<int>{14, 11}));
    // Case now counts, the text is the same: the search goes on after Лесная.
    toggle(f.view().CheckBox1);
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(f.found, (std::vector<int>{14, 11, 13}));
    // Another text, case not counting again: from the first street.
    toggle(f.view().CheckBox1);
    QTest::keyClick(f.view().edName, Qt::Key_Backspace);
    // Backspace leaves "ле", and the first row, Ленина, begins with it. Going on after
    // лесопарковая, the last row, would have found nothing.
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(f.found, (std::vector<int>{14, 11, 13, 10}));
}

TEST(StreetFinder, EmptyNameIsRefusedWithAWarning)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    // Focus starts elsewhere, so the check below shows that the refusal moves it to the name.
    f.view().CheckBox1->setFocus();
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    ASSERT_EQ(f.messages.boxes().size(), 1u);
    EXPECT_EQ(f.messages.boxes()[0].text, QStringLiteral("Введите текст для поиска!"));
    EXPECT_EQ(f.messages.boxes()[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(f.messages.boxes()[0].icon, forms::MessageBox::Icon::Warning);
    EXPECT_EQ(f.view().focusWidget(), f.view().edName);
    EXPECT_TRUE(f.found.empty());
    EXPECT_TRUE(f.finder.LastText().isEmpty());
}

// A blank is a text like any other: no trimming.
TEST(StreetFinder, BlankNameIsSearched)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edName, QStringLiteral(" "));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_TRUE(saidNothingFound(f.messages));
    // The kept text tells a search that ran and missed from a refusal, which leaves LastText
    // empty.
    EXPECT_EQ(f.finder.LastText(), QStringLiteral(" "));
}

// "Стоп" closes the window and clears Active; showing it again starts from the first street.
TEST(StreetFinder, StopClosesAndReopeningStartsFromTheFirstStreet)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edName, QStringLiteral("лес"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    ASSERT_EQ(f.finder.UID(), 11);

    QTest::mouseClick(f.view().BtnStop, Qt::LeftButton);
    EXPECT_FALSE(f.view().isVisible());
    EXPECT_FALSE(f.finder.Active());

    f.finder.SetActive(true);
    EXPECT_TRUE(f.view().isVisible());
    // Reopening clears the search state but not the typed text, so the next press finds 14 again
    // instead of going on to 13.
    EXPECT_EQ(f.finder.UID(), 0);
    EXPECT_TRUE(f.finder.LastText().isEmpty());
    EXPECT_EQ(f.view().edName->text(), QStringLiteral("лес"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(f.found, (std::vector<int>{14, 11, 14}));
}

TEST(StreetFinder, EscapeAndSetActiveFalseHideTheWindow)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    QTest::keyClick(f.view().edName, Qt::Key_Escape);
    EXPECT_FALSE(f.view().isVisible());
    EXPECT_FALSE(f.finder.Active());

    f.finder.SetActive(true);
    ASSERT_TRUE(f.view().isVisible());
    f.finder.SetActive(false);
    EXPECT_FALSE(f.view().isVisible());
    EXPECT_FALSE(f.finder.Active());
}

TEST(StreetFinder, WithoutAStreetListNothingIsFound)
{
    MessageLog messages;
    // SetQuery is not called here: the finder has to treat a missing list as a plain miss, message
    // included.
    TKvStreetsFinder finder;
    std::vector<int> found;
    finder.OnFound = [&](int uid) { found.push_back(uid); };
    finder.SetActive(true);
    auto* view = qobject_cast<TKvStreetFinderView*>(finder.View());
    typeInto(view->edName, QStringLiteral("Лес"));
    QTest::mouseClick(view->BtnFind, Qt::LeftButton);
    EXPECT_TRUE(found.empty());
    EXPECT_TRUE(saidNothingFound(messages));
}

// The window goes with the owner when the owner goes first, and with the finder otherwise.
TEST(StreetFinder, WindowGoesWithTheOwnerOrTheFinder)
{
    auto owner = std::make_unique<QWidget>();
    TKvStreetsFinder finder(owner.get());
    // QPointer turns null when its widget is destroyed, which lets the test ask about the window
    // after its deletion.
    QPointer<TKvFinderView> view = finder.View();
    owner.reset();
    EXPECT_TRUE(view.isNull());
    EXPECT_EQ(finder.View(), nullptr);

    QWidget owner2;
    QPointer<TKvFinderView> view2;
    {
        // This finder ends with the block while owner2 lives on, so the null pointer below shows
        // that the finder took its window along.
        TKvStreetsFinder second(&owner2);
        second.SetActive(true);
        view2 = second.View();
    }
    EXPECT_TRUE(view2.isNull());
    EXPECT_TRUE(owner2.findChildren<TKvFinderView*>().isEmpty());
}

} // namespace
