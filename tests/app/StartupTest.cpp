// Start-up of the application module against a real in-process database.
#include "GeneratedProgramFolder.h"
#include "app/uKvModal.h"
#include "app/uKvModuleApp.h"
#include "app/uKvModuleSettings.h"
#include "app/uKvProgressModule.h"
#include "app/uKvSettingsView.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleSemantic.h"
#include "data/uKvModuleStreets.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleLots.h"
#include "kit/forms/widgets/ElidingDelegate.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/forms/widgets/ValueListEditor.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "tests/support/TextFit.h"
#include "ui/uDBGrid.h"
#include "ui/uKvGISView.h"
#include "ui/uKvLayerControl.h"
#include "ui/uKvLayerSideBar.h"
#include "data/uKvDataSet.h"
#include <QTreeWidget>
#include <optional>
#include "kit/gis/Map.h"
#include "map/uKvModuleGIS.h"
#include "reports/uKvReportClasses.h"
#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include "tests/support/TestDatabase.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include "kit/db/Error.h"
#include <ibase.h>
#include <gtest/gtest.h>
#include <set>

namespace {

using forms::MessageBox;

// Holds copies of a request's fields, so a test can examine the boxes after Start() has returned.
struct Shown {
    QString text, caption;
    MessageBox::Icon icon;
    MessageBox::Buttons buttons;
};

using ProgramFolder = apptest::GeneratedProgramFolder;

class StartupTest : public ::testing::Test {
protected:
    // Answers every box with the next answer (OK when none is left) and records it.
    MessageBox::ResponderScope responder{[this](const MessageBox::Request& request) {
        // Recorded before the answer is chosen, so boxes that get the default OK are counted in
        // shown too.
        shown.push_back({request.text, request.caption, request.icon, request.buttons});
        if (answers.empty())
            return MessageBox::Result::Ok;
        // Answers are used from the front, so a test lists them in the order in which the boxes
        // appear.
        const MessageBox::Result answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }};
    // No dialog runs modally: the test decides what the operator does in it.
    std::function<int(QDialog&)> onDialog = [](QDialog&) { return int(QDialog::Rejected); };
    // Reads onDialog at the time of each call, so a test can assign it after the fixture has been
    // built.
    TKvModalRunnerScope modal{[this](QDialog& dialog) { ++dialogs; return onDialog(dialog); }};

    // A demo-town database made by the demo-town builder (with Extra before its arguments) in
    // a folder of the test, and the program's settings naming it.
    void makeDemoTown(const QStringList& Extra = {})
    {
        demoTown = demoTownFolder.filePath(QStringLiteral("Kv.db"));
        QProcess builder;
        builder.start(QStringLiteral(KV_BUILD_DIR "/KvDemoTown"),
                      Extra + QStringList{QStringLiteral("--schema"), QStringLiteral(KV_SOURCE_DIR "/resources/db/schema.sql"),
                                          demoTown});
        ASSERT_TRUE(builder.waitForFinished(120000));
        ASSERT_EQ(builder.exitCode(), 0) << builder.readAllStandardError().toStdString();
        program.writeSettings(demoTown);
    }
    // The main window bound by the started module and shown.
    static void showMainWindow(TKvAppModule& Module, TKvGISView& View)
    {
        KvGISView = &View;
        Module.AfterMainForm(true);
        View.setGeometry(40, 30, 960, 720);
        View.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&View));
    }

    std::vector<Shown> shown;
    std::vector<MessageBox::Result> answers;
    int dialogs = 0;
    ProgramFolder program;
    QTemporaryDir demoTownFolder;
    QString demoTown;
};

const QString kQuestion = QStringLiteral(
    "Невозможно соединиться с базой данных!\rВозможно, настройки указаны ошибочно.\rИзменить настройки?");

// The question with the engine's reason for a database that cannot be opened, between its
// first line and the rest.
QString questionWithReason(const QString& reason)
{
    return QStringLiteral("Невозможно соединиться с базой данных!\rПричина: ") + reason
        + QStringLiteral("\rВозможно, настройки указаны ошибочно.\rИзменить настройки?");
}

} // namespace

