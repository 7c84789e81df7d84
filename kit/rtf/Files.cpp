#include "kit/rtf/Error.h"
#include "kit/rtf/Rtf.h"
#include "kit/forms/core/SafeFile.h"
#include <QFile>

namespace rtf {

void readRtfFile(const QString& path, QTextDocument* into)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Невозможно прочитать файл %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Невозможно прочитать файл %1: %2").arg(path, file.errorString()));
    readRtf(bytes, into);
}

void writeRtfFile(const QString& path, const QTextDocument& document)
{
    // A failed write leaves the old file as it was.
    try {
        forms::writeFileSafely(path, writeRtf(document));
    } catch (const forms::FileWriteError& error) {
        throw Error(error.message());
    }
}

} // namespace rtf
