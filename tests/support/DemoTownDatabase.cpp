/*
 * Runs the builder program and waits up to two minutes for it. The path is set only after exit
 * code 0; otherwise the program's error output is kept.
 */
#include "tests/support/DemoTownDatabase.h"
#include <QFile>
#include <QProcess>

namespace testsupport {

DemoTownDatabase::DemoTownDatabase(const QString& builder, const QStringList& options)
{
    if (!QFile::exists(builder))
        return;
    const QString file = m_dir.filePath(QStringLiteral("Kv.db"));
    QProcess process;
    process.start(builder, QStringList(options) << file);
    if (process.waitForFinished(120000) && process.exitCode() == 0)
        m_path = file;
    else
        m_error = QStringLiteral("KvDemoTown failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
}

} // namespace testsupport