TEST_F(StartupTest, MissingSettingsFileEndsTheStartBeforeAnyConnection)
{
    TKvAppModule module;
    EXPECT_FALSE(module.Start(program.folder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Файл настройки не найден! Продолжение работы невозможно."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(shown[0].icon, MessageBox::Icon::None);
    EXPECT_EQ(KvIBDBModule, nullptr);
}

TEST_F(StartupTest, UnreadableSettingsFileEndsTheStart)
{
    QFile file(program.folder + QStringLiteral("kvset_demo.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<kv-settings><section name=");
    file.close();
    TKvAppModule module;
    EXPECT_FALSE(module.Start(program.folder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              QStringLiteral("Файл настройки недоступен или содержит ошибку! Продолжение работы невозможно."));
}

TEST_F(StartupTest, WrongDatabaseAnsweredNoEndsWithTheConnectionMessage)
{
    program.writeSettings(program.folder + QStringLiteral("Data/missing.fdb"));
    answers = {MessageBox::Result::No};
    TKvAppModule module;
    EXPECT_FALSE(module.Start(program.folder));
    ASSERT_EQ(shown.size(), 2u);
    // The engine's own reason names the file that could not be opened.
    const QString& question = shown[0].text;
    const qsizetype from = question.indexOf(QStringLiteral("Причина: "));
    ASSERT_GT(from, 0) << question.toStdString();
    const QString reason = question.mid(from + 9).section(QStringLiteral("\rВозможно"), 0, 0);
    EXPECT_TRUE(reason.contains(QStringLiteral("missing.fdb"))) << reason.toStdString();
    EXPECT_EQ(question, questionWithReason(reason));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(shown[0].icon, MessageBox::Icon::Error);
    EXPECT_EQ(shown[0].buttons, MessageBox::Buttons::YesNo);
    EXPECT_EQ(shown[1].text, QStringLiteral("Невозможно соединиться с базой данных! Продолжение работы невозможно."));
    EXPECT_EQ(dialogs, 0);
}

TEST_F(StartupTest, YesShowsTheSettingsDialogAndTriesAgainWithItsValues)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isValid()) << database.error().toStdString();
    program.writeSettings(program.folder + QStringLiteral("Data/missing.fdb"));
    answers = {MessageBox::Result::Yes};
    onDialog = [&](QDialog& dialog) {
        auto& view = dynamic_cast<TKvSettingsView&>(dialog);
        view.edDBPath->setText(database.path());
        return int(QDialog::Accepted);
    };
    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Невозможно соединиться с базой данных!\rПричина: ")));
    EXPECT_TRUE(shown[0].text.endsWith(QStringLiteral("\rВозможно, настройки указаны ошибочно.\rИзменить настройки?")));
    EXPECT_TRUE(KvIBDBModule->Database().isConnected());
    EXPECT_EQ(KvIBDBModule->Database().databaseName(), QStringLiteral("localhost:") + database.path());
}

TEST_F(StartupTest, CharsetWithoutTextFailsEveryAttemptUntilNo)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isValid());
    // The path is valid, so the empty character set is what makes the attempts fail.
    program.writeSettings(database.path());
    program.setKey(QStringLiteral("CHARSET"), QString());
    // Traced: question, Yes, dialog; question, Yes, dialog; question, No; closing message. That
    // gives two dialogs and four boxes, with the third question at shown[2].
    answers = {MessageBox::Result::Yes, MessageBox::Result::Yes, MessageBox::Result::No};
    onDialog = [](QDialog&) { return int(QDialog::Accepted); };
    TKvAppModule module;
    EXPECT_FALSE(module.Start(program.folder));
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[2].text, kQuestion);
}

TEST_F(StartupTest, PasswordWithoutTextLogsInToAnInProcessDatabase)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isValid());
    program.writeSettings(database.path());
    program.setKey(QStringLiteral("PASSWORD"), QString());
    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    // Looks for a list entry equal to this text, so the password parameter is still passed, with
    // nothing after the equals sign.
    EXPECT_TRUE(KvIBDBModule->Database().params().contains(QStringLiteral("password=")));
}

