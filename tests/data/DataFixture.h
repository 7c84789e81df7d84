#pragma once
// The program's two connections over a fresh database of the program's schema (or over a
// given database file), and the second connection's pooled objects handed out as the
// application module hands them out, counted by kind.
#include "data/uKvDbObject.h"
#include "data/uKvModuleIBDB.h"
#include "data/uKvModuleSemantic.h"
#include "tests/support/TestDatabase.h"
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace datatest {

class DataFixture : public TKvDbObjectSource {
public:
    // A fresh database of the schema; extraScript (isql syntax) runs on it before the
    // program's connections attach.
    explicit DataFixture(const QString& extraScript = QString());
    // An existing database file.
    struct ExistingFile {
        QString path;
    };
    explicit DataFixture(const ExistingFile& file);
    // A fresh database of the schema that both connections reach through the project's test
    // server on 127.0.0.1:3050, as on a workstation of an office (tests/support/RemoteServer.h).
    struct ThroughServer {};
    explicit DataFixture(ThroughServer);
    ~DataFixture() override;

    // Empty when the set-up succeeded.
    QString error() const { return m_error; }

    TKvDbObject GetDbObject(TKvDbObjectKind kind) override;
    int requests(int kind) const { return kind == 1 ? m_kind1 : kind == 2 ? m_kind2 : 0; }

    db::Database& mainDatabase() { return m_main->Database(); }
    // The fresh database's file; empty for an existing file.
    QString filePath() const { return m_file ? m_file->path() : QString(); }
    TKvSemanticModule& semantic() { return *m_semantic; }

    // Statements run on the main connection in a transaction of their own, committed.
    void exec(const QString& sql, const QVariantList& params = {});
    // The first column of the first row (an invalid QVariant without a row).
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Every row of a select, the columns of each row in a list.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params = {});

private:
    void attach(const QString& databaseName, const QString& password = QString());

    std::unique_ptr<testsupport::TestDatabase> m_file;
    std::unique_ptr<TKvIBDBModule> m_main;
    std::unique_ptr<TKvSemanticModule> m_semantic;
    QString m_error;
    int m_kind1 = 0;
    int m_kind2 = 0;
};

// A script that makes inserts into Table fail when Column equals Value (a real failure of
// the engine, raised by a trigger).
QString refuseInsertScript(const QString& table, const QString& column, const QString& value);
// The same for deletes of Table.
QString refuseDeleteScript(const QString& table);

} // namespace datatest
