#include "reports/uKvReportTableEditor.h"
#include "app/uKvModuleSettings.h"
#include "reports/uKvPointsDataSet.h"
#include "ui/uDBGrid.h"
#include "kit/forms/core/DataSource.h"
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QPushButton>

const QString TKvReportTableEditor::SettingsSection = QStringLiteral("controls");
const QString TKvReportTableEditor::SettingsKey = QStringLiteral("table_editor");

TKvReportTableEditor::TKvReportTableEditor(QWidget* parent) : TKvAppForm(parent)
{
    setObjectName(QStringLiteral("KvReportTableEditor"));
    setWindowTitle(QStringLiteral("Таблица координат"));
    resize(390, 352);
    setMinimumSize(200, 200);
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(client);

    DataSource = std::make_unique<forms::DataSource>();
    DBGrid = new TsxDBGrid(client);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    QFont titles(QStringLiteral("Tahoma"));
    titles.setPointSize(8);
    DBGrid->setTitleFont(titles);
    DBGrid->setDataSource(DataSource.get());
    DBGrid->OnCellColors = [](TsxDBGrid& Grid, const forms::Field&, QColor& Background, QColor&,
                               const forms::DBGrid::CellState& State) {
        if (State.recNo % 2 == 1 && !State.selected && !State.focused)
            Background = Grid.palette().color(QPalette::ToolTipBase);
    };
    btnOK = new QPushButton(QStringLiteral("OK"), client);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), client);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    connect(btnOK, &QPushButton::clicked, this, [this] { setModalResult(forms::ModalResult::Ok); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { setModalResult(forms::ModalResult::Cancel); });
    client->installEventFilter(this);
    // The window sees the keys before its controls.
    DBGrid->installEventFilter(this);
}

TKvReportTableEditor::~TKvReportTableEditor()
{
    DBGrid->setDataSource(nullptr);
}

void TKvReportTableEditor::ArrangeControls()
{
    const QSize client = centralWidget()->size();
    DBGrid->setGeometry(0, 0, client.width(), client.height() - btnOK->height() - 8);
    const int top = DBGrid->height() + 4;
    btnCancel->move(client.width() - btnCancel->width() - 4, top);
    btnOK->move(btnCancel->x() - btnOK->width() - 4, top);
}

bool TKvReportTableEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == centralWidget() && event->type() == QEvent::Resize)
        ArrangeControls();
    // Enter in the grid is the default button's. An Enter typed in an open cell editor enters
    // the cell's text: it reaches the grid too, but the grid does not have the focus then.
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && DBGrid->hasFocus() && !DBGrid->activeEditor()) {
            btnOK->click();
            return true;
        }
    }
    return TKvAppForm::eventFilter(watched, event);
}

void TKvReportTableEditor::showEvent(QShowEvent* event)
{
    TKvAppForm::showEvent(event);
    if (KvSettingsModule) {
        KvSettingsModule->ReadForm(SettingsSection, SettingsKey, this);
        KvSettingsModule->ReadGridColumns(SettingsSection, SettingsKey, DBGrid);
    }
    ArrangeControls();
}

void TKvReportTableEditor::closeEvent(QCloseEvent* event)
{
    if (KvSettingsModule) {
        KvSettingsModule->WriteForm(SettingsSection, SettingsKey, this);
        KvSettingsModule->WriteGridColumns(SettingsSection, SettingsKey, DBGrid);
    }
    TKvAppForm::closeEvent(event);
}

bool KvEditCoordTable(TkvPointsDataSet& Copy)
{
    if (!Copy.isActive())
        Copy.open();
    TKvReportTableEditor editor;
    editor.DataSource->setDataSet(&Copy);
    const bool ok = editor.showModal() == forms::ModalResult::Ok;
    const bool pending = Copy.state() == forms::DataSetState::Edit || Copy.state() == forms::DataSetState::Insert;
    if (pending) {
        if (ok)
            Copy.post();
        else
            Copy.cancel();
    }
    return ok;
}
