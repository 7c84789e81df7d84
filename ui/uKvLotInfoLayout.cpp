// The lot card's data objects and controls.
#include "kit/db/Query.h"
#include "data/uKvLotCardQueries.h"
#include "kit/db/UpdateSql.h"
#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/DBGrid.h"
#include "kit/forms/widgets/DBLookupCombo.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/EditControls.h"
#include "kit/forms/widgets/ElidingDelegate.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/DrawBox.h"
#include "map/uKvMapColours.h"
#include "ui/uKvDialogButtons.h"
#include "ui/uKvLotInfoView.h"
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// One column of a report list: a UTF-8 title, a width in pixels and the horizontal alignment of
// the header text. Cell alignment is set separately, when rows are added.
struct ListColumn {
    const char* title;
    int width;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// A read-only list in report style with whole-row selection.
QTreeWidget* reportList(QWidget* parent, const QString& name, std::initializer_list<ListColumn> columns,
                        QAbstractItemView::SelectionMode selection)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(selection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setColumnCount(int(columns.size()));
    QStringList titles;
    for (const ListColumn& column : columns)
        titles << QString::fromUtf8(column.title);
    list->setHeaderLabels(titles);
    int i = 0;
    for (const ListColumn& column : columns) {
        list->setColumnWidth(i, column.width);
        list->headerItem()->setTextAlignment(i, column.alignment | Qt::AlignVCenter);
        ++i;
    }
    list->header()->setStretchLastSection(false);
    forms::useElidingCells(*list);
    return list;
}

// Ties an edit to one field of the source. The source pointer is handed over as it is at this
// moment, so CreateDataObjects must have run before any page is built. A maxLength of 0 leaves the
// control's own limit alone.
forms::DBEdit* boundEdit(QWidget* parent, const QString& name, forms::DataSource* source, const QString& field,
                         int maxLength = 0)
{
    auto* edit = new forms::DBEdit(parent);
    edit->setObjectName(name);
    edit->setDataSource(source);
    edit->setDataField(field);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    return edit;
}

forms::DBMemo* boundMemo(QWidget* parent, const QString& name, forms::DataSource* source, const QString& field)
{
    auto* memo = new forms::DBMemo(parent);
    memo->setObjectName(name);
    memo->setDataSource(source);
    memo->setDataField(field);
    // The vertical bar is permanent, so the width left for text does not change as the text grows.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return memo;
}

QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text, parent);
    // The buddy makes a letter marked with & in the text an Alt shortcut that moves the focus to
    // the control.
    label->setBuddy(buddy);
    return label;
}

QToolButton* actionButton(QWidget* parent, const QString& name, forms::Action* action)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The default action supplies the button's text and enabled state and is triggered by its
    // click, so these are changed on the action and not on the button.
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// An edit with a small calculation button at its right.
QWidget* withButton(QWidget* parent, QWidget* edit, QWidget* button)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Moves both controls from the page into the box, which then owns them. The form's pointers to
    // them stay valid, but their parent is no longer the page.
    edit->setParent(box);
    button->setParent(box);
    // The edit takes all spare width, and the button stays at its own size.
    row->addWidget(edit, 1);
    row->addWidget(button);
    return box;
}

} // namespace

