/*
 * Builds a complete town database in a side file and renames it to the target once it is finished.
 * writeTownDatabase checks the path, creates the file, runs the schema script and hands the
 * connection to a Writer, whose write() stores the reference tables, layers, blocks and lots in
 * that order and then sets the generators. The steps share one transaction object, which commit()
 * ends and starts again, and the inserting steps prepare their own Insert objects on it. An
 * exception during the build deletes the side file and then goes on to the caller.
 */
#include "tools/demo-town/TownWriter.h"

#include "kit/db/Database.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace demotown {

namespace {

// Lots written between two commits.
constexpr int LotsPerTransaction = 5000;

// One prepared insert whose parameters are looked up once.
class Insert {
public:
    // Prepares the statement at once, so the Writer starts its transaction before any Insert is
    // made. The query gets the transaction's address, so the transaction must outlive it.
    Insert(db::Transaction& transaction, const QString& sql)
    {
        m_query.setTransaction(&transaction);
        m_query.setSql(sql);
        m_query.prepare();
    }
    // The name goes without its colon and is looked up at each use. The loops set a parent key
    // such as BLOCK_ID once and then run many rows, so they count on a value staying set from one
    // run() to the next.
    db::Param& operator[](const char* name) { return m_query.paramByName(QString::fromLatin1(name)); }
    void run() { m_query.execSQL(); }

private:
    db::Query m_query;
};

// Stores an empty text as null. A column bound with setString directly receives the empty string
// itself.
void setText(db::Param& p, const QString& text)
{
    if (text.isEmpty())
        p.setNull();
    else
        p.setString(text);
}

// Key 0 stands for no reference: a street with villageId 0 is stored with a null village instead
// of pointing at a row with ID 0.
void setKey(db::Param& p, int key)
{
    if (key == 0)
        p.setNull();
    else
        p.setInt(key);
}

class Writer {
public:
    Writer(db::Database& database, const Town& town) : m_town(town)
    {
        m_transaction.setDatabase(&database);
        // A read-write snapshot transaction that waits on a lock conflict. The parameters come
        // before start() because they apply to the transaction being started.
        m_transaction.setParams({QStringLiteral("write"), QStringLiteral("concurrency"), QStringLiteral("wait")});
        m_transaction.start();
    }

    void write(const std::vector<LayerRow>& layers)
    {
        writeReference();
        writeLayers(layers);
        writeBlocks();
        commit();
        writeLots();
        commit();
        // Comes after the rows whose keys the generators must follow. The transaction that the
        // last commit() opens receives no writes.
        setGenerators();
        commit();
    }

private:
    // Starts the next transaction at once on the same object. writeLots calls this in the middle
    // of its loop while its prepared inserts still refer to m_transaction, so the object must not
    // be replaced by a new one.
    void commit()
    {
        m_transaction.commit();
        m_transaction.start();
    }

    // Villages and districts go in before the streets, whose rows carry their ids. In REGIONS and
    // STREETS the id goes to ID and the recordNumber to UID; the two must not be swapped.
    void writeReference()
    {
        Insert villages(m_transaction, QStringLiteral("INSERT INTO VILLAGES (ID, NAME) VALUES (:ID, :NAME)"));
        for (const Village& v : m_town.villages) {
            villages["ID"].setInt(v.id);
            villages["NAME"].setString(v.name);
            villages.run();
        }
        Insert regions(m_transaction, QStringLiteral("INSERT INTO REGIONS (ID, UID, NAME, NAME_1) VALUES (:ID, :UID, :NAME, :NAME_1)"));
        for (const District& d : m_town.districts) {
            regions["ID"].setInt(d.id);
            regions["UID"].setInt(d.recordNumber);
            regions["NAME"].setString(d.name);
            regions["NAME_1"].setString(d.genitive);
            regions.run();
        }
        Insert streets(m_transaction,
                       QStringLiteral("INSERT INTO STREETS (UID, ID, REGIONS_ID, VILLAGES_ID, STREET_MARKING_ID, STREET_MARKING_NAME, "
                                      "POST_INDEX, FEDERAL_CODE, REGISTRY_NUMBER, NAME) VALUES (:UID, :ID, :REGIONS_ID, :VILLAGES_ID, "
                                      ":STREET_MARKING_ID, :STREET_MARKING_NAME, :POST_INDEX, :FEDERAL_CODE, :REGISTRY_NUMBER, :NAME)"));
        for (const Street& s : m_town.streets) {
            streets["UID"].setInt(s.recordNumber);
            streets["ID"].setInt(s.id);
            streets["REGIONS_ID"].setInt(s.districtId);
            setKey(streets["VILLAGES_ID"], s.villageId);
            streets["STREET_MARKING_ID"].setInt(s.markingId);
            streets["STREET_MARKING_NAME"].setString(s.marking);
            streets["POST_INDEX"].setInt(s.postIndex);
            streets["FEDERAL_CODE"].setString(s.federalCode);
            streets["REGISTRY_NUMBER"].setInt(s.registryNumber);
            streets["NAME"].setString(s.name);
            streets.run();
        }
    }

