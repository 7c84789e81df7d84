#pragma once
// The lot card "Земельный участок": the semantic record of one lot, its owners, the signs of
// its contours over a second view of the main map, the area, sheet and block calculations,
// and the documents of the lot's report folder. Everything it writes goes through one
// transaction, committed on OK and rolled back on Cancel.
#include "data/uKvModuleLots.h"
#include "kit/gis/Geometry.h"
#include <QDialog>
#include <QPoint>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Query;
class Transaction;
class UpdateSql;
}
namespace forms {
class Action;
class DataSource;
class DatePicker;
class DBEdit;
class DBGrid;
class DBLookupCombo;
class DBMemo;
}
namespace gis {
class CmdLine;
class DrawBox;
class Entity;
class Map;
class Vector;
class VectorEntity;
}
namespace office {
class ServerFactory;
}

class TKvLotInfoForm : public QDialog {
    Q_OBJECT
public:
    // With HasRegions (the map has the layer "CITYWARDS") the district is chosen from the table
    // REGIONS; otherwise it is typed into REGION_NAME.
    explicit TKvLotInfoForm(bool HasRegions, QWidget* parent = nullptr);
    ~TKvLotInfoForm() override;

    // Binds every query of the card to the transaction and picks the district control.
    void SetTransaction(db::Transaction& Transaction);
    // Fills and shows the card for record RecNo of the layer "LOTS" of GIS; the picture joins
    // CmdLine's views while the card is open. True after OK (committed), false after Cancel
    // (rolled back). Whatever way it ends, failures included, the picture has left CmdLine
    // and the transaction is over (a failure rolls back and passes on).
    bool Execute(gis::Map& GIS, gis::CmdLine& CmdLine, int RecNo);
    // The office the file tab opens documents in; the program's own when none is set.
    void SetOffice(office::ServerFactory* Office) { m_office = Office; }

    // The card's copy of the lot polygon (valid from Execute on).
    const gis::VectorEntity& LotEntity() const { return *m_lot; }

    // --- contours and calculations
    // Fills the contour list and selects its first row (which fills the point list).
    void FillContourList();
    // LOTS_CONTOURS.ID of contour N of the lot (the N-th row by ID), or -1.
    int GetContourID(int LotID, int N);
    void AddContourRow(int N, double Area);
    // Rows for the vertices of one contour, numbered on from FirstNumber.
    void FillPointList(const gis::Vector& Vector, int FirstNumber);
    void AddPointRow(const QString& Caption, const gis::Point& Vertex, const gis::Point& Next);
    // Asks the sign of the contour of list row N (1-based) and posts it.
    void EditContourSign(int N);

    // Another lot has this address already (compared exactly).
    bool AddressTaken(const QString& Address);

    // --- handlers
    void FormShow();
    void dbeAddressExit();
    void btnOkClick();
    void acOwnerAddExecute();
    void acOwnerDeleteExecute();
    void acOwnerDeleteUpdate();
    void ibqOwnersAfterInsert();
    void ibqOwnersAfterEdit();
    void btnOpenFileClick();
    void lvReportsSelectItem();
    void btnDeleteClick();
    void lvContoursSelectItem();
    void lvContoursMouseUp(const QPoint& Position);
    void lvContoursDblClick();
    void acLotAreaCalcExecute();
    void acLotNomenCalcExecute();
    void butCalcCadastralBlockNumberClick();

    // --- data
    db::Query* ibqLot = nullptr;
    db::UpdateSql* ibuLot = nullptr;
    db::Query* ibqOwners = nullptr;
    db::UpdateSql* ibuOwners = nullptr;
    db::Query* ibqRegions = nullptr;
    db::Query* ibqContours = nullptr;
    db::UpdateSql* ibuContours = nullptr;
    forms::DataSource* dsLot = nullptr;
    forms::DataSource* dsOwners = nullptr;
    forms::DataSource* dsRegions = nullptr;

    // --- controls
    QTabWidget* pcMain = nullptr;
    QWidget* tsData = nullptr;          // "Данные"
    QWidget* tsDescription = nullptr;   // "Описание"
    QWidget* tsContours = nullptr;      // "Координаты"
    QWidget* tsFiles = nullptr;         // "Файлы"