void TKvLotInfoForm::CreateDataObjects()
{
    m_ibqLot = std::make_unique<db::Query>();
    m_ibuLot = std::make_unique<db::UpdateSql>();
    m_ibqOwners = std::make_unique<db::Query>();
    m_ibuOwners = std::make_unique<db::UpdateSql>();
    m_ibqRegions = std::make_unique<db::Query>();
    m_ibqContours = std::make_unique<db::Query>();
    m_ibuContours = std::make_unique<db::UpdateSql>();
    ibqLot = m_ibqLot.get();
    ibuLot = m_ibuLot.get();
    ibqOwners = m_ibqOwners.get();
    ibuOwners = m_ibuOwners.get();
    ibqRegions = m_ibqRegions.get();
    ibqContours = m_ibqContours.get();
    ibuContours = m_ibuContours.get();
    ibqLot->setObjectName(QStringLiteral("ibqLot"));
    ibqOwners->setObjectName(QStringLiteral("ibqOwners"));
    ibqRegions->setObjectName(QStringLiteral("ibqRegions"));
    ibqContours->setObjectName(QStringLiteral("ibqContours"));

    KvSetUpLotQueries(*ibqLot, *ibuLot);
    KvSetUpOwnerQueries(*ibqOwners, *ibuOwners);
    KvSetUpRegionQuery(*ibqRegions);
    KvSetUpContourQueries(*ibqContours, *ibuContours);

    m_dsLot = std::make_unique<forms::DataSource>(ibqLot);
    m_dsOwners = std::make_unique<forms::DataSource>(ibqOwners);
    m_dsRegions = std::make_unique<forms::DataSource>(ibqRegions);
    dsLot = m_dsLot.get();
    dsOwners = m_dsOwners.get();
    dsRegions = m_dsRegions.get();
}

