/*
 * Answers requests for a file or folder path. Each public call copies the request, sets its kind
 * and passes it to answer(), which asks the installed responder or, when there is none, runs the
 * matching QFileDialog function. Open and save then add the default extension, whichever of the
 * two answered. The filter helpers turn the platform's bar-separated filter into the list Qt
 * expects.
 */
#include "kit/forms/widgets/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace forms {

namespace {

// Returns a reference, so that setResponder and ResponderScope work on the very object that
// answer() reads.
FileDialog::Responder& responderSlot()
{
    static FileDialog::Responder responder;
    return responder;
}

// Reads the parts in pairs of description and patterns; a last description without patterns is
// dropped. "Text|*.Txt" gives "Text (*.Txt *.txt *.TXT)".
QStringList qtFilters(const QString& platformFilter)
{
    QStringList filters;
    const QStringList parts = platformFilter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        const QStringList given = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& raw : given) {
            const QString pattern = raw.trimmed();
            if (pattern.isEmpty())
                continue;
            // Equal variants are listed once, so "*.*" stays a single pattern.
            for (const QString& variant : {pattern, pattern.toLower(), pattern.toUpper()})
                if (!patterns.contains(variant))
                    patterns << variant;
        }
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), patterns.join(QLatin1Char(' ')));
    }
    return filters;
}

std::optional<QString> answer(const FileDialog::Request& request)
{
    // The responder gets the request with its filter still in the platform form.
    if (const FileDialog::Responder& responder = responderSlot())
        return responder(request);
    QString chosen;
    const QString filter = FileDialog::qtFilter(request.filter);
    // Comes from the same list as the joined filter, so the text matches one of its entries
    // exactly, as Qt needs to preselect it.
    QString selected = FileDialog::qtFilterAt(request.filter, request.filterIndex);
    const QString start = request.fileName.isEmpty()
                              ? request.folder
                              : QDir(request.folder).filePath(request.fileName);
    switch (request.kind) {
    case FileDialog::Kind::Open:
        chosen = QFileDialog::getOpenFileName(request.owner, request.title, start, filter, &selected);
        break;
    case FileDialog::Kind::Save:
        chosen = QFileDialog::getSaveFileName(request.owner, request.title, start, filter, &selected);
        break;
    case FileDialog::Kind::Folder:
        chosen = QFileDialog::getExistingDirectory(request.owner, request.title, request.folder);
        break;
    }
    // Qt reports Cancel as an empty path.
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

std::optional<QString> fileAnswer(FileDialog::Request request, FileDialog::Kind kind)
{
    request.kind = kind;
    std::optional<QString> chosen = answer(request);
    if (chosen && !request.defaultExtension.isEmpty())
        chosen = FileDialog::withDefaultExtension(*chosen, request.defaultExtension);
    return chosen;
}

} // namespace

QString FileDialog::qtFilter(const QString& platformFilter)
{
    return qtFilters(platformFilter).join(QStringLiteral(";;"));
}

QString FileDialog::qtFilterAt(const QString& platformFilter, int index)
{
    const QStringList filters = qtFilters(platformFilter);
    return index >= 1 && index <= filters.size() ? filters[index - 1] : QString();
}

QString FileDialog::withDefaultExtension(const QString& path, const QString& extension)
{
    // Whatever follows the last dot counts as an extension: "report" with "txt" becomes
    // "report.txt", while "report.v2" stays as it is.
    if (extension.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty())
        return path;
    QString ext = extension;
    // Accepts ".txt" as well as "txt" without doubling the dot.
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return path + QLatin1Char('.') + ext;
}

std::optional<QString> FileDialog::getOpenFileName(const Request& request)
{
    return fileAnswer(request, Kind::Open);
}

std::optional<QString> FileDialog::getSaveFileName(const Request& request)
{
    return fileAnswer(request, Kind::Save);
}

std::optional<QString> FileDialog::getExistingDirectory(const Request& request)
{
    Request asked = request;
    asked.kind = Kind::Folder;
    // Done before answer(), so a responder sees the cleared folder too.
    if (!asked.folder.isEmpty() && !QFileInfo(asked.folder).isDir())
        asked.folder.clear();
    return answer(asked);
}

void FileDialog::setResponder(Responder responder)
{
    responderSlot() = std::move(responder);
}

FileDialog::ResponderScope::ResponderScope(Responder responder)
    : BasicResponderScope(responderSlot(), std::move(responder))
{
}

} // namespace forms
