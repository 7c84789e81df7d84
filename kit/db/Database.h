#pragma once
// A connection to one database: name, parameter lines, dialect; connect and disconnect.
#include "kit/db/Charset.h"
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace Firebird {
class IAttachment;
}

namespace db {

class Transaction;

// One parameter value as a statement receives it; an invalid QVariant stands for NULL.
struct StatementParam {
    QString name;
    QVariant value;
};
// Receives every statement text (as the caller wrote it) and its parameter values just
// before the statement runs.
using StatementHook = std::function<void(const QString& sql, const QList<StatementParam>& params)>;

class Database : public QObject {
    Q_OBJECT
public:
    // Loads the client library on first use; throws Error when it cannot be loaded.
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    // "path", "localhost:path" (opened in-process, see embeddedLocalhost) or "server:path".
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& name) { m_databaseName = name; }
    // "key=value" lines: user_name, password, lc_ctype, sql_role_name.
    QStringList& params() { return m_params; }
    const QStringList& params() const { return m_params; }
    void setParams(const QStringList& params) { m_params = params; }
    int sqlDialect() const { return m_sqlDialect; }
    void setSqlDialect(int dialect) { m_sqlDialect = dialect; }
    // On (the default): "localhost:path" attaches path with the in-process engine.
    bool embeddedLocalhost() const { return m_embeddedLocalhost; }
    void setEmbeddedLocalhost(bool on) { m_embeddedLocalhost = on; }

    // Throws Error: an unknown parameter key or character set before attaching, the
    // engine's text when attaching fails. Connecting a connected database does nothing.
    void connect();
    // Ends every active transaction (commit, rollback when that fails), closes their data
    // sets and detaches.
    void disconnect();
    bool isConnected() const { return m_attachment != nullptr; }

    // The connection's character set (from lc_ctype), valid while connected.
    const Charset& charset() const { return m_charset; }

    void setOnStatement(StatementHook hook) { m_onStatement = std::move(hook); }
    const StatementHook& onStatement() const { return m_onStatement; }

    // Tooling for tests and data builders: a new database file (dialect 3).
    struct CreateOptions {
        QString charset = QStringLiteral("WIN1251");
        int pageSize = 8192;
        QString password;
        // Off only for throw-away files: writes then reach the disk when the system likes.
        bool forcedWrites = true;
    };
    static void createDatabase(const QString& path, const QString& user, const CreateOptions& options);
    static void createDatabase(const QString& path, const QString& user, const QString& charset = QStringLiteral("WIN1251"),
                               int pageSize = 8192)
    {
        createDatabase(path, user, CreateOptions{charset, pageSize, QString(), true});
    }
    // Runs a script statement by statement ("SET TERM" honoured), each in a transaction of
    // its own that is committed after it. Interactive-tool settings, COMMIT and the
    // script's own CREATE DATABASE / CONNECT (the connected database stands for them) are
    // skipped; other interactive-tool commands throw Error.
    void executeScript(const QString& script);

    // The name the engine receives: "localhost:" stripped when embeddedLocalhost is on.
    static QString attachName(const QString& databaseName, bool embeddedLocalhost);
    // True when the name (after attachName) has no server part.
    static bool isLocalName(const QString& name);

    // Internal: the engine's attachment, null when disconnected.
    Firebird::IAttachment* attachment() const { return m_attachment; }
    void notifyStatement(const QString& sql, const QList<StatementParam>& params) const;

private:
    friend class Transaction;
    void addTransaction(Transaction* transaction);
    void removeTransaction(Transaction* transaction);

    QString m_databaseName;
    QStringList m_params;
    int m_sqlDialect = 3;
    bool m_embeddedLocalhost = true;
    Firebird::IAttachment* m_attachment = nullptr;
    Charset m_charset;
    std::vector<Transaction*> m_transactions;
    StatementHook m_onStatement;
};

} // namespace db
