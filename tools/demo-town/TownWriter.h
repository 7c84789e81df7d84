#pragma once
// Puts a town into a new database made from the schema script: the reference tables, the
// stored layers, the cadastral blocks and the lots as the program stores them.
#include "tools/demo-town/TownLayers.h"
#include "tools/demo-town/TownModel.h"
#include <QString>

namespace demotown {

struct DatabaseTarget {
    QString path;                                    // the database file; must not exist
    QString user = QStringLiteral("SYSDBA");
    QString password = QStringLiteral("masterkey");  // the embedded engine does not check it
};

// Builds the database under a temporary name beside the target and gives it the target's
// name only when it is complete; on any failure the partial file is removed and the error
// passes on (db::Error, gis::Error or std::runtime_error). layers are townLayers() of town.
void writeTownDatabase(const Town& town, const std::vector<LayerRow>& layers, const QString& schemaScript,
                       const DatabaseTarget& target);

} // namespace demotown
