#include "FinderTestSupport.h"
#include "kit/db/Error.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include <QLineEdit>
#include <QTest>

namespace finderstest {

TKvDbObject PoolSource::GetDbObject(TKvDbObjectKind kind)
{
    TKvDbObject object = m_module.GetDbObject(kind);
    if (object.Transaction)
        m_handedOut.push_back(object.Transaction);
    return object;
}

FinderDatabase::FinderDatabase(const QString& script) : m_file(script)
{
    // The pointers stay null here, so check isValid() before calling semantic() or source().
    if (!m_file.isValid())
        return;
    try {
        m_writer = m_file.connect();
        m_semantic = std::make_unique<TKvSemanticModule>();
        db::Database& second = m_semantic->Database();
        second.setDatabaseName(m_file.path());
        second.setParams({QStringLiteral("user_name=SYSDBA"), QStringLiteral("password=x"),
                          QStringLiteral("lc_ctype=WIN1251")});
        second.connect();
        // Installed after connect(), so the log starts with the first statement sent afterwards.
        second.setOnStatement([this](const QString& sql, const QList<db::StatementParam>& params) {
            m_statements.push_back({sql, params});
        });
        m_source = std::make_unique<PoolSource>(*m_semantic);
        m_previousSource = KvDbObjectSource;
        KvDbObjectSource = m_source.get();
    } catch (const db::Error& e) {
        m_error = e.message();
    }
}

FinderDatabase::~FinderDatabase()
{
    // A source that someone else installed later is left in place.
    if (m_source && KvDbObjectSource == m_source.get())
        KvDbObjectSource = m_previousSource;
    // m_statements is destroyed before m_semantic, so the hook that writes to it must go first.
    if (m_semantic)
        m_semantic->Database().setOnStatement(nullptr);
}

void FinderDatabase::execute(const QString& sql, const QList<QVariant>& values)
{
    // Each call commits its own transaction, which lets the second connection see the row.
    db::Transaction transaction(m_writer.get());
    db::Query query;
    query.setTransaction(&transaction);
    query.setSql(sql);
    // Values bind by position; the parameter names in the SQL play no part.
    for (int i = 0; i < values.size(); ++i)
        query.params().at(i).setVariant(forms::Variant::fromQVariant(values[i]));
    query.execSQL();
    transaction.commit();
}

namespace {

QVariant text(const char* value) { return value ? QVariant(QString::fromUtf8(value)) : QVariant(); }

} // namespace

void FinderDatabase::addLots(const std::vector<LotRow>& lots)
{
    // Static, so owner IDs keep rising across calls and databases: lots with two and one owners
    // take 1, 2 and 3, and the next call starts at 4.
    static int ownerId = 0;
    for (const LotRow& lot : lots) {
        execute(QStringLiteral("INSERT INTO LOTS (ID) VALUES (:ID)"), {lot.id});
        if (!lot.hasRecord)
            continue;
        execute(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, LOT_DATE, LOT_NUMBER, AREA, EXECUTOR, "
                               "NOMENCLATURE, DOCS) VALUES (:LOT_ID, :ADDRESS, :LOT_DATE, :LOT_NUMBER, :AREA, "
                               ":EXECUTOR, :NOMENCLATURE, :DOCS)"),
                {lot.id, text(lot.address), lot.date ? QVariant(*lot.date) : QVariant(), text(lot.number),
                 lot.area ? QVariant(*lot.area) : QVariant(), text(lot.executor), text(lot.nomenclature),
                 text(lot.docs)});
        for (const char* owner : lot.owners)
            execute(QStringLiteral("INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME) VALUES (:ID, :LOT_ID, :NAME)"),
                    {++ownerId, lot.id, text(owner)});
    }
}

void FinderDatabase::addStreets(const std::vector<StreetRow>& streets, const std::vector<std::pair<int, const char*>>& villages)
{
    for (const auto& [id, name] : villages)
        execute(QStringLiteral("INSERT INTO VILLAGES (ID, NAME) VALUES (:ID, :NAME)"), {id, text(name)});
    for (const StreetRow& s : streets)
        execute(QStringLiteral("INSERT INTO STREETS (UID, ID, VILLAGES_ID, STREET_MARKING_NAME, NAME) "
                               "VALUES (:UID, :ID, :VILLAGES_ID, :MARKING, :NAME)"),
                {s.uid, s.id, s.villageId ? QVariant(s.villageId) : QVariant(), text(s.marking), text(s.name)});
}

MessageLog::MessageLog()
    : m_scope([this](const forms::MessageBox::Request& request) {
          m_boxes.push_back(request);
          return forms::MessageBox::Result::Ok;
      })
{
}

void typeInto(QWidget* edit, const QString& text)
{
    edit->setFocus();
    // Characters from 0x80 up, such as Cyrillic, are sent as text with an unknown key.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(edit, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace finderstest
