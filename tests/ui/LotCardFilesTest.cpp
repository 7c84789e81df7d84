// The lot card's file tab: the documents of the lot's report folder, opened in the office or
// through the report manager, and deleted after a question.
#include "app/uKvModuleResource.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/office/FakeOffice.h"
#include "tests/ui/LotCardFixture.h"
#include "ui/uKvLotInfoView.h"
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

using namespace lotcardtest;

// SetUp adds this lot for every test here; the test that needs a second one uses the next number.
constexpr int kLot = 7;
// A fixed time given to the written files, so that the date column can be compared as text.
const QDateTime kWritten(QDate(2006, 3, 5), QTime(9, 7, 3), Qt::UTC);
// Numbers below ten are padded with a space, not a zero: day 5, month 3 and 9:07:03 become " 5.
// 3.2006  9: 7: 3".
const QString kWrittenText = QStringLiteral(" 5. 3.2006  9: 7: 3");

// The default content is plain text whatever the extension, which is enough for the listing and
// makes the .kvr file an invalid report. A failed ASSERT leaves this helper but not its caller.
void writeFile(const QString& path, const QByteArray& bytes = "text")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
    // The bytes must reach the file before its time is set; a buffered write carried out later, on
    // closing, would replace that time with the current one.
    file.flush();
    ASSERT_TRUE(file.setFileTime(kWritten, QFileDevice::FileModificationTime));
}

// Every test starts with one lot whose report folder holds five files, four of them of kinds the
// card lists. The files are on disk before a card opens.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.error().isEmpty()) << f.error().toStdString();
        // addLot returns the record number in the layer, which runCard takes; the lot ID is used
        // for the database rows.
        record = f.addLot(kLot, polygon({rect(0, 0, 20, 25)}));
        f.addContourRow(kLot, 1, QStringLiteral("Y"));
        // The address is stored with blanks around it and a slash inside, while the folder below
        // is made from the trimmed form. The card finds the files only if it trims the address
        // too.
        f.addSemantic(kLot, QStringLiteral("  Лесная, 3/1 "));
        folder = f.makeLotFolder(QStringLiteral("Лесная, 3/1"));
        // ACT.DOC checks an extension in capitals and notes.txt a kind that must stay out of the
        // list.
        for (const char* name : {"Дело.doc", "ACT.DOC", "Координаты.xls", "План.kvr", "notes.txt"})
            writeFile(folder + QString::fromUtf8(name));
    }

    // Compares the first column exactly, letter case included, and gives -1 when no row matches.
    int rowOf(const QTreeWidget* list, const QString& name) const
    {
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            if (list->topLevelItem(r)->text(0) == name)
                return r;
        return -1;
    }

    // A missing name fails the test and leaves this helper; the caller goes on with whatever
    // selection there was.
    void select(TKvLotInfoForm& card, const QString& name)
    {
        const int row = rowOf(card.lvReports, name);
        ASSERT_GE(row, 0) << name.toStdString();
        clickRow(card.lvReports, row);
    }

    CardFixture f;
    int record = 0;
    QString folder;
};

