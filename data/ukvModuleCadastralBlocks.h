#pragma once
// The cadastral-blocks module: loads the blocks into the map layer "CADASTRAL_BLOCKS",
// checks a block name, and inserts, updates and deletes blocks. Each operation runs in a
// transaction of its own on the main connection. A write that fails is rolled back and its
// failure passed on, so the caller leaves the map as it was.
#include "data/uKvClasses.h"
#include <QHash>
#include <QObject>
#include <QString>
#include <optional>

namespace db {
class Database;
}
namespace gis {
class Entity;
class Layer;
}
class TEzCadastralBlockEntity;

// The message of a block name that is empty, too long, not in code page 1251 or already
// taken (also when another workstation took it a moment ago).
QString KvBadBlockNameMessage();

class TKvCadastralBlocksModule : public QObject {
    Q_OBJECT
public:
    // Longest block name, in characters.
    static constexpr int MaxNameLength = 30;

    explicit TKvCadastralBlocksModule(QObject* parent = nullptr);
    ~TKvCadastralBlocksModule() override;

    TKvProgressEvent OnProgress;

    // The main connection's database: KvIBDBModule's unless set.
    db::Database& Database() const;
    void SetDatabase(db::Database* Database) { m_database = Database; }

    // Adds a block for every stored block of three or more points, its outline closed once.
    void LoadLayer(gis::Layer& Layer);
    // The name trimmed of blanks and control characters is 1..30 characters of code page
    // 1251 and no other block than ExceptID has it.
    bool IsNameValid(const QString& Name, std::optional<int> ExceptID = std::nullopt);
    // Writes a new block (trimmed name, one row per vertex) and gives it its new ID.
    void InsertBlock(gis::Entity& Block);
    // Rewrites the block's name (trimmed) and points. A block deleted on another workstation,
    // or changed there since this module loaded or last wrote it, is refused (TKvOperatorError)
    // and nothing is written.
    void UpdateBlock(gis::Entity& Block);
    // Deletes the block's row; its points go with it.
    void DeleteBlock(gis::Entity& Block);

private:
    static TEzCadastralBlockEntity& checkedBlock(gis::Entity& Block);

    db::Database* m_database = nullptr;
    // Block ID → checksum of its name and points as loaded or last written here.
    QHash<int, quint64> m_known;
};

extern TKvCadastralBlocksModule* KvCadastralBlocksModule;
