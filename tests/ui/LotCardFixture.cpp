#include "tests/ui/LotCardFixture.h"
#include "app/uKvCommon.h"
#include "app/uKvModal.h"
#include "data/uKvDbErrors.h"
#include "data/uKvIB.h"
#include "data/uKvModuleLayers.h"
#include "data/uKvModuleLots.h"
#include "data/ukvModuleCadastralBlocks.h"
#include "kit/db/Transaction.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Application.h"
#include "map/uKvAdditionalEntities.h"
#include "ui/uKvContourParams.h"
#include "ui/uKvLotInfoView.h"
#include "ui/uKvLotOwner.h"
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace lotcardtest {

// Turns a list of contours into one polygon and closes each ring that is still open. Two rings of
// four points give ten stored points and the part starts 0 and 5.
gis::Polygon polygon(const std::vector<std::vector<gis::Point>>& contours)
{
    gis::Polygon result;
    for (const std::vector<gis::Point>& contour : contours) {
        // The start is noted before the ring's points are appended, so it is the index of its
        // first point. A single contour leaves the list empty.
        if (contours.size() > 1)
            result.parts().push_back(result.points().count());
        for (const gis::Point& p : contour)
            result.points().append(p);
        if (!contour.empty() && !(contour.front() == contour.back()))
            result.points().append(contour.front());
    }
    // The points were appended directly, so the bounding box has to be worked out afterwards.
    result.updateExtent();
    return result;
}

// Returns five points, the first repeated, so polygon() adds no closing point of its own.
std::vector<gis::Point> rect(double x1, double y1, double x2, double y2)
{
    return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}, {x1, y1}};
}

namespace {

void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        // Printable ASCII goes as ordinary key clicks. Cyrillic letters have no such key code
        // here, so they are sent as text with an unknown key.
        if (c.unicode() < 0x80 && c.unicode() >= 0x20)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

void typeInto(QLineEdit* edit, const QString& text)
{
    // The text is replaced by key events and not by setText(), so the edit reacts as it does to a
    // user. An empty text leaves the edit cleared.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeKeys(edit, text);
}

void typeInto(QPlainTextEdit* memo, const QString& text)
{
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_Delete);
    typeKeys(memo, text);
}

void clickRow(QTreeWidget* list, int row, bool doubleClick)
{
    QTreeWidgetItem* item = list->topLevelItem(row);
    // A failed check returns from this helper before item is used, but does not stop the calling
    // test.
    ASSERT_NE(item, nullptr) << "row " << row;
    // The centre is in the coordinates of the viewport, so the events go there and not to the tree
    // widget itself.
    const QPoint centre = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    if (doubleClick) {
        // The platform's order: press, release, double click, release.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    }
}

// Texts are taken as shown, padding included, so callers must expect the leading blanks of
// right-aligned numbers.
std::vector<std::vector<QString>> listTexts(const QTreeWidget* list)
{
    std::vector<std::vector<QString>> rows;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < list->columnCount(); ++c)
            row.push_back(list->topLevelItem(r)->text(c));
        rows.push_back(row);
    }
    return rows;
}

// ---------------------------------------------------------------- screen

struct Screen::Runner {
    // No event loop is started for the dialog: it is shown, the test's callback drives it to the
    // end, and the result is handed back. Its title is kept in dialogs for later checks.
    explicit Runner(Screen& screen)
        : scope([&screen](QDialog& dialog) {
              screen.dialogs.push_back(dialog.windowTitle());
              dialog.show();
              int result = QDialog::Rejected;
              // The card's callback returns nothing, so the result is read from the form itself.
              // The other two callbacks return theirs, and without a callback the dialog counts as
              // cancelled.
              if (auto* card = dynamic_cast<TKvLotInfoForm*>(&dialog)) {
                  if (screen.onCard)
                      screen.onCard(*card);
                  result = card->result();
              } else if (auto* owner = dynamic_cast<TKvLotOwnerForm*>(&dialog)) {
                  result = screen.onOwner ? screen.onOwner(*owner) : int(QDialog::Rejected);
              } else if (auto* contour = dynamic_cast<TKvContourParamsForm*>(&dialog)) {
                  result = screen.onContour ? screen.onContour(*contour) : int(QDialog::Rejected);
              } else {
                  // A dialog of another kind fails the test but is still hidden and rejected, so
                  // the run comes to an end.
                  ADD_FAILURE() << "unexpected dialog " << dialog.windowTitle().toStdString();
              }
              dialog.hide();
              return result;
          })
    {
    }
    TKvModalRunnerScope scope;
};

