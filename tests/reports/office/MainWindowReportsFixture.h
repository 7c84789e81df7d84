#pragma once
// The program as the operator meets it for its reports: the application module starts the
// program over a program folder made as the demo folder is made (the generator's settings, the
// demo database, the templates converted by the program folder's script) and shows the main
// window; the tests click a demo lot on the map and choose reports in the print button's menu.
#include "GeneratedProgramFolder.h"
#include "OfficeEnvironment.h"
#include "OfficeReportFixture.h"
#include "OfficeTestFiles.h"
#include "app/uKvCommon.h"
#include "app/uKvModuleApp.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleLots.h"
#include "kit/db/Query.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "map/uKvModuleGIS.h"
#include "reports/uKvMapPreviewForm.h"
#include "ui/uKvGISView.h"
#include "ui/uKvLotInfoView.h"
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace officereports {

inline QByteArray bytesOf(const QString& Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The map reports of the kind Report whose preview windows are open now, oldest first.
template <class Report>
std::vector<Report*> openReports()
{
    std::vector<Report*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TKvMapPreviewForm*>(widget))
            if (auto* report = dynamic_cast<Report*>(window->Report()))
                found.push_back(report);
    return found;
}

// Their windows closed.
template <class Report>
void closeReports()
{
    for (Report* report : openReports<Report>())
        delete report->PreviewForm.data();
}

class MainWindowReports : public ::testing::Test {
protected:
    // The program's templates, made once for the process by the program folder's script.
    static inline QString scriptTemplates;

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
        const QString town = demoTown();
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

    // The demo database the program opens (the small town of the demo-lot tests).
    virtual QString demoTown() const { return demolot::demoTown(); }

    TKvGISView& view() const { return *m_view; }

    QString templates() const { return program.folder + QStringLiteral("Шаблоны/"); }
    // The lot's report folder under the program folder's "Reports/".
    QString lotFolder(const QString& Address) const
    {
        return program.folder + QStringLiteral("Reports/") + LotFolderName(Address) + QLatin1Char('/');
    }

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

    // Shows the lot in the map and clicks a point that lies in it alone, a few pixels away from
    // any other lot.
    void clickLot(int LotId)
    {
        const int recNo = lots().findById(LotId);
        ASSERT_GT(recNo, 0);
        const gis::Box box = lots().recordExtent(recNo);
        const double margin = (box.x2 - box.x1 + box.y2 - box.y1) / 2;
        view().MainView->setView(box.x1 - margin, box.y1 - margin, box.x2 + margin, box.y2 + margin);
        const double pixel = 1 / std::abs(view().MainView->toPixel({box.x1 + 1, box.y1}).x() - view().MainView->toPixel({box.x1, box.y1}).x());
        for (double fx = 0.2; fx < 0.85; fx += 0.05)
            for (double fy = 0.2; fy < 0.85; fy += 0.05) {
                const gis::Point p{box.x1 + fx * (box.x2 - box.x1), box.y1 + fy * (box.y2 - box.y1)};
                if (lots().pick(p, 0, true) == std::vector<int>{recNo} && lots().pick(p, 4 * pixel) == std::vector<int>{recNo}) {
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

    // Opens the current lot's card, and on its file tab the saved report File by its open
    // button; then closes the card. True when the tab listed the file.
    bool reopenFromLotCard(const QString& File)
    {
        bool listed = false;
        QTimer::singleShot(0, [&] {
            auto* card = qobject_cast<TKvLotInfoForm*>(QApplication::activeModalWidget());
            if (!card)
                return;
            card->pcMain->setCurrentWidget(card->tsFiles);
            for (int r = 0; r < card->lvReports->topLevelItemCount(); ++r) {
                QTreeWidgetItem* row = card->lvReports->topLevelItem(r);
                if (row->text(0) != QFileInfo(File).fileName())
                    continue;
                listed = true;
                card->lvReports->setCurrentItem(row);
                row->setSelected(true);
                QTest::mouseClick(card->btnOpenFile, Qt::LeftButton);
            }
            card->reject();
        });
        view().acViewLotData->trigger();
        return listed;
    }

    struct Shown {
        QString text, caption;
    };
    std::vector<Shown> shown;
    forms::MessageBox::ResponderScope responder{[this](const forms::MessageBox::Request& request) {
        shown.push_back({request.text, request.caption});
        return answer;
    }};
    forms::MessageBox::Result answer = forms::MessageBox::Result::Ok;
    QString testFolder;
    apptest::GeneratedProgramFolder program;
    KeptServers servers;
    TKvAppModule module;
    std::unique_ptr<TKvGISView> m_view;
};

} // namespace officereports
