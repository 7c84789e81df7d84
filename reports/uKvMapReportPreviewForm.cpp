#include "reports/uKvMapReportPreviewForm.h"
#include "app/uKvModuleResource.h"
#include "reports/uKvPageExport.h"
#include "reports/uKvScaleForm.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/FileDialog.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/PreviewBox.h"
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <limits>

namespace {

using Img = TKvResourceModule;

// A name without extension gets the given one.
QString WithExtension(const QString& Name, const QString& Extension)
{
    return QFileInfo(Name).suffix().isEmpty() ? Name + Extension : Name;
}

// A file dialog of the window; the chosen name gets the extension when it has none.
std::optional<QString> AskFileName(QWidget* Owner, forms::FileDialog::Kind Kind, const QString& Filter,
    const QString& Extension, const QString& Folder = QString(), const QString& Proposed = QString(),
    const QString& DefaultExtension = QString())
{
    forms::FileDialog::Request request;
    request.kind = Kind;
    request.filter = Filter;
    request.folder = Folder;
    request.fileName = Proposed;
    request.defaultExtension = DefaultExtension;
    request.owner = Owner;
    const std::optional<QString> name = Kind == forms::FileDialog::Kind::Open ? forms::FileDialog::getOpenFileName(request)
                                                                              : forms::FileDialog::getSaveFileName(request);
    if (!name)
        return std::nullopt;
    return WithExtension(*name, Extension);
}

// Runs a handler of the window; a failure goes to the general failure handling and the
// window stays usable.
template <class F>
void Guarded(F&& f)
{
    try {
        f();
    } catch (...) {
        forms::Application::handleCurrentException();
    }
}

} // namespace

const QString TKvMapReportPreviewForm::ReportFileFilter = QStringLiteral("Отчеты (*.kvr)|*.kvr|Все файлы|*.*");
const QString TKvMapReportPreviewForm::DxfFailureMessage =
    QStringLiteral("Внутренняя ошибка приложения!\rОбратитесь к разработчику.");

TKvMapReportPreviewForm::TKvMapReportPreviewForm(QWidget* parent) : TKvMapPreviewForm(parent)
{
    setObjectName(QStringLiteral("KvMapReportPreviewForm"));
    setWindowTitle(QStringLiteral("Просмотр"));
    setAttribute(Qt::WA_DeleteOnClose);
    SetMinimizeApplication(true);

    PreviewBox->setBackgroundColour(palette().color(QPalette::Dark));
    PreviewBox->repaintWhileScrolling = true;
    PreviewBox->noStackedSelection = true;

    StatusBar = new forms::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->addPanel(150);
    StatusBar->addPanel(50);
    setStatusBar(StatusBar);

    CreateActions();
    CreateToolBar();
    CreateMenus();

    // The command line works on the page view alone; the window picks by itself.
    CmdLine->clearViews();
    CmdLine->addView(PreviewBox);
    CmdLine->setActiveView(PreviewBox);
    CmdLine->selectOnClick = false;
    CmdLine->clearSelectionOnEsc = false;
    CmdLine->visible = false;
    connect(CmdLine, &gis::CmdLine::afterCommand, this, [this](const QString& Command) {
        if (Command == QLatin1String("MOVE"))
            Guarded([&] { SendAction(actMoveEnded); });
    });
    BindPreviewBox();
    PreviewBox->installEventFilter(this);
    ZoomInputEnabled = true;
}

TKvMapReportPreviewForm::~TKvMapReportPreviewForm()
{
    CmdLine->disconnect(this);
}

forms::Action* TKvMapReportPreviewForm::MakeAction(const char* name, const QString& caption, const QString& hint, int image)
{
    forms::Action* action = ActionList->create(QString::fromLatin1(name), caption);
    if (!hint.isEmpty())
        action->setHint(hint);
    if (image >= 0)
        action->setImageIndex(image);
    return action;
}

