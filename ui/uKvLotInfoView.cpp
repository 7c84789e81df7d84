#include "ui/uKvLotInfoView.h"
#include "data/uKvLotCardQueries.h"
#include "data/uKvSemanticRowCheck.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvFieldTexts.h"
#include "app/uKvCommon.h"
#include "app/uKvModal.h"
#include "app/uKvModuleResource.h"
#include "data/uKvSql.h"
#include "kit/db/Query.h"
#include "kit/db/Transaction.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/DBLookupCombo.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include "ui/uKvLotOwner.h"
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabWidget>
#include <QTreeWidget>
#include <stdexcept>

namespace {

const QString kAttention = QStringLiteral("Внимание!");

using forms::MessageBox;

} // namespace

// BindControls dereferences the queries as well as the buttons and actions, so it has to run after
// both creation steps.
TKvLotInfoForm::TKvLotInfoForm(bool HasRegions, QWidget* parent) : QDialog(parent), m_hasRegions(HasRegions)
{
    CreateDataObjects();
    CreateControls();
    BindControls();
}

TKvLotInfoForm::~TKvLotInfoForm()
{
    // The filtered controls stop reporting before they are torn down, then the bound
    // controls go, while their data sources and data sets still exist.
    dbeAddress->removeEventFilter(this);
    lvContours->viewport()->removeEventFilter(this);
    // Deleted by hand because the QWidget base would delete its children only after this class's
    // unique_ptr members, the queries and data sources, are already gone.
    delete pcMain;
    pcMain = nullptr;
}

