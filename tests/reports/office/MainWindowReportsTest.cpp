// The office reports as the operator meets them: the operator clicks a demo lot on the map,
// opens the print button's menu and chooses a report, and a real headless office fills it.
#include "MainWindowReportsFixture.h"
#include "app/uKvModuleResource.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/ImageList.h"
#include "reports/uKvParams.h"
#include "reports/uKvPointsDataSet.h"
#include <QFileInfo>

namespace officereports {

namespace {

using forms::MessageBox;

struct MenuReport {
    int type;
    const char* caption;
    int image;
    const char* prefix;
    const char* extension;
};

const MenuReport menuReports[] = {
    {2, "Землеустроительное дело", 23, "Координаты - ", ".doc"},
    {5, "Описание земельного участка (Титульный лист)", 23, "Описание участка - ", ".doc"},
    {6, "ЕГРЗ. Форма 1.1", 23, "ЕГРЗ. Ф.1.1. - ", ".doc"},
    {8, "Расписки и извещения", 23, "Расписки - ", ".doc"},
    {9, "Координаты участка", 39, "Координаты - ", ".xls"},
};

// The report's output file in the lot's folder.
QString outputName(const MenuReport& Report, const QString& Address)
{
    return QString::fromUtf8(Report.prefix) + LotFolderName(Address) + QLatin1String(Report.extension);
}


// The menu holds the five reports with their captions and icons; each, chosen for a demo lot,
// saves the template's copy in the lot's folder and leaves the filled document open.
TEST_F(MainWindowReports, EachOfficeReportChosenInThePrintMenuFillsItsTemplateForTheClickedLot)
{
    int at = -1;
    const QList<QAction*> items = view().PopupMenuPrint->actions();
    for (const MenuReport& report : menuReports) {
        SCOPED_TRACE(report.caption);
        QAction* item = menuItem(report.type);
        ASSERT_NE(item, nullptr);
        EXPECT_GT(items.indexOf(item), at); // in registration order
        at = int(items.indexOf(item));
        EXPECT_EQ(item->text(), QString::fromUtf8(report.caption));
        EXPECT_TRUE(view().miPrint->actions().contains(item));
        const QImage icon = item->icon().pixmap(20, 20).toImage();
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon, KvResourceModule->ImageList().icon(report.image).pixmap(20, 20).toImage());
        EXPECT_FALSE(item->isEnabled()); // no lot yet
    }

