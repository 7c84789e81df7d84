#pragma once
// The demo town's database for a benchmark, made once by KvDemoTown in the bench data folder
// and reused by later runs. The including target defines KV_DEMO_TOWN_EXE and KV_BENCH_DATA_DIR.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <stdexcept>

namespace bench {

// The file the environment variable `given` names, or "<name>-<lots>.db" in the data folder,
// built with `options` added to the lot count when it is not there yet.
inline QString demoTownDatabase(const char* given, const QString& name, int lots, const QStringList& options = {})
{
    const QByteArray chosen = qgetenv(given);
    if (!chosen.isEmpty())
        return QString::fromLocal8Bit(chosen);
    const QString path = QStringLiteral(KV_BENCH_DATA_DIR "/%1-%2.db").arg(name).arg(lots);
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(QFileInfo(path).path());
    std::fprintf(stderr, "building the demo town of %d lots in %s ...\n", lots, qPrintable(path));
    QProcess town;
    town.setProcessChannelMode(QProcess::ForwardedChannels);
    town.start(QStringLiteral(KV_DEMO_TOWN_EXE), QStringList{QStringLiteral("--lots"), QString::number(lots)}
                                                     << options << path);
    if (!town.waitForFinished(-1) || town.exitCode() != 0) {
        QFile::remove(path);
        throw std::runtime_error("KvDemoTown failed");
    }
    return path;
}

} // namespace bench
