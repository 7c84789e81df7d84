/*
 * Fills in a request for the kit's folder dialog and turns its optional answer into a flag and a
 * path.
 */
#include "app/uFileUtils.h"
#include "kit/forms/widgets/FileDialog.h"
#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>

bool BrowseForFolder(const QString& Title, const QString& Root, bool /*EditBox*/, QString& Folder,
                     bool /*Validate*/, bool /*NewStyle*/)
{
    if (!QFileInfo(Folder).isDir())
        Folder.clear();
    forms::FileDialog::Request request;
    request.kind = forms::FileDialog::Kind::Folder;
    request.title = Title;
    // The starting folder falls back in order: the caller's Folder, then Root, then the desktop.
    // Root is passed on without a test that it exists.
    request.folder = !Folder.isEmpty() ? Folder
                     : !Root.isEmpty() ? Root
                                       : QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    request.owner = QApplication::activeWindow();
    const std::optional<QString> chosen = forms::FileDialog::getExistingDirectory(request);
    if (!chosen)
        return false;
    Folder = *chosen;
    return true;
}
