#include "kit/gis/FileReplacement.h"
#include "kit/forms/core/SafeFile.h"
#include "kit/gis/Errors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace gis {

FileReplacement::FileReplacement(const QString& finalPath) : m_finalPath(finalPath)
{
    const QFileInfo info(finalPath);
    if (info.fileName().isEmpty() || info.isDir())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: это не имя файла").arg(finalPath));
    QTemporaryFile temp(QDir::temp().filePath(QStringLiteral("kv-write-XXXXXX")));
    temp.setAutoRemove(false);
    if (!temp.open())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(finalPath, temp.errorString()));
    m_tempPath = temp.fileName();
    temp.close();
}

FileReplacement::~FileReplacement()
{
    if (!m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

QByteArray FileReplacement::tempPathBytes() const { return QFile::encodeName(m_tempPath); }

void FileReplacement::commit()
{
    QFile temp(m_tempPath);
    if (!temp.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_finalPath, temp.errorString()));
    const QByteArray bytes = temp.readAll();
    if (temp.error() != QFileDevice::NoError)
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(m_finalPath, temp.errorString()));
    try {
        forms::writeFileSafely(m_finalPath, bytes);
    } catch (const forms::FileWriteError& error) {
        throw Error(error.message());
    }
}

} // namespace gis
