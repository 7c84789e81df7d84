#pragma once
// A layer stored as six files NAME.EZX, .EZD, .EPJ, .DBF, .RTC, .RTX (format in FORMAT.md).
// Opening reads the files completely; afterwards the layer never touches them again until
// save() writes all six anew. Records that cannot be decoded keep their number and bytes,
// load as null and are not drawn.
#include "kit/gis/Layer.h"

namespace gis {

class FileLayer : public Layer {
public:
    // The upper-case extensions, in the order the database stores them.
    static const QStringList& extensions();
    // The layer name of a path: its last component, a trailing known extension removed.
    static QString nameFromPath(const QString& path);

    // A new empty layer: the six files are created empty at basePath + ".EXT" (a trailing
    // known extension of basePath is dropped first). A path without a layer name throws
    // LayerError; a file that cannot be written throws forms::FileWriteError.
    static std::unique_ptr<FileLayer> create(const QString& basePath);
    // Reads the layer at basePath (its name is basePath's last component). A missing or
    // damaged EZD throws LayerError; zero-length files are valid; a missing, empty or
    // inconsistent EZX is rebuilt on the next save.
    static std::unique_ptr<FileLayer> open(const QString& basePath);

    bool isFileLayer() const override { return true; }
    const QString& basePath() const { return m_basePath; }
    QString filePath(const QString& extension) const { return m_basePath + u'.' + extension; }

    // Writes the six files (each replaced whole); a file that cannot be written throws
    // forms::FileWriteError (that file keeps its old bytes) and leaves the layer marked modified.
    void save();

private:
    FileLayer(const QString& name, const QString& basePath) : Layer(name), m_basePath(basePath) {}
    void read();

    QString m_basePath;
};

} // namespace gis