void TKvMapReportPreviewForm::CreateActions()
{
    const QString report = QStringLiteral("Отчет");
    acOpenFile = MakeAction("acOpenFile", QStringLiteral("Открыть"), {}, Img::imgOpen);
    acOpenFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    acOpenFile->onExecute = [this] { OpenReportFile(); };
    acSaveFile = MakeAction("acSaveFile", QStringLiteral("Сохранить"), {}, Img::imgSave);
    acSaveFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    acSaveFile->onExecute = [this] {
        if (!FileName().isEmpty())
            SaveReportFile(FileName());
        else
            SaveReportFileAs();
    };
    acSaveFileAs = MakeAction("acSaveFileAs", QStringLiteral("Сохранить как"), {}, -1);
    acSaveFileAs->onExecute = [this] { SaveReportFileAs(); };
    acSaveFileAs->onUpdate = [](forms::Action& a) { a.setEnabled(false); };
    acSaveFileAs->setEnabled(false);
    acExit = MakeAction("acExit", QStringLiteral("Выход"), QStringLiteral("Выход"), Img::imgExit);
    acExit->onExecute = [this] { close(); };
    for (forms::Action* a : {acOpenFile, acSaveFile, acSaveFileAs, acExit})
        a->setCategory(report);

    acPrint = MakeAction("acPrint", QStringLiteral("Печать"), {}, Img::imgPrint);
    acPrint->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    acPrint->onExecute = [this] { Print(); };
    acPrint->onUpdate = [this](forms::Action& a) { a.setEnabled(PreviewBox->isSelectionEmpty()); };
    acPrint->onHint = [](QString& hint) {
        forms::PrinterService& printers = forms::PrinterService::instance();
        if (!printers.hasPrinter())
            return false;
        hint = QStringLiteral("Печатать на ") + printers.printerName();
        return true;
    };
    acPrintSetup = MakeAction("acPrintSetup", QStringLiteral("Настройка печати"), QStringLiteral("Настройка принтера"),
        Img::imgPrintSetup);
    acPrintSetup->onExecute = [this] { PrintSetup(); };
    acPrintSetup->onUpdate = [this](forms::Action& a) { a.setEnabled(PreviewBox->isSelectionEmpty()); };

    acViewPageWidth = MakeAction("acViewPageWidth", QStringLiteral("по ширине страницы"),
        QStringLiteral("Показать страницу по ширине"), Img::imgPageWidth);
    acViewPageWidth->onExecute = [this] { ViewPageWidth(); };
    acViewFullPage = MakeAction("acViewFullPage", QStringLiteral("страница целиком"),
        QStringLiteral("Показать всю страницу"), Img::imgFullPage);
    acViewFullPage->onExecute = [this] { ViewFullPage(); };

    const auto scaleUpdate = [this](forms::Action& a) { a.setEnabled(SafeActionEnabled(actScaleChanged)); };
    acScale500 = MakeAction("acScale500", QStringLiteral("1 : 500"), {}, -1);
    acScale500->onExecute = [this] { ApplyScale(500); };
    acScale1000 = MakeAction("acScale1000", QStringLiteral("1 : 1000"), {}, -1);
    acScale1000->onExecute = [this] { ApplyScale(1000); };
    acScale2000 = MakeAction("acScale2000", QStringLiteral("1 : 2000"), {}, -1);
    acScale2000->onExecute = [this] { ApplyScale(2000); };
    acScaleUserInput = MakeAction("acScaleUserInput", QStringLiteral("произвольный"), {}, -1);
    acScaleUserInput->onExecute = [this] {
        double scale = MapScale();
        if (ShowScaleDialog(scale, this))
            ApplyScale(scale);
    };
    for (forms::Action* a : {acScale500, acScale1000, acScale2000, acScaleUserInput})
        a->onUpdate = scaleUpdate;

    acEditObject = MakeAction("acEditObject", QStringLiteral("Редактировать"),
        QStringLiteral("Редактировать выбранный объект (Enter)"), Img::imgEdit);
    acEditObject->onExecute = [this] { SendAction(actEditSelection); };
    acEditObject->onUpdate = [this](forms::Action& a) { a.setEnabled(SafeActionEnabled(actEditSelection)); };
    acMove = MakeAction("acMove", QStringLiteral("Переместить"), QStringLiteral("Таскать объекты"), Img::imgMove);
    acMove->onExecute = [this] { SendAction(actMoveSelection); };
    acMove->onUpdate = [this](forms::Action& a) { a.setEnabled(SafeActionEnabled(actMoveSelection)); };
    acExport2Emf = MakeAction("acExport2Emf", QStringLiteral("EMF"), {}, -1);
    acExport2Emf->onExecute = [this] { ExportEmf(); };
    ActionList->updateAll();
}