    forms::DatePicker* dtpLotDate = nullptr;
    forms::DBEdit* dbeDocNumber = nullptr;
    forms::DBEdit* dbeCustomer = nullptr;
    forms::DBEdit* dbeAddress = nullptr;
    QLabel* lblRegion = nullptr;
    forms::DBLookupCombo* dblcbRegions = nullptr;
    // The free-text district edit made in the lookup's place without districts.
    forms::DBEdit* dbeRegionName = nullptr;
    forms::DBEdit* dbeArea = nullptr;
    QToolButton* btnLotAreaCalc = nullptr;
    forms::DBEdit* dbeExecutor = nullptr;
    forms::DBEdit* dbeKadastrPlanNumber = nullptr;
    QPushButton* butCalcCadastralBlockNumber = nullptr;
    forms::DBEdit* dbeLotKadastrNumber = nullptr;
    QGroupBox* gbOwners = nullptr;
    forms::DBGrid* dbgOwners = nullptr;
    QToolButton* btnOwnerAdd = nullptr;
    QToolButton* btnOwnerDelete = nullptr;
    forms::DBMemo* dbmDocs = nullptr;

    forms::DBEdit* dbeNomenclatura = nullptr;
    QToolButton* btnLotNomenCalc = nullptr;
    forms::DBMemo* dbmNeighbours = nullptr;
    forms::DBMemo* dbmPZ = nullptr;
    forms::DBMemo* dbmDescr = nullptr;
    forms::DBMemo* dbmPurpose = nullptr;

    QTreeWidget* lvContours = nullptr;
    QTreeWidget* lvPoints = nullptr;
    gis::DrawBox* LotView = nullptr;

    QTreeWidget* lvReports = nullptr;
    QPushButton* btnOpenFile = nullptr;
    QPushButton* btnDelete = nullptr;

    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

    forms::Action* acOwnerAdd = nullptr;
    forms::Action* acOwnerDelete = nullptr;
    forms::Action* acLotAreaCalc = nullptr;
    forms::Action* acLotNomenCalc = nullptr;

    // Item data roles of the lists.
    static constexpr int ContourIdRole = Qt::UserRole;        // lvContours: LOTS_CONTOURS.ID
    static constexpr int ContourNumberRole = Qt::UserRole + 1; // lvContours: the contour's number
    static constexpr int FilePathRole = Qt::UserRole;          // lvReports: the file's full path

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateDataObjects();
    void CreateControls();
    QWidget* CreateDataPage();
    QWidget* CreateDescriptionPage();
    QWidget* CreateContoursPage();
    QWidget* CreateFilesPage();
    void BindControls();

    void OpenLot(int LotID);
    // Writes the lot row (its date from the picker) and commits the card's transaction.
    void PostCard();
    void FillFileList();
    // The contour of the lot with that 0-based index as an entity of its own, or the whole
    // polygon for a lot without a parts list.
    std::unique_ptr<gis::Entity> ContourEntity(int Index) const;
    // Locates the sign row of contour N in ibqContours; false when the lot has none.
    bool LocateContourRow(int N);
    // The located sign row's POSITIVE as a Boolean; fails for anything but "Y" and "N".
    bool LocatedSign() const;
    // Shows the owner dialog for the row being inserted or edited; OK posts it, Cancel
    // cancels it (also when the post fails, before the failure passes on).
    void EditOwnerRow();

    bool m_hasRegions;
    db::Transaction* m_transaction = nullptr;
    office::ServerFactory* m_office = nullptr;
    std::unique_ptr<gis::VectorEntity> m_lot;
    // The card's LOT_ID: the value its lot query was opened with.
    int m_lotId = 0;
    QPoint m_lastContoursMouseUp;

    // Owned here, not by Qt, so that the controls (children) go before them.
    std::unique_ptr<db::Query> m_ibqLot, m_ibqOwners, m_ibqRegions, m_ibqContours;
    std::unique_ptr<db::UpdateSql> m_ibuLot, m_ibuOwners, m_ibuContours;
    std::unique_ptr<forms::DataSource> m_dsLot, m_dsOwners, m_dsRegions;
};

// The lots module's card hook over the main window's map and command line: makes the card
// (a child of Parent), binds it to the pool transaction, runs it for the record and releases it.
TKvLotCardHook LotCardHook(gis::Map& GIS, gis::CmdLine& CmdLine, bool HasRegions, QWidget* Parent);
