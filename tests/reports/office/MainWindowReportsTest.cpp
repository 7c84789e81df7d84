// The office reports as the operator meets them: the application module starts the program
// over a program folder made as the demo folder is made (the generator's settings, the demo
// database, the templates converted by the program folder's script), the operator clicks a
// demo lot on the map, opens the print button's menu and chooses a report, and a real headless
// office fills it.
#include "GeneratedProgramFolder.h"
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "app/uKvCommon.h"
#include "app/uKvModuleApp.h"
#include "app/uKvModuleResource.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleLots.h"
#include "kit/db/Query.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "map/uKvModuleGIS.h"
#include "reports/uKvParams.h"
#include "reports/uKvPointsDataSet.h"
#include "ui/uKvGISView.h"
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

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

// The program's templates, made once for the suite by the program folder's script.
QString scriptTemplates;

class MainWindowReports : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!scriptTemplates.isEmpty())
            return;
        const QString folder = office::test::newTestFolder(QStringLiteral("script-templates"));
        QProcess make;
        make.start(QStringLiteral(KV_SOURCE_DIR "/scripts/make-templates.sh"), {folder});
        ASSERT_TRUE(make.waitForFinished(300000));
        ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
        scriptTemplates = folder;
    }

    void SetUp() override
    {
        ASSERT_FALSE(scriptTemplates.isEmpty());
        testFolder = office::test::newTestFolder(
            QStringLiteral("MainWindowReports.") + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        const QString town = demolot::demoTown();
        if (town.isEmpty())
            GTEST_SKIP() << "KvDemoTown is not built";
        program.writeSettings(program.folder + QStringLiteral("Kv.db"));
        ASSERT_TRUE(QFile::copy(town, program.folder + QStringLiteral("Kv.db")));
        QFile::setPermissions(program.folder + QStringLiteral("Kv.db"), QFile::ReadOwner | QFile::WriteOwner);
        QDir().mkpath(templates());
        for (const QString& name : QDir(scriptTemplates).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(scriptTemplates + QLatin1Char('/') + name, templates() + name));

        SetKvOfficeServers(&servers);
        ASSERT_TRUE(module.Start(program.folder));
        ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& error) { module.AppEventsException(error); });
        // Made after the start, as the program body makes it: its actions take the resource
        // module's images.
        m_view = std::make_unique<TKvGISView>();
        KvGISView = m_view.get();
        module.AfterMainForm(true);
        m_view->setGeometry(40, 30, 960, 720);
        m_view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_view.get()));
    }

    void TearDown() override
    {
        forms::Application::setUnhandledExceptionHandler(nullptr);
        SetKvOfficeServers(nullptr);
        for (const auto& word : servers.words)
            word->quit();
        for (const auto& calc : servers.calcs)
            calc->quit();
        if (KvLotsModule)
            KvLotsModule->SetLotCardHook(nullptr); // the card's map view goes with the window
        KvGISView = nullptr;
    }

    TKvGISView& view() const { return *m_view; }

    QString templates() const { return program.folder + QStringLiteral("Шаблоны/"); }

    // A value of the lot's record, or of its owners, through the program's main connection.
    QList<QStringList> rows(const QString& Sql, int LotId) const
    {
        db::Query query;
        query.setTransaction(&KvIBDBModule->Transaction());
        query.setSql(Sql);
        query.paramByName(QStringLiteral("LOT_ID")).setInt(LotId);
        query.open();
        QList<QStringList> result;
        for (query.first(); !query.eof(); query.next()) {
            QStringList row;
            for (int i = 0; i < query.fieldCount(); ++i)
                row << query.field(i).asString();
            result << row;
        }
        query.close();
        return result;
    }

    // The first demo lot with an address, two owners or more, one of them with a document.
    int lotWithOwners() const
    {
        db::Query query;
        query.setTransaction(&KvIBDBModule->Transaction());
        query.setSql(QStringLiteral(
            "SELECT FIRST 1 S.LOT_ID FROM LOTS_SEMANTIC S WHERE S.ADDRESS IS NOT NULL "
            "AND (SELECT COUNT(*) FROM LOTS_OWNERS O WHERE O.LOT_ID = S.LOT_ID) >= 2 "
            "AND EXISTS (SELECT * FROM LOTS_OWNERS O WHERE O.LOT_ID = S.LOT_ID AND O.DOCUMENT > '') "
            "ORDER BY S.LOT_ID"));
        query.open();
        const int id = query.eof() ? 0 : int(query.field(0).asInt64());
        query.close();
        return id;
    }

    gis::Layer& lots() const { return *KvGISModule->GetGIS().layerByName(QStringLiteral("LOTS")); }

    // Shows the lot in the map and clicks a point that lies in it alone.
    void clickLot(int LotId)
    {
        const int recNo = lots().findById(LotId);
        ASSERT_GT(recNo, 0);
        const gis::Box box = lots().recordExtent(recNo);
        const double margin = (box.x2 - box.x1 + box.y2 - box.y1) / 2;
        view().MainView->setView(box.x1 - margin, box.y1 - margin, box.x2 + margin, box.y2 + margin);
        for (double fx = 0.2; fx < 0.85; fx += 0.05)
            for (double fy = 0.2; fy < 0.85; fy += 0.05) {
                const gis::Point p{box.x1 + fx * (box.x2 - box.x1), box.y1 + fy * (box.y2 - box.y1)};
                if (lots().pick(p, 0, true) == std::vector<int>{recNo}) {
                    QTest::mouseClick(view().MainView, Qt::LeftButton, Qt::NoModifier, view().MainView->toPixel(p).toPoint());
                    return;
                }
            }
        FAIL() << "no point of lot " << LotId << " lies in it alone";
    }

    // The print button's menu item of the report type.
    QAction* menuItem(int Type) const
    {
        for (QAction* item : view().PopupMenuPrint->actions())
            if (auto* action = qobject_cast<forms::Action*>(item); action && action->tag() == Type)
                return action;
        return nullptr;
    }

    // Opens the print button's menu and clicks the report's item.
    void choose(int Type)
    {
        QAction* item = menuItem(Type);
        ASSERT_NE(item, nullptr) << Type;
        QTest::mouseClick(view().tbPrint, Qt::LeftButton);
        ASSERT_TRUE(view().PopupMenuPrint->isVisible());
        ASSERT_TRUE(item->isEnabled());
        QTest::mouseClick(view().PopupMenuPrint, Qt::LeftButton, Qt::NoModifier,
                          view().PopupMenuPrint->actionGeometry(item).center());
        EXPECT_FALSE(view().PopupMenuPrint->isVisible());
    }

    QString output(const MenuReport& Report, const QString& Address) const
    {
        return program.folder + QStringLiteral("Reports/") + LotFolderName(Address) + QLatin1Char('/')
            + QString::fromUtf8(Report.prefix) + LotFolderName(Address) + QLatin1String(Report.extension);
    }

    struct Shown {
        QString text, caption;
    };
    std::vector<Shown> shown;
    MessageBox::ResponderScope responder{[this](const MessageBox::Request& request) {
        shown.push_back({request.text, request.caption});
        return answer;
    }};
    MessageBox::Result answer = MessageBox::Result::Ok;
    QString testFolder;
    apptest::GeneratedProgramFolder program;
    KeptServers servers;
    TKvAppModule module;
    std::unique_ptr<TKvGISView> m_view;
};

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
        const QString out = output(report, address);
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

QByteArray bytesOf(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    EXPECT_FALSE(QFileInfo::exists(output(menuReports[0], address)));
    ASSERT_EQ(servers.words.size(), 1u);
    EXPECT_FALSE(servers.words[0]->isAlive());

    shown.clear();
    const MenuReport& coords = menuReports[4];
    choose(coords.type);
    ASSERT_TRUE(shown.empty()) << shown[0].text.toStdString();
    const QString out = output(coords, address);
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