TEST_F(StartupTest, BothConnectionsAttachAndThePoolHandsOutDistinctTransactions)
{
    testsupport::TestDatabase database;
    ASSERT_TRUE(database.isValid());
    program.writeSettings(database.path());
    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();

    EXPECT_TRUE(KvIBDBModule->Database().isConnected());
    EXPECT_TRUE(KvIBDBModule->Transaction().inTransaction());
    auto* semantic = module.FindModule<TKvSemanticModule>();
    ASSERT_NE(semantic, nullptr);
    EXPECT_TRUE(semantic->Database().isConnected());
    EXPECT_EQ(semantic->Database().params(),
              (QStringList{"user_name=SYSDBA", "password=vintorpal", "lc_ctype=WIN1251"}));

    std::set<db::Transaction*> transactions;
    std::vector<std::unique_ptr<db::Query>> queries;
    for (int i = 0; i < 25; ++i) {
        TKvDbObject object = module.GetDbObject(TKvDbObjectKind::Query);
        ASSERT_TRUE(object.Query);
        EXPECT_TRUE(object.Transaction->inTransaction());
        transactions.insert(object.Transaction);
        queries.push_back(std::move(object.Query));
    }
    EXPECT_EQ(transactions.size(), 25u);
    EXPECT_FALSE(module.GetDbObject(static_cast<TKvDbObjectKind>(0)));
    EXPECT_FALSE(module.GetDbObject(static_cast<TKvDbObjectKind>(3)));
    TKvDbObject pooled = module.GetDbObject(TKvDbObjectKind::Transaction);
    ASSERT_TRUE(pooled);
    EXPECT_FALSE(pooled.Transaction->inTransaction());

    ASSERT_NE(KvGISModule, nullptr);
    EXPECT_TRUE(QFile::exists(QDir::tempPath() + QStringLiteral("/Kvadrum/Kv.gis")));
    EXPECT_EQ(KvGISModule->GetGIS().layerCount(), 0);

    EXPECT_EQ(module.FindModule<TKvSettingsModule>(), nullptr); // not listed
    EXPECT_NE(module.FindModule<TKvProgressModule>(), nullptr);
}

TEST_F(StartupTest, StorageProgressNamesLotsAndBlocksAndHidesAtMax)
{
    TKvAppModule module;
    // Start() is needed even though it fails, because it creates the progress module used below.
    EXPECT_FALSE(module.Start(program.folder)); // no settings: the progress module exists
    auto* progress = module.FindModule<TKvProgressModule>();
    ASSERT_NE(progress, nullptr);

    module.StorageProgress(QStringLiteral("CADASTRAL_BLOCKS"), 1, 5);
    EXPECT_TRUE(progress->IsVisible());
    EXPECT_EQ(progress->Text(), QStringLiteral("Загрузка земельных участков"));
    module.StorageProgress(QStringLiteral("STREETS"), 2, 5);
    // A layer without a text of its own also clears the text left by the previous call.
    EXPECT_EQ(progress->Text(), QString());
    // Position equal to the maximum, here 5 of 5, is what hides the display.
    module.StorageProgress(QStringLiteral("LOTS"), 5, 5);
    EXPECT_FALSE(progress->IsVisible());
}

