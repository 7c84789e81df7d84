#include "data/uKvModuleStreets.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/UpdateSql.h"
#include "map/uKvLayerNames.h"

TKvStreetsModule* KvStreetsModule = nullptr;

namespace {

// Shared by the list and the single-row refresh so that both return the same columns. A.* already
// contains a NAME, so the village name appears as NAME1 in the field table. The left join keeps
// streets that have no village.
const QStringList kSelectLines = {QStringLiteral("SELECT A.*, B.NAME "),
                                  QStringLiteral("FROM STREETS A LEFT JOIN VILLAGES B ON A.VILLAGES_ID=B.ID")};

struct StreetField {
    const char* name;
    forms::FieldType type;
    int size;
    const char* label;
    bool visible;
    bool required;
    int displayWidth;
};

// A null label or a width of -1 means that the field keeps its default; the constructor skips the
// setter in both cases.
const StreetField kStreetFields[] = {
    {"UID", forms::FieldType::Integer, 0, nullptr, false, false, -1},
    {"ID", forms::FieldType::Integer, 0, nullptr, false, true, -1},
    {"REGIONS_ID", forms::FieldType::Integer, 0, nullptr, false, false, -1},
    {"VILLAGES_ID", forms::FieldType::Integer, 0, nullptr, false, false, -1},
    {"STREET_MARKING_ID", forms::FieldType::Integer, 0, nullptr, false, false, -1},
    {"STREET_MARKING_NAME", forms::FieldType::String, 10, "Сокр.", true, false, -1},
    {"POST_INDEX", forms::FieldType::Integer, 0, nullptr, false, false, -1},
    {"FEDERAL_CODE", forms::FieldType::String, 15, nullptr, false, false, -1},
    {"REGISTRY_NUMBER", forms::FieldType::Integer, 0, "№ в реестре", true, false, -1},
    {"NAME", forms::FieldType::String, 350, "Наименование", true, true, 60},
    {"NAME1", forms::FieldType::String, 20, "Поселок", true, false, -1},
};

} // namespace

TKvStreetsModule::TKvStreetsModule(QObject* parent)
    : QObject(parent), _UpdateSQL(std::make_unique<db::UpdateSql>()), _Query(std::make_unique<db::Query>())
{
    setObjectName(QStringLiteral("KvStreetsModule"));
    _Query->setObjectName(QStringLiteral("_Query"));
    _Query->setSql(kSelectLines + QStringList{QStringLiteral("ORDER BY A.NAME")});
    for (const StreetField& def : kStreetFields) {
        forms::Field& field = _Query->addField(QString::fromUtf8(def.name), def.type, def.size);
        if (def.label)
            field.setDisplayLabel(QString::fromUtf8(def.label));
        field.setVisible(def.visible);
        field.setRequired(def.required);
        if (def.displayWidth >= 0)
            field.setDisplayWidth(def.displayWidth);
    }
    _UpdateSQL->setObjectName(QStringLiteral("_UpdateSQL"));
    // Re-reads one street by its ID. It is the only statement set here, in keeping with a list
    // that is not written.
    _UpdateSQL->refreshSQL = kSelectLines + QStringList{QStringLiteral("WHERE A.ID=:ID")};
    _Query->setUpdateObject(_UpdateSQL.get());
    KvStreetsModule = this;
}

TKvStreetsModule::~TKvStreetsModule()
{
    // The query holds a plain pointer to the update object, so it is destroyed while that object
    // still exists.
    _Query.reset();
    if (KvStreetsModule == this)
        KvStreetsModule = nullptr;
}

void TKvStreetsModule::OpenStreets()
{
    m_open = KvLayersModule && KvLayersModule->HasLayer(KvLayer::Streets);
    if (!m_open)
        return;
    _Query->setTransaction(&kvsql::semanticTransaction());
    _Query->open();
}

db::Query& TKvStreetsModule::GetQuery()
{
    // Without a streets layer the query never received a transaction, so it is returned closed
    // instead of being opened.
    if (!_Query->database() || !_Query->transaction())
        return *_Query;
    if (_Query->isActive())
        _Query->refresh();
    else
        _Query->open();
    return *_Query;
}
