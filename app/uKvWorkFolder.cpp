#include "app/uKvWorkFolder.h"
#include "kit/forms/core/Errors.h"
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <unistd.h>

QString KvWorkFolder()
{
    const QString path = QDir::tempPath() + QStringLiteral("/Kvadrum/");
    const QByteArray native = QFile::encodeName(path.chopped(1));
    struct stat info {};
    if (lstat(native.constData(), &info) != 0) {
        if (mkdir(native.constData(), 0700) != 0 || lstat(native.constData(), &info) != 0)
            throw forms::Error(QStringLiteral("Невозможно создать временный каталог!"));
    }
    // Another user's folder or a link could redirect the files we write and delete there.
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        throw forms::Error(QStringLiteral("Невозможно создать временный каталог!"));
    return path;
}