void TKvLotInfoForm::CreateControls()
{
    setObjectName(QStringLiteral("KvLotInfoForm"));
    setWindowTitle(QStringLiteral("Земельный участок"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(580, 442);

    acOwnerAdd = new forms::Action(QStringLiteral("Добавить"), this);
    acOwnerAdd->setObjectName(QStringLiteral("acOwnerAdd"));
    acOwnerAdd->setHint(QStringLiteral("Добавить владельца"));
    acOwnerDelete = new forms::Action(QStringLiteral("Удалить"), this);
    acOwnerDelete->setObjectName(QStringLiteral("acOwnerDelete"));
    acOwnerDelete->setHint(QStringLiteral("Удалить владельца"));
    // A tool button drops a trailing "..." from its action's caption unless the icon text is
    // given, which would leave these two buttons blank.
    acLotAreaCalc = new forms::Action(QStringLiteral("..."), this);
    acLotAreaCalc->setIconText(QStringLiteral("..."));
    acLotAreaCalc->setObjectName(QStringLiteral("acLotAreaCalc"));
    acLotAreaCalc->setHint(QStringLiteral("Пересчитать площадь"));
    acLotNomenCalc = new forms::Action(QStringLiteral("..."), this);
    acLotNomenCalc->setIconText(QStringLiteral("..."));
    acLotNomenCalc->setObjectName(QStringLiteral("acLotNomenCalc"));
    acLotNomenCalc->setHint(QStringLiteral("Расчитать номенклатуру"));

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    tsData = CreateDataPage();
    tsDescription = CreateDescriptionPage();
    tsContours = CreateContoursPage();
    tsFiles = CreateFilesPage();
    pcMain->addTab(tsData, QStringLiteral("Данные"));
    pcMain->addTab(tsDescription, QStringLiteral("Описание"));
    pcMain->addTab(tsContours, QStringLiteral("Координаты"));
    pcMain->addTab(tsFiles, QStringLiteral("Файлы"));
    main->addWidget(pcMain, 1);

    const TKvDialogButtons buttons = AddDialogButtons(this, main, QStringLiteral("&ОК"), QStringLiteral("btnOk"),
                                                      QStringLiteral("О&тмена"), QStringLiteral("btnCancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;

    setTabOrder(dbeAddress, dbeCustomer);
}

// Four columns, as caption and control twice over. Rows 0 to 5 hold the fields, row 6 the owners
// and row 7 the documents; a new field row would shift the last two and their stretch settings.
QWidget* TKvLotInfoForm::CreateDataPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsData"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setVerticalSpacing(3);

    // Unlike the edits around it, the date picker gets no data source here, so its value does not
    // follow the lot row by itself.
    dtpLotDate = new forms::DatePicker(page);
    dtpLotDate->setObjectName(QStringLiteral("dtpLotDate"));
    dbeDocNumber = boundEdit(page, QStringLiteral("dbeDocNumber"), dsLot, QStringLiteral("LOT_NUMBER"));
    dbeCustomer = boundEdit(page, QStringLiteral("dbeCustomer"), dsLot, QStringLiteral("CUSTOMER"));
    dbeAddress = boundEdit(page, QStringLiteral("dbeAddress"), dsLot, QStringLiteral("ADDRESS"));
    // The district control sits in a box of its own, so that an edit made in its place takes
    // exactly its place.
    auto* regionBox = new QWidget(page);
    auto* regionLayout = new QVBoxLayout(regionBox);
    regionLayout->setContentsMargins(0, 0, 0, 0);
    // Created without a data source or a list source, so it shows no regions until it is given
    // them.
    dblcbRegions = new forms::DBLookupCombo(regionBox);
    dblcbRegions->setObjectName(QStringLiteral("dblcbRegions"));
    regionLayout->addWidget(dblcbRegions);
    dbeArea = boundEdit(page, QStringLiteral("dbeArea"), dsLot, QStringLiteral("AREA"));
    btnLotAreaCalc = actionButton(page, QStringLiteral("btnLotAreaCalc"), acLotAreaCalc);
    // Input stops at 50 characters here and in the lot's cadastral number; the other edits are
    // given no limit.
    dbeExecutor = boundEdit(page, QStringLiteral("dbeExecutor"), dsLot, QStringLiteral("EXECUTOR"), 50);
    dbeKadastrPlanNumber = boundEdit(page, QStringLiteral("dbeKadastrPlanNumber"), dsLot, QStringLiteral("KADASTR_PLAN_NUMBER"));
    butCalcCadastralBlockNumber = new QPushButton(QStringLiteral("..."), page);
    butCalcCadastralBlockNumber->setObjectName(QStringLiteral("butCalcCadastralBlockNumber"));
    // Push buttons in a dialog are auto-default, so without this Enter could press the calculation
    // button instead of OK.
    butCalcCadastralBlockNumber->setAutoDefault(false);
    butCalcCadastralBlockNumber->setFixedWidth(24);
    dbeLotKadastrNumber = boundEdit(page, QStringLiteral("dbeLotKadastrNumber"), dsLot, QStringLiteral("LOT_KADASTR_NUMBER"), 50);
    // Kept in a member, unlike the other captions, so it can still be reached once the page is
    // built. Its buddy is the lookup combo, not the box around it.
    lblRegion = caption(page, QStringLiteral("&Район"), dblcbRegions);

    grid->addWidget(caption(page, QStringLiteral("Дата отвода"), dtpLotDate), 0, 0);
    grid->addWidget(dtpLotDate, 0, 1);
    grid->addWidget(caption(page, QStringLiteral("Номер заказа"), dbeDocNumber), 0, 2);
    grid->addWidget(dbeDocNumber, 0, 3);
    grid->addWidget(caption(page, QStringLiteral("Заказчик"), dbeCustomer), 1, 0);
    // Spans columns 1 to 3, so the long text runs under both field columns.
    grid->addWidget(dbeCustomer, 1, 1, 1, 3);
    grid->addWidget(caption(page, QStringLiteral("Адрес"), dbeAddress), 2, 0);
    grid->addWidget(dbeAddress, 2, 1, 1, 3);
    grid->addWidget(lblRegion, 3, 0);
    grid->addWidget(regionBox, 3, 1);
    grid->addWidget(caption(page, QStringLiteral("Площадь"), dbeArea), 3, 2);
    // The box goes into the grid cell, not the edit; code that looks for dbeArea directly in the
    // grid will not find it.
    grid->addWidget(withButton(page, dbeArea, btnLotAreaCalc), 3, 3);
    grid->addWidget(caption(page, QStringLiteral("Геодезист"), dbeExecutor), 4, 0);
    grid->addWidget(dbeExecutor, 4, 1);
    grid->addWidget(caption(page, QStringLiteral("Кадастровый план №"), dbeKadastrPlanNumber), 4, 2);
    grid->addWidget(withButton(page, dbeKadastrPlanNumber, butCalcCadastralBlockNumber), 4, 3);
    grid->addWidget(caption(page, QStringLiteral("Кадаст. № уч-ка"), dbeLotKadastrNumber), 5, 0);
    grid->addWidget(dbeLotKadastrNumber, 5, 1);

    gbOwners = new QGroupBox(QStringLiteral("Кому рассылать расписки и извещения"), page);
    gbOwners->setObjectName(QStringLiteral("gbOwners"));
    auto* owners = new QHBoxLayout(gbOwners);
    owners->setContentsMargins(4, 4, 4, 4);
    dbgOwners = new forms::DBGrid(gbOwners);
    dbgOwners->setObjectName(QStringLiteral("dbgOwners"));
    dbgOwners->setDataSource(dsOwners);
    // Only the name and the document are shown; ID and LOT_ID stay in the query without a column.
    // The two widths add up to 425 of the dialog's 580 pixels, which leaves room for the buttons
    // at the right.
    forms::DataColumn name;
    name.fieldName = QStringLiteral("NAME");
    name.title = QStringLiteral("Ф.И.О.");
    name.width = 266;
    forms::DataColumn document;
    document.fieldName = QStringLiteral("DOCUMENT");
    document.title = QStringLiteral("Доверенность");
    document.width = 159;
    dbgOwners->setColumns({name, document});
    auto* ownerButtons = new QVBoxLayout;
    btnOwnerAdd = actionButton(gbOwners, QStringLiteral("btnOwnerAdd"), acOwnerAdd);
    btnOwnerDelete = actionButton(gbOwners, QStringLiteral("btnOwnerDelete"), acOwnerDelete);
    for (QToolButton* button : {btnOwnerAdd, btnOwnerDelete}) {
        button->setMinimumWidth(70);
        ownerButtons->addWidget(button);
    }
    // The stretch takes the spare height below, so both buttons stay at the top.
    ownerButtons->addStretch();
    owners->addWidget(dbgOwners, 1);
    owners->addLayout(ownerButtons);
    grid->addWidget(gbOwners, 6, 0, 1, 4);
    // Rows 6 and 7 are the only ones with a stretch, so the owners and the documents share the
    // height the field rows leave, at about 3 to 2.
    grid->setRowStretch(6, 3);

    auto* docs = new QGroupBox(QStringLiteral("Нормативные акты"), page);
    docs->setObjectName(QStringLiteral("gbDocs"));
    auto* docsLayout = new QVBoxLayout(docs);
    docsLayout->setContentsMargins(4, 4, 4, 4);
    dbmDocs = boundMemo(docs, QStringLiteral("dbmDocs"), dsLot, QStringLiteral("DOCS"));
    docsLayout->addWidget(dbmDocs);
    grid->addWidget(docs, 7, 0, 1, 4);
    grid->setRowStretch(7, 2);
    return page;
}

// One nomenclature row on top and four memos below it. The edit here is the one that
// acLotNomenCalcExecute fills, although it stands on another page than the area and the block
// number.
QWidget* TKvLotInfoForm::CreateDescriptionPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsDescription"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    dbeNomenclatura = boundEdit(page, QStringLiteral("dbeNomenclatura"), dsLot, QStringLiteral("NOMENCLATURE"));
    btnLotNomenCalc = actionButton(page, QStringLiteral("btnLotNomenCalc"), acLotNomenCalc);
    dbmNeighbours = boundMemo(page, QStringLiteral("dbmNeighbours"), dsLot, QStringLiteral("NEIGHBOURS"));
    dbmPZ = boundMemo(page, QStringLiteral("dbmPZ"), dsLot, QStringLiteral("PZ"));
    dbmDescr = boundMemo(page, QStringLiteral("dbmDescr"), dsLot, QStringLiteral("INFO"));
    dbmPurpose = boundMemo(page, QStringLiteral("dbmPurpose"), dsLot, QStringLiteral("TARGET"));

    grid->addWidget(caption(page, QStringLiteral("Номенклатура"), dbeNomenclatura), 0, 0);
    grid->addWidget(withButton(page, dbeNomenclatura, btnLotNomenCalc), 0, 1);
    // Each entry becomes one grid row in this order, so a further memo needs only to be created
    // above and listed here.
    const struct {
        const char* label;
        forms::DBMemo* memo;
    } memos[] = {
        {"Смежества", dbmNeighbours},
        {"Ближайшие ПЗ", dbmPZ},
        {"Описание \r\nотвода", dbmDescr},
        {"Назначение", dbmPurpose},
    };
    // Row 0 holds the nomenclature, so the memos take rows 1 to 4.
    int row = 1;
    for (const auto& m : memos) {
        // One of the captions contains a line break written as \r\n, so every text goes through
        // displayText before it becomes a label.
        QLabel* label = caption(page, forms::MessageBox::displayText(QString::fromUtf8(m.label)), m.memo);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(m.memo, row, 1);
        // Equal stretches give the four memos the same share of the height, while row 0 keeps its
        // own.
        grid->setRowStretch(row, 1);
        ++row;
    }
    return page;
}

QWidget* TKvLotInfoForm::CreateContoursPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsContours"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(6, 6, 6, 6);
    lvContours = reportList(page, QStringLiteral("lvContours"),
                            {{"Контур", 45}, {"+/-", 25, Qt::AlignHCenter}, {"Площадь", 56, Qt::AlignRight}},
                            QAbstractItemView::SingleSelection);
    lvPoints = reportList(page, QStringLiteral("lvPoints"),
                          {{"Точка", 42}, {"X", 59, Qt::AlignRight}, {"Y", 59, Qt::AlignRight},
                           {"Длина", 54, Qt::AlignRight}, {"Азимут", 56}},
                          QAbstractItemView::ExtendedSelection);
    lvContours->viewport()->installEventFilter(this);

    auto* panel = new QFrame(page);
    panel->setObjectName(QStringLiteral("pnlLotView"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    LotView = new gis::DrawBox(panel);
    LotView->setObjectName(QStringLiteral("LotView"));
    LotView->scrollBars = false;
    LotView->showMapExtents = false;
    LotView->showLayerExtents = false;
    gis::ViewGrid lotGrid;
    lotGrid.visible = true;
    lotGrid.stepX = 250;
    lotGrid.stepY = 250;
    lotGrid.colour = KvColour::Maroon;
    lotGrid.style = gis::ViewGrid::Style::Crosses;
    LotView->setGrid(lotGrid);
    LotView->setRubberBandColour(KvColour::RubberBand);
    LotView->setXorMode(true);
    panelLayout->addWidget(LotView);

    grid->addWidget(caption(page, QStringLiteral("Контуры"), lvContours), 0, 0);
    grid->addWidget(lvContours, 1, 0);
    grid->addWidget(caption(page, QStringLiteral("Точки"), lvPoints), 2, 0);
    grid->addWidget(lvPoints, 3, 0);
    grid->addWidget(caption(page, QStringLiteral("План отвода"), LotView), 0, 1);
    grid->addWidget(panel, 1, 1, 3, 1);
    grid->setRowStretch(1, 1);
    grid->setRowStretch(3, 3);
    grid->setColumnMinimumWidth(0, 290);
    grid->setColumnStretch(1, 1);
    return page;
}

QWidget* TKvLotInfoForm::CreateFilesPage()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tsFiles"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    // Single selection, so opening or deleting concerns one report at a time.
    lvReports = reportList(page, QStringLiteral("lvReports"), {{"Отчет", 250}, {"Дата последнего изменения", 160}},
                           QAbstractItemView::SingleSelection);
    layout->addWidget(lvReports, 1);
    auto* buttons = new QHBoxLayout;
    btnOpenFile = new QPushButton(QStringLiteral("Открыть"), page);
    btnOpenFile->setObjectName(QStringLiteral("btnOpenFile"));
    btnDelete = new QPushButton(QStringLiteral("Удалить"), page);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    for (QPushButton* button : {btnOpenFile, btnDelete}) {
        // Both buttons start disabled, as the new list has no rows and so no report to act on.
        button->setEnabled(false);
        // As on the data page, this keeps Enter from pressing one of these buttons, of which one
        // deletes.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    // Pushes the buttons to the left edge of the page.
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}