void TKvMapReportPreviewForm::CreateToolBar()
{
    ToolBar->addActionButton(acOpenFile);
    ToolBar->addActionButton(acSaveFile);
    ToolBar->addSeparator();
    ToolBar->addActionButton(acPrint);
    ToolBar->addActionButton(acPrintSetup);
    ToolBar->addSeparator();
    ToolBar->addActionButton(acViewFullPage);
    ToolBar->addActionButton(acViewPageWidth);
    cbScale = new QComboBox(ToolBar);
    cbScale->setObjectName(QStringLiteral("cbScale"));
    cbScale->setToolTip(QStringLiteral("Масштаб"));
    cbScale->setEditable(true);
    cbScale->setInsertPolicy(QComboBox::NoInsert);
    // At most 5 characters typed; the items and the shown zoom are longer (a maximum length
    // would cut them, a validator checks typing only).
    cbScale->lineEdit()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^.{0,5}$")), cbScale->lineEdit()));
    cbScale->addItems({QStringLiteral("200%"), QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
        QStringLiteral("25%"), QStringLiteral("по ширине листа"), QStringLiteral("страница целиком")});
    cbScale->setMinimumContentsLength(12);
    ToolBar->addWidget(cbScale);
    connect(cbScale, &QComboBox::activated, this, [this](int item) { Guarded([this, item] { ApplyZoomChoice(item); }); });
    connect(cbScale->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        Guarded([this] { ApplyZoomChoice(cbScale->findText(cbScale->currentText(), Qt::MatchExactly)); });
    });
    ToolBar->addSeparator();
    // The buttons' own hints stay when their actions change.
    forms::ToolBar::setButtonHint(ToolBar->addActionButton(acMove), QStringLiteral("Переместить объект"));
    ToolBar->addActionButton(acEditObject);
    ToolBar->addSeparator();
    forms::ToolBar::setButtonHint(ToolBar->addActionButton(acExit), QStringLiteral("Завершить просмотр"));
}

void TKvMapReportPreviewForm::CreateMenus()
{
    QMenu* report = MainMenu->addMenu(QStringLiteral("Отчет"));
    report->addAction(acOpenFile);
    report->addAction(acSaveFile);
    report->addAction(acSaveFileAs);
    miExport = report->addMenu(QStringLiteral("Экспорт"));
    miExport->addAction(acExport2Emf);
    AutoCADDXF1 = miExport->addAction(QStringLiteral("AutoCAD (*.DXF)"));
    AutoCADDXF1->setObjectName(QStringLiteral("AutoCADDXF1"));
    connect(AutoCADDXF1, &QAction::triggered, this, [this] { Guarded([this] { ExportDxf(); }); });
    report->addSeparator();
    report->addAction(acExit);
    QMenu* print = MainMenu->addMenu(QStringLiteral("Печать"));
    print->addAction(acPrint);
    print->addAction(acPrintSetup);
    QMenu* view = MainMenu->addMenu(QStringLiteral("Вид"));
    view->addAction(acViewFullPage);
    view->addAction(acViewPageWidth);
    miCustomActions = MainMenu->addMenu(QStringLiteral("Действия"));
    miCustomActions->setObjectName(QStringLiteral("miCustomActions"));
    QMenu* scale = miCustomActions->addMenu(QStringLiteral("Масштаб"));
    scale->addAction(acScale500);
    scale->addAction(acScale1000);
    scale->addAction(acScale2000);
    scale->addAction(acScaleUserInput);
    miCustomActions->addAction(acEditObject);
    miCustomActions->addAction(acMove);
}

void TKvMapReportPreviewForm::BindPreviewBox()
{
    connect(PreviewBox, &gis::DrawBox::zoomChanged, this, [this] { ShowZoom(); });
    PreviewBox->onBeforeSelect = [this](const QString&, int, bool& CanSelect) {
        CanSelect = Selecting;
        if (CanSelect)
            CanSelect = IsActionEnabled(actSelectEntity);
    };
    connect(PreviewBox, &gis::DrawBox::mousePressed2D, this,
            [this](Qt::MouseButton Button, Qt::KeyboardModifiers, const QPointF&, const gis::Point& P) {
                if (Button != Qt::LeftButton)
                    return;
                DragStart = P;
                Moving = false;
            });
    connect(PreviewBox, &gis::DrawBox::mouseMoved2D, this,
            [this](Qt::MouseButtons Buttons, Qt::KeyboardModifiers, const QPointF&, const gis::Point& P) {
                Guarded([&] { MouseMove2D(Buttons, P); });
            });
    connect(PreviewBox, &gis::DrawBox::mouseReleased2D, this,
            [this](Qt::MouseButton, Qt::KeyboardModifiers, const QPointF&, const gis::Point& P) { Guarded([&] { MouseUp2D(P); }); });
    PreviewBox->onMouseWheel = [this](int Delta, const QPointF&, bool& Handled) {
        if (Delta == 0)
            return;
        PreviewBox->scrollLines(Delta > 0 ? 1 : -1);
        Handled = true;
    };
}

// ---------------------------------------------------------------- the base form's operations

void TKvMapReportPreviewForm::SetFileName(const QString& Value)
{
    TKvMapPreviewForm::SetFileName(Value);
    StatusBar->setPanelText(1, Value);
}

