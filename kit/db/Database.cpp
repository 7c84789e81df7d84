/*
 * Attaches to a database, detaches from it, creates new ones and runs scripts. Connecting turns
 * the parameter lines into a parameter block for the engine and decides from the name whether the
 * in-process engine must open it. Transactions register themselves here, so that disconnecting can
 * end them before the attachment goes away. Engine calls report through a Status that throws, so
 * handles and builders are released by holders or in catch blocks.
 */
#include "kit/db/Database.h"
#include "kit/db/Client.h"
#include "kit/db/SqlText.h"
#include "kit/db/Transaction.h"
#include <algorithm>

namespace db {
namespace {

using client::Library;
using client::Status;

// Releases an xpb builder on every path.
struct BuilderHolder {
    Firebird::IXpbBuilder* builder;
    ~BuilderHolder() { builder->dispose(); }
};

struct DpbKey {
    const char* name;
    unsigned char tag;
};
// A connection parameter is accepted when its key stands in this table; the tag is what the engine
// receives.
constexpr DpbKey kDpbKeys[] = {
    {"user_name", isc_dpb_user_name},
    {"password", isc_dpb_password},
    {"lc_ctype", isc_dpb_lc_ctype},
    {"sql_role_name", isc_dpb_sql_role_name},
};

struct DpbEntry {
    unsigned char tag;
    QString value;
};

// Parameter lines as (tag, value); throws Error for an unknown key.
std::vector<DpbEntry> parseParams(const QStringList& lines, QString& lcCtype)
{
    std::vector<DpbEntry> entries;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        // The first "=" splits the line and the value is not trimmed: "password=a=b " gives the
        // value "a=b " with its space.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        QString key = (eq < 0 ? line : line.left(eq)).trimmed().toLower();
        const QString value = eq < 0 ? QString() : line.mid(eq + 1);
        // Drops the eight characters of the prefix, so "isc_dpb_lc_ctype" and "lc_ctype" are the
        // same key.
        if (key.startsWith(QLatin1String("isc_dpb_")))
            key = key.mid(8);
        const DpbKey* found = nullptr;
        for (const DpbKey& k : kDpbKeys)
            if (key == QLatin1String(k.name))
                found = &k;
        // The message holds the part before "=", which keeps the value out of it. Without "=" the
        // position is -1, and left(-1) gives the whole line.
        if (!found)
            throw Error(QStringLiteral("Неизвестный параметр подключения: %1").arg(line.left(eq).trimmed()));
        // The character set is needed twice: the engine gets it as an entry, and the caller builds
        // its Charset from it. When the key repeats, the last line decides the Charset.
        if (found->tag == isc_dpb_lc_ctype)
            lcCtype = value.trimmed();
        entries.push_back({found->tag, value});
    }
    return entries;
}

// Values go as UTF-8, in agreement with the isc_dpb_utf8_filename tag that both callers add to the
// block.
void insertText(Firebird::IXpbBuilder* dpb, Status& st, unsigned char tag, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    dpb->insertBytes(&st, tag, bytes.constData(), unsigned(bytes.size()));
}

} // namespace

Database::Database(QObject* parent) : QObject(parent)
{
    Library::instance();
}

Database::~Database()
{
    // A destructor must not let an exception out, so a failed detach is dropped here.
    try {
        disconnect();
    } catch (...) {
    }
    // The loop runs over a copy, so it stays valid when a transaction takes itself off the list
    // meanwhile.
    for (Transaction* transaction : std::vector<Transaction*>(m_transactions))
        transaction->databaseDestroyed();
}

QString Database::attachName(const QString& databaseName, bool embeddedLocalhost)
{
    static const QLatin1String localhost("localhost:");
    // The port form "localhost/3050:path" does not match this prefix and keeps its server part.
    if (embeddedLocalhost && databaseName.startsWith(localhost, Qt::CaseInsensitive))
        return databaseName.mid(localhost.size());
    return databaseName;
}

bool Database::isLocalName(const QString& name)
{
    if (name.contains(QLatin1String("://")))
        return false;
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    if (colon < 0 || colon == 1) // no server part, or a drive letter
        return true;
    // "server:path" and "server/port:path"; a colon inside an absolute path belongs to the path.
    const QStringView head = QStringView(name).left(colon);
    // In "srv:/data/a.fdb" the head is "srv", so the name is remote, and "srv/3050:/data/a.fdb" is
    // remote as well. In "/data/a:b.fdb" the head "/data/a" starts with a slash, so the name is
    // local.
    return head.startsWith(QLatin1Char('/')) || head.contains(QLatin1Char('\\'));
}

void Database::connect()
{
    if (isConnected())
        return;
    QString lcCtype;
    const std::vector<DpbEntry> entries = parseParams(m_params, lcCtype);
    const Charset charset = Charset::fromName(lcCtype);

    Library& lib = Library::instance();
    lib.checkRunning();
    Status st;
    BuilderHolder dpb{lib.util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0)};
    for (const DpbEntry& entry : entries)
        insertText(dpb.builder, st, entry.tag, entry.value);
    dpb.builder->insertInt(&st, isc_dpb_sql_dialect, m_sqlDialect);
    dpb.builder->insertTag(&st, isc_dpb_utf8_filename);
    const QString name = attachName(m_databaseName, m_embeddedLocalhost);
    // Limits the engine to its in-process provider for a name without a server part.
    if (isLocalName(name))
        dpb.builder->insertString(&st, isc_dpb_config, "Providers=Engine12");
    // When attaching throws, m_attachment stays null and the object counts as disconnected. The
    // builder has to live until the call returns, because the buffer belongs to it.
    m_attachment = lib.dispatcher()->attachDatabase(&st, name.toUtf8().constData(), dpb.builder->getBufferLength(&st),
                                                    dpb.builder->getBuffer(&st));
    // Stored after the attach has succeeded, so a failed attempt leaves the previous character set
    // in place.
    m_charset = charset;
}