    const int lotId = lotWithOwners();
    ASSERT_GT(lotId, 0);
    clickLot(lotId);
    ASSERT_TRUE(view().HasCurrentLot());
    const QString address = KvTrimBlanks(rows(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);
    const QList<QStringList> owners =
        rows(QStringLiteral("SELECT NAME, DOCUMENT FROM LOTS_OWNERS WHERE LOT_ID = :LOT_ID"), lotId);
    ASSERT_GE(owners.size(), 2);

    for (const MenuReport& report : menuReports) {
        SCOPED_TRACE(report.caption);
        const size_t words = servers.words.size();
        const size_t calcs = servers.calcs.size();
        choose(report.type);
        EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
        const QString out = lotFolder(address) + outputName(report, address);
        ASSERT_TRUE(QFileInfo(out).isFile()) << out.toStdString();
        if (report.type == 9) {
            ASSERT_EQ(servers.calcs.size(), calcs + 1);
            const QString filledPath = testFolder + QStringLiteral("/filled-%1.xls").arg(report.type);
            servers.calcs.back()->saveAs(filledPath);
            const std::vector<QStringList> sheet = workbookRows(filledPath);
            const QString text = [&] {
                QStringList lines;
                for (const QStringList& row : sheet)
                    lines << row.join(QLatin1Char(','));
                return lines.join(QLatin1Char('\n'));
            }();
            EXPECT_TRUE(text.contains(QLatin1Char('"') + address + QLatin1Char('"'))) << text.toStdString();
            for (const char* placeholder : {"[ADDRESS]", "[POINT_NAME]", "[X]", "[Y]", "[LENGTH]", "[AZIMUTH]", "[TO_POINT]"})
                EXPECT_FALSE(text.contains(QLatin1String(placeholder))) << placeholder;
            // The point numbers, contour by contour, from the first point row down.
            std::unique_ptr<gis::Entity> lot = lots().loadEntity(lots().findById(lotId));
            TkvPointsDataSet points;
            points.LoadFromEntity(lot.get());
            QStringList expected;
            QStringList numbers;
            for (int row = 1; row < int(points.Rows().size()); ++row)
                expected << QLatin1Char('"') + points.GetRowField(row, TkvPointsDataSet::fnNumber) + QLatin1Char('"');
            for (const QStringList& row : sheet)
                if (!row.isEmpty() && expected.contains(row[0]))
                    numbers << row[0];
            EXPECT_EQ(numbers, expected);
            EXPECT_EQ(servers.words.size(), words);
            continue;
        }
        ASSERT_EQ(servers.words.size(), words + 1);
        const QString filledPath = testFolder + QStringLiteral("/filled-%1.doc").arg(report.type);
        servers.words.back()->saveAs(filledPath);
        const QString filled = office::test::documentText(filledPath);
        EXPECT_TRUE(filled.contains(address)) << filled.toStdString();
        for (const auto& [kind, name] : templateNames())
            EXPECT_FALSE(filled.contains(ParamPlaceholder(name))) << name.toStdString();
        if (report.type != 8)
            continue;
        const QStringList pages =
            office::test::documentPagesText(filledPath).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        ASSERT_EQ(pages.size(), owners.size());
        for (qsizetype i = 0; i < owners.size(); ++i) {
            EXPECT_TRUE(pages[i].contains(owners[i][0])) << i;
            if (!KvTrimBlanks(owners[i][1]).isEmpty()) {
                EXPECT_TRUE(pages[i].contains(QStringLiteral("доверенность ") + owners[i][1])) << i;
            }
        }
    }
}

// Failures reach the operator through the program's handler: a missing template is told and
// logged, and nothing is written. Cancel on the existing-file question keeps the output and
// closes only the cancelled report's document.
TEST_F(MainWindowReports, AMissingTemplateIsToldAndLoggedAndCancelKeepsTheExistingOutput)
{
    const int lotId = lotWithOwners();
    ASSERT_GT(lotId, 0);
    clickLot(lotId);
    ASSERT_TRUE(view().HasCurrentLot());
    const QString address = KvTrimBlanks(rows(QStringLiteral("SELECT ADDRESS FROM LOTS_SEMANTIC WHERE LOT_ID = :LOT_ID"), lotId)[0][0]);

    const QString missing = templates() + QStringLiteral("Дело.doc");
    ASSERT_TRUE(QFile::remove(missing));
    choose(2);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Произошла внутренняя ошибка!\rОбратитесь к разработчику."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание!"));
    const QString log = forms::fromCp1251(bytesOf(program.folder + QStringLiteral("kv_errors.log")));
    EXPECT_TRUE(log.contains(QStringLiteral("Файл шаблона %1 не найден!").arg(missing))) << log.toStdString();
    EXPECT_FALSE(QFileInfo::exists(lotFolder(address) + outputName(menuReports[0], address)));
    ASSERT_EQ(servers.words.size(), 1u);
    EXPECT_FALSE(servers.words[0]->isAlive());

    shown.clear();
    const MenuReport& coords = menuReports[4];
    choose(coords.type);
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const QString out = lotFolder(address) + outputName(coords, address);
    const QByteArray saved = bytesOf(out);
    ASSERT_FALSE(saved.isEmpty());
    answer = MessageBox::Result::Cancel;
    choose(coords.type);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Файл %1 уже существует.\rОткрыть имеющийся файл?\r"
                                            "(При нажатии кнопки \"Нет\" старый файл будет заменен новым!)")
                                 .arg(out));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(bytesOf(out), saved);
    ASSERT_EQ(servers.calcs.size(), 2u);
    EXPECT_TRUE(servers.calcs[0]->isAlive()); // the first run's workbook stays for the operator
    EXPECT_FALSE(servers.calcs[1]->isAlive());
    EXPECT_EQ(log, forms::fromCp1251(bytesOf(program.folder + QStringLiteral("kv_errors.log"))));
}

} // namespace

} // namespace officereports
