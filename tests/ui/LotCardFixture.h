#pragma once
// The lot card over a real database, a real settings store and a main map with its view and
// command line; the card runs through the lots module's hook as the main window runs it.
// Message boxes are answered from a queue and every dialog is driven by the test.
#include "app/uKvModuleResource.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "tests/data/DataFixture.h"
#include <QDialog>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Texts in failure messages as text, not as bytes.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TKvContourParamsForm;
class TKvLotInfoForm;
class TKvLotOwnerForm;

namespace db {
class Transaction;
}

namespace lotcardtest {

using forms::MessageBox;

// A polygon through map points (x east, y north); each contour closed with its first point;
// with more than one contour the parts list marks their starts.
gis::Polygon polygon(const std::vector<std::vector<gis::Point>>& contours);
// An axis-parallel rectangle contour (x east, y north), closed.
std::vector<gis::Point> rect(double x1, double y1, double x2, double y2);

// Types text into an edit key by key (Cyrillic included), replacing what it held.
void typeInto(QLineEdit* edit, const QString& text);
void typeInto(QPlainTextEdit* memo, const QString& text);
// A left click on the list row (and a double click when asked), as the operator does it.
void clickRow(QTreeWidget* list, int row, bool doubleClick = false);
// The texts of a list, row by row, column by column.
std::vector<std::vector<QString>> listTexts(const QTreeWidget* list);

// Answers message boxes and drives dialogs.
class Screen {
public:
    Screen();
    ~Screen();

    // Boxes asked so far.
    std::vector<MessageBox::Request> boxes;
    // Answers to boxes with a choice, in order; a box with only OK takes OK when none is
    // queued. A question without a queued answer fails the test and gets No.
    std::deque<MessageBox::Result> answers;
    // Titles of the dialogs shown, in order.
    std::vector<QString> dialogs;

    // Drive the shown dialog; the card's result is what its buttons made of it, the two small
    // dialogs return theirs. Without a driver the card and the dialogs are cancelled.
    std::function<void(TKvLotInfoForm&)> onCard;
    std::function<int(TKvLotOwnerForm&)> onOwner;
    std::function<int(TKvContourParamsForm&)> onContour;

private:
    MessageBox::ResponderScope m_boxes;
    struct Runner;
    std::unique_ptr<Runner> m_runner;
};

// The texts of the failures that reached the application's handler.
class FailureLog {
public:
    FailureLog();
    ~FailureLog();
    std::vector<QString> texts;
    // What the operator is told of each: the message of a known failure, empty for the
    // unexpected (shown as an internal error).
    std::vector<QString> told;
};

struct CardRun {
    bool result = false;
    std::optional<QString> error;           // the failure the card passed on
    db::Transaction* transaction = nullptr; // the pool transaction the card had
};

class CardFixture {
public:
    // A fresh database of the schema; extraScript runs on it first.
    explicit CardFixture(const QString& extraScript = QString());
    // An existing database file (the demo town): its layers, blocks and lots are loaded.
    explicit CardFixture(const datatest::DataFixture::ExistingFile& file);
    // A fresh database of the schema reached through the project's test server.
    explicit CardFixture(datatest::DataFixture::ThroughServer server);
    ~CardFixture();

    QString error() const { return database.error(); }

    // A LOTS row and a record of the map layer "LOTS" for the polygon; the record number.
    int addLot(int lotId, gis::Polygon lot);
    // A sign row ("Y" or "N", or anything to test refusals) of a lot's contour.
    void addContourRow(int lotId, int contourId, const QString& sign);
    // A semantic row with an address (and a date when given).
    void addSemantic(int lotId, const QString& address, const QDate& date = QDate());
    void addOwner(int lotId, int ownerId, const QString& name, const QString& document);
    void setReportRoot(const QString& root);
    // The folder of the lot's documents for an address, created.
    QString makeLotFolder(const QString& address);

    // Runs the lots module's EditLot for the record with drive as the card's driver, and
    // checks the card cleaned up after itself: its picture has left the command line, whose
    // active view is the main one again, and its transaction is over.
    CardRun runCard(int recNo, const std::function<void(TKvLotInfoForm&)>& drive, bool hasRegions = false);
    // runCard makes the card itself, to see it clean up before it goes; with this set it
    // goes through the program's own hook instead.
    bool useProgramHook = false;

    // Every row of the three tables the card writes, as text, for before/after comparisons.
    QList<QVariantList> cardTables();

    datatest::DataFixture database;
    QTemporaryDir programFolder;
    QTemporaryDir reports;
    std::unique_ptr<TKvSettingsModule> settings;
    TKvResourceModule resources;
    QTemporaryDir work;
    gis::Map map;
    gis::DrawBox mainView;
    gis::CmdLine cmdLine;
    Screen screen;
    FailureLog failures;

private:
    void setUp();
    void addEmptyLayers();
};

} // namespace lotcardtest
