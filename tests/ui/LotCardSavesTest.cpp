// Saving the lot card: its edits carry their columns' lengths, a text outside code page 1251
// is refused before anything runs with a message naming the field, and a refused post keeps
// the card open with every edit in it. Real widgets, real key and mouse events.
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/forms/widgets/DataControls.h"
#include "tests/ui/LotCardFixture.h"
#include "ui/uKvLotInfoView.h"
#include "ui/uKvLotOwner.h"
#include <QPushButton>
#include <QToolButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace lotcardtest;

constexpr int kLot = 7;

struct LengthCase {
    const char* control;
    int length;
};

TEST(LotCardSaves, EveryTextEditHoldsNoMoreThanItsColumn)
{
    CardFixture f;
    ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    const LengthCase cases[] = {
        {"dbeAddress", 250}, {"dbeCustomer", 250}, {"dbeDocNumber", 50}, {"dbeExecutor", 50},
        {"dbeNomenclatura", 1000}, {"dbeRegionName", 100},
    };
    f.screen.onOwner = [&](TKvLotOwnerForm& dialog) {
        EXPECT_EQ(dialog.dbeName->maxLength(), 250);
        EXPECT_EQ(dialog.dbeDocument->maxLength(), 250);
        return int(QDialog::Rejected);
    };
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        for (const LengthCase& c : cases) {
            auto* edit = card.findChild<forms::DBEdit*>(QString::fromUtf8(c.control));
            ASSERT_NE(edit, nullptr) << c.control;
            EXPECT_EQ(edit->maxLength(), c.length) << c.control;
        }
        // 300 characters typed into the customer: the edit keeps 250, and OK stores them.
        typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
        typeInto(card.dbeCustomer, QString(300, QChar(0x0436)));
        EXPECT_EQ(card.dbeCustomer->text().size(), 250);
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(f.failures.texts.empty());
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT CUSTOMER FROM LOTS_SEMANTIC WHERE LOT_ID=:L"), {kLot}).toString(),
              QString(250, QChar(0x0436)));
}

struct CodePageCase {
    const char* name;
    const char* control;  // the edit or memo the text goes into
    const char* caption;  // the field the message names
    QWidget* TKvLotInfoForm::*page;
};

TEST(LotCardSaves, TextOutsideTheCodePageIsRefusedAtTheFieldAndTheCardStaysOpen)
{
    const CodePageCase cases[] = {
        {"address, before the duplicate query", "dbeAddress", "Адрес", &TKvLotInfoForm::tsData},
        {"customer", "dbeCustomer", "Заказчик", &TKvLotInfoForm::tsData},
        {"memo of the description page", "dbmDescr", "Описание отвода", &TKvLotInfoForm::tsDescription},
    };
    const QString bad = QStringLiteral("Лесная 漢, 3");
    for (const CodePageCase& c : cases) {
        SCOPED_TRACE(c.name);
        CardFixture f;
        ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
        const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
        f.addContourRow(kLot, 1, QStringLiteral("Y"));
        f.screen.onOwner = [](TKvLotOwnerForm& dialog) {
            typeInto(dialog.dbeName, QStringLiteral("Иванов"));
            QTest::mouseClick(dialog.Button1, Qt::LeftButton);
            return dialog.result();
        };
        QStringList statements;
        const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
            QWidget* control = card.findChild<QWidget*>(QString::fromUtf8(c.control));
            ASSERT_NE(control, nullptr);
            typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
            QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                typeInto(edit, bad);
            else
                typeInto(qobject_cast<QPlainTextEdit*>(control), bad);
            card.pcMain->setCurrentWidget(card.tsFiles);
            db::Database& database = *card.ibqLot->database();
            database.setOnStatement([&](const QString& sql, const auto&...) { statements << sql; });
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
            database.setOnStatement(nullptr);
            // Refused with the field named; nothing ran; the card, its page and its edits stay.
            ASSERT_EQ(f.screen.boxes.size(), 1u);
            EXPECT_EQ(f.screen.boxes[0].text,
                      QStringLiteral("Поле «%1» содержит символ «漢», которого нет в кодировке Windows-1251.\r"
                                     "Замените этот символ.")
                          .arg(QString::fromUtf8(c.caption)));
            EXPECT_TRUE(statements.isEmpty()) << statements.join('\n').toStdString();
            EXPECT_TRUE(card.isVisible());
            EXPECT_EQ(card.pcMain->currentWidget(), card.*c.page);
            EXPECT_EQ(card.focusWidget(), control);
            EXPECT_EQ(card.ibqOwners->recordCount(), 1);
            // Mended, the same card stores everything.
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                typeInto(edit, QStringLiteral("Лесная, 3"));
            else
                typeInto(qobject_cast<QPlainTextEdit*>(control), QStringLiteral("Лесная, 3"));
            QTest::mouseClick(card.btnOk, Qt::LeftButton);
        });
        ASSERT_FALSE(run.error) << run.error->toStdString();
        EXPECT_TRUE(run.result);
        EXPECT_TRUE(f.failures.texts.empty()) << f.failures.texts.front().toStdString();
        EXPECT_EQ(f.database.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_OWNERS WHERE LOT_ID=:L"), {kLot}).toInt(), 1);
    }
}

TEST(LotCardSaves, TheOwnerDialogRefusesTextOutsideTheCodePage)
{
    CardFixture f;
    ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    bool stayedOpen = false;
    f.screen.onOwner = [&](TKvLotOwnerForm& dialog) {
        typeInto(dialog.dbeName, QStringLiteral("Иванов 漢"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        stayedOpen = dialog.isVisible() && dialog.result() == 0;
        typeInto(dialog.dbeName, QStringLiteral("Иванов"));
        QTest::mouseClick(dialog.Button1, Qt::LeftButton);
        return dialog.result();
    };
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Лесная, 3"));
        QTest::mouseClick(card.btnOwnerAdd, Qt::LeftButton);
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(f.screen.boxes.size(), 1u);
    EXPECT_TRUE(f.screen.boxes[0].text.startsWith(QStringLiteral("Поле «Наименование (Ф.И.О.)» содержит символ «漢»")))
        << f.screen.boxes[0].text.toStdString();
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT NAME FROM LOTS_OWNERS WHERE LOT_ID=:L"), {kLot}).toString(),
              QStringLiteral("Иванов"));
}

TEST(LotCardSaves, ARowDeletedOnAnotherConnectionIsNotTakenAsSaved)
{
    CardFixture f;
    ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
    const int record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
    f.addContourRow(kLot, 1, QStringLiteral("Y"));
    f.addSemantic(kLot, QStringLiteral("Старая, 1"));
    bool stayedOpen = false;
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        typeInto(card.dbeAddress, QStringLiteral("Новая, 2"));
        // Another workstation (the main connection here) deletes the lot's row meanwhile.
        f.database.exec(QStringLiteral("DELETE FROM LOTS_SEMANTIC WHERE LOT_ID=:L"), {kLot});
        QTest::mouseClick(card.btnOk, Qt::LeftButton);
        stayedOpen = card.isVisible();
        QTest::mouseClick(card.btnCancel, Qt::LeftButton);
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    EXPECT_FALSE(run.result);
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(f.failures.texts.size(), 1u);
    EXPECT_EQ(f.failures.texts[0], QStringLiteral("Запись не найдена в базе данных"));
    EXPECT_EQ(f.database.value(QStringLiteral("SELECT COUNT(*) FROM LOTS_SEMANTIC")).toInt(), 0);
}

} // namespace
