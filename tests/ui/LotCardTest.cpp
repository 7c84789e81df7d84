// The lot card on a real database: opening, the address checks, the owners and their dialog,
// the district control, OK and Cancel, and every way out of the card.
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/DBLookupCombo.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/EditControls.h"
#include "tests/ui/LotCardFixture.h"
#include "ui/uKvContourParams.h"
#include "ui/uKvLotInfoView.h"
#include "ui/uKvLotOwner.h"
#include <QAbstractItemView>
#include <QDateEdit>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using namespace lotcardtest;

// The card under test belongs to lot 7 in all these tests; the tables that need other lots use 8
// and 9, so their rows can't be mistaken for its own.
constexpr int kLot = 7;

// NULL gets a text of its own because toString() gives an empty string for it. "103|Сидоров|" in
// the owners test therefore stands for an empty document that is not NULL.
QString text(const QVariant& value) { return value.isNull() ? QStringLiteral("<null>") : value.toString(); }

// Rows as "a|b|c" texts.
QStringList texts(const QList<QVariantList>& rows)
{
    QStringList out;
    for (const QVariantList& row : rows) {
        QStringList cells;
        for (const QVariant& cell : row)
            cells << text(cell);
        // Cells are joined without escaping, so compare this way only rows whose texts hold no
        // "|".
        out << cells.join(u'|');
    }
    return out;
}

// Every test starts from its own database with lot 7 on the map as a 20 by 25 rectangle and one
// contour row, but no LOTS_SEMANTIC row. The card thus opens as for a new lot unless the test
// calls addSemantic first.
class LotCardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here leaves SetUp at once, and googletest then skips the test body, so
        // no test runs on a database that failed to open.
        ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
        record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
        // Contour 1 with "Y" is the row that EditContourSign(1) and the queries on LOTS_CONTOURS
        // work with later.
        f.addContourRow(kLot, 1, QStringLiteral("Y"));
    }

    // Reads through the fixture's own database object and not through the card's transaction, so
    // after runCard it shows what the card really left behind. The column name is pasted into the
    // SQL, since an identifier can't be a bound parameter; pass constants only. The lot number is
    // bound.
    QVariant stored(const char* column, int lot = kLot)
    {
        return f.database.value(QStringLiteral("SELECT %1 FROM LOTS_SEMANTIC WHERE LOT_ID=:L").arg(QLatin1String(column)),
                                {lot});
    }

    CardFixture f;
    // The record number on the map layer, which is what runCard takes; it is not the lot number
    // kLot.
    int record = 0;
};

TEST_F(LotCardTest, ANewLotOpensEmptyWithTodayAndOkInsertsItsRow)
{
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("Земельный участок"));
        EXPECT_EQ(card.size(), QSize(580, 442));
        EXPECT_EQ(card.pcMain->currentWidget(), card.tsData);
        // The cursor must wait in the address, the one field OK insists on.
        EXPECT_EQ(card.focusWidget(), card.dbeAddress);
        EXPECT_TRUE(card.dbeAddress->text().isEmpty());
        EXPECT_EQ(card.dtpLotDate->date(), QDate::currentDate());
        // The picture is a second view of the main map while the card is open.
        EXPECT_EQ(f.cmdLine.views().size(), 2u);
        EXPECT_EQ(card.LotView->map(), &f.map);
        // Opening the card adds its view to the command line but must not make it the active one;
        // commands still go to the main view.
        EXPECT_EQ(f.cmdLine.activeView(), &f.mainView);
        typeInto(card.dbeAddress, QStringLiteral("ул. Мира, 5"));
        typeInto(card.dbeCustomer, QStringLiteral("Петров П. П."));
        // The click ends the card from inside the driver. What the card returns is looked at after
        // runCard, when its transaction is over.
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    // The streamed message is evaluated only when the assertion fails, which is when run.error
    // holds a value, so the dereference is valid here and in the same checks below.
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(stored("ADDRESS").toString(), QStringLiteral("ул. Мира, 5"));
    EXPECT_EQ(stored("CUSTOMER").toString(), QStringLiteral("Петров П. П."));
    EXPECT_EQ(stored("LOT_DATE").toDate(), QDate::currentDate());
    // A free address with text in it must be saved without asking anything.
    EXPECT_TRUE(f.screen.boxes.empty());
}