Screen::Screen()
    : m_boxes([this](const MessageBox::Request& request) {
          boxes.push_back(request);
          // Queued answers are used first, whatever buttons the box has, so a plain OK box would
          // also take one from the queue. With an empty queue OK boxes confirm themselves, and a
          // real question fails the test and gets No.
          if (!answers.empty()) {
              const MessageBox::Result answer = answers.front();
              answers.pop_front();
              return answer;
          }
          if (request.buttons == MessageBox::Buttons::Ok)
              return MessageBox::Result::Ok;
          ADD_FAILURE() << "unanswered question: " << request.text.toStdString();
          return MessageBox::Result::No;
      }),
      m_runner(std::make_unique<Runner>(*this))
{
}

// Defined here, where Runner is a complete type, as the unique_ptr needs that to delete it.
Screen::~Screen() = default;

FailureLog::FailureLog()
{
    forms::Application::setUnhandledExceptionHandler(
        [this](const std::exception& error) {
            texts.push_back(QString::fromUtf8(error.what()));
            told.push_back(KvKnownErrorMessage(error));
        });
}

FailureLog::~FailureLog() { forms::Application::setUnhandledExceptionHandler(nullptr); }

// ---------------------------------------------------------------- fixture

CardFixture::CardFixture(const QString& extraScript) : database(extraScript)
{
    setUp();
    addEmptyLayers();
}

CardFixture::CardFixture(datatest::DataFixture::ThroughServer server) : database(server)
{
    setUp();
    addEmptyLayers();
}

void CardFixture::addEmptyLayers()
{
    for (const char* name : {"CADASTRAL_BLOCKS", "LOTS", "NET500"})
        map.addLayer(std::make_unique<gis::MemoryLayer>(QString::fromUtf8(name)));
}

CardFixture::CardFixture(const datatest::DataFixture::ExistingFile& file) : database(file)
{
    setUp();
    // Without a usable database there is nothing to load; the caller sees the reason through
    // error().
    if (!error().isEmpty())
        return;
    TKvLayersModule layers(map, work.path() + u'/');
    // This comes before the two loads below, which look their layers up by name and use them at
    // once.
    layers.LoadLayers();
    TKvCadastralBlocksModule blocks;
    blocks.LoadLayer(*map.layerByName(QStringLiteral("CADASTRAL_BLOCKS")));
    TKvIBStorage storage;
    storage.SetDatabase(&database.mainDatabase());
    storage.LoadLayer(QStringLiteral("LOTS"), *map.layerByName(QStringLiteral("LOTS")));
}

void CardFixture::setUp()
{
    RegisterKvEntityKinds();
    // The card's code finds its resources and settings through these global pointers, so they are
    // set before any card is made.
    KvResourceModule = &resources;
    const QString settingsFile = programFolder.filePath(QStringLiteral("kvset_demo.xml"));
    QFile file(settingsFile);
    file.open(QIODevice::WriteOnly);
    // The bytes are converted to match the encoding named in the XML header. The report path leads
    // into a temporary folder, so the tests' files stay out of real ones.
    file.write(forms::toCp1251(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"WINDOWS-1251\"?>\r\n<kv-settings>\r\n"
        "<section name=\"DATABASE\"><key name=\"PATH\">/db</key><key name=\"USER\">U</key>"
        "<key name=\"PASSWORD\">P</key></section>"
        "<section name=\"COMMON\"><key name=\"REPORT_PATH\">%1</key></section>"
        "</kv-settings>\r\n").arg(reports.path())));
    // Closed before loading, so that the whole text is on disk when the settings module reads it.
    file.close();
    settings = std::make_unique<TKvSettingsModule>();
    KvSettingsModule = settings.get();
    settings->LoadFromFile(settingsFile);
    map.createNew(work.filePath(QStringLiteral("Kv.gis")));
    mainView.setMap(&map);
    mainView.resize(400, 300);
    cmdLine.addView(&mainView);
}

CardFixture::~CardFixture()
{
    // The pointers are cleared only while they still point to this fixture's modules, so one set
    // by somebody else is left in place.
    if (KvSettingsModule == settings.get())
        KvSettingsModule = nullptr;
    if (KvResourceModule == &resources)
        KvResourceModule = nullptr;
}

int CardFixture::addLot(int lotId, gis::Polygon lot)
{
    database.exec(QStringLiteral("INSERT INTO LOTS (ID) VALUES (:ID)"), {lotId});
    // The entity carries the ID of its database row; this link lets the lot be found in the layer
    // by its ID. The returned value is the record number.
    lot.setId(lotId);
    return map.layerByName(QStringLiteral("LOTS"))->add(lot);
}

