// Start-up through the settings load and both logins against an in-process database.
// Goal: under 0.5 s.
#include "app/uKvModuleApp.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/MessageBox.h"
#include "tests/support/TestDatabase.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times the application module from construction through Start to destruction, since the module
// lives inside the measured loop. The database and the settings file are built once, before timing
// begins.
void BM_StartToSecondLogin(benchmark::State& state)
{
    testsupport::TestDatabase database;
    if (!database.isValid()) {
        state.SkipWithError(database.error().toStdString().c_str());
        return;
    }
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Reports"));
    // The generator has to finish before the settings file is opened below.
    QProcess::execute(QStringLiteral(KV_BUILD_DIR "/KvXMLGen"), {dir.path()});
    QFile file(dir.filePath(QStringLiteral("kvset_demo.xml")));
    file.open(QIODevice::ReadOnly);
    // Decoded and later encoded as CP1251, so text outside ASCII survives the rewrite.
    QString xml = forms::fromCp1251(file.readAll());
    file.close();
    // The pattern replaces whatever PATH holds, whereas the REPORT_PATH replacement below matches
    // only an empty element.
    xml.replace(QRegularExpression(QStringLiteral("<key name=\"PATH\">[^<]*</key>")),
                QStringLiteral("<key name=\"PATH\">%1</key>").arg(database.path()));
    xml.replace(QStringLiteral("<key name=\"REPORT_PATH\"></key>"),
                QStringLiteral("<key name=\"REPORT_PATH\">%1/Reports/</key>").arg(dir.path()));
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    file.write(forms::toCp1251(xml));
    file.close();

    // A message gets the answer No, and the flag turns the run into an error after the loop.
    bool failed = false;
    forms::MessageBox::ResponderScope responder([&](const forms::MessageBox::Request&) {
        failed = true;
        return forms::MessageBox::Result::No;
    });
    for (auto _ : state) {
        TKvAppModule module;
        benchmark::DoNotOptimize(module.Start(dir.path() + QLatin1Char('/')));
    }
    if (failed)
        state.SkipWithError("start-up showed a message");
}
BENCHMARK(BM_StartToSecondLogin)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt chooses its platform
    // plugin; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
