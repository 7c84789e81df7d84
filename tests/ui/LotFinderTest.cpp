#include "FinderTestSupport.h"
#include "data/uKvDbErrors.h"
#include "kit/db/Error.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/EditControls.h"
#include "ui/uKvFinderLot.h"
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace finderstest;

// The dates of lots 1, 2 and 4. The date cases use them as limits, so each limit falls exactly on
// a lot and shows whether that day is included.
const QDate March1(2004, 3, 1);
const QDate March15(2004, 3, 15);
const QDate April2(2004, 4, 2);

// Rows chosen to sit just inside or outside a criterion. Lot 2 has the address words of lot 1 in
// the opposite order and an area larger by 0.0000001, so an ordered address search and an exact
// area search find lot 1 alone. Lot 1 has two owners that both match "иванов". Lot 5 has no record
// and is missing even from an unrestricted search, while lot 6, with nothing but nulls, turns up
// only there.
const std::vector<LotRow> Lots = {
    {1, true, "ул. Ленина, 5", March1, "12/4", 612.5, "Петров П. П.", "Б-XII-7, Б-XII-8", "Постановление № 12",
     {"Иванов Иван Петрович", "Иванова Мария"}},
    {2, true, "5, ул. Ленина", March15, "7", 612.5000001, "петрова А. А.", "Б-XII-8", "Договор аренды", {"Сидоров"}},
    {3, true, "пер. Ленинский, 12", std::nullopt, "127", 1200, "Смирнов", "В-XI-1", "постановление № 7", {}},
    {4, true, "ул. Садовая, 15", April2, "7а", std::nullopt, "Петров П. П.", nullptr, nullptr, {"Ёлкин Семён"}},
    {.id = 5, .hasRecord = false},
    {6, true, nullptr, std::nullopt, nullptr, std::nullopt, nullptr, nullptr, nullptr, {}},
};

// One OnFound call. The flags are copied inside the callback because they change between calls:
// Finished() is on during the closing call and off again once the search has returned.
struct Hit {
    int value;
    bool found;
    bool finished;
    friend bool operator==(const Hit&, const Hit&) = default;
};

// An opened finder on a filled database. The constructor body runs after all members exist, so the
// message log is already in place when the window opens.
struct Fixture {
    Fixture()
    {
        // The override is global to the process. It makes "612,5" read as 612.5 whatever the
        // locale of the machine.
        forms::setDecimalSeparatorOverride(QLatin1Char(','));
        database.addLots(Lots);
        finder.OnFound = [this](int value) { hits.push_back({value, finder.Found(), finder.Finished()}); };
        finder.SetActive(true);
    }
    // Puts the separator back so that later tests in the same process do not inherit the comma.
    ~Fixture() { forms::setDecimalSeparatorOverride(std::nullopt); }

    // View() has a more general type, which is enough to reach BtnFind; the edits and date pickers
    // of the lot window need this cast.
    TKvLotFinderView& view() { return *qobject_cast<TKvLotFinderView*>(finder.View()); }
    // Runs one search and returns when it is over, since the simulated click is delivered
    // synchronously. Message boxes and handed-out transactions are not cleared, so they add up
    // over repeated calls.
    void find()
    {
        database.clearStatements();
        hits.clear();
        QTest::mouseClick(view().BtnFind, Qt::LeftButton);
    }
    // The LOT_IDs reported, without the closing call, in ascending order.
    std::vector<int> lotIds() const
    {
        std::vector<int> ids;
        // The closing call has to be dropped by its flag, not by its value: it passes 1, which is
        // also the LOT_ID of a lot in the rows.
        for (const Hit& h : hits)
            if (!h.finished)
                ids.push_back(h.value);
        // The statements carry no ORDER BY, so the database may return the rows in any order.
        std::sort(ids.begin(), ids.end());
        return ids;
    }

    // Declared before the finder, so it is constructed first and destroyed after it.
    FinderDatabase database;
    TKvLotFinder finder;
    std::vector<Hit> hits;
    MessageLog messages;
};

// The click toggles the box, so this selects a date only on a picker that is still unchecked, as
// both are in a new window. A second call on the same picker would switch the criterion off again.
void tick(forms::DatePicker* picker, const QDate& date)
{
    picker->setDate(date);
    QTest::mouseClick(picker->checkBox(), Qt::LeftButton);
}

