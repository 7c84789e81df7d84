#include "data/uKvModuleLayers.h"
#include "kit/gis/Errors.h"
#include "data/uKvModuleStreets.h"
#include "data/uKvReadTransaction.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Errors.h"
#include "kit/gis/FileLayer.h"
#include "kit/gis/Map.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzUtils.h"
#include "map/uKvLayerNames.h"

TKvLayersModule* KvLayersModule = nullptr;

namespace {

const QString kLoadText = QStringLiteral("Загрузка слоев");

// A layer name becomes a file name in the work folder: it must stay a plain name there.
const QString& checkedFileName(const QString& name)
{
    // "a/b" would name a file in a subfolder and ".." the parent folder, so both throw, as does an
    // empty name. A dot inside a name, as in "a.b", is accepted.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(u'/')
        || name.contains(u'\\') || name.contains(QChar(u'\0')))
        throw forms::Error(QStringLiteral("Недопустимое имя слоя: %1").arg(name));
    return name;
}

// Runs a query of the second connection and commits its transaction whatever happens.
template <class Read>
void readCommitted(Read read)
{
    std::unique_ptr<db::Query> query = kvsql::semanticQuery();
    db::Transaction& transaction = *query->transaction();
    try {
        read(*query);
        query->close();
    } catch (...) {
        // The transaction is ended first and the reader's own error then goes on to the caller.
        kvsql::endQuietly(transaction);
        throw;
    }
    // The commit stands outside the try block, so an error from it goes straight to the caller.
    transaction.commit();
}

} // namespace

const QString& TKvLayersModule::TownName()
{
    static const QString name = QStringLiteral("Город");
    return name;
}

TKvLayersModule::TKvLayersModule(gis::Map& Map, const QString& WorkFolder, QObject* parent)
    : QObject(parent), m_map(Map), m_workFolder(WorkFolder)
{
    setObjectName(QStringLiteral("KvLayersModule"));
    // Paths are made by plain joining, so "work" must become "work/". An empty folder stays empty
    // and gives relative file names.
    if (!m_workFolder.isEmpty() && !m_workFolder.endsWith(u'/'))
        m_workFolder += u'/';
    KvLayersModule = this;
}

TKvLayersModule::~TKvLayersModule()
{
    // A module created later may have taken over the pointer; it must then stay as it is.
    if (KvLayersModule == this)
        KvLayersModule = nullptr;
}

void TKvLayersModule::LoadLayers()
{
    // Stored layers hold the program's own kinds (map sheets, blocks).
    RegisterKvEntityKinds();
    if (OnProgress)
        OnProgress(kLoadText, 0, 100);
    readCommitted([&](db::Query& layers) {
        layers.setSql(QStringLiteral("SELECT * FROM LAYERS ORDER BY ID"));
        layers.open();
        const int count = layers.recordCount();
        if (OnProgress)
            OnProgress(kLoadText, 0, count + 1);
        int row = 0;
        for (layers.first(); !layers.eof(); layers.next()) {
            ++row;
            const int id = layers.fieldByName(QStringLiteral("ID")).asInteger();
            const QString name = checkedFileName(layers.fieldByName(QStringLiteral("NAME")).asString());
            const QString caption = layers.fieldByName(QStringLiteral("VISIBLE_NAME")).asString();
            forms::Field& type = layers.fieldByName(QStringLiteral("LAYER_TYPE"));
            if (OnProgress)
                OnProgress(kLoadText + QStringLiteral(": ") + caption, row, count + 1);
            const bool stored = !type.isNull() && type.asInteger() == 1;
            if (stored)
                ExtractLayerFiles(id, name);
            try {
                if (stored)
                    m_map.addLayerFromFiles(m_workFolder + name);
                else
                    EnsureLayer(m_map, m_workFolder + name);
                m_map.openLayer(name);
            } catch (const gis::LayerError&) {
                // Damaged layer data: the map goes on without that one layer.
                if (m_map.layerByName(name))
                    m_map.removeLayer(name);
                m_damaged << QStringLiteral("Слой «%1» (%2) повреждён и не загружен.").arg(caption, name);
                continue;
            }
            m_captions << name + u'=' + caption;
        }
    });
    m_map.saveAs(m_map.fileName());
}

void TKvLayersModule::ExtractLayerFiles(int LayerID, const QString& Name)
{
    // This method is public, so it checks the name itself even though LoadLayers has done so
    // already.
    checkedFileName(Name);
    readCommitted([&](db::Query& files) {
        files.setSql(QStringLiteral("SELECT * FROM LOCAL_LAYERS WHERE LAYERS_ID=%1").arg(LayerID));
        files.open();
        if (files.isEmpty())
            throw forms::Error(QStringLiteral("Слой не найден!"));
        // Each extension serves twice, as the column name and as the file suffix. Only the first
        // row found is used.
        for (const QString& extension : gis::FileLayer::extensions())
            db::saveToFile(files.fieldByName(extension), m_workFolder + Name + u'.' + extension);
    });
}

QString TKvLayersModule::LayerNameAt(int Index) const
{
    const QString& entry = m_captions.at(Index);
    // The split is at the first equals sign: "A=B=C" gives the name "A" and leaves "B=C" as the
    // caption.
    const qsizetype equals = entry.indexOf(u'=');
    return equals < 0 ? entry : entry.left(equals);
}

QString TKvLayersModule::LayerCaptionAt(int Index) const
{
    const QString name = LayerNameAt(Index);
    // The caption comes from the first entry with this name, so repeated names all show the
    // caption of the earliest one. The extra 1 skips the equals sign.
    for (int i = 0; i < LayerCount(); ++i)
        if (LayerNameAt(i) == name)
            return m_captions[i].mid(name.size() + 1);
    return QString();
}

bool TKvLayersModule::HasLayer(const QString& Name) const
{
    for (int i = 0; i < LayerCount(); ++i)
        if (LayerNameAt(i) == Name)
            return true;
    return false;
}

void TKvLayersModule::GetLayerLabel(const QString& LayerName, int RecNo, forms::Variant& Value)
{
    if (LayerName == KvLayer::CityBorder) {
        Value = TownName();
        return;
    }
    const bool wards = LayerName == KvLayer::CityWards && HasLayer(KvLayer::CityWards);
    const bool streets = LayerName == KvLayer::Streets && KvStreetsModule && KvStreetsModule->IsOpen();
    if (!wards && !streets)
        return;
    db::Query query;
    query.setTransaction(&TKvReadTransaction::Shared().Get());
    query.setSql(wards ? QStringLiteral("SELECT NAME FROM REGIONS WHERE UID=:UID")
                       : QStringLiteral("SELECT STREET_MARKING_NAME, NAME FROM STREETS WHERE UID=:UID"));
    query.paramByName(QStringLiteral("UID")).setInt(RecNo);
    query.open();
    if (wards)
        Value = query.isEmpty() ? QString::number(RecNo) : query.field(0).asString() + QStringLiteral(" р-н");
    else
        Value = query.isEmpty() ? QString() : query.field(0).asString() + query.field(1).asString();
}