void CardFixture::addContourRow(int lotId, int contourId, const QString& sign)
{
    database.exec(QStringLiteral("INSERT INTO LOTS_CONTOURS (LOT_ID, ID, POSITIVE) VALUES (:L, :I, :P)"),
                  {lotId, contourId, sign});
}

void CardFixture::addSemantic(int lotId, const QString& address, const QDate& date)
{
    // An invalid date is stored as NULL, which stands for a lot without a date.
    database.exec(QStringLiteral("INSERT INTO LOTS_SEMANTIC (LOT_ID, ADDRESS, LOT_DATE) VALUES (:L, :A, :D)"),
                  {lotId, address, date.isValid() ? QVariant(date) : QVariant()});
}

void CardFixture::addOwner(int lotId, int ownerId, const QString& name, const QString& document)
{
    database.exec(QStringLiteral("INSERT INTO LOTS_OWNERS (LOT_ID, ID, NAME, DOCUMENT) VALUES (:L, :I, :N, :D)"),
                  {lotId, ownerId, name, document});
}

void CardFixture::setReportRoot(const QString& root)
{
    settings->WriteValue(QStringLiteral("COMMON"), QStringLiteral("REPORT_PATH"), forms::Variant(root));
}

QString CardFixture::makeLotFolder(const QString& address)
{
    // The same address rule names the folder for the test and makes it fit for a file name;
    // mkpath() also succeeds when the folder exists.
    const QString folder = LotReportFolder(reports.path(), address.trimmed());
    QDir().mkpath(folder);
    return folder;
}

CardRun CardFixture::runCard(int recNo, const std::function<void(TKvLotInfoForm&)>& drive, bool hasRegions)
{
    CardRun run;
    // Whatever way the card ended, while it still exists: its picture left the command line
    // and its work is over.
    const auto expectCleanedUp = [&] {
        EXPECT_EQ(cmdLine.views().size(), 1u);
        EXPECT_EQ(cmdLine.activeView(), &mainView);
        EXPECT_FALSE(run.transaction->inTransaction());
    };
    TKvLotsModule lots;
    // The hook of the program itself is prepared each time but used only when the test asks for it
    // through useProgramHook.
    const TKvLotCardHook programHook = LotCardHook(map, cmdLine, hasRegions, nullptr);
    lots.SetLotCardHook([&](int record, db::Transaction& transaction) {
        // Kept for the checks after EditLot. It stays null if the module never got as far as
        // opening a card.
        run.transaction = &transaction;
        if (useProgramHook)
            return programHook(record, transaction);
        TKvLotInfoForm card(hasRegions);
        card.SetTransaction(transaction);
        // The cleanup is checked while the card still exists, on a normal return and on an
        // exception alike, so its destructor cannot be what did the work. The exception then goes
        // on to the lots module.
        try {
            const bool result = card.Execute(map, cmdLine, record);
            expectCleanedUp();
            return result;
        } catch (...) {
            expectCleanedUp();
            throw;
        }
    });
    screen.onCard = drive;
    try {
        run.result = lots.EditLot(recNo);
    } catch (const std::exception& error) {
        // The text is handed to the test instead of failing here, since some runs may expect an
        // error.
        run.error = QString::fromUtf8(error.what());
    }
    // The callback belongs to this run; cleared, it cannot be called for a card opened later.
    screen.onCard = nullptr;
    // Checks again once the card is gone; for the program's own hook this is the one check made.
    if (run.transaction)
        expectCleanedUp();
    return run;
}

QList<QVariantList> CardFixture::cardTables()
{
    QList<QVariantList> rows;
    // The letter in the first column keeps rows of the three tables apart in one list, and the
    // fixed order makes two snapshots comparable with a plain ==.
    rows += database.rows(QStringLiteral("SELECT 'S', LOT_ID, ADDRESS, LOT_DATE, LOT_NUMBER, REGION_ID, REGION_NAME, "
                                         "AREA, EXECUTOR, NOMENCLATURE, DOCS, NEIGHBOURS, PZ, INFO, "
                                         "KADASTR_PLAN_NUMBER, LOT_KADASTR_NUMBER, TARGET, CUSTOMER "
                                         "FROM LOTS_SEMANTIC ORDER BY LOT_ID"));
    rows += database.rows(QStringLiteral("SELECT 'O', ID, LOT_ID, NAME, DOCUMENT FROM LOTS_OWNERS ORDER BY ID"));
    rows += database.rows(QStringLiteral("SELECT 'C', ID, LOT_ID, POSITIVE FROM LOTS_CONTOURS ORDER BY ID"));
    return rows;
}

} // namespace lotcardtest