    void writeLayers(const std::vector<LayerRow>& layers)
    {
        Insert layer(m_transaction, QStringLiteral("INSERT INTO LAYERS (ID, NAME, VISIBLE_NAME, LAYER_TYPE) VALUES (:ID, :NAME, :VISIBLE_NAME, :LAYER_TYPE)"));
        Insert files(m_transaction, QStringLiteral("INSERT INTO LOCAL_LAYERS (LAYERS_ID, EZX, EZD, EPJ, DBF, RTC, RTX) "
                                                   "VALUES (:LAYERS_ID, :EZX, :EZD, :EPJ, :DBF, :RTC, :RTX)"));
        // The order must match row.files, since file k goes into column k: files[0] into EZX,
        // files[5] into RTX.
        static const char* const columns[] = {"EZX", "EZD", "EPJ", "DBF", "RTC", "RTX"};
        for (const LayerRow& row : layers) {
            layer["ID"].setInt(row.id);
            layer["NAME"].setString(row.name);
            layer["VISIBLE_NAME"].setString(row.caption);
            layer["LAYER_TYPE"].setInt(row.type);
            layer.run();
            if (row.type != 1)
                continue;
            // Guards the indexing below. The LAYERS row is already inserted by now, but the
            // exception makes writeTownDatabase discard the whole file.
            if (row.files.size() != std::size(columns))
                throw std::runtime_error("a stored layer needs its six files");
            files["LAYERS_ID"].setInt(row.id);
            // An empty file is kept as a null value; the program makes an empty file of it.
            for (std::size_t k = 0; k < std::size(columns); ++k) {
                if (row.files[k].isEmpty())
                    files[columns[k]].setNull();
                else
                    files[columns[k]].setBytes(row.files[k]);
            }
            files.run();
        }
    }

    void writeBlocks()
    {
        Insert blocks(m_transaction, QStringLiteral("INSERT INTO CADASTRAL_BLOCKS (ID, NAME) VALUES (:ID, :NAME)"));
        Insert points(m_transaction, QStringLiteral("INSERT INTO CADASTRAL_BLOCK_POINTS (ID, BLOCK_ID, X, Y) VALUES (:ID, :BLOCK_ID, :X, :Y)"));
        for (const Block& b : m_town.blocks) {
            blocks["ID"].setInt(b.id);
            blocks["NAME"].setString(b.name);
            blocks.run();
            points["BLOCK_ID"].setInt(b.id);
            for (std::size_t k = 0; k < b.outline.size(); ++k) {
                // Point IDs restart at 0 for each block and follow the outline, so four corners
                // get 0 to 3.
                points["ID"].setInt(int(k));
                points["X"].setDouble(b.outline[k].x);
                points["Y"].setDouble(b.outline[k].y);
                points.run();
            }
        }
    }

