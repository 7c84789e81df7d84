#pragma once
// A test database for the finders: the program's schema filled with the rows a test gives,
// the second connection's pool over it as the source of pooled queries, and a log of every
// statement that connection sends.
#include "data/uKvDbObject.h"
#include "data/uKvModuleSemantic.h"
#include "kit/db/Database.h"
#include "kit/forms/widgets/MessageBox.h"
#include "tests/support/TestDatabase.h"
#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace finderstest {

struct Owner {
    const char* name;
};

struct LotRow {
    int id;
    bool hasRecord = true;   // false: only the LOTS row
    const char* address = nullptr;
    std::optional<QDate> date = std::nullopt;
    const char* number = nullptr;
    std::optional<double> area = std::nullopt;
    const char* executor = nullptr;
    const char* nomenclature = nullptr;
    const char* docs = nullptr;
    std::vector<const char*> owners = {};
};

struct StreetRow {
    int id;
    int uid;
    const char* marking;
    const char* name;
    int villageId = 0; // 0: none
};

struct Statement {
    QString sql;
    QList<db::StatementParam> params;
};

// Pooled queries of a real second connection, remembering every transaction handed out.
class PoolSource : public TKvDbObjectSource {
public:
    explicit PoolSource(TKvSemanticModule& module) : m_module(module) {}
    TKvDbObject GetDbObject(TKvDbObjectKind kind) override;
    const std::vector<db::Transaction*>& handedOut() const { return m_handedOut; }

private:
    TKvSemanticModule& m_module;
    std::vector<db::Transaction*> m_handedOut;
};

class FinderDatabase {
public:
    // script: the schema, or another script for a database the search must fail on.
    explicit FinderDatabase(const QString& script = testsupport::TestDatabase::schemaScript());
    ~FinderDatabase();

    bool isValid() const { return m_file.isValid() && m_error.isEmpty(); }
    QString error() const { return m_file.isValid() ? m_error : m_file.error(); }

    void addLots(const std::vector<LotRow>& lots);
    void addStreets(const std::vector<StreetRow>& streets, const std::vector<std::pair<int, const char*>>& villages = {});

    // The second connection: the pool's database, where the finders' statements go.
    TKvSemanticModule& semantic() { return *m_semantic; }
    PoolSource& source() { return *m_source; }
    // Statements the second connection sent since the last clear.
    const std::vector<Statement>& statements() const { return m_statements; }
    void clearStatements() { m_statements.clear(); }

private:
    void execute(const QString& sql, const QList<QVariant>& values);

    testsupport::TestDatabase m_file;
    QString m_error;
    std::unique_ptr<db::Database> m_writer;
    std::unique_ptr<TKvSemanticModule> m_semantic;
    std::unique_ptr<PoolSource> m_source;
    TKvDbObjectSource* m_previousSource = nullptr;
    std::vector<Statement> m_statements;
};

// Every message box of the scope, answered with OK.
class MessageLog {
public:
    MessageLog();
    const std::vector<forms::MessageBox::Request>& boxes() const { return m_boxes; }
    void clear() { m_boxes.clear(); }

private:
    std::vector<forms::MessageBox::Request> m_boxes;
    forms::MessageBox::ResponderScope m_scope;
};

// Types text at the end of an edit with real key events.
void typeInto(QWidget* edit, const QString& text);

} // namespace finderstest