void TKvLotInfoForm::BindControls()
{
    connect(btnOk, &QPushButton::clicked, this, forms::guarded([this] { btnOkClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOpenFile, &QPushButton::clicked, this, forms::guarded([this] { btnOpenFileClick(); }));
    connect(btnDelete, &QPushButton::clicked, this, forms::guarded([this] { btnDeleteClick(); }));
    connect(lvReports, &QTreeWidget::itemSelectionChanged, this, forms::guarded([this] { lvReportsSelectItem(); }));
    connect(lvContours, &QTreeWidget::itemSelectionChanged, this, forms::guarded([this] { lvContoursSelectItem(); }));
    connect(butCalcCadastralBlockNumber, &QPushButton::clicked, this,
            forms::guarded([this] { butCalcCadastralBlockNumberClick(); }));
    acOwnerAdd->onExecute = [this] { acOwnerAddExecute(); };
    acOwnerDelete->onExecute = [this] { acOwnerDeleteExecute(); };
    acOwnerDelete->onUpdate = [this](forms::Action&) { acOwnerDeleteUpdate(); };
    acLotAreaCalc->onExecute = [this] { acLotAreaCalcExecute(); };
    acLotNomenCalc->onExecute = [this] { acLotNomenCalcExecute(); };
    // Disabled until the owners query opens; from then on the data set events below recompute the
    // state.
    acOwnerDelete->setEnabled(false);

    // Whatever starts an insert or an edit, the event leads to the owner dialog, so the row is
    // posted or cancelled there.
    ibqOwners->afterInsert = [this](forms::DataSet&) { ibqOwnersAfterInsert(); };
    ibqOwners->afterEdit = [this](forms::DataSet&) { ibqOwnersAfterEdit(); };
    const auto ownersChanged = [this](forms::DataSet&) { acOwnerDeleteUpdate(); };
    ibqOwners->afterOpen = ownersChanged;
    ibqOwners->afterClose = ownersChanged;
    ibqOwners->afterPost = ownersChanged;
    ibqOwners->afterCancel = ownersChanged;
    ibqOwners->afterDelete = ownersChanged;

    dbeAddress->installEventFilter(this);
    // Vetoes every selection, so entities cannot be picked in the card's picture.
    LotView->onBeforeSelect = [](const QString&, int, bool& canSelect) { canSelect = false; };

    if (KvResourceModule) {
        const forms::ImageList& small = KvResourceModule->ilSmall();
        lvContours->setIconSize(small.imageSize());
        lvPoints->setIconSize(small.imageSize());
        lvReports->setIconSize(KvResourceModule->ImageList().imageSize());
    }
}

// ---------------------------------------------------------------- binding and opening

void TKvLotInfoForm::SetTransaction(db::Transaction& Transaction)
{
    m_transaction = &Transaction;
    ibqLot->setTransaction(&Transaction);
    ibqOwners->setTransaction(&Transaction);
    if (m_hasRegions) {
        ibqRegions->setTransaction(&Transaction);
        // The lookup lists the NAME values of the regions and stores the chosen ID in REGION_ID of
        // the lot row.
        dblcbRegions->setListSource(dsRegions);
        dblcbRegions->setKeyField(QStringLiteral("ID"));
        dblcbRegions->setListField(QStringLiteral("NAME"));
        dblcbRegions->setDataSource(dsLot);
        dblcbRegions->setDataField(QStringLiteral("REGION_ID"));
        dblcbRegions->show();
    } else if (!dbeRegionName) {
        // The replacement happens once: a later call finds dbeRegionName set and only rebinds the
        // queries. The lookup is unbound from the lot row before it is hidden, leaving the
        // free-text edit as the district's control.
        ibqRegions->setTransaction(nullptr);
        dblcbRegions->setDataSource(nullptr);
        dblcbRegions->hide();
        dbeRegionName = forms::DBEdit::createInPlaceOf(dblcbRegions);
        dbeRegionName->setObjectName(QStringLiteral("dbeRegionName"));
        dbeRegionName->setFixedHeight(dblcbRegions->sizeHint().height());
        dbeRegionName->setDataSource(dsLot);
        dbeRegionName->setDataField(QStringLiteral("REGION_NAME"));
        lblRegion->setBuddy(dbeRegionName);
    }
    ibqContours->setTransaction(&Transaction);
}

bool TKvLotInfoForm::Execute(gis::Map& GIS, gis::CmdLine& CmdLine, int RecNo)
{
    if (!m_transaction)
        throw std::logic_error("TKvLotInfoForm::Execute: the card has no transaction");
    const gis::Layer* lots = GIS.layerByName(KvLayer::Lots);
    std::unique_ptr<gis::Entity> lot = lots ? lots->loadEntity(RecNo) : nullptr;
    if (!dynamic_cast<gis::VectorEntity*>(lot.get()))
        throw forms::Error(QStringLiteral("В слое LOTS нет участка с номером записи %1").arg(RecNo));
    m_lot.reset(static_cast<gis::VectorEntity*>(lot.release()));

    // The picture: a second view of the main map for the kit's commands, zoomed to the lot.
    LotView->setMap(&GIS);
    CmdLine.addView(LotView);
    const auto leaveCmdLine = qScopeGuard([&] {
        CmdLine.removeView(LotView);
        LotView->setMap(nullptr);
    });
    const gis::Box box = m_lot->extent();
    const double dx = box.width() / 2 / 20;
    const double dy = box.height() / 2 / 20;
    LotView->setView(box.x1 - dx, box.y1 - dy, box.x2 + dx, box.y2 + dy);

    db::Transaction& transaction = *m_transaction;
    if (!transaction.inTransaction())
        transaction.start();
    bool ended = false;
    const auto endTransaction = qScopeGuard([&] {
        if (!ended)
            kvsql::rollbackQuietly(transaction);
    });

    if (m_hasRegions)
        ibqRegions->open();
    OpenLot(m_lot->id());
    ibqOwners->paramByName(QStringLiteral("LOT_ID")).setInt(m_lotId);
    ibqOwners->open();
    ibqContours->paramByName(QStringLiteral("LOT_ID")).setInt(m_lotId);
    ibqContours->open();
    FillContourList();
    FillFileList();
    KvLimitFieldLengths(*this);

    const bool ok = KvShowModal(*this) == QDialog::Accepted;
    if (ok) {
        // OK has stored the card already; a card accepted some other way is stored now.
        if (transaction.inTransaction())
            PostCard();
    } else {
        transaction.rollback();
    }
    ended = true;
    return ok;
}

void TKvLotInfoForm::PostCard()
{
    const forms::DataSetState state = ibqLot->state();
    if (state == forms::DataSetState::Edit || state == forms::DataSetState::Insert) {
        ibqLot->fieldByName(QStringLiteral("LOT_DATE")).setAsDate(dtpLotDate->date());
        if (state == forms::DataSetState::Edit)
            KvCheckSemanticRowUnchanged(*ibqLot);
        ibqLot->post();
    }
    m_transaction->commit();
}

// Leaves the lot row in insert or edit state for as long as the card is open, which the post in
// Execute relies on. An empty result means the lot has no semantic record yet; one is appended
// with its key and is posted only on OK.
void TKvLotInfoForm::OpenLot(int LotID)
{
    m_lotId = LotID;
    ibqLot->paramByName(QStringLiteral("LOT_ID")).setInt(LotID);
    ibqLot->open();
    if (ibqLot->isEmpty()) {
        ibqLot->append();
        ibqLot->fieldByName(QStringLiteral("LOT_ID")).setAsInteger(LotID);
    } else {
        ibqLot->edit();
    }
    const forms::Field& date = ibqLot->fieldByName(QStringLiteral("LOT_DATE"));
    // A lot without a date is offered today's, and OK stores it even if the picker was not
    // touched.
    dtpLotDate->setDate(date.isNull() ? QDate::currentDate() : date.asDate());
}

void TKvLotInfoForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the card on its screen: with 1920 x 1040 available from the origin and a 600 x 400
    // card, (959, 519) - (299, 199) puts it at (660, 320).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    FormShow();
}

void TKvLotInfoForm::FormShow()
{
    pcMain->setCurrentIndex(0);
    dbeAddress->setFocus();
    LotView->repaint();
}

bool TKvLotInfoForm::eventFilter(QObject* watched, QEvent* event)
{
    // Exceptions must not travel through Qt's event dispatch, so they are handed to the
    // application's handler here. Events are not consumed: each one goes on to the base filter. A
    // tree's mouse events arrive at its viewport, hence the comparisons with viewport().
    try {
        if (watched == dbeAddress && event->type() == QEvent::FocusOut)
            dbeAddressExit(); // before the edit writes its text into the field
        else if (watched == lvContours->viewport() && event->type() == QEvent::MouseButtonRelease)
            lvContoursMouseUp(static_cast<QMouseEvent*>(event)->position().toPoint());
        else if (watched == lvContours->viewport() && event->type() == QEvent::MouseButtonDblClick)
            lvContoursDblClick();
    } catch (...) {
        forms::Application::handleCurrentException();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- address and OK

void TKvLotInfoForm::dbeAddressExit()
{
    const QString trimmed = forms::trim(dbeAddress->text());
    if (trimmed != dbeAddress->text())
        dbeAddress->setText(trimmed);
}

void TKvLotInfoForm::btnOkClick()
{
    const QString address = forms::trim(dbeAddress->text());
    if (address != dbeAddress->text())
        dbeAddress->setText(address);
    // The address first: it goes into the duplicate query below; then every other text.
    if (std::optional<TKvFieldTextProblem> problem = KvCheckFieldText(*dbeAddress)) {
        KvShowFieldTextProblem(*problem, this);
        return;
    }
    if (std::optional<TKvFieldTextProblem> problem = KvCheckFieldTexts(*this)) {
        KvShowFieldTextProblem(*problem, this);
        return;
    }
    if (address.isEmpty()) {
        MessageBox::show(QStringLiteral("Необходимо ввести адрес земельного участка!"), kAttention,
                         MessageBox::Icon::Warning, MessageBox::Buttons::Ok, MessageBox::Result::Default, this);
        pcMain->setCurrentIndex(0);
        dbeAddress->setFocus();
        return;
    }
    if (AddressTaken(address)) {
        MessageBox::beep(440, 50);
        if (MessageBox::show(QStringLiteral("Участок с таким адресом уже существует!\rСохранить?"), kAttention,
                             MessageBox::Icon::None, MessageBox::Buttons::YesNo, MessageBox::Result::Default, this)
            != MessageBox::Result::Yes) {
            dbeAddress->setFocus();
            return;
        }
    }
    // Stored before the card closes: a refused post leaves the card open with every edit
    // (owners and contour signs included) in its transaction, and the handler names the reason.
    PostCard();
    accept();
}

bool TKvLotInfoForm::AddressTaken(const QString& Address) { return KvAddressTakenByAnother(*m_transaction, Address, m_lotId); }

// ---------------------------------------------------------------- owners

void TKvLotInfoForm::acOwnerAddExecute() { ibqOwners->append(); }

// The removal is part of the card's transaction, so Cancel on the card undoes it.
void TKvLotInfoForm::acOwnerDeleteExecute()
{
    if (MessageBox::show(QStringLiteral("Удалить владельца?"), QStringLiteral("Подтверждение"),
                         MessageBox::Icon::Question, MessageBox::Buttons::YesNo, MessageBox::Result::Default, this)
        == MessageBox::Result::Yes)
        ibqOwners->remove();
}

void TKvLotInfoForm::acOwnerDeleteUpdate()
{
    // isActive is tested first because this also runs from afterClose, when there are no rows to
    // ask about.
    acOwnerDelete->setEnabled(ibqOwners->isActive() && !ibqOwners->isEmpty());
}

void TKvLotInfoForm::ibqOwnersAfterInsert()
{
    // The key is set before the dialog opens, since the dialog edits only the name and document;
    // without it the new row would not belong to this lot.
    ibqOwners->fieldByName(QStringLiteral("LOT_ID")).setAsInteger(m_lotId);
    EditOwnerRow();
}

void TKvLotInfoForm::ibqOwnersAfterEdit() { EditOwnerRow(); }

// Runs inside the data set's after-insert and after-edit events, so the append or edit call
// returns only once the dialog is closed and the row is settled.
void TKvLotInfoForm::EditOwnerRow()
{
    TKvLotOwnerForm dialog(*dsOwners, this);
    if (KvShowModal(dialog) != QDialog::Accepted) {
        ibqOwners->cancel();
        return;
    }
    try {
        ibqOwners->post();
    } catch (...) {
        // Without this, a failed post would leave the data set stuck in insert or edit state.
        ibqOwners->cancel();
        throw;
    }
}

// ---------------------------------------------------------------- files

void TKvLotInfoForm::FillFileList()
{
    lvReports->clear();
    const QString folder = GetReportFolder(forms::trim(dbeAddress->text()));
    for (const TKvReportFileItem& file : ListReportFiles(folder)) {
        auto* item = new QTreeWidgetItem(lvReports, {file.FileName, file.Modified});
        // Opening and deleting take the path from here, as the visible columns hold only the file
        // name and the modification time.
        item->setData(0, FilePathRole, file.FullPath);
        if (KvResourceModule && file.ImageIndex >= 0)
            item->setIcon(0, KvResourceModule->ImageList().icon(file.ImageIndex));
    }
    // Called directly so that the buttons match the new list even if no selection signal was sent.
    lvReportsSelectItem();
}

void TKvLotInfoForm::lvReportsSelectItem()
{
    const bool selected = !lvReports->selectedItems().isEmpty();
    btnOpenFile->setEnabled(selected);
    btnDelete->setEnabled(selected);
}

void TKvLotInfoForm::btnOpenFileClick()
{
    const QList<QTreeWidgetItem*> selected = lvReports->selectedItems();
    if (selected.isEmpty())
        return;
    const QString path = selected.first()->data(0, FilePathRole).toString();
    try {
        if (m_office)
            OpenReportFile(path, *m_office);
        else
            OpenReportFile(path);
    } catch (const forms::SilentAbort&) {
        throw;
    } catch (const std::exception& error) {
        MessageBox::show(forms::errorText(error), kAttention, MessageBox::Icon::Warning,
                         MessageBox::Buttons::Ok, MessageBox::Result::Default, this);
    }
}

void TKvLotInfoForm::btnDeleteClick()
{
    const QList<QTreeWidgetItem*> selected = lvReports->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* item = selected.first();
    // The row goes only when the file was reported deleted. Destroying the item also takes it out
    // of the tree.
    if (DeleteReportFile(item->data(0, FilePathRole).toString()))
        delete item;
    lvReportsSelectItem();
}

// ---------------------------------------------------------------- the lots module's hook

TKvLotCardHook LotCardHook(gis::Map& GIS, gis::CmdLine& CmdLine, bool HasRegions, QWidget* Parent)
{
    // The map and command line are held by reference and must outlive the hook. The parent is held
    // by QPointer: if it has been destroyed, data() gives null and the card opens without a
    // parent.
    return [&GIS, &CmdLine, HasRegions, parent = QPointer<QWidget>(Parent)](int RecNo, db::Transaction& Transaction) {
        TKvLotInfoForm card(HasRegions, parent.data());
        card.SetTransaction(Transaction);
        return card.Execute(GIS, CmdLine, RecNo);
    };
}
