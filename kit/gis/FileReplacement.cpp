#include "kit/gis/FileReplacement.h"
#include "kit/gis/Errors.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace gis {

FileReplacement::FileReplacement(const QString& finalPath) : m_finalPath(finalPath)
{
    const QFileInfo info(finalPath);
    if (info.fileName().isEmpty() || info.isDir())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: это не имя файла").arg(finalPath));
    QTemporaryFile temp(info.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName())));
    temp.setAutoRemove(false);
    if (!temp.open())
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2").arg(finalPath, temp.errorString()));
    // Readable by others as a file saved in place would be (QTemporaryFile makes it private).
    temp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    m_tempPath = temp.fileName();
    temp.close();
}

FileReplacement::~FileReplacement()
{
    if (!m_committed && !m_tempPath.isEmpty())
        QFile::remove(m_tempPath);
}

QByteArray FileReplacement::tempPathBytes() const { return QFile::encodeName(m_tempPath); }

void FileReplacement::commit()
{
    // rename() replaces an existing file in one step (QFile::rename refuses to).
    if (std::rename(tempPathBytes().constData(), QFile::encodeName(m_finalPath).constData()) != 0)
        throw Error(QStringLiteral("Не удалось записать файл «%1»: %2")
                        .arg(m_finalPath, QString::fromLocal8Bit(std::strerror(errno))));
    m_committed = true;
}

} // namespace gis
