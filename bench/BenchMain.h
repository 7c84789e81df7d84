#pragma once
// What every benchmark program does around its benchmarks: a headless platform, a lock folder
// for the embedded database engine, and the run itself.
#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

namespace bench {

// The offscreen platform unless the caller chose one; call before the application object.
inline void defaultToOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The embedded engine needs a writable lock folder of its own for this run, unless the
// caller gave one.
inline void defaultFirebirdLock()
{
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK")) {
        const QString lock = QDir::tempPath() + QStringLiteral("/kv-bench-lock");
        QDir().mkpath(lock);
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock));
    }
}

// Runs the benchmarks the command line selects; 1 for an argument it does not know.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