void Database::disconnect()
{
    if (!isConnected())
        return;
    // Transactions end while the attachment still exists, since they run inside it. The copy keeps
    // the loop valid if the list changes.
    for (Transaction* transaction : std::vector<Transaction*>(m_transactions))
        transaction->endForDisconnect();
    // Cleared before detaching, so the object is disconnected even when detach() throws.
    Firebird::IAttachment* attachment = std::exchange(m_attachment, nullptr);
    // After the engine's shutdown the handle may no longer be used, not even to release it.
    if (Library::instance().isShutDown())
        return;
    Status st;
    try {
        attachment->detach(&st);
    } catch (...) {
        // A successful detach gives up the reference; after a failed one it is still held and must
        // be released here.
        attachment->release();
        throw;
    }
}

void Database::addTransaction(Transaction* transaction)
{
    // A transaction that is already registered is not added twice.
    if (std::find(m_transactions.begin(), m_transactions.end(), transaction) == m_transactions.end())
        m_transactions.push_back(transaction);
}

void Database::removeTransaction(Transaction* transaction)
{
    m_transactions.erase(std::remove(m_transactions.begin(), m_transactions.end(), transaction), m_transactions.end());
}

void Database::notifyStatement(const QString& sql, const QList<StatementParam>& params) const
{
    if (m_onStatement)
        m_onStatement(sql, params);
}

void Database::createDatabase(const QString& path, const QString& user, const CreateOptions& options)
{
    Library& lib = Library::instance();
    lib.checkRunning();
    Status st;
    BuilderHolder dpb{lib.util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0)};
    insertText(dpb.builder, st, isc_dpb_user_name, user);
    // An empty password is left out of the block altogether.
    if (!options.password.isEmpty())
        insertText(dpb.builder, st, isc_dpb_password, options.password);
    insertText(dpb.builder, st, isc_dpb_set_db_charset, options.charset);
    insertText(dpb.builder, st, isc_dpb_lc_ctype, options.charset);
    dpb.builder->insertInt(&st, isc_dpb_page_size, options.pageSize);
    dpb.builder->insertInt(&st, isc_dpb_force_write, options.forcedWrites ? 1 : 0);
    dpb.builder->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb.builder->insertInt(&st, isc_dpb_set_db_sql_dialect, 3);
    dpb.builder->insertTag(&st, isc_dpb_utf8_filename);
    // "localhost:" is stripped here without a setting, unlike in connect(), which follows
    // m_embeddedLocalhost.
    const QString name = attachName(path, true);
    if (isLocalName(name))
        dpb.builder->insertString(&st, isc_dpb_config, "Providers=Engine12");
    Firebird::IAttachment* attachment = lib.dispatcher()->createDatabase(
        &st, name.toUtf8().constData(), dpb.builder->getBufferLength(&st), dpb.builder->getBuffer(&st));
    // Creating also attaches. The attachment is given up at once, so a caller that wants to work
    // with the file connects separately.
    attachment->detach(&st);
}

void Database::executeScript(const QString& script)
{
    if (!isConnected())
        throw Error(QStringLiteral("Нет подключения к базе данных"));
    for (const QString& statement : splitScript(script)) {
        switch (classifyScriptStatement(statement)) {
        case ScriptCommand::Skip:
            continue;
        case ScriptCommand::Unsupported:
            // Stops the script at this command; the statements before it are already committed.
            throw Error(QStringLiteral("Команда сценария не поддерживается: %1").arg(statement));
        case ScriptCommand::Execute:
            break;
        }
        notifyStatement(statement, {});
        const QByteArray sql = m_charset.encode(statement);
        Status st;
        Firebird::ITransaction* transaction = m_attachment->startTransaction(&st, 0, nullptr);
        try {
            m_attachment->execute(&st, transaction, unsigned(sql.size()), sql.constData(), unsigned(m_sqlDialect),
                                  nullptr, nullptr, nullptr, nullptr);
            // The commit stands inside the try block because the engine may report an error as
            // late as here; it is then handled like a failed execute.
            transaction->commit(&st);
        } catch (const Error& e) {
            // The rollback reports into a wrapper that does not throw, so the original error
            // reaches the caller. If the rollback fails too, the handle is still held and is
            // released.
            Firebird::CheckStatusWrapper quiet(Library::instance().master()->getStatus());
            transaction->rollback(&quiet);
            if (quiet.getState() & Firebird::IStatus::STATE_ERRORS)
                transaction->release();
            quiet.dispose();
            // Adds the statement's text to the message and keeps both error codes.
            throw Error(e.message() + QLatin1Char('\n') + statement, e.sqlCode(), e.gdsCode());
        }
    }
}

} // namespace db
