#pragma once
// The names of the map layers the program itself works with, as the database's layer list
// stores them.
#include <QString>

namespace KvLayer {
inline const QString Lots = QStringLiteral("LOTS");
inline const QString CadastralBlocks = QStringLiteral("CADASTRAL_BLOCKS");
inline const QString Streets = QStringLiteral("STREETS");
inline const QString CityWards = QStringLiteral("CITYWARDS");
inline const QString CityBorder = QStringLiteral("CITYBORDER");
inline const QString Net500 = QStringLiteral("NET500");
inline const QString Net2000 = QStringLiteral("NET2000");
} // namespace KvLayer