TEST(LotFinder, WindowHasItsCaptionFieldsAndLimits)
{
    // Declared first so that it outlives the finder whose window it parents.
    QWidget owner;
    TKvLotFinder finder(&owner);
    auto& view = *qobject_cast<TKvLotFinderView*>(finder.View());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Поиск участков"));
    EXPECT_TRUE(view.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(view.parentWidget(), &owner);
    struct Case {
        QLineEdit* edit;
        const char* label;
        int maxLength;
    };
    // The owner edit is expected to keep the default limit of a line edit. A fresh QLineEdit
    // supplies that number, so it need not be written out here.
    const Case cases[] = {
        {view.edAddress, "Адрес", 100}, {view.edNumber, "Номер", 10},       {view.edArea, "Площадь", 15},
        {view.edExecutor, "Геодезист", 30}, {view.edNomen, "Номенклатура", 100},
        {view.edOwner, "Заказчик", QLineEdit().maxLength()}, {view.edDocs, "Документы", 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Text and buddy must agree on the same label; a label with the right text that points to
        // another edit does not count.
        bool labelled = false;
        for (QLabel* l : view.findChildren<QLabel*>())
            labelled = labelled || (l->text() == QString::fromUtf8(c.label) && l->buddy() == c.edit);
        EXPECT_TRUE(labelled);
        EXPECT_EQ(c.edit->maxLength(), c.maxLength);
        EXPECT_TRUE(c.edit->text().isEmpty());
    }
    // Asserted rather than expected, because the lines below dereference it.
    auto* dates = view.findChild<QGroupBox*>();
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(dates->title(), QStringLiteral("Дата"));
    for (forms::DatePicker* picker : {view.Date1, view.Date2}) {
        EXPECT_EQ(picker->parentWidget(), dates);
        EXPECT_FALSE(picker->checked());
        // The window has not been opened yet, so isVisible() would be false for every child.
        // isHidden() tells only whether the box itself was hidden.
        EXPECT_FALSE(picker->checkBox()->isHidden());
    }
    EXPECT_TRUE(view.BtnFind->isDefault());

    finder.SetActive(true);
    EXPECT_FALSE(view.isModal());
    // focusWidget() names the child that holds or will get the focus within this window, so the
    // check does not depend on the window being active on the desktop.
    EXPECT_EQ(view.focusWidget(), view.edAddress);
}

// The criteria as typed, the statement sent with its bound values, and the lots it finds.
TEST(LotFinder, CriteriaBecomeBoundConditionsOfOneStatement)
{
    using P = db::StatementParam;
    const char* const Plain = "SELECT LOT_ID FROM LOTS_SEMANTIC";
    // A lot whose owners match is read once, however many of them match.
    const char* const Joined =
        "SELECT DISTINCT LOTS_SEMANTIC.LOT_ID FROM LOTS_SEMANTIC JOIN LOTS_OWNERS O ON O.LOT_ID=LOTS_SEMANTIC.LOT_ID";
    struct Case {
        const char* name;
        std::function<void(TKvLotFinderView&)> fill;
        const char* select;
        const char* condition;
        QList<P> params;
        std::vector<int> lots;
    };
    const Case cases[] = {
        {"nothing", [](TKvLotFinderView&) {}, Plain, "", {}, {1, 2, 3, 4, 6}},
        {"blanks only", [](TKvLotFinderView& v) { typeInto(v.edAddress, QStringLiteral("   ")); }, Plain, "", {}, {1, 2, 3, 4, 6}},
        {"address, two words in order",
         [](TKvLotFinderView& v) { typeInto(v.edAddress, QStringLiteral("ленина 5")); },
         Plain, "WHERE (UPPER(ADDRESS) LIKE :ADDRESS)", {P{"ADDRESS", QStringLiteral("%ЛЕНИНА%5%")}}, {1}},
        {"address, one word anywhere",
         [](TKvLotFinderView& v) { typeInto(v.edAddress, QStringLiteral("ЛЕНИН")); },
         Plain, "WHERE (UPPER(ADDRESS) LIKE :ADDRESS)", {P{"ADDRESS", QStringLiteral("%ЛЕНИН%")}}, {1, 2, 3}},
        {"surveyor, any case",
         [](TKvLotFinderView& v) { typeInto(v.edExecutor, QStringLiteral("Петров")); },
         Plain, "WHERE (UPPER(EXECUTOR) LIKE :EXECUTOR)", {P{"EXECUTOR", QStringLiteral("%ПЕТРОВ%")}}, {1, 2, 4}},
        {"nomenclature",
         [](TKvLotFinderView& v) { typeInto(v.edNomen, QStringLiteral("б-xii-8")); },
         Plain, "WHERE (UPPER(NOMENCLATURE) LIKE :NOMENCLATURE)", {P{"NOMENCLATURE", QStringLiteral("%Б-XII-8%")}}, {1, 2}},
        {"number",
         [](TKvLotFinderView& v) { typeInto(v.edNumber, QStringLiteral("7")); },
         Plain, "WHERE (UPPER(LOT_NUMBER) LIKE :LOT_NUMBER)", {P{"LOT_NUMBER", QStringLiteral("%7%")}}, {2, 3, 4}},
        {"documents",
         [](TKvLotFinderView& v) { typeInto(v.edDocs, QStringLiteral("постановление")); },
         Plain, "WHERE (UPPER(DOCS) LIKE :DOCS)", {P{"DOCS", QStringLiteral("%ПОСТАНОВЛЕНИЕ%")}}, {1, 3}},
        {"owner, once however many owners match",
         [](TKvLotFinderView& v) { typeInto(v.edOwner, QStringLiteral("иванов")); },
         Joined, "WHERE (UPPER(O.NAME) LIKE CAST(:OWNER AS VARCHAR(32765)))",
         {P{"OWNER", QStringLiteral("%ИВАНОВ%")}}, {1}},
        {"owner with ё",
         [](TKvLotFinderView& v) { typeInto(v.edOwner, QStringLiteral("ёлкин")); },
         Joined, "WHERE (UPPER(O.NAME) LIKE CAST(:OWNER AS VARCHAR(32765)))",
         {P{"OWNER", QStringLiteral("%ЁЛКИН%")}}, {4}},
        {"from a date",
         [](TKvLotFinderView& v) { tick(v.Date1, March15); },
         Plain, "WHERE (LOT_DATE>=:DATE1)", {P{"DATE1", March15}}, {2, 4}},
        {"up to a date, that day included",
         [](TKvLotFinderView& v) { tick(v.Date2, March15); },
         Plain, "WHERE (LOT_DATE<=:DATE2)", {P{"DATE2", March15}}, {1, 2}},
        {"between dates",
         [](TKvLotFinderView& v) { tick(v.Date1, March1); tick(v.Date2, March1); },
         Plain, "WHERE ((LOT_DATE>=:DATE1) AND (LOT_DATE<=:DATE2))", {P{"DATE1", March1}, P{"DATE2", March1}}, {1}},
        {"area, exactly",
         [](TKvLotFinderView& v) { typeInto(v.edArea, QStringLiteral(" 612,5 ")); },
         Plain, "WHERE (AREA=:AREA)", {P{"AREA", 612.5}}, {1}},
        {"all kinds together, in their order",
         [](TKvLotFinderView& v) {
             typeInto(v.edOwner, QStringLiteral("Иван"));
             typeInto(v.edArea, QStringLiteral("612,5"));
             tick(v.Date2, April2);
             typeInto(v.edDocs, QStringLiteral("№"));
             typeInto(v.edNumber, QStringLiteral("12"));
             typeInto(v.edNomen, QStringLiteral("XII"));
             typeInto(v.edExecutor, QStringLiteral("П."));
             typeInto(v.edAddress, QStringLiteral("ул."));
         },
         Joined,
         "WHERE (UPPER(ADDRESS) LIKE :ADDRESS) AND (UPPER(EXECUTOR) LIKE :EXECUTOR) AND "
         "(UPPER(NOMENCLATURE) LIKE :NOMENCLATURE) AND (UPPER(LOT_NUMBER) LIKE :LOT_NUMBER) AND "
         "(UPPER(DOCS) LIKE :DOCS) AND (LOT_DATE<=:DATE2) AND (AREA=:AREA) AND (UPPER(O.NAME) LIKE CAST(:OWNER AS VARCHAR(32765)))",
         {P{"ADDRESS", QStringLiteral("%УЛ.%")}, P{"EXECUTOR", QStringLiteral("%П.%")},
          P{"NOMENCLATURE", QStringLiteral("%XII%")}, P{"LOT_NUMBER", QStringLiteral("%12%")},
          P{"DOCS", QStringLiteral("%№%")}, P{"DATE2", April2}, P{"AREA", 612.5}, P{"OWNER", QStringLiteral("%ИВАН%")}},
         {1}},
        // Quotes and the rest of the text reach the database only as a bound value.
        {"text that looks like SQL",
         [](TKvLotFinderView& v) { typeInto(v.edAddress, QStringLiteral("' OR 1=1 --")); },
         Plain, "WHERE (UPPER(ADDRESS) LIKE :ADDRESS)", {P{"ADDRESS", QStringLiteral("%'%OR%1=1%--%")}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
        c.fill(f.view());
        f.find();
        ASSERT_EQ(f.database.statements().size(), 1u);
        const Statement& sent = f.database.statements()[0];
        EXPECT_EQ(sent.sql, QString::fromUtf8(c.select) + u'\n' + QString::fromUtf8(c.condition));
        ASSERT_EQ(sent.params.size(), c.params.size());
        for (qsizetype i = 0; i < c.params.size(); ++i) {
            EXPECT_EQ(sent.params[i].name, c.params[i].name);
            EXPECT_EQ(sent.params[i].value, c.params[i].value) << sent.params[i].value.toString().toStdString();
        }
        EXPECT_EQ(f.lotIds(), c.lots);
        EXPECT_EQ(f.finder.Found(), !c.lots.empty());
        if (c.lots.empty()) {
            ASSERT_EQ(f.messages.boxes().size(), 1u);
            EXPECT_EQ(f.messages.boxes()[0].text, QStringLiteral("Ничего не найдено!"));
            EXPECT_EQ(f.messages.boxes()[0].caption, QStringLiteral("Поиск"));
            EXPECT_EQ(f.messages.boxes()[0].icon, forms::MessageBox::Icon::None);
        } else {
            EXPECT_TRUE(f.messages.boxes().empty());
        }
    }
}

// Every lot once with Found off for the first only, then 1 with Finished; each search's
// transaction is committed.
TEST(LotFinder, ReportsEachLotThenTheClosingCallAndCommits)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    typeInto(f.view().edAddress, QStringLiteral("ленин"));
    f.find();
    // Three lots match "ленин", and the closing call makes the fourth hit.
    ASSERT_EQ(f.hits.size(), 4u);
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i) {
        // Found has to be reset when a search starts and set only after the first lot was passed
        // on. The flags depend on the position of the call, whereas the ids are collected and
        // sorted because their order is open.
        EXPECT_EQ(f.hits[std::size_t(i)].found, i > 0);
        EXPECT_FALSE(f.hits[std::size_t(i)].finished);
        ids.push_back(f.hits[std::size_t(i)].value);
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(f.hits[3], (Hit{1, true, true}));
    // Finished is on only while the closing call runs; Found keeps its value until the next
    // search.
    EXPECT_FALSE(f.finder.Finished());
    EXPECT_TRUE(f.finder.Found());

    f.find();
    // One transaction per search: find() ran twice and does not clear this list.
    ASSERT_EQ(f.database.source().handedOut().size(), 2u);
    for (db::Transaction* t : f.database.source().handedOut())
        EXPECT_FALSE(t->inTransaction());
}

// A receiver that keeps the found lots the way the main window does: it empties its list when
// a lot arrives while Found is off. Repeated searches list every lot once.
TEST(LotFinder, RepeatedSearchesListEachLotOnce)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    std::vector<int> listed;
    int rebuilt = 0;
    // Replaces the recorder set by the fixture, so hits stays empty in this test.
    f.finder.OnFound = [&](int value) {
        if (value == 0)
            return;
        // Tested before the value is stored, since the closing call passes 1 and would otherwise
        // add lot 1 a second time.
        if (f.finder.Finished()) {
            ++rebuilt;
            return;
        }
        if (!f.finder.Found())
            listed.clear();
        listed.push_back(value);
    };
    // Sorts a copy and leaves the list itself in order of arrival.
    const auto sorted = [&] {
        std::vector<int> out = listed;
        std::sort(out.begin(), out.end());
        return out;
    };
    typeInto(f.view().edAddress, QStringLiteral("ленин"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    // Without the clearing on the first lot, the list would hold six entries after this second
    // click.
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(sorted(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rebuilt, 2);

    // Criteria are joined with AND. Leaving "ленин" in place would narrow the result to lots 1 and
    // 2.
    f.view().edAddress->clear();
    typeInto(f.view().edExecutor, QStringLiteral("петров"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(sorted(), (std::vector<int>{1, 2, 4}));

    // A search that finds nothing leaves the list as it was.
    typeInto(f.view().edNumber, QStringLiteral("999"));
    QTest::mouseClick(f.view().BtnFind, Qt::LeftButton);
    EXPECT_EQ(sorted(), (std::vector<int>{1, 2, 4}));
    // The third search brought the count to 3; the empty one makes no closing call that would
    // raise it.
    EXPECT_EQ(rebuilt, 3);
    EXPECT_EQ(f.messages.boxes().size(), 1u);
}

TEST(LotFinder, AreaThatIsNoNumberIsRefusedBeforeAnySearch)
{
    struct Case {
        const char* text;
        bool refused;
    };
    // With the comma as separator "12.5" is no number, and neither is a number followed by a unit.
    // Blanks mean no area criterion. "-3" is a valid number, so the search runs although no lot
    // can match it.
    const Case cases[] = {{"12.5", true}, {"abc", true}, {"12,5 м", true}, {"12,5", false}, {"  ", false}, {"-3", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Fixture f;
        ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
        typeInto(f.view().edArea, QString::fromUtf8(c.text));
        // Moves the focus away from the area edit, so the check below passes only if the refusal
        // brings it back.
        f.view().edAddress->setFocus();
        f.find();
        if (c.refused) {
            EXPECT_TRUE(f.database.statements().empty());
            ASSERT_EQ(f.messages.boxes().size(), 1u);
            EXPECT_EQ(f.messages.boxes()[0].text, QStringLiteral("Проверте площадь!"));
            EXPECT_EQ(f.messages.boxes()[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(f.messages.boxes()[0].icon, forms::MessageBox::Icon::Warning);
            EXPECT_EQ(f.view().focusWidget(), f.view().edArea);
        } else {
            // Messages are not checked here, because "12,5" and "-3" match no lot and rightly
            // bring up the message for an empty result.
            EXPECT_EQ(f.database.statements().size(), 1u);
        }
    }
}

// A database failure reaches the application's handler: nothing is reported, nothing is
// said, and the transaction does not stay open.
TEST(LotFinder, DatabaseFailurePassesToTheHandlerAndEndsTheTransaction)
{
    // A schema without LOTS_SEMANTIC makes the statement itself fail. Fixture is not used because
    // its constructor adds lots.
    FinderDatabase database(QStringLiteral("CREATE TABLE SOMETHING_ELSE (ID INTEGER);"));
    ASSERT_TRUE(database.isValid()) << database.error().toStdString();
    MessageLog messages;
    std::vector<QString> failures;
    // The handler is global and refers to a local variable, so it must be removed before this
    // function ends.
    forms::Application::setUnhandledExceptionHandler([&](const std::exception& e) {
        const auto* error = dynamic_cast<const db::Error*>(&e);
        failures.push_back(error ? error->message() : QString::fromUtf8(e.what()));
    });
    TKvLotFinder finder;
    int calls = 0;
    finder.OnFound = [&](int) { ++calls; };
    finder.SetActive(true);
    QTest::mouseClick(finder.View()->BtnFind, Qt::LeftButton);
    // Removed before the assertions: a failed ASSERT returns at once and would leave the handler
    // with a reference to a destroyed vector.
    forms::Application::setUnhandledExceptionHandler(nullptr);

    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("LOTS_SEMANTIC"))) << failures[0].toStdString();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(finder.Found());
    EXPECT_FALSE(finder.Finished());
    EXPECT_TRUE(messages.boxes().empty());
    // Exactly one transaction was handed out, and the failure must have ended it.
    ASSERT_EQ(database.source().handedOut().size(), 1u);
    EXPECT_FALSE(database.source().handedOut()[0]->inTransaction());
}

// A search text the database's code page cannot hold is refused before anything is searched,
// naming its field, and the field gets the focus; nothing reaches the failure handler. An
// owner's name longer than the column (the field has no limit) is searched.
TEST(LotFinder, ATextTheDatabaseCannotTakeIsRefusedNamingItsField)
{
    struct Case {
        const char* label;
        QLineEdit* TKvLotFinderView::*edit;
        QString text;
        QString message;
    };
    const QString outside = QStringLiteral("содержит символ «%1», которого нет в кодировке Windows-1251.\r"
                                           "Замените этот символ.");
    const Case cases[] = {
        {"Адрес", &TKvLotFinderView::edAddress, QStringLiteral("Лесная 漢"),
         QStringLiteral("Поле «Адрес» ") + outside.arg(QStringLiteral("漢"))},
        {"Номер", &TKvLotFinderView::edNumber, QStringLiteral("7½"),
         QStringLiteral("Поле «Номер» ") + outside.arg(QStringLiteral("½"))},
        {"Геодезист", &TKvLotFinderView::edExecutor, QStringLiteral("Петров ā"),
         QStringLiteral("Поле «Геодезист» ") + outside.arg(QStringLiteral("ā"))},
        {"Номенклатура", &TKvLotFinderView::edNomen, QStringLiteral("Б-XII-😀"),
         QStringLiteral("Поле «Номенклатура» ") + outside.arg(QStringLiteral("😀"))},
        {"Заказчик", &TKvLotFinderView::edOwner, QStringLiteral("Ёлкин ǅ"),
         QStringLiteral("Поле «Заказчик» ") + outside.arg(QStringLiteral("ǅ"))},
        {"Документы", &TKvLotFinderView::edDocs, QStringLiteral("№ 7 ∑"),
         QStringLiteral("Поле «Документы» ") + outside.arg(QStringLiteral("∑"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
        std::vector<QString> failures;
        forms::Application::setUnhandledExceptionHandler(
            [&](const std::exception& e) { failures.push_back(forms::errorText(e)); });
        QLineEdit* edit = f.view().*c.edit;
        edit->setText(c.text);
        f.view().edAddress->setFocus();
        f.find();
        forms::Application::setUnhandledExceptionHandler(nullptr);
        for (const QString& failure : failures)
            ADD_FAILURE() << failure.toStdString();
        EXPECT_TRUE(f.database.statements().empty());
        EXPECT_TRUE(f.hits.empty());
        EXPECT_EQ(f.messages.boxes().size(), 1u);
        if (f.messages.boxes().size() != 1u)
            continue;
        EXPECT_EQ(f.messages.boxes()[0].text, c.message);
        EXPECT_EQ(f.messages.boxes()[0].caption, QStringLiteral("Внимание!"));
        EXPECT_EQ(f.messages.boxes()[0].icon, forms::MessageBox::Icon::Warning);
        EXPECT_EQ(f.view().focusWidget(), edit);
    }

    // An owner's name longer than the column is searched: it finds nothing, or what its words
    // match when blanks make up its length.
    Fixture f;
    f.view().edOwner->setText(QString(251, QChar(0x0416)));
    f.find();
    EXPECT_EQ(f.database.statements().size(), 1u);
    ASSERT_EQ(f.messages.boxes().size(), 1u);
    EXPECT_EQ(f.messages.boxes()[0].text, QStringLiteral("Ничего не найдено!"));
    f.messages.clear();
    f.view().edOwner->setText(QStringLiteral("ёлкин") + QString(300, u' ') + QStringLiteral("семён"));
    f.find();
    EXPECT_EQ(f.lotIds(), std::vector<int>{4});
    EXPECT_TRUE(f.messages.boxes().empty());
}

// The button has to close the window and also switch the finder off, so that Active() agrees with
// what is on the screen.
TEST(LotFinder, StopClosesTheWindow)
{
    Fixture f;
    ASSERT_TRUE(f.database.isValid()) << f.database.error().toStdString();
    QTest::mouseClick(f.view().BtnStop, Qt::LeftButton);
    EXPECT_FALSE(f.view().isVisible());
    EXPECT_FALSE(f.finder.Active());
    EXPECT_EQ(f.view().result(), QDialog::Rejected);
}

} // namespace