TEST_F(LotCardTest, TheStoredDateShowsAndThePickersDateIsWrittenBack)
{
    f.addSemantic(kLot, QStringLiteral("Лесная, 3"), QDate(2005, 3, 5));
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(card.dbeAddress->text(), QStringLiteral("Лесная, 3"));
        // The stored date must win over today's date, which the picker shows for a lot without a
        // row.
        EXPECT_EQ(card.dtpLotDate->date(), QDate(2005, 3, 5));
        card.dtpLotDate->dateEdit()->setFocus();
        card.dtpLotDate->setDate(QDate(2006, 4, 1));
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(stored("LOT_DATE").toDate(), QDate(2006, 4, 1));
    // One row means the card updated the lot's existing row and did not insert a second one beside
    // it.
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_SEMANTIC")).toInt(), 1);
}

// The address is checked when OK is pressed: blank addresses are refused, an address another
// lot has already is asked about.
TEST_F(LotCardTest, AddressChecksOnOk)
{
    // One row of the table describes the database before the card opens, what is typed, the queued
    // answers, and what must follow. A lot without a row reads as "<null>" in storedAddress.
    struct Case {
        const char* name;
        std::vector<std::pair<int, const char*>> others; // lots and their stored addresses
        bool ownRow;                                      // the card's lot has a row "Старая, 1"
        const char* typed;
        std::vector<MessageBox::Result> answers;
        const char* message; // the box shown, "" for none
        bool saved;
        const char* storedAddress;
    };
    const char* duplicate = "Участок с таким адресом уже существует!\rСохранить?";
    const char* empty = "Необходимо ввести адрес земельного участка!";
    // The typed text is trimmed before it is compared: "ул. Мира, 5 " with a trailing blank still
    // collides with lot 8. The comparison minds letter case, so "новая, 2" is no duplicate of
    // "Новая, 2". The lot's own row doesn't count as a duplicate, and two foreign rows still lead
    // to a single question.
    const Case cases[] = {
        {"trimmed", {}, false, "  ул. Мира, 5  ", {}, "", true, "ул. Мира, 5"},
        {"blanks only", {}, false, "   ", {}, empty, false, "<null>"},
        {"another lot has it, Yes", {{8, "ул. Мира, 5"}}, false, "ул. Мира, 5 ", {MessageBox::Result::Yes}, duplicate,
         true, "ул. Мира, 5"},
        {"another lot has it, No", {{8, "ул. Мира, 5"}}, false, "ул. Мира, 5", {MessageBox::Result::No}, duplicate,
         false, "<null>"},
        {"only its own row", {}, true, "Старая, 1", {}, "", true, "Старая, 1"},
        {"own row and another", {{8, "Старая, 1"}}, true, "Старая, 1", {MessageBox::Result::Yes}, duplicate, true,
         "Старая, 1"},
        {"two other rows", {{8, "Новая, 2"}, {9, "Новая, 2"}}, false, "Новая, 2", {MessageBox::Result::Yes}, duplicate,
         true, "Новая, 2"},
        {"letter case differs", {{8, "новая, 2"}}, false, "Новая, 2", {}, "", true, "Новая, 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture for each case, because a saved address would be a duplicate or an own row for
        // the next one.
        CardFixture g;
        ASSERT_TRUE(g.error().isEmpty());
        const int rec = g.addLot(kLot, polygon({rect(0, 0, 10, 10)}));
        g.addContourRow(kLot, 1, QStringLiteral("Y"));
        for (const auto& [lot, address] : c.others) {
            // The other lots lie at x 100 to 110, clear of the card's lot at 0 to 10, so the cases
            // differ in their addresses and not in overlapping shapes.
            g.addLot(lot, polygon({rect(100, 0, 110, 10)}));
            g.addSemantic(lot, QString::fromUtf8(address));
        }
        if (c.ownRow)
            g.addSemantic(kLot, QStringLiteral("Старая, 1"));
        // The blank address queues nothing, as its box has only OK. A duplicate question in a case
        // that expects none would find the queue empty and fail the test.
        g.screen.answers.assign(c.answers.begin(), c.answers.end());
        bool stayedOpen = false;
        const CardRun run = g.runCard(rec, [&](TKvLotInfoForm& card) {
            typeInto(card.dbeAddress, QString::fromUtf8(c.typed));
            // OK is pressed from the second page on purpose: the refusal of a blank address then
            // has to bring the data page back before the address can be corrected.
            card.pcMain->setCurrentIndex(1);
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
            // Must be read inside the driver, while the card still exists. A refused OK leaves the
            // card visible; an accepted one has closed it by now.
            stayedOpen = card.isVisible();
            if (stayedOpen) {
                EXPECT_EQ(card.focusWidget(), card.dbeAddress);
                // Going through std::string compares the characters; comparing the two const char
                // pointers would compare addresses. The return to the data page is demanded of the
                // blank address alone.
                if (std::string(c.message) == empty) {
                    EXPECT_EQ(card.pcMain->currentWidget(), card.tsData);
                }
                // A card that refused OK is still open, so the driver has to end it; the run then
                // counts as cancelled and nothing may be stored.
                QTest::mouseClick(card.btnCancel, Qt::LeftButton);
            }
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_EQ(run.result, c.saved);
        EXPECT_EQ(stayedOpen, !c.saved);
        if (*c.message) {
            ASSERT_EQ(g.screen.boxes.size(), 1u);
            const MessageBox::Request& box = g.screen.boxes.front();
            EXPECT_EQ(box.text, QString::fromUtf8(c.message));
            EXPECT_EQ(box.caption, QStringLiteral("Внимание!"));
            const bool isDuplicate = std::string(c.message) == duplicate;
            // The two boxes differ in kind: the duplicate is a Yes/No question without an icon,
            // the blank address a warning that can only be acknowledged.
            EXPECT_EQ(box.icon, isDuplicate ? MessageBox::Icon::None : MessageBox::Icon::Warning);
            EXPECT_EQ(box.buttons, isDuplicate ? MessageBox::Buttons::YesNo : MessageBox::Buttons::Ok);
        } else {
            EXPECT_TRUE(g.screen.boxes.empty());
        }
        const QVariant address = g.database.value(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID=:L"), {kLot});
        EXPECT_EQ(text(address), c.ownRow && !c.saved ? QStringLiteral("Старая, 1") : QString::fromUtf8(c.storedAddress));
    }
}

TEST_F(LotCardTest, LeavingTheAddressTrimsIt)
{
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        card.activateWindow();
        // Qt delivers focus changes to widgets of the active window, and the trimming hangs on the
        // address losing focus. Without an active card the setFocus calls below might trigger
        // nothing.
        QApplication::setActiveWindow(&card);
        card.dbeAddress->setFocus();
        typeInto(card.dbeAddress, QStringLiteral("  Лесная, 3 "));
        // Moving to another field is the trigger; no button has been pressed yet.
        card.dbeCustomer->setFocus();
        EXPECT_EQ(card.dbeAddress->text(), QStringLiteral("Лесная, 3"));
        // The trimmed text must have reached the dataset's field as well, not just the edit, or a
        // later post would write the blanks.
        EXPECT_EQ(card.ibqLot->fieldByName(QStringLiteral("ADDRESS")).asString(), QStringLiteral("Лесная, 3"));
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_FALSE(run.result);
}

// ---------------------------------------------------------------- owners

class OwnersTest : public LotCardTest {
protected:
    // Types a name and a power of attorney into the owner dialog and presses its OK.
    static int fillOwner(TKvLotOwnerForm& dialog, const QString& name, const QString& document)
    {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Владелец"));
        EXPECT_EQ(dialog.lblName->text(), QStringLiteral("Наименование (Ф.И.О.)"));
        EXPECT_EQ(dialog.lblDocument->text(), QStringLiteral("Доверенность (если действует по доверенности)"));
        typeInto(dialog.dbeName, name);
        typeInto(dialog.dbeDocument, document);
        // The click goes through the dialog's own check of the name, so the result is Accepted
        // only if the dialog took it. The caller hands that result back as the return value of
        // onOwner.
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        return dialog.result();
    }

    // Sees committed rows only, because it reads outside the card's transaction. The ID is left
    // out of the columns as its value comes from a generator; it just gives the order.
    QList<QVariantList> owners()
    {
        return f.database.rows(QStringLiteral("SELECT LOT_ID, NAME, DOCUMENT FROM LOTS_OWNERS ORDER BY ID"));
    }
};

TEST_F(OwnersTest, AddedThroughTheDialogWithAGeneratedIdAndTheLotsId)
{
    f.addSemantic(kLot, QStringLiteral("Лесная, 3"));
    // The same driver serves both additions, so two owners with equal name and document must be
    // accepted as separate rows.
    f.screen.onOwner = [](TKvLotOwnerForm& dialog) { return fillOwner(dialog, QStringLiteral("Иванов И. И."), QStringLiteral("№ 12")); };
    std::vector<int> ids;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        // The lot has no owners yet, so there is nothing to delete.
        EXPECT_FALSE(card.acOwnerDelete->isEnabled());
        EXPECT_EQ(card.acOwnerAdd->text(), QStringLiteral("Добавить"));
        EXPECT_EQ(card.btnOwnerAdd->toolTip(), QStringLiteral("Добавить владельца"));
        EXPECT_EQ(card.btnOwnerDelete->toolTip(), QStringLiteral("Удалить владельца"));
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        EXPECT_EQ(card.ibqOwners->recordCount(), 2);
        EXPECT_TRUE(card.acOwnerDelete->isEnabled());
        // The loop moves the dataset's current row to the end; nothing after it in this driver
        // depends on the position.
        for (card.ibqOwners->first(); !card.ibqOwners->eof(); card.ibqOwners->next())
            ids.push_back(card.ibqOwners->fieldByName(QStringLiteral("ID")).asInteger());
        // Nothing reaches other connections before OK.
        EXPECT_TRUE(owners().isEmpty());
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_EQ(f.screen.dialogs, (std::vector<QString>{QStringLiteral("Земельный участок"), QStringLiteral("Владелец"),
                                                      QStringLiteral("Владелец")}));
    ASSERT_EQ(ids.size(), 2u);
    // Equal texts leave the ID as the only thing that tells the two owners apart.
    EXPECT_NE(ids[0], ids[1]);
    const QList<QVariantList> rows = owners();
    ASSERT_EQ(rows.size(), 2);
    for (const QVariantList& row : rows)
        EXPECT_EQ(row, (QVariantList{kLot, QStringLiteral("Иванов И. И."), QStringLiteral("№ 12")}));
    // GEN_ID with a step of 0 reads the generator without advancing it. Its value must equal the
    // larger of the two IDs: they came from this generator, and posting the rows on OK drew no
    // further number.
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT GEN_ID(LOTS_OWNERS_GEN, 0) FROM RDB$DATABASE")).toInt(),
              std::max(ids[0], ids[1]));
}

TEST_F(OwnersTest, TheDialogRefusesABlankNameAndItsCancelDropsTheRow)
{
    // A null firstName means the dialog's OK is not tried before Cancel, whereas "" is a blank
    // name that is typed and must be refused.
    struct Case {
        const char* name;
        const char* firstName;   // typed first; blank ones are refused
        bool thenOk;             // after the refusal: a name and OK, or Cancel
        int ownersAfter;
    };
    const Case cases[] = {
        {"blank, then a name", "   ", true, 1},
        {"blank, then cancel", "", false, 0},
        {"a name, cancelled", nullptr, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the three cases, so boxes left from the last case would spoil
        // the count. The address saved by the first case stays; typing it again is no duplicate,
        // being the lot's own.
        f.screen.boxes.clear();
        f.screen.onOwner = [&](TKvLotOwnerForm& dialog) {
            if (c.firstName) {
                typeInto(dialog.dbeName, QString::fromUtf8(c.firstName));
                QTest::mouseClick(dialog.Button1, Qt::LeftButton);
                // Rejected is also what QDialog reports before it has been closed, so the
                // visibility is what proves the refusal kept the dialog open.
                EXPECT_TRUE(dialog.isVisible());
                EXPECT_EQ(dialog.result(), QDialog::Rejected);
            } else {
                typeInto(dialog.dbeName, QStringLiteral("Сидоров"));
            }
            // The correction happens in the same dialog that refused; typeInto replaces the blanks
            // still in the edit.
            if (c.thenOk)
                return fillOwner(dialog, QStringLiteral("Сидоров"), QString());
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
            return dialog.result();
        };
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
            // Triggering the action runs the dialog to its end before the call returns, so the
            // count on the next line is already final.
            card.acOwnerAdd->trigger();
            EXPECT_EQ(card.ibqOwners->recordCount(), c.ownersAfter);
            // Browse shows that the row begun for the dialog was either posted or dropped. One
            // left in insert state would be caught up in the card's OK.
            EXPECT_EQ(card.ibqOwners->state(), forms::DataSetState::Browse);
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        // The last case goes straight to Cancel, so it has no refusal to look for.
        if (c.firstName) {
            ASSERT_EQ(f.screen.boxes.size(), 1u);
            EXPECT_EQ(f.screen.boxes[0].text, QStringLiteral("Необходимо заполнить поле 'Наименование (Ф.И.О.)'"));
            EXPECT_EQ(f.screen.boxes[0].caption, QStringLiteral("Внимание!"));
            EXPECT_EQ(f.screen.boxes[0].icon, MessageBox::Icon::Warning);
        }
        EXPECT_EQ(owners().size(), c.ownersAfter);
        // Removes the owner saved by the first case, so that the next count starts from zero.
        f.database.exec(QStringLiteral("DELETE FROM LOTS_OWNERS"));
    }
}

// The three edits of the grid use one owner each: 101 is deleted, 102 changed and 103 left as it
// was after a cancelled change.
TEST_F(OwnersTest, EditedInTheGridThroughTheDialogAndDeletedAfterTheQuestion)
{
    f.addSemantic(kLot, QStringLiteral("Лесная, 3"));
    f.addOwner(kLot, 101, QStringLiteral("Иванов"), QString());
    f.addOwner(kLot, 102, QStringLiteral("Петров"), QStringLiteral("дов. 5"));
    f.addOwner(kLot, 103, QStringLiteral("Сидоров"), QString());
    // Used up in this order by the two presses of the delete button.
    f.screen.answers = {MessageBox::Result::No, MessageBox::Result::Yes};
    int dialogsOnEdit = 0;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_TRUE(card.acOwnerDelete->isEnabled());
        EXPECT_EQ(card.dbgOwners->gridColumn(0).title, QStringLiteral("Ф.И.О."));
        EXPECT_EQ(card.dbgOwners->gridColumn(1).title, QStringLiteral("Доверенность"));
        // Starting to edit the second row opens the dialog; its OK posts the change, its
        // Cancel drops the change.
        card.dbgOwners->setFocus();
        // Grid rows count from 0, so index 1 is owner 102.
        card.dbgOwners->setCurrentIndex(card.dbgOwners->model()->index(1, 0));
        // The driver may be replaced while the card is open; the next owner dialog picks up the
        // new one. That lets each edit check and do something different.
        f.screen.onOwner = [&](TKvLotOwnerForm& dialog) {
            ++dialogsOnEdit;
            // The dialog must open on the row being edited, not on an empty or the first one.
            EXPECT_EQ(dialog.dbeName->text(), QStringLiteral("Петров"));
            return fillOwner(dialog, QStringLiteral("Петров П."), QStringLiteral("дов. 6"));
        };
        // F2 starts editing in the grid. The dialog runs inside this key press, so by the next
        // line the change has been posted.
        QTest::keyClick(card.dbgOwners, Qt::Key_F2);
        EXPECT_EQ(card.ibqOwners->state(), forms::DataSetState::Browse);
        card.dbgOwners->setCurrentIndex(card.dbgOwners->model()->index(2, 0));
        f.screen.onOwner = [&](TKvLotOwnerForm& dialog) {
            ++dialogsOnEdit;
            typeInto(dialog.dbeName, QStringLiteral("Никто"));
            QTest::mouseClick(dialog.Button2, Qt::LeftButton);
            return dialog.result();
        };
        QTest::keyClick(card.dbgOwners, Qt::Key_F2);
        // "Никто" was typed into the dialog and cancelled; the dataset must show the old name
        // again.
        EXPECT_EQ(card.ibqOwners->fieldByName(QStringLiteral("NAME")).asString(), QStringLiteral("Сидоров"));
        // Delete the first row: No keeps it, Yes deletes it.
        card.dbgOwners->setCurrentIndex(card.dbgOwners->model()->index(0, 0));
        QTest::mouseClick(card.btnOwnerDelete, Qt::LeftButton);
        EXPECT_EQ(card.ibqOwners->recordCount(), 3);
        QTest::mouseClick(card.btnOwnerDelete, Qt::LeftButton);
        EXPECT_EQ(card.ibqOwners->recordCount(), 2);
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    // One dialog for each F2. A count above 2 would mean that posting or cancelling had opened it
    // again.
    EXPECT_EQ(dialogsOnEdit, 2);
    ASSERT_EQ(f.screen.boxes.size(), 2u);
    for (const MessageBox::Request& box : f.screen.boxes) {
        EXPECT_EQ(box.text, QStringLiteral("Удалить владельца?"));
        EXPECT_EQ(box.caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(box.icon, MessageBox::Icon::Question);
        EXPECT_EQ(box.buttons, MessageBox::Buttons::YesNo);
    }
    // Owner 101 is gone, 102 has both new texts and 103 is untouched, its empty document included.
    EXPECT_EQ(texts(f.database.rows(QStringLiteral("SELECT ID, NAME, DOCUMENT FROM LOTS_OWNERS ORDER BY ID"))),
              (QStringList{QStringLiteral("102|Петров П.|дов. 6"), QStringLiteral("103|Сидоров|")}));
}

TEST_F(OwnersTest, DeletingIsOnlyOfferedWhileThereAreOwners)
{
    f.addOwner(kLot, 101, QStringLiteral("Иванов"), QString());
    f.screen.answers = {MessageBox::Result::Yes};
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_TRUE(card.acOwnerDelete->isEnabled());
        QTest::mouseClick(card.btnOwnerDelete, Qt::LeftButton);
        // The delete shows inside the card at once, and emptying the list must also switch off the
        // action and the button tied to it.
        EXPECT_TRUE(card.ibqOwners->isEmpty());
        EXPECT_FALSE(card.acOwnerDelete->isEnabled());
        EXPECT_FALSE(card.btnOwnerDelete->isEnabled());
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    // The owner was deleted within the card's transaction, so Cancel brings it back.
    EXPECT_EQ(owners().size(), 1);
}

// ---------------------------------------------------------------- district

TEST_F(LotCardTest, TheDistrictIsALookupOnRegionsOnlyWithWards)
{
    // Two regions, with the wanted one not the first, so that picking it takes a real choice and
    // stores 2 rather than whatever comes first.
    f.database.exec(QStringLiteral("INSERT INTO REGIONS (ID, UID, NAME, NAME_1) VALUES (1, 1, 'Центральный', 'Центрального')"));
    f.database.exec(QStringLiteral("INSERT INTO REGIONS (ID, UID, NAME, NAME_1) VALUES (2, 2, 'Заречный', 'Заречного')"));
    struct Case {
        bool wards;
        const char* regionId;
        const char* regionName;
    };
    // The two ways exclude each other: with wards the card writes REGION_ID 2 and leaves
    // REGION_NAME NULL, without them it writes the typed name and leaves REGION_ID NULL.
    const Case cases[] = {{false, "<null>", "Северный"}, {true, "2", "<null>"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wards);
        // Without this the second case would open on the first one's row, with "Северный" still in
        // REGION_NAME.
        f.database.exec(QStringLiteral("DELETE FROM LOTS_SEMANTIC"));
        const CardRun run = f.runCard(
            record,
            [&](TKvLotInfoForm& card) {
                typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
                EXPECT_EQ(card.dblcbRegions->isVisible(), c.wards);
                EXPECT_EQ(card.lblRegion->text(), QStringLiteral("&Район"));
                if (c.wards) {
                    EXPECT_EQ(card.dbeRegionName, nullptr);
                    EXPECT_EQ(card.dblcbRegions->findText(QStringLiteral("Центральный")) >= 0, true);
                    const int item = card.dblcbRegions->findText(QStringLiteral("Заречный"));
                    ASSERT_GE(item, 0);
                    card.dblcbRegions->setFocus();
                    // Arrow keys walk towards the item from either side, starting with Down when
                    // nothing is selected (index -1). The bound of count + 1 presses ends the loop
                    // even if the keys don't move the selection; the stored REGION_ID then shows
                    // the failure.
                    for (int k = 0; k <= card.dblcbRegions->count() && card.dblcbRegions->currentIndex() != item; ++k)
                        QTest::keyClick(card.dblcbRegions, item > card.dblcbRegions->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
                } else {
                    ASSERT_NE(card.dbeRegionName, nullptr);
                    EXPECT_TRUE(card.dbeRegionName->isVisible());
                    // In the lookup's place: its box, its slot of the box's layout, its height.
                    QWidget* box = card.dblcbRegions->parentWidget();
                    EXPECT_EQ(card.dbeRegionName->parentWidget(), box);
                    EXPECT_EQ(box->layout()->indexOf(card.dbeRegionName), 0);
                    // The lookup is still a child of the box but out of its layout, so it takes up
                    // no space beside the edit.
                    EXPECT_EQ(box->layout()->indexOf(card.dblcbRegions), -1);
                    EXPECT_EQ(card.dbeRegionName->height(), card.dblcbRegions->sizeHint().height());
                    EXPECT_EQ(card.dbeRegionName->width(), box->width());
                    // The label's "&" shortcut follows its buddy and must lead to the edit that is
                    // visible.
                    EXPECT_EQ(card.lblRegion->buddy(), card.dbeRegionName);
                    typeInto(card.dbeRegionName, QStringLiteral("Северный"));
                }
                QTest::mouseClick(card.btnOk, Qt::LeftButton);
            },
            c.wards);
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_EQ(text(stored("REGION_ID")), QString::fromUtf8(c.regionId));
        EXPECT_EQ(text(stored("REGION_NAME")), QString::fromUtf8(c.regionName));
    }
}

// ---------------------------------------------------------------- OK, Cancel and failures

// The work of a whole card: an address, two owners added, one changed, one deleted, the
// contour's sign changed.
void workTheCard(CardFixture& f, TKvLotInfoForm& card)
{
    // Appended for the one delete below, which uses it up, so the function can be run on the same
    // fixture again.
    f.screen.answers.push_back(MessageBox::Result::Yes); // delete the old owner
    f.screen.onOwner = [](TKvLotOwnerForm& dialog) {
        typeInto(dialog.dbeName, QStringLiteral("Новый владелец"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        return dialog.result();
    };
    // Accepts without touching the sign buttons, so the dialog's preselected sign is what comes
    // back.
    f.screen.onContour = [](TKvContourParamsForm& dialog) { return int(QDialog::Accepted); };
    typeInto(card.dbeAddress, QStringLiteral("Новая, 10"));
    typeInto(card.dbeExecutor, QStringLiteral("Кузнецов"));
    // The delete comes before the additions, while row 0 is surely the owner that was there at the
    // start.
    card.dbgOwners->setCurrentIndex(card.dbgOwners->model()->index(0, 0));
    QTest::mouseClick(card.btnOwnerDelete, Qt::LeftButton);
    QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
    QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
    card.EditContourSign(1); // the dialog keeps the preselected sign the row had: "-" for "N"
}

TEST_F(LotCardTest, OkWritesTheRowOwnersAndSignsAndCancelLeavesTheDatabaseAsItWas)
{
    f.addSemantic(kLot, QStringLiteral("Старая, 1"), QDate(2004, 1, 2));
    f.addOwner(kLot, 101, QStringLiteral("Иванов"), QString());
    // Starts from "N" because the fixture's "Y" would hide a dialog that falls back to plus, and
    // would leave the later change to "Y" without effect. There is just one contour row, so no
    // WHERE is needed.
    f.database.exec(QStringLiteral("UPDATE LOTS_CONTOURS SET POSITIVE='N'"));
    // Taken after the preparation, so later comparisons measure the card's work and nothing else.
    const QList<QVariantList> before = f.cardTables();

    bool contourDialogShown = false;
    CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        workTheCard(f, card);
        // The list must show "-" after the dialog was accepted unchanged: the "N" of the row was
        // preselected and survived.
        contourDialogShown = card.lvContours->topLevelItem(0)->text(1) == QStringLiteral("-");
        // All the work is done and still invisible from outside; it may reach the tables through
        // OK alone.
        EXPECT_EQ(f.cardTables(), before);
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(contourDialogShown);
    EXPECT_EQ(f.cardTables(), before);

    f.screen.onContour = nullptr;
    // The second run repeats the work on the same database, which also proves that the cancelled
    // run left the old owner there to be deleted.
    run = f.runCard(record, [&](TKvLotInfoForm& card) {
        workTheCard(f, card);
        // Has to be set after workTheCard, which installs its own contour driver and would
        // overwrite this one.
        f.screen.onContour = [](TKvContourParamsForm& dialog) {
            dialog.rbPositive->click();
            return int(QDialog::Accepted);
        };
        // Edits the same contour a second time within one card; the later sign, plus, is the one
        // that must be stored.
        card.EditContourSign(1);
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(stored("ADDRESS").toString(), QStringLiteral("Новая, 10"));
    EXPECT_EQ(stored("EXECUTOR").toString(), QStringLiteral("Кузнецов"));
    // The card didn't touch the date, so OK must write the stored one back and not today's.
    EXPECT_EQ(stored("LOT_DATE").toDate(), QDate(2004, 1, 2));
    // Exactly the two new owners remain; "Иванов" from the start is deleted for good this time.
    EXPECT_EQ(f.database.rows(QStringLiteral("SELECT LOT_ID, NAME FROM LOTS_OWNERS ORDER BY ID")),
              (QList<QVariantList>{{kLot, QStringLiteral("Новый владелец")}, {kLot, QStringLiteral("Новый владелец")}}));
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT POSITIVE FROM LOTS_CONTOURS WHERE ID=1")).toString(), QStringLiteral("Y"));
}

TEST_F(LotCardTest, EveryWayOutEndsTheTransactionAndTakesThePictureOffTheCommandLine)
{
    struct Case {
        const char* name;
        QString extraScript;
        std::function<void(CardFixture&)> prepare;
        std::function<void(TKvLotInfoForm&)> drive;
        bool result;
        const char* error; // the start of the failure passed on, "" for none
    };
    const auto okWithOwner = [](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    };
    const Case cases[] = {
        {"OK", {}, {}, okWithOwner, true, ""},
        {"Cancel", {}, {}, [](TKvLotInfoForm& card) { QTest::mouseClick(card.btnCancel, Qt::LeftButton); }, false, ""},
        {"Escape", {}, {}, [](TKvLotInfoForm& card) { QTest::keyClick(&card, Qt::Key_Escape); }, false, ""},
        {"a sign that is neither Y nor N", {},
         [](CardFixture& g) { g.database.exec(QStringLiteral("UPDATE LOTS_CONTOURS SET POSITIVE='X'")); }, {}, false,
         "Неверное булевское обозначение X !"},
        {"no report folder, the settings left as they are", {},
         [](CardFixture& g) {
             g.setReportRoot(QString());
             g.screen.answers = {MessageBox::Result::No};
         },
         {}, false, "Настройки неверны!\rПапка хранения отчетов не задана."},
        // A refused post keeps the card open with its edits; the handler names the reason;
        // Cancel then leaves the database as it was.
        {"the row refused when OK posts it", datatest::refuseInsertScript(QStringLiteral("LOTS_SEMANTIC"),
                                                                         QStringLiteral("LOT_ID"), QString::number(kLot)),
         {},
         [](TKvLotInfoForm& card) {
             typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
             QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
             QTest::mouseClick(card.btnOk, Qt::LeftButton);
             EXPECT_TRUE(card.isVisible());
             EXPECT_EQ(card.dbeAddress->text(), QStringLiteral("Лесная, 3"));
             EXPECT_EQ(card.ibqOwners->recordCount(), 1);
             QTest::mouseClick(card.btnCancel, Qt::LeftButton);
         },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CardFixture g(c.extraScript);
        ASSERT_TRUE(g.error().isEmpty()) << g.error().toStdString();
        const int rec = g.addLot(kLot, polygon({rect(0, 0, 10, 10)}));
        g.addContourRow(kLot, 1, QStringLiteral("Y"));
        g.screen.onOwner = [](TKvLotOwnerForm& dialog) {
            typeInto(dialog.dbeName, QStringLiteral("Иванов"));
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            return dialog.result();
        };
        if (c.prepare)
            c.prepare(g);
        const QList<QVariantList> before = g.cardTables();
        bool shown = false;
        const CardRun run = g.runCard(rec, [&](TKvLotInfoForm& card) {
            shown = true;
            if (c.drive)
                c.drive(card);
        });
        ASSERT_NE(run.transaction, nullptr);
        EXPECT_EQ(run.result, c.result);
        if (*c.error) {
            ASSERT_TRUE(run.error);
            EXPECT_TRUE(run.error->contains(QString::fromUtf8(c.error))) << run.error->toStdString();
            EXPECT_EQ(shown, c.drive != nullptr);
            EXPECT_EQ(g.cardTables(), before);
        } else {
            EXPECT_FALSE(run.error) << run.error->toStdString();
            EXPECT_TRUE(shown);
            EXPECT_EQ(g.cardTables() == before, !c.result);
        }
        EXPECT_EQ(g.failures.texts.size(), c.extraScript.isEmpty() ? 0u : 1u);
    }
}

TEST_F(LotCardTest, TheLotsModuleOpensTheCardThroughTheProgramsHook)
{
    // The other tests let runCard build the card itself; this one shows that the program's own
    // wiring leads to the same card and saves as well.
    f.useProgramHook = true;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(f.cmdLine.views().size(), 2u);
        typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_EQ(stored("ADDRESS").toString(), QStringLiteral("Лесная, 3"));
}

TEST_F(LotCardTest, ARecordThatIsNoLotFailsBeforeAnythingStarts)
{
    // The map layer holds a single record in this test, so five past it is no lot. The driver
    // fails the test if the card opens all the same.
    const CardRun run = f.runCard(record + 5, [](TKvLotInfoForm&) { ADD_FAILURE() << "the card was shown"; });
    ASSERT_TRUE(run.error);
    ASSERT_NE(run.transaction, nullptr);
    // No dialog of any kind was shown; the failure came back to the caller as an error and not as
    // an empty card.
    EXPECT_TRUE(f.screen.dialogs.empty());
}

} // namespace