    void writeLots()
    {
        Insert head(m_transaction, QStringLiteral("INSERT INTO LOTS (ID) VALUES (:ID)"));
        Insert parts(m_transaction, QStringLiteral("INSERT INTO LOTS_PARTS (LOTS_ID, NUMBER) VALUES (:LOTS_ID, :NUMBER)"));
        Insert points(m_transaction, QStringLiteral("INSERT INTO LOTS_POINTS (LOTS_ID, X, Y, NAME) VALUES (:LOTS_ID, :X, :Y, :NAME)"));
        Insert contours(m_transaction, QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (:LOT_ID, :ID, :POSITIVE)"));
        Insert record(m_transaction,
                      QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, LOT_DATE, LOT_NUMBER, REGION_ID, REGION_NAME, AREA, "
                                     "EXECUTOR, NOMENCLATURE, DOCS, NEIGHBOURS, PZ, INFO, KADASTR_PLAN_NUMBER, LOT_KADASTR_NUMBER, "
                                     "TARGET, CUSTOMER) VALUES (:LOT_ID, :ADDRESS, :LOT_DATE, :LOT_NUMBER, :REGION_ID, :REGION_NAME, "
                                     ":AREA, :EXECUTOR, :NOMENCLATURE, :DOCS, :NEIGHBOURS, :PZ, :INFO, :KADASTR_PLAN_NUMBER, "
                                     ":LOT_KADASTR_NUMBER, :TARGET, :CUSTOMER)"));
        Insert owners(m_transaction, QStringLiteral("INSERT INTO LOTS_OWNERS (ID, LOT_ID, NAME, DOCUMENT) VALUES (:ID, :LOT_ID, :NAME, :DOCUMENT)"));
        int written = 0;
        for (const Lot& lot : m_town.lots) {
            head["ID"].setInt(lot.id);
            head.run();
            parts["LOTS_ID"].setInt(lot.id);
            for (int start : lot.parts()) {
                parts["NUMBER"].setInt(start);
                parts.run();
            }
            points["LOTS_ID"].setInt(lot.id);
            // Numbering restarts for each lot and begins at 1 because of the pre-increment: seven
            // points are named 1 to 7. Block points begin at 0 instead.
            int name = 0;
            for (const Point& p : lot.points()) {
                points["X"].setDouble(p.x);
                points["Y"].setDouble(p.y);
                points["NAME"].setInt(++name);
                points.run();
            }
            contours["LOT_ID"].setInt(lot.id);
            // contourIds[k] is the key of contours[k], so the two lists must be equally long
            // before a lot gets here.
            for (std::size_t k = 0; k < lot.contours.size(); ++k) {
                contours["ID"].setInt(lot.contourIds[k]);
                contours["POSITIVE"].setString(lot.contours[k].positive ? QStringLiteral("Y") : QStringLiteral("N"));
                contours.run();
            }
            // Owners are written only together with a record; a lot without one gets its geometry
            // rows and nothing more.
            if (lot.hasRecord) {
                writeRecord(record, lot);
                for (const Owner& o : lot.owners) {
                    owners["ID"].setInt(o.id);
                    owners["LOT_ID"].setInt(lot.id);
                    owners["NAME"].setString(o.name);
                    setText(owners["DOCUMENT"], o.document);
                    owners.run();
                }
            }
            // Limits a transaction to 5000 lots with all their rows. With 12000 lots this commits
            // after 5000 and 10000, and the last 2000 wait for the commit() that follows writeLots
            // in write().
            if (++written % LotsPerTransaction == 0)
                commit();
        }
    }