QMenu* TKvMapReportPreviewForm::GetCustomActionsMenu() { return miCustomActions; }

void TKvMapReportPreviewForm::SetMapScale(double Value)
{
    TKvMapPreviewForm::SetMapScale(Value);
    StatusBar->setPanelText(0, QStringLiteral("Масштаб 1 : ") + forms::floatToStr(MapScale()));
}

void TKvMapReportPreviewForm::SendAction(int ActionID)
{
    if (ExecuteAction(ActionID))
        DoUpdatePreview(this);
}

bool TKvMapReportPreviewForm::SafeActionEnabled(int ActionID)
{
    try {
        return IsActionEnabled(ActionID);
    } catch (...) {
        return false;
    }
}

void TKvMapReportPreviewForm::ApplyScale(double Scale)
{
    SetMapScale(Scale);
    SendAction(actScaleChanged);
}

// ---------------------------------------------------------------- zoom

void TKvMapReportPreviewForm::ShowZoom()
{
    ZoomInputEnabled = false;
    cbScale->setCurrentIndex(-1);
    cbScale->setEditText(QString::number(PreviewBox->zoomPercent()) + QLatin1Char('%'));
    ZoomInputEnabled = true;
}

void TKvMapReportPreviewForm::ViewPageWidth()
{
    PreviewBox->zoomToPageWidth();
    ZoomInputEnabled = false;
    cbScale->setCurrentIndex(ziPageWidth);
    ZoomInputEnabled = true;
}

void TKvMapReportPreviewForm::ViewFullPage()
{
    PreviewBox->zoomToPage();
    ShowZoom();
}

void TKvMapReportPreviewForm::SetZoomPercent(int P)
{
    if (P <= 0)
        throw forms::Error(QStringLiteral("Масштаб просмотра должен быть от 1 до 32767%."));
    PreviewBox->setZoomAboutCentre(100.0 / P);
}

bool TKvMapReportPreviewForm::ParsePercent(const QString& Text, int& P)
{
    QString s = Text;
    while (!s.isEmpty() && s.front() <= QLatin1Char(' '))
        s.remove(0, 1);
    while (!s.isEmpty() && s.back() <= QLatin1Char(' '))
        s.chop(1);
    s.remove(QLatin1Char('%'));
    s.remove(QLatin1Char(' '));
    int value = 0;
    if (!forms::tryStrToInt(s, value) || value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        return false;
    P = value;
    return true;
}

void TKvMapReportPreviewForm::ApplyZoomChoice(int ItemIndex)
{
    if (!ZoomInputEnabled)
        return;
    const QString text = cbScale->currentText();
    switch (ItemIndex) {
    case zi200: SetZoomPercent(200); return;
    case zi100: SetZoomPercent(100); return;
    case zi75: SetZoomPercent(75); return;
    case zi50: SetZoomPercent(50); return;
    case zi25: SetZoomPercent(25); return;
    case ziPageWidth: ViewPageWidth(); return;
    case ziFullPage: ViewFullPage(); return;
    default: break;
    }
    int P = 0;
    if (!ParsePercent(text, P)) {
        // A whole number outside 16 bits is refused like zero and negatives.
        bool number = false;
        QString digits = text.trimmed();
        digits.remove(QLatin1Char('%'));
        digits.remove(QLatin1Char(' '));
        digits.toLongLong(&number);
        ShowZoom();
        if (number)
            throw forms::Error(QStringLiteral("Масштаб просмотра должен быть от 1 до 32767%."));
        return;
    }
    if (P <= 0) {
        ShowZoom();
        throw forms::Error(QStringLiteral("Масштаб просмотра должен быть от 1 до 32767%."));
    }
    SetZoomPercent(P);
}

// ---------------------------------------------------------------- picking and moving

void TKvMapReportPreviewForm::SelectItem(const QString& LayerName, int RecNo)
{
    PreviewBox->clearSelection();
    Selecting = true;
    try {
        PreviewBox->addToSelection(LayerName, RecNo);
    } catch (...) {
        Selecting = false;
        PreviewBox->repaint();
        throw;
    }
    Selecting = false;
    PreviewBox->repaint();
}

void TKvMapReportPreviewForm::SelectAt(const gis::Point& Point)
{
    const std::vector<gis::DrawBox::Hit> hits = PreviewBox->pickAll(Point);
    if (hits.empty()) {
        PreviewBox->clearSelection();
        PreviewBox->repaint();
        return;
    }
    if (hits.size() == 1) {
        SelectItem(hits[0].layerName, hits[0].recNo);
        return;
    }
    int D = -1;
    if (const auto single = PreviewBox->singleSelection()) {
        for (std::size_t i = 0; i < hits.size(); ++i)
            if (hits[i].recNo == single->recNo) {
                D = int(i);
                break;
            }
    }
    const std::size_t next = D == -1 || D == int(hits.size()) - 1 ? 0 : std::size_t(D + 1);
    SelectItem(hits[next].layerName, hits[next].recNo);
}

void TKvMapReportPreviewForm::MouseMove2D(Qt::MouseButtons Buttons, const gis::Point&)
{
    if (!(Buttons & Qt::LeftButton) || PreviewBox->isSelectionEmpty() || Moving || CmdLine->depth() > 0)
        return;
    bool Allowed = true;
    if (OnActionEnabled) {
        Allowed = false;
        OnActionEnabled(actMoveSelection, Allowed);
    }
    if (!Allowed)
        return;
    Moving = true;
    CmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
    CmdLine->feedMouseDown(Qt::LeftButton, DragStart);
}

void TKvMapReportPreviewForm::MouseUp2D(const gis::Point& Point)
{
    if (Moving) {
        Moving = false;
        CmdLine->feedMouseDown(Qt::LeftButton, Point);
        return;
    }
    // A command of the command line (a move from the menu) takes the clicks itself.
    if (CmdLine->depth() > 0)
        return;
    SelectAt(Point);
}

void TKvMapReportPreviewForm::FormKeyPress(int Key)
{
    if ((Key == Qt::Key_Return || Key == Qt::Key_Enter) && SafeActionEnabled(actEditSelection))
        Guarded([this] { SendAction(actEditSelection); });
}

bool TKvMapReportPreviewForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PreviewBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FormKeyPress(key);
            return true;
        }
    }
    return TKvMapPreviewForm::eventFilter(watched, event);
}

