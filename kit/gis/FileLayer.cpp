#include "kit/gis/FileLayer.h"
#include "kit/gis/EntityRegistry.h"
#include "kit/gis/Errors.h"
#include "kit/gis/LayerFiles.h"
#include "kit/forms/core/SafeFile.h"
#include <QFile>
#include <QFileInfo>

namespace gis {
namespace {

QByteArray readWhole(const QString& path, bool required)
{
    QFile file(path);
    if (!file.exists()) {
        if (required)
            throw LayerError(QStringLiteral("layer file %1 does not exist").arg(path));
        // A missing optional file gives the same empty bytes as a zero-length one.
        return {};
    }
    if (!file.open(QIODevice::ReadOnly))
        throw LayerError(QStringLiteral("cannot read layer file %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// A file that cannot be written (a full disk) is no damaged layer: the file's failure passes
// as it is, naming the file and the reason, and the old file keeps its bytes.
void writeWhole(const QString& path, const QByteArray& bytes) { forms::writeFileSafely(path, bytes); }

QString lastComponent(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? path : path.mid(slash + 1);
}

} // namespace

const QStringList& FileLayer::extensions()
{
    static const QStringList list = {QStringLiteral("EZX"), QStringLiteral("EZD"), QStringLiteral("EPJ"),
        QStringLiteral("DBF"), QStringLiteral("RTC"), QStringLiteral("RTX")};
    return list;
}

QString FileLayer::nameFromPath(const QString& path)
{
    QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // The comparison is case-sensitive: "plan.EZD" gives "plan", while "plan.ezd" and "plan.v2"
    // stay whole. With dot > 0 a bare ".EZD" is not cut down to an empty name.
    if (dot > 0 && extensions().contains(name.mid(dot + 1)))
        name.truncate(dot);
    return name;
}

std::unique_ptr<FileLayer> FileLayer::create(const QString& basePath)
{
    const QString name = nameFromPath(basePath);
    if (name.isEmpty())
        throw LayerError(QStringLiteral("no layer name in the path %1").arg(basePath));
    // Keeps the directory with its slash: "maps/plan.EZD" has 13 characters, less 8 for the last
    // component leaves "maps/", and the result is "maps/plan".
    const QString base = basePath.left(basePath.size() - lastComponent(basePath).size()) + name;
    std::unique_ptr<FileLayer> layer(new FileLayer(name, base));
    for (const QString& ext : extensions())
        writeWhole(layer->filePath(ext), QByteArray());
    return layer;
}

std::unique_ptr<FileLayer> FileLayer::open(const QString& basePath)
{
    // No extension is dropped here, unlike in create(): "maps/plan.EZD" would look for
    // "maps/plan.EZD.EZD".
    const QString name = lastComponent(basePath);
    if (name.isEmpty())
        throw LayerError(QStringLiteral("no layer name in the path %1").arg(basePath));
    std::unique_ptr<FileLayer> layer(new FileLayer(name, basePath));
    layer->read();
    return layer;
}

void FileLayer::read()
{
    using namespace layerfiles;
    const QString ezdPath = filePath(QStringLiteral("EZD"));
    const std::vector<StoredRecord> stored = readEzd(readWhole(ezdPath, true), ezdPath);
    const auto index = readEzx(readWhole(filePath(QStringLiteral("EZX")), false), stored);
    const Properties props = readEpj(readWhole(filePath(QStringLiteral("EPJ")), false), Properties{name(), true});

    for (std::size_t i = 0; i < stored.size(); ++i) {
        const StoredRecord& s = stored[i];
        Record record;
        record.kind = s.kind;
        record.deleted = s.flags & DeletedFlag;
        if (!record.deleted) {
            try {
                record.entity = gis::loadEntity(s.kind, s.bytes);
                record.extent = record.entity->extent();
            } catch (const StreamError&) {
                record.entity.reset();
            }
        }
        // Deleted records, which were not decoded above, arrive here together with the undecodable
        // ones. Without a usable index their extent keeps the default of Record.
        if (!record.entity) {
            record.undecoded = s.bytes;
            if (index)
                record.extent = (*index)[i].extent;
        }
        appendStoredRecord(std::move(record));
    }
    setVisible(props.visible);
    // Comes last, so that nothing done while reading counts as a change.
    setModified(false);
}

void FileLayer::save()
{
    using namespace layerfiles;
    std::vector<StoredRecord> stored;
    stored.reserve(std::size_t(recordCount()));
    for (int n = 1; n <= recordCount(); ++n) {
        StoredRecord s;
        s.flags = isDeleted(n) ? DeletedFlag : 0;
        s.kind = recordKind(n);
        s.bytes = storedBytes(n);
        s.extent = recordExtent(n);
        stored.push_back(std::move(s));
    }
    std::vector<std::int64_t> offsets;
    // Has to run before writeEzx(), which takes the offsets collected here.
    const QByteArray ezd = writeEzd(stored, &offsets);
    writeWhole(filePath(QStringLiteral("EZD")), ezd);
    writeWhole(filePath(QStringLiteral("EZX")), writeEzx(stored, offsets));
    writeWhole(filePath(QStringLiteral("EPJ")), writeEpj(Properties{name(), visible()}));
    writeWhole(filePath(QStringLiteral("DBF")), writeDbf(stored));
    writeWhole(filePath(QStringLiteral("RTC")), QByteArray());
    writeWhole(filePath(QStringLiteral("RTX")), QByteArray());
    setModified(false);
}

} // namespace gis