TEST_F(StartupTest, UnhandledFailureShowsTheFixedTextAndLogsItsOwn)
{
    TKvAppModule module;
    // The start fails, but it gives the module the folder in which the log is expected below.
    EXPECT_FALSE(module.Start(program.folder));
    // Drops the box about the missing settings, so the count below covers the unhandled failure
    // alone.
    shown.clear();
    forms::Application::setUnhandledExceptionHandler(
        [&module](const std::exception& error) { module.AppEventsException(error); });
    forms::guarded([] { throw forms::Error(QStringLiteral("Нет точек для копирования!")); })();
    // Adds no box: two failures go through guarded(), yet one entry is expected in shown.
    forms::guarded([] { forms::abortSilently(); })();
    // The handler refers to the local module, so it is removed before that module goes out of
    // scope.
    forms::Application::setUnhandledExceptionHandler({});

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Произошла внутренняя ошибка!\rОбратитесь к разработчику."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание!"));
    EXPECT_EQ(shown[0].icon, MessageBox::Icon::Warning);
    QFile log(program.folder + QStringLiteral("kv_errors.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = forms::fromCp1251(log.readAll()).split(QStringLiteral("\r\n"));
    // Guards at(3): the message is expected on the fourth line, so at least four must exist.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(3), QStringLiteral("Нет точек для копирования!"));
}

TEST_F(StartupTest, KnownDatabaseFailuresAreToldInWords)
{
    struct Case {
        db::Error error;
        QString text;
    };
    const Case cases[] = {
        {db::Error(QStringLiteral("deadlock"), -913, {isc_deadlock, isc_update_conflict, isc_concurrent_transaction}, {"12"}),
         QStringLiteral("Данные редактируются на другом рабочем месте. Изменения не сохранены.\rПовторите попытку позже.")},
        {db::Error(QStringLiteral("violation"), -530, {isc_foreign_key, isc_foreign_key_target_doesnt_exist},
                   {"FK_LOTS_OWNERS_LOTS", "LOTS_OWNERS"}),
         QStringLiteral("Связанная запись не найдена: возможно, её удалили на другом рабочем месте (таблица LOTS_OWNERS). "
                        "Изменения не сохранены.")},
        {db::Error(QStringLiteral("truncation"), -802, {isc_arith_except, isc_string_truncation, isc_trunc_limits},
                   {"250", "300"}),
         QStringLiteral("Текст длиннее, чем допускает поле базы данных: допустимо 250, введено 300.")},
        {db::Error(QStringLiteral("Символ «漢»"), db::ErrorKind::Transliteration, {QStringLiteral("漢")}),
         QStringLiteral("Текст содержит символ «漢», которого нет в кодировке Windows-1251.\rЗамените этот символ.")},
        {db::Error(QStringLiteral("gone"), db::ErrorKind::RowMissing),
         QStringLiteral("Запись удалена на другом рабочем месте. Изменения не сохранены.\rОбновите данные.")},
        {db::Error(QStringLiteral("something else"), -104, {isc_dsql_error}, {}),
         QStringLiteral("Произошла внутренняя ошибка!\rОбратитесь к разработчику.")},
    };
    TKvAppModule module;
    EXPECT_FALSE(module.Start(program.folder));
    for (const Case& c : cases) {
        shown.clear();
        module.AppEventsException(c.error);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.text);
        EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание!"));
    }
    // The engine's own text still goes to the log.
    QFile log(program.folder + QStringLiteral("kv_errors.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(forms::fromCp1251(log.readAll()).contains(QStringLiteral("something else")));
}

TEST_F(StartupTest, ADamagedLayerIsNamedInRussianAndTheStartGoesOnWithoutIt)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoTown());
    QString caption;
    {
        db::Database database;
        database.setDatabaseName(demoTown);
        database.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("lc_ctype=WIN1251")});
        database.connect();
        db::Transaction transaction(&database);
        db::Query query;
        query.setTransaction(&transaction);
        query.setSql(QStringLiteral("SELECT VISIBLE_NAME FROM LAYERS WHERE NAME='STREETS'"));
        query.open();
        caption = query.field(0).asString();
        query.close();
        // The streets layer's stored files, damaged.
        query.setSql(QStringLiteral("UPDATE LOCAL_LAYERS SET EZX='x', EZD='x', DBF='x' "
                                    "WHERE LAYERS_ID=(SELECT ID FROM LAYERS WHERE NAME='STREETS')"));
        query.execSQL();
        transaction.commit();
    }

    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, QStringLiteral("Слой «%1» (STREETS) повреждён и не загружен. Программа продолжит работу без него.")
                                 .arg(caption));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Внимание!"));
    gis::Map& map = KvGISModule->GetGIS();
    EXPECT_EQ(map.layerByName(QStringLiteral("STREETS")), nullptr);
    for (const char* name : {"CITYBORDER", "CITYWARDS", "NET500", "NET2000", "CADASTRAL_BLOCKS", "LOTS"})
        EXPECT_NE(map.layerByName(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_FALSE(KvStreetsModule->IsOpen());
}

TEST_F(StartupTest, DemoTownLoadsItsLayersStreetsBlocksAndLots)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoTown());

    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    EXPECT_TRUE(shown.empty()) << shown[0].text.toStdString();
    EXPECT_TRUE(module.HasRegions());
    EXPECT_TRUE(KvStreetsModule->IsOpen());

    gis::Map& map = KvGISModule->GetGIS();
    for (const char* name : {"CITYBORDER", "CITYWARDS", "STREETS", "NET500", "NET2000", "CADASTRAL_BLOCKS", "LOTS"})
        EXPECT_NE(map.layerByName(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(map.layerByName(QStringLiteral("LOTS"))->liveCount(), 0); // loaded by the binding

    // The print menu's reports, in menu order, with their captions and icons.
    ASSERT_NE(ReportManager, nullptr);
    struct Report {
        int type;
        const char* caption;
        int image;
    };
    const Report office[] = {{2, "Землеустроительное дело", 23},
                             {3, "План земельного участка", 33},
                             {7, "Описание. Раздел1. \"Чертеж земельных участков\"", 33},
                             {5, "Описание земельного участка (Титульный лист)", 23},
                             {6, "ЕГРЗ. Форма 1.1", 23},
                             {8, "Расписки и извещения", 23},
                             {9, "Координаты участка", 39}};
    int index = -1;
    for (const Report& report : office) {
        int at = index + 1;
        while (at < ReportManager->Count() && ReportManager->TypeAt(at) != report.type)
            ++at;
        ASSERT_LT(at, ReportManager->Count()) << report.type;
        EXPECT_EQ(ReportManager->CaptionAt(at), QString::fromUtf8(report.caption));
        EXPECT_EQ(ReportManager->ImageAt(at), report.image);
        index = at;
    }

    module.AfterMainForm(true);
    EXPECT_EQ(map.layerByName(QStringLiteral("LOTS"))->liveCount(), 400);
    EXPECT_EQ(map.layerByName(QStringLiteral("CADASTRAL_BLOCKS"))->liveCount(), 42);
    auto* progress = module.FindModule<TKvProgressModule>();
    EXPECT_FALSE(progress->IsVisible());
}

// The status bar of the real main window over the demo town's own layers: the street, the town
// border and a district under the pointer are named, whatever lies beneath them.
TEST_F(StartupTest, DemoTownStatusBarNamesTheStreetTheBorderAndTheDistrictUnderThePointer)
{
    ASSERT_NO_FATAL_FAILURE(makeDemoTown({QStringLiteral("--lots"), QStringLiteral("60")}));

    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    TKvGISView view;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(module, view));
    gis::Map& map = KvGISModule->GetGIS();
    const gis::Layer& streets = *map.layerByName(QStringLiteral("STREETS"));
    const gis::Layer& districts = *map.layerByName(QStringLiteral("CITYWARDS"));
    const gis::Layer& border = *map.layerByName(QStringLiteral("CITYBORDER"));
    view.MainView->setView(border.extent().x1, border.extent().y1, border.extent().x2, border.extent().y2);
    const double pixel = view.MainView->toMap(QPointF(1, 0)).x - view.MainView->toMap(QPointF(0, 0)).x;

    const auto midpoint = [](const gis::Layer& layer, int recNo) {
        const auto line = layer.loadEntity(recNo);
        const gis::Vector& points = dynamic_cast<const gis::VectorEntity&>(*line).points();
        return gis::Point{(points.x(0) + points.x(1)) / 2, (points.y(0) + points.y(1)) / 2};
    };
    // A point of the district well clear of every street line and of the border.
    const auto inside = [&](int recNo) {
        const gis::Box box = districts.recordExtent(recNo);
        for (double fx = 0.3; fx < 0.8; fx += 0.05)
            for (double fy = 0.3; fy < 0.8; fy += 0.05) {
                const gis::Point p{box.x1 + fx * (box.x2 - box.x1), box.y1 + fy * (box.y2 - box.y1)};
                if (streets.pick(p, 6 * pixel, true).empty() && border.pick(p, 6 * pixel, true).empty()
                    && districts.pick(p, 0, true) == std::vector<int>{recNo})
                    return p;
            }
        ADD_FAILURE() << "no free point in district " << recNo;
        return gis::Point{box.x1, box.y1};
    };
    const auto label = [](const char* layer, int recNo) {
        forms::Variant value;
        KvLayersModule->GetLayerLabel(QLatin1String(layer), recNo, value);
        return value.toString();
    };
    struct Case {
        const char* what;
        gis::Point at;
        QString expected;
    };
    const Case cases[] = {
        {"a street", midpoint(streets, 1), label("STREETS", 1)},
        {"another street", midpoint(streets, streets.recordCount()), label("STREETS", streets.recordCount())},
        {"the town border", midpoint(border, 1), TKvLayersModule::TownName()},
        {"the first district", inside(1), label("CITYWARDS", 1)},
        {"the last district", inside(districts.recordCount()), label("CITYWARDS", districts.recordCount())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.expected.isEmpty());
        QTest::mouseMove(view.MainView, view.MainView->toPixel(c.at).toPoint());
        EXPECT_EQ(view.StatusBar->panelText(2), c.expected);
        // The narrow panel cuts a longer name at its end and names it whole in its tool tip.
        EXPECT_TRUE(forms::isShownWhole(view.StatusBar->shownPanelText(2), c.expected))
            << view.StatusBar->shownPanelText(2).toStdString();
    }
    EXPECT_NE(label("CITYWARDS", 1), label("CITYWARDS", districts.recordCount()));
    KvLotsModule->SetLotCardHook(nullptr); // the card's map view goes with the window
    KvGISView = nullptr;
}