    // Sets every column on each call, because all lots share the insert and a parameter left out
    // could carry the previous lot's value. Texts passed through setText become null when empty;
    // those passed to setString are stored as they are.
    static void writeRecord(Insert& insert, const Lot& lot)
    {
        const LotRecord& r = lot.record;
        insert["LOT_ID"].setInt(lot.id);
        insert["ADDRESS"].setString(r.address);
        insert["LOT_DATE"].setDate(r.date);
        insert["LOT_NUMBER"].setString(r.number);
        insert["REGION_ID"].setInt(r.districtId);
        insert["REGION_NAME"].setString(r.districtName);
        insert["AREA"].setDouble(r.area);
        insert["EXECUTOR"].setString(r.executor);
        setText(insert["NOMENCLATURE"], r.nomenclature);
        setText(insert["DOCS"], r.docs);
        setText(insert["NEIGHBOURS"], r.neighbours);
        setText(insert["PZ"], r.pz);
        setText(insert["INFO"], r.info);
        insert["KADASTR_PLAN_NUMBER"].setString(r.blockName);
        setText(insert["LOT_KADASTR_NUMBER"], r.cadastralNumber);
        setText(insert["TARGET"], r.target);
        insert["CUSTOMER"].setString(r.customer);
        insert.run();
    }

    // The program's next lot, owner, contour and block take the keys after the town's.
    void setGenerators()
    {
        // Owner and contour keys are spread over the lots, so the highest is searched for; it
        // stays 0 when there are none. Owners of a lot without a record count too, which can only
        // leave a gap in the keys.
        int owners = 0;
        int contours = 0;
        for (const Lot& lot : m_town.lots) {
            for (const Owner& o : lot.owners)
                owners = std::max(owners, o.id);
            for (int id : lot.contourIds)
                contours = std::max(contours, id);
        }
        // Lots and blocks use their count as the highest key, which needs ids running from 1
        // without gaps: 1200 lots set LOTS_GEN to 1200, and a step of one then yields 1201.
        const std::pair<const char*, int> generators[] = {
            {"LOTS_GEN", int(m_town.lots.size())},
            {"LOTS_OWNERS_GEN", owners},
            {"LOTS_CONTOURS_GEN", contours},
            {"CADASTRAL_BLOCKS_GEN", int(m_town.blocks.size())},
        };
        for (const auto& [name, value] : generators) {
            db::Query q;
            q.setTransaction(&m_transaction);
            // SET GENERATOR takes no bound parameters, so the statement is put together as text
            // from the constant names above and an int.
            q.setSql(QStringLiteral("SET GENERATOR %1 TO %2").arg(QLatin1String(name)).arg(value));
            q.execSQL();
        }
    }

    const Town& m_town;
    db::Transaction m_transaction;
};

} // namespace

void writeTownDatabase(const Town& town, const std::vector<LayerRow>& layers, const QString& schemaScript,
                       const DatabaseTarget& target)
{
    const QFileInfo info(target.path);
    if (info.exists())
        throw std::runtime_error(QStringLiteral("файл %1 уже существует").arg(target.path).toStdString());
    if (!info.absoluteDir().exists())
        throw std::runtime_error(QStringLiteral("папка %1 не существует").arg(info.absolutePath()).toStdString());
    // Lies in the target's folder, so the final rename stays within one directory. A leftover of
    // an interrupted run is removed first, so that createDatabase starts with a free name.
    const QString building = info.absoluteFilePath() + QStringLiteral(".part");
    QFile::remove(building);
    try {
        db::Database::CreateOptions create;
        create.password = target.password;
        db::Database::createDatabase(building, target.user, create);
        db::Database database;
        database.setDatabaseName(building);
        database.setParams({QStringLiteral("user_name=") + target.user, QStringLiteral("password=") + target.password,
                            QStringLiteral("lc_ctype=WIN1251")});
        database.connect();
        database.executeScript(schemaScript);
        // The Writer is a temporary: it and its transaction are destroyed at the end of this
        // statement, before disconnect().
        Writer(database, town).write(layers);
        database.disconnect();
    } catch (...) {
        // The local Database has already been destroyed by stack unwinding when this handler runs,
        // so its file is deleted only afterwards.
        QFile::remove(building);
        throw;
    }
    // QFile::rename does not overwrite, so a target that appeared during the build makes this
    // fail, and the finished side file is removed too.
    if (!QFile::rename(building, target.path)) {
        QFile::remove(building);
        throw std::runtime_error(QStringLiteral("не удалось записать %1").arg(target.path).toStdString());
    }
}

} // namespace demotown