// Follows the way from the lot's address to its folder and from there to the rows, their icons,
// their hidden paths and the state of the two buttons.
TEST_F(FilesTest, TheLotsFolderListsItsDocumentsWithIconsAndTimes)
{
    // The trimmed address names the folder, made safe for a file name.
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Лесная, 3_1/"))) << folder.toStdString();
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        card.pcMain->setCurrentWidget(card.tsFiles);
        EXPECT_EQ(card.lvReports->headerItem()->text(0), QStringLiteral("Отчет"));
        EXPECT_EQ(card.lvReports->headerItem()->text(1), QStringLiteral("Дата последнего изменения"));
        // The rows are in order of name, not in the order the files were written, which began with
        // Дело.doc. The text file does not appear.
        EXPECT_EQ(listTexts(card.lvReports), (std::vector<std::vector<QString>>{
                                                 {"ACT.DOC", kWrittenText},
                                                 {"Дело.doc", kWrittenText},
                                                 {"Координаты.xls", kWrittenText},
                                                 {"План.kvr", kWrittenText},
                                             }));
        struct Case {
            const char* name;
            int image; // -1: no icon
        };
        // The icon, unlike the listing, depends on the letter case of the extension: ACT.DOC has a
        // row but no icon, while Дело.doc has one.
        const Case cases[] = {{"ACT.DOC", -1}, {"Дело.doc", 23}, {"Координаты.xls", 39}, {"План.kvr", 33}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const QTreeWidgetItem* item = card.lvReports->topLevelItem(rowOf(card.lvReports, QString::fromUtf8(c.name)));
            ASSERT_NE(item, nullptr);
            // Opening and deleting need the full path, while the row shows the bare name; the path
            // travels as data of the item.
            EXPECT_EQ(item->data(0, TKvLotInfoForm::FilePathRole).toString(), folder + QString::fromUtf8(c.name));
            // QIcon has no comparison operator, so the cache keys are compared; copies of one icon
            // share the key.
            if (c.image < 0)
                EXPECT_TRUE(item->icon(0).isNull());
            else
                EXPECT_EQ(item->icon(0).cacheKey(), f.resources.ImageList().icon(c.image).cacheKey());
        }
        // No row is selected when the card opens, so there is nothing to open or delete. The
        // buttons follow the selection both ways.
        EXPECT_FALSE(card.btnOpenFile->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
        select(card, QStringLiteral("План.kvr"));
        EXPECT_TRUE(card.btnOpenFile->isEnabled());
        EXPECT_TRUE(card.btnDelete->isEnabled());
        card.lvReports->clearSelection();
        EXPECT_FALSE(card.btnOpenFile->isEnabled());
        EXPECT_FALSE(card.btnDelete->isEnabled());
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
}

// The second lot has no semantic row at all, so its address is empty and the card turns to the
// common folder. The single row expected also shows that the first lot's files are not mixed in.
TEST_F(FilesTest, ANewLotWithoutAnAddressListsTheFolderForLotsWithoutOne)
{
    const int other = f.addLot(kLot + 1, polygon({rect(100, 0, 120, 25)}));
    f.addContourRow(kLot + 1, 2, QStringLiteral("Y"));
    const QString noAddress = f.makeLotFolder(QString());
    EXPECT_TRUE(noAddress.endsWith(QStringLiteral("/Без адреса/")));
    writeFile(noAddress + QStringLiteral("Расписки.doc"));
    const CardRun run = f.runCard(other, [&](TKvLotInfoForm& card) {
        EXPECT_EQ(listTexts(card.lvReports), (std::vector<std::vector<QString>>{{"Расписки.doc", kWrittenText}}));
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
}

// A listed document opens whatever the letter case of its extension; failures show their own
// text and leave the card open.
TEST_F(FilesTest, OpeningADocumentGoesToTheOfficeOrTheReportManager)
{
    // Declared before the card runs because the card keeps using it through a pointer. It stands
    // in for the real office and records each server that was started.
    office::FakeOffice office;
    struct Case {
        const char* name;
        bool removeFirst;
        int wordServers;
        int calcServers;
        const char* message; // "" for none; %1 is the file's path
    };
    // One card and one office serve all cases, so the counts are running totals: 1, then 2 for the
    // second document, then one for the table. They stay the same in the last two cases, where a
    // message appears instead.
    const Case cases[] = {
        {"Дело.doc", false, 1, 0, ""},
        {"ACT.DOC", false, 2, 0, ""},
        {"Координаты.xls", false, 2, 1, ""},
        {"План.kvr", false, 2, 1, "Неверный формат отчета!"},
        {"Дело.doc", true, 2, 1, "Файл %1 не найден!"},
    };
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        card.SetOffice(&office);
        card.pcMain->setCurrentWidget(card.tsFiles);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            f.screen.boxes.clear();
            const QString path = folder + QString::fromUtf8(c.name);
            // The file is removed after the card has listed it, so its row is still there to be
            // selected and the failure comes at opening.
            if (c.removeFirst) {
                ASSERT_TRUE(QFile::remove(path));
            }
            select(card, QString::fromUtf8(c.name));
            QTest::mouseClick(card.btnOpenFile, Qt::LeftButton);
            EXPECT_TRUE(card.isVisible());
            EXPECT_EQ(office.wordServerCount(), c.wordServers);
            EXPECT_EQ(office.calcServerCount(), c.calcServers);
            if (*c.message) {
                ASSERT_EQ(f.screen.boxes.size(), 1u);
                const QString message = QString::fromUtf8(c.message);
                EXPECT_EQ(f.screen.boxes[0].text, message.contains(QLatin1String("%1")) ? message.arg(path) : message);
                EXPECT_EQ(f.screen.boxes[0].caption, QStringLiteral("Внимание!"));
                EXPECT_EQ(f.screen.boxes[0].icon, MessageBox::Icon::Warning);
            } else {
                EXPECT_TRUE(f.screen.boxes.empty());
                // The newest server is the last one, at the count less one. Its path must be the
                // file itself, not a copy.
                const QString opened = QString::fromUtf8(c.name).endsWith(QLatin1String("xls"))
                    ? office.calc(c.calcServers - 1).path
                    : office.word(c.wordServers - 1).path;
                EXPECT_EQ(opened, path);
            }
        }
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    // The bad report and the missing file were both told in a message box; neither reached the
    // application's handler for uncaught exceptions.
    EXPECT_TRUE(f.failures.texts.empty());
}

// Walks through three deletions: refused, confirmed, and confirmed for a file that no longer
// exists.
TEST_F(FilesTest, DeletingAsksFirstAndAFailureKeepsTheRow)
{
    // The answers are used up in this order, one for each question, so the number and order of the
    // clicks below must match them.
    f.screen.answers = {MessageBox::Result::No, MessageBox::Result::Yes, MessageBox::Result::Yes};
    const CardRun run = f.runCard(record, [&](TKvLotInfoForm& card) {
        card.pcMain->setCurrentWidget(card.tsFiles);
        select(card, QStringLiteral("Дело.doc"));
        QTest::mouseClick(card.btnDelete, Qt::LeftButton);
        EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Дело.doc")));
        EXPECT_GE(rowOf(card.lvReports, QStringLiteral("Дело.doc")), 0);
        // The selection survives the refused question, so the same row can be deleted without
        // being selected again.
        QTest::mouseClick(card.btnDelete, Qt::LeftButton);
        EXPECT_FALSE(QFile::exists(folder + QStringLiteral("Дело.doc")));
        EXPECT_EQ(rowOf(card.lvReports, QStringLiteral("Дело.doc")), -1);
        // Four listed documents less the deleted one.
        EXPECT_EQ(card.lvReports->topLevelItemCount(), 3);

        // A file that went away meanwhile cannot be deleted: the failure is reported.
        ASSERT_TRUE(QFile::remove(folder + QStringLiteral("План.kvr")));
        // The row is still there since the list is not read again when a file disappears from
        // outside.
        select(card, QStringLiteral("План.kvr"));
        QTest::mouseClick(card.btnDelete, Qt::LeftButton);
        EXPECT_GE(rowOf(card.lvReports, QStringLiteral("План.kvr")), 0);
        EXPECT_TRUE(card.isVisible());
    });
    ASSERT_FALSE(run.error) << run.error->toStdString();
    // Exactly the three questions: the failed deletion adds no box of its own but arrives in the
    // failure log, checked below.
    ASSERT_EQ(f.screen.boxes.size(), 3u);
    for (const MessageBox::Request& box : f.screen.boxes) {
        EXPECT_EQ(box.text, QStringLiteral("Удалить файл?"));
        EXPECT_EQ(box.caption, QStringLiteral("Подтверждение"));
        EXPECT_EQ(box.icon, MessageBox::Icon::Question);
    }
    ASSERT_EQ(f.failures.texts.size(), 1u);
    EXPECT_EQ(f.failures.texts[0], QStringLiteral("Невозможно удалить файл \r") + folder + QStringLiteral("План.kvr"));
}

} // namespace