// ---------------------------------------------------------------- files

void TKvMapReportPreviewForm::OpenReportFile()
{
    if (const auto name = AskFileName(this, forms::FileDialog::Kind::Open, ReportFileFilter, QStringLiteral(".kvr")))
        DoOpenFile(*name);
}

void TKvMapReportPreviewForm::SaveReportFileAs()
{
    if (const auto name =
            AskFileName(this, forms::FileDialog::Kind::Save, ReportFileFilter, QStringLiteral(".kvr"), {}, FileName()))
        SaveReportFile(*name);
}

void TKvMapReportPreviewForm::DoOpenFile(const QString& Name)
{
    if (!OnOpenFile)
        return;
    // A file that fails to load leaves the name as it was, so a later save cannot
    // overwrite it.
    OnOpenFile(Name);
    SetFileName(Name);
}

void TKvMapReportPreviewForm::SaveReportFile(const QString& Name)
{
    if (!OnSaveFile)
        return;
    OnSaveFile(Name);
    SetFileName(Name);
}

// ---------------------------------------------------------------- printing and export

void TKvMapReportPreviewForm::Print()
{
    PreviewBox->clearSelection();
    PreviewBox->repaint();
    PreviewBox->print(forms::PrinterService::instance().printer(), windowTitle());
}

void TKvMapReportPreviewForm::PrintSetup()
{
    if (!forms::PrinterService::instance().setup(this))
        return;
    PreviewBox->takePaperFromPrinter();
    SendAction(actPrinterSetupChanged);
}

void TKvMapReportPreviewForm::ExportEmf()
{
    if (const auto name = AskFileName(this, forms::FileDialog::Kind::Save, QStringLiteral("Расширенные метафайлы (*.emf)|*.emf"),
            QStringLiteral(".emf"), {}, {}, QStringLiteral("emf")))
        KvExportPageEmf(*PreviewBox, *name);
}

void TKvMapReportPreviewForm::ExportDxf()
{
    const auto name = AskFileName(this, forms::FileDialog::Kind::Save, QStringLiteral("AutoCAD DXF files (*.dxf)|*.DXF"),
        QStringLiteral(".dxf"), QStringLiteral("C:\\"));
    if (!name)
        return;
    try {
        KvExportPageDxf(*PreviewBox, *name);
    } catch (const forms::SilentAbort&) {
        throw;
    } catch (...) {
        throw forms::Error(DxfFailureMessage);
    }
}

// ---------------------------------------------------------------- window events

void TKvMapReportPreviewForm::showEvent(QShowEvent* event)
{
    TKvMapPreviewForm::showEvent(event);
    ShowZoom();
}

void TKvMapReportPreviewForm::closeEvent(QCloseEvent* event)
{
    CmdLine->clear();
    TKvMapPreviewForm::closeEvent(event);
}