// The demo town's longest values in the main window's point grid, property list, status panels
// and layer side bar: each shown whole, or cut at its end with "…" and named whole in its tool
// tip; coordinates always whole; rows as tall as their font. Measured with the widgets' own fonts, the program's font rule on.
TEST_F(StartupTest, DemoTownLongestValuesFitTheMainWindowOrEndInAnEllipsis)
{
    forms::installApplicationFont(QStringLiteral("Tahoma"), 8);
    ASSERT_NO_FATAL_FAILURE(makeDemoTown());

    TKvAppModule module;
    ASSERT_TRUE(module.Start(program.folder));
    TKvGISView view;
    ASSERT_NO_FATAL_FAILURE(showMainWindow(module, view));
    gis::Map& map = KvGISModule->GetGIS();
    const gis::Layer& lots = *map.layerByName(QStringLiteral("LOTS"));
    const gis::Layer& streets = *map.layerByName(QStringLiteral("STREETS"));
    const gis::Layer& districts = *map.layerByName(QStringLiteral("CITYWARDS"));
    const QFontMetrics grid = view.dbgPoints->fontMetrics();
    const QFontMetrics list = view.ListEditor->fontMetrics();

    // The lots whose texts are widest in each of the property rows and whose points are widest.
    struct Widest {
        const char* what;
        int recNo = 0;
        int width = -1;
    };
    Widest widest[] = {{"address"}, {"area"}, {"executor"}, {"number"}, {"coordinates"}};
    for (int recNo = 1; recNo <= lots.recordCount(); ++recNo) {
        const gis::Entity* lot = lots.entityAt(recNo);
        if (!lot)
            continue;
        const int id = lot->id();
        const int widths[] = {
            list.horizontalAdvance(KvLotsModule->LotValue(id, QStringLiteral("ADDRESS")).toString()),
            list.horizontalAdvance(KvLotsModule->LotValue(id, QStringLiteral("AREA")).toString()),
            list.horizontalAdvance(KvLotsModule->LotValue(id, QStringLiteral("EXECUTOR")).toString()),
            list.horizontalAdvance(KvLotsModule->LotValue(id, QStringLiteral("LOT_NUMBER")).toString()),
            [&] {
                int w = 0;
                const gis::Vector& points = dynamic_cast<const gis::VectorEntity&>(*lot).points();
                for (int k = 0; k < points.count(); ++k)
                    w = std::max({w, grid.horizontalAdvance(QString::asprintf("%.2f", points.x(k))),
                                  grid.horizontalAdvance(QString::asprintf("%.2f", points.y(k)))});
                return w;
            }(),
        };
        for (std::size_t k = 0; k < std::size(widest); ++k)
            if (widths[k] > widest[k].width)
                widest[k] = {widest[k].what, recNo, widths[k]};
    }

    for (const Widest& w : widest) {
        SCOPED_TRACE(w.what);
        ASSERT_GT(w.recNo, 0);
        // A click inside the lot, clear of the streets, picks it alone and fills its rows.
        const gis::Box box = lots.recordExtent(w.recNo);
        view.MainView->setView(box.x1 - 20, box.y1 - 20, box.x2 + 20, box.y2 + 20);
        const double pixel = view.MainView->toMap(QPointF(1, 0)).x - view.MainView->toMap(QPointF(0, 0)).x;
        std::optional<gis::Point> inside;
        for (double fx = 0.2; fx < 0.85 && !inside; fx += 0.05)
            for (double fy = 0.2; fy < 0.85 && !inside; fy += 0.05) {
                const gis::Point p{box.x1 + fx * (box.x2 - box.x1), box.y1 + fy * (box.y2 - box.y1)};
                if (lots.pick(p, 0, false) == std::vector<int>{w.recNo} && streets.pick(p, 4 * pixel, true).empty())
                    inside = p;
            }
        ASSERT_TRUE(inside);
        QTest::mouseClick(view.MainView, Qt::LeftButton, Qt::NoModifier, view.MainView->toPixel(*inside).toPoint());
        ASSERT_EQ(view.TreeView->topLevelItemCount(), 1);
        QTreeWidgetItem* lot = view.TreeView->topLevelItem(0);
        ASSERT_GT(lot->childCount(), 0);
        EXPECT_EQ(view.ListEditor->rowCount(), 5);
        // Rows as tall as their font: the five rows at the list's own height.
        EXPECT_EQ(view.ListEditor->height(), 113);
        EXPECT_EQ(testsupport::rowsShownWhole(*view.ListEditor).whole, 5);
        const testsupport::FitCount rows = testsupport::expectCellsShownWhole(*view.ListEditor, "property list", {0});
        // The widest address cannot fit its column: it is cut and named whole in its tool tip.
        if (w.what == std::string("address")) {
            EXPECT_GE(rows.cut, 1);
        }
        // Every contour's points in the grid: the coordinates whole, the rest whole or cut.
        for (int c = 0; c < lot->childCount(); ++c) {
            view.TreeView->setCurrentItem(lot->child(c));
            ASSERT_TRUE(view.PointSet->isActive());
            testsupport::expectCellsShownWhole(*view.dbgPoints, "point grid", {0, 1, 2});
            const testsupport::RowsShown points = testsupport::rowsShownWhole(*view.dbgPoints);
            EXPECT_EQ(points.whole, view.dbgPoints->model()->rowCount());
            EXPECT_GE(points.whole + points.room, 20);
        }
    }

    // The status panels with the town's widest coordinates and its widest labels.
    const gis::Box town = map.layerByName(QStringLiteral("CITYBORDER"))->extent();
    view.MainView->setView(town.x1, town.y1, town.x2, town.y2);
    auto* coordinates = view.StatusBar->findChild<QLabel*>(QStringLiteral("panel0"));
    auto* label = view.StatusBar->findChild<QLabel*>(QStringLiteral("panel2"));
    ASSERT_TRUE(coordinates && label);
    for (const gis::Point& corner : {gis::Point{town.x2, town.y2}, gis::Point{town.x1, town.y1}}) {
        view.StatusBar->setPanelText(0, KvCoordinatesText(corner.y, corner.x));
        EXPECT_TRUE(testsupport::expectLabelShowsWhole(*coordinates, view.StatusBar->panelText(0), "coordinates"));
    }
    for (const gis::Layer* layer : {&streets, &districts}) {
        QString longest;
        for (int recNo = 1; recNo <= layer->recordCount(); ++recNo) {
            forms::Variant value;
            KvLayersModule->GetLayerLabel(layer->name(), recNo, value);
            if (label->fontMetrics().horizontalAdvance(value.toString()) > label->fontMetrics().horizontalAdvance(longest))
                longest = value.toString();
        }
        view.StatusBar->setPanelText(2, longest);
        testsupport::expectLabelShowsWhole(*label, longest, "label of " + layer->name().toStdString());
    }

    // The side bar's rows with the town's layer captions.
    ASSERT_EQ(KvLayersModule->LayerCount(), 7);
    for (int i = 0; i < KvLayersModule->LayerCount(); ++i) {
        const TKvLayerControlFrame* row = view.LayerSideBar->LayerControl(KvLayersModule->LayerNameAt(i));
        ASSERT_NE(row, nullptr);
        // The town's captions are all shown whole ("Кадастровые кварталы" the widest).
        EXPECT_TRUE(testsupport::expectLabelShowsWhole(*row->lName, KvLayersModule->LayerCaptionAt(i), "side bar"));
    }
    KvLotsModule->SetLotCardHook(nullptr);
    KvGISView = nullptr;
}
