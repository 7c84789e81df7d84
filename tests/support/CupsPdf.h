#pragma once
// The private CUPS PDF queue the test script starts (KV_CUPS_QUEUE, its output folder
// KV_CUPS_OUT): made the current printer for a test, and the PDF of a job found by its title
// once the queue has ended it.
#include "kit/forms/widgets/PrinterService.h"
#include <QDir>
#include <QElapsedTimer>
#include <QPrinterInfo>
#include <QProcess>
#include <QTest>
#include <cstdlib>

namespace testsupport {

// A tool's standard output (empty when it cannot run).
inline QString toolOutput(const QString& Program, const QStringList& Args)
{
    QProcess process;
    process.start(Program, Args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

class CupsPdfQueue {
public:
    // The queue of the environment when it is installed; null name otherwise.
    CupsPdfQueue()
    {
        const char* queue = std::getenv("KV_CUPS_QUEUE");
        const char* out = std::getenv("KV_CUPS_OUT");
        if (queue && out && !QPrinterInfo::printerInfo(QString::fromLocal8Bit(queue)).isNull()) {
            name = QString::fromLocal8Bit(queue);
            folder = QDir(QString::fromLocal8Bit(out));
        }
    }
    bool available() const { return !name.isEmpty(); }

    // The queue as the current printer, in portrait.
    void makeCurrent() const
    {
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
        forms::PrinterService::instance().printer().setPrinterName(name);
        forms::PrinterService::instance().setOrientation(QPageLayout::Portrait);
    }

    // The PDF of the job titled Job, once the queue holds no job; empty after two minutes.
    QString waitForPdf(const QString& Job) const
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 120000) {
            const QFileInfoList files = folder.entryInfoList({Job + QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
            if (!files.isEmpty() && toolOutput(QStringLiteral("lpstat"), {QStringLiteral("-o"), name}).trimmed().isEmpty())
                return files.first().filePath();
            QTest::qWait(200);
        }
        return QString();
    }
    // The job's PDFs removed.
    void removePdfs(const QString& Job) const
    {
        for (const QString& file : folder.entryList({Job + QStringLiteral("*.pdf")}, QDir::Files))
            QFile::remove(folder.filePath(file));
    }

    QString name;
    QDir folder;
};

} // namespace testsupport
