#include "reports/uKvMapPreviewForm.h"
#include "app/uKvModuleResource.h"
#include "map/uKvMapColours.h"
#include "reports/uKvMapReport.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/Ruler.h"
#include <QGridLayout>
#include <QMenuBar>
#include <QVBoxLayout>

TKvMapPreviewForm::TKvMapPreviewForm(QWidget* parent) : TKvAppForm(parent)
{
    setObjectName(QStringLiteral("KvMapPreviewForm"));
    setWindowTitle(QStringLiteral("MapPreviewForm"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);

    const forms::ImageList* images = KvResourceModule ? &KvResourceModule->ImageList() : nullptr;
    ActionList = new forms::ActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    ActionList->setImageList(images);
    MainMenu = menuBar();
    MainMenu->setObjectName(QStringLiteral("MainMenu"));
    ToolBar = new forms::ToolBar(QStringLiteral("ToolBar"), this);
    ToolBar->setImageList(images);
    addToolBar(ToolBar);

    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    PreviewBox = new gis::PreviewBox(central);
    PreviewBox->setObjectName(QStringLiteral("PreviewBox"));
    PreviewBox->takePaperFromPrinter();
    PreviewBox->setRubberBandColour(KvColour::RubberBand);
    PreviewBox->setXorMode(true);
    Panel1 = new QWidget(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(Panel1);
    top->setContentsMargins(gis::Ruler::Thickness, 0, 0, 0);
    EzHRuler = new gis::Ruler(Qt::Horizontal, Panel1);
    EzHRuler->setObjectName(QStringLiteral("EzHRuler"));
    top->addWidget(EzHRuler);
    Panel2 = new QWidget(central);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* left = new QVBoxLayout(Panel2);
    left->setContentsMargins(0, 0, 0, 0);
    EzVRuler = new gis::Ruler(Qt::Vertical, Panel2);
    EzVRuler->setObjectName(QStringLiteral("EzVRuler"));
    left->addWidget(EzVRuler);
    EzHRuler->setPreviewBox(PreviewBox);
    EzVRuler->setPreviewBox(PreviewBox);
    grid->addWidget(Panel1, 0, 0, 1, 2);
    grid->addWidget(Panel2, 1, 0);
    grid->addWidget(PreviewBox, 1, 1);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(central);

    CmdLine = new gis::CmdLine(this);
    CmdLine->setObjectName(QStringLiteral("CmdLine"));
    CmdLine->dynamicUpdate = false;
    CmdLine->addView(PreviewBox);
}

TKvMapPreviewForm::~TKvMapPreviewForm()
{
    // The report goes first: it may still refer to the window's controls.
    if (FReport)
        TKvObjectMapReport::Release(std::move(FReport));
    // The command line's actions refer to the view: end them while it lives.
    CmdLine->clear();
    CmdLine->clearViews();
}

void TKvMapPreviewForm::TakeReport(std::unique_ptr<TKvBaseReport> Report)
{
    if (FReport)
        TKvObjectMapReport::Release(std::move(FReport));
    FReport = std::move(Report);
}

void TKvMapPreviewForm::SetMapScale(double Value)
{
    if (Value == FMapScale)
        return;
    FMapScale = Value;
    if (OnMapScaleChanged)
        OnMapScaleChanged(this);
}

void TKvMapPreviewForm::SetFileName(const QString& Value) { FFileName = Value; }

QMenu* TKvMapPreviewForm::GetCustomActionsMenu() { return nullptr; }

bool TKvMapPreviewForm::IsActionEnabled(int ActionID)
{
    bool Enabled = false;
    if (OnActionEnabled)
        OnActionEnabled(ActionID, Enabled);
    return Enabled;
}

bool TKvMapPreviewForm::ExecuteAction(int ActionID)
{
    bool NeedUpdate = false;
    if (OnActionExecute)
        OnActionExecute(ActionID, NeedUpdate);
    return NeedUpdate;
}

void TKvMapPreviewForm::DoUpdatePreview(QObject* Sender)
{
    if (OnUpdatePreview)
        OnUpdatePreview(Sender);
}

void TKvMapPreviewForm::CustomActionExecute(QObject* Sender)
{
    auto* action = qobject_cast<forms::Action*>(Sender);
    if (!action)
        return;
    if (ExecuteAction(action->tag()))
        DoUpdatePreview(this);
}
