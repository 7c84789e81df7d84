#pragma once
// The whole program as its body starts it on the demo town of 100,000 lots, for benchmarks of
// the main window: the generator's settings file in a program folder of its own pointed at
// the town's database, the application module started, the main window made, bound and shown
// offscreen. Message boxes are answered No and recorded, modal dialogs rejected.
//
// The database is the demo town's (KvDemoTown --lots 100000 with the program's schema), made
// once beside the benchmarks and reused; KV_MAINWINDOW_DB names another one. The including
// target defines KV_DEMO_TOWN_EXE, KV_BUILD_DIR, KV_SOURCE_ROOT and KV_BENCH_DATA_DIR.
#include "app/uKvModal.h"
#include "app/uKvModuleApp.h"
#include "bench/BenchDemoTown.h"
#include "bench/BenchMain.h"
#include "data/uKvModuleLots.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "ui/uKvGISView.h"
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace bench {

constexpr int kLots = 100000;
// The map's working scale: a quarter of a kilometre across the view.
constexpr double kViewWidth = 250;

inline QString databasePath()
{
    return bench::demoTownDatabase("KV_MAINWINDOW_DB", QStringLiteral("mainwindow"), kLots,
                                   {QStringLiteral("--schema"), QStringLiteral(KV_SOURCE_ROOT "/resources/db/schema.sql")});
}

// The generator's settings file in a new program folder, pointed at the database.
inline void writeSettings(const QString& folder, const QString& database)
{
    QDir(folder).mkpath(QStringLiteral("Reports"));
    if (QProcess::execute(QStringLiteral(KV_BUILD_DIR "/KvXMLGen"), {folder}) != 0)
        throw std::runtime_error("KvXMLGen failed");
    QFile file(folder + QStringLiteral("kvset_demo.xml"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("no settings file");
    QString xml = forms::fromCp1251(file.readAll());
    file.close();
    const auto setKey = [&xml](const QString& key, const QString& text) {
        xml.replace(QRegularExpression(QStringLiteral("<key name=\"%1\">[^<]*</key>").arg(key)),
                    QStringLiteral("<key name=\"%1\">%2</key>").arg(key, text));
    };
    setKey(QStringLiteral("PATH"), database);
    setKey(QStringLiteral("REPORT_PATH"), folder + QStringLiteral("Reports/"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("settings file not writable");
    file.write(forms::toCp1251(xml));
}

// The program as its body starts it, with the main window shown, for the whole run.
struct Program {
    Program()
        : responder([this](const forms::MessageBox::Request& request) {
              messages << request.text;
              return forms::MessageBox::Result::No;
          }),
          modal([](QDialog&) { return int(QDialog::Rejected); })
    {
        const QString database = databasePath();
        const QString programFolder = folder.path() + QLatin1Char('/');
        writeSettings(programFolder, database);
        KvAppModule = &module;
        if (!module.Start(programFolder))
            throw std::runtime_error("start-up failed: " + messages.join(QLatin1Char(' ')).toStdString());
        view = std::make_unique<TKvGISView>();
        KvGISView = view.get();
        module.AfterMainForm(true);
        view->setGeometry(0, 0, 1280, 900);
        view->show();
        QApplication::setActiveWindow(view.get());
        if (!QTest::qWaitForWindowExposed(view.get()))
            throw std::runtime_error("the main window was not exposed");
    }
    ~Program()
    {
        KvLotsModule->SetLotCardHook(nullptr);
        view.reset();
        KvAppModule = nullptr;
    }

    gis::DrawBox& map() const { return *view->MainView; }
    gis::Layer& layer(const char* name) const
    {
        gis::Layer* found = view->GIS()->layerByName(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(std::string("no layer ") + name);
        return *found;
    }

    // The view kViewWidth across, centred on the middle of record n of the layer.
    void centreOn(const gis::Layer& on, int n) const
    {
        const gis::Box at = on.recordExtent(n);
        const QSize size = view->MainView->size();
        const double cx = (at.x1 + at.x2) / 2, cy = (at.y1 + at.y2) / 2;
        const double halfHeight = kViewWidth / 2 * size.height() / std::max(size.width(), 1);
        view->MainView->setView(cx - kViewWidth / 2, cy - halfHeight, cx + kViewWidth / 2, cy + halfHeight);
        QApplication::processEvents();
    }

    QStringList messages;
    forms::MessageBox::ResponderScope responder;
    TKvModalRunnerScope modal;
    QTemporaryDir folder;
    TKvAppModule module;
    std::unique_ptr<TKvGISView> view;
};

// Made by the first benchmark, ended before the application object.
inline std::unique_ptr<Program>& programSlot()
{
    static std::unique_ptr<Program> instance;
    return instance;
}

inline Program& program()
{
    if (!programSlot())
        programSlot() = std::make_unique<Program>();
    return *programSlot();
}

// The benchmark program's main: offscreen, a lock folder and a temporary folder of its own
// (the program empties its work folder at start), the locale's separator ",".
inline int runProgramBenchmarks(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/kv-test-lock-%1").arg(getuid());
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", lock.toLocal8Bit());
    }
    // The program empties its work folder (temp + "Kvadrum/") at start: this run gets its own.
    QByteArray ownTemp = QFile::encodeName(QDir::tempPath()) + "/kv-bench-XXXXXX";
    const bool haveOwnTemp = mkdtemp(ownTemp.data()) != nullptr;
    if (haveOwnTemp)
        qputenv("TMPDIR", ownTemp);
    {
        QApplication app(argc, argv);
        forms::setDecimalSeparatorOverride(QLatin1Char(','));
        if (bench::runBenchmarks(argc, argv) != 0)
            return 1;
        programSlot().reset();
    }
    if (haveOwnTemp)
        QDir(QFile::decodeName(ownTemp)).removeRecursively();
    return 0;
}

} // namespace bench
