/*
 * Wraps Qt's desktop, directory, clipboard and argument calls in free functions that keep no state
 * of their own. The clipboard and argument functions rely on the Qt application object.
 */
#include "kit/forms/widgets/SystemServices.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace forms {

bool openWithSystemViewer(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool setKeyboardLayout(const QString&)
{
    return false;
}

QStringList filesByMask(const QString& folder, const QString& mask)
{
    QDir dir(folder);
    // QDir takes the dot in "*.*" literally, so a file such as README would be left out without
    // this swap.
    const QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    dir.setNameFilters({pattern});
    // Name filters ignore case because QDir::CaseSensitive is not set; adding it would make
    // "*.txt" miss "A.TXT".
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    QStringList paths;
    for (const QString& name : dir.entryList())
        paths << dir.filePath(name);
    return paths;
}

namespace clipboard {

bool hasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // Empty text counts as no text, so true means text() has something to give.
    return data && data->hasText() && !data->text().isEmpty();
}

QString text()
{
    return QGuiApplication::clipboard()->text();
}

void setText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

void clear()
{
    QGuiApplication::clipboard()->clear();
}

} // namespace clipboard

QStringList applicationArguments()
{
    QStringList arguments = QCoreApplication::arguments();
    // The list can be empty, and removeFirst() must not be called then.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

} // namespace forms
