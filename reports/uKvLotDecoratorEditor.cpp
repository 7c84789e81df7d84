#include "reports/uKvLotDecoratorEditor.h"
#include "app/uKvModuleResource.h"
#include "map/uKvMapColours.h"
#include "reports/uKvLotDecorator.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/PopupMenu.h"
#include "kit/forms/widgets/StatusBar.h"
#include "kit/forms/widgets/ToolBar.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include <QMenuBar>
#include <QShowEvent>
#include <cmath>

namespace {

using Img = TKvResourceModule;

// The editor's pictures by their index in its own list: the shared pictures that fit them.
constexpr int kPictures[] = {
    Img::imgDefault, Img::imgPanning, Img::imgZoomIn, Img::imgZoomOut, Img::imgZoomPrev, Img::imgZoomRect,
    Img::imgZoomAll, Img::imgExit, Img::imgOk, Img::imgDelete, Img::imgNewObject, Img::imgMove, Img::imgEdit,
    Img::imgFillBlack, Img::imgSettings, Img::imgViewObject, Img::imgRefresh,
};

// Indexes of the editor's pictures.
enum Picture {
    picDefault = 0, picPanning = 1, picZoomIn = 2, picZoomOut = 3, picZoomPrev = 4, picZoomRect = 5, picZoomAll = 6,
    picExit = 7, picDelText = 9, picAddText = 10, picMove = 11, picEdit = 12, picPointsParams = 13,
    picPaintLabels = 14, picLotParams = 15, picRotate = 16,
};

std::unique_ptr<forms::ImageList> MakeImages()
{
    auto images = std::make_unique<forms::ImageList>(QSize(20, 20));
    forms::ImageList* shared = KvResourceModule ? &KvResourceModule->ImageList() : nullptr;
    for (int i = 0; i < int(std::size(kPictures)); ++i)
        images->set(i, shared ? shared->icon(kPictures[i]) : QIcon());
    return images;
}

} // namespace

const QString TKvLotDecoratorEditor::NewTextCaption = QStringLiteral("Новый текст");

TKvLotDecoratorEditor::TKvLotDecoratorEditor(QWidget* parent) : TKvDecoratorEditor(parent), m_images(MakeImages())
{
    setObjectName(QStringLiteral("KvLotDecoratorEditor"));
    setWindowTitle(QStringLiteral("Участок"));
    resize(783, 540);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);

    DrawBox = new gis::DrawBox(this);
    DrawBox->setObjectName(QStringLiteral("DrawBox"));
    DrawBox->setFocusPolicy(Qt::StrongFocus);
    DrawBox->showMapExtents = false;
    DrawBox->showLayerExtents = false;
    gis::ViewGrid grid;
    grid.visible = true;
    grid.screenGrid = true;
    grid.stepX = grid.stepY = 1;
    grid.colour = KvColour::Maroon;
    grid.style = gis::ViewGrid::Style::Crosses;
    grid.snapStep = 0.5;
    grid.guideSnapDistance = 1;
    DrawBox->setGrid(grid);
    DrawBox->setRubberBandColour(KvColour::RubberBand);
    DrawBox->setXorMode(true);
    setCentralWidget(DrawBox);

    // The command line works on the view alone; the editor does its own selecting.
    CmdLine = new gis::CmdLine(this);
    CmdLine->setObjectName(QStringLiteral("CmdLine"));
    CmdLine->visible = false;
    CmdLine->addView(DrawBox);
    CmdLine->setActiveView(DrawBox);
    CmdLine->selectOnClick = false;
    CmdLine->clearSelectionOnEsc = false;

    StatusBar = new forms::StatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(StatusBar);

    ActionList = new forms::ActionList(this);
    ActionList->setObjectName(QStringLiteral("ActionList"));
    ActionList->setImageList(m_images.get());
    CreateActions();
    CreateToolBar();
    CreateMenus();
    BindDrawBox();
}

TKvLotDecoratorEditor::~TKvLotDecoratorEditor()
{
    CmdLine->disconnect(this);
    // The command line's actions refer to the view: end them while it lives.
    CmdLine->clear();
    CmdLine->clearViews();
}

forms::Action* TKvLotDecoratorEditor::MakeAction(const char* Name, const QString& Category, const QString& Caption,
    const QString& Hint, int Image)
{
    forms::Action* action = ActionList->create(QString::fromLatin1(Name), Caption);
    action->setCategory(Category);
    if (!Hint.isEmpty())
        action->setHint(Hint);
    if (Image >= 0)
        action->setImageIndex(Image);
    return action;
}

forms::Action* TKvLotDecoratorEditor::MakeCommand(const char* Name, const QString& Caption, const QString& Hint,
    int Image, int Code)
{
    forms::Action* action = MakeAction(Name, QStringLiteral("Common"), Caption, Hint, Image);
    action->onExecute = [this, Code] {
        if (Decorator)
            Decorator->DoCommand(Code);
    };
    action->onUpdate = [this, Code](forms::Action& a) { a.setEnabled(Decorator && Decorator->CommandEnabled(Code)); };
    return action;
}

forms::Action* TKvLotDecoratorEditor::MakeSetToggle(const char* Name, const QString& Caption, int Set, int HideCode,
    int ShowCode)
{
    forms::Action* action = MakeAction(Name, QStringLiteral("TextShowing"), Caption, QString(), -1);
    action->setCheckable(true);
    action->onExecute = [this, action, Set, HideCode, ShowCode] {
        if (Decorator)
            Decorator->DoCommand(Decorator->IsSetShown(Set) ? HideCode : ShowCode);
        // The check mark follows the decorator's answer at once.
        action->runUpdate();
    };
    action->onUpdate = [this, Set, HideCode, ShowCode](forms::Action& a) {
        const bool shown = Decorator && Decorator->IsSetShown(Set);
        a.setChecked(shown);
        a.setEnabled(Decorator && Decorator->CommandEnabled(shown ? HideCode : ShowCode));
    };
    return action;
}

void TKvLotDecoratorEditor::CreateActions()
{
    const QString zoom = QStringLiteral("Zoom");
    const auto command = [this](const QString& Text) {
        return [this, Text] {
            CmdLine->clear();
            CmdLine->doCommand(Text);
        };
    };
    acZoomIn = MakeAction("acZoomIn", zoom, QStringLiteral("acZoomIn"), QStringLiteral("Увеличение"), picZoomIn);
    acZoomIn->onExecute = command(QStringLiteral("ZOOMIN"));
    acZoomOut = MakeAction("acZoomOut", zoom, QStringLiteral("acZoomOut"), QStringLiteral("Уменьшение"), picZoomOut);
    acZoomOut->onExecute = command(QStringLiteral("ZOOMOUT"));
    acZoomRect =
        MakeAction("acZoomRect", zoom, QStringLiteral("acZoomRect"), QStringLiteral("Показать область"), picZoomRect);
    acZoomRect->onExecute = command(QStringLiteral("ZOOMWIN"));
    acZoomAll = MakeAction("acZoomAll", zoom, QStringLiteral("acZoomAll"), QStringLiteral("Показать все"), picZoomAll);
    acZoomAll->onExecute = [this] {
        CmdLine->clear();
        ZoomToDecorations();
    };
    acZoomPrev =
        MakeAction("acZoomPrev", zoom, QStringLiteral("acZoomPrev"), QStringLiteral("Предыдущий вид"), picZoomPrev);
    acZoomPrev->onExecute = [this] {
        if (DrawBox->hasPreviousView())
            DrawBox->previousView();
    };

    acPanning = MakeAction("acPanning", QString(), QStringLiteral("acPanning"), QStringLiteral("Перетаскивание"),
        picPanning);
    acPanning->setGroupIndex(1);
    acPanning->onExecute = [this] { CmdLine->doCommand(QStringLiteral("SCROLL")); };
    acDefault = MakeAction("acDefault", QString(), QStringLiteral("acDefault"), QStringLiteral("Стрелка"), picDefault);
    acDefault->setGroupIndex(1);
    acDefault->onExecute = [this] { CmdLine->clear(); };

    const QString common = QStringLiteral("Common");
    acExit = MakeAction("acExit", common, QStringLiteral("acExit"), QStringLiteral("Закончить редактирование участка"),
        picExit);
    acExit->onExecute = [this] { close(); };
    acAddText = MakeAction("acAddText", common, QStringLiteral("acAddText"), QStringLiteral("Добавить текст"), picAddText);
    acAddText->onExecute = [this] { SetMouseMode(mmAddingText); };
    acDelText = MakeCommand("acDelText", QStringLiteral("acDelText"), QStringLiteral("Удалить текст"), picDelText,
        dcDeleteTexts);
    acEdit = MakeCommand("acEdit", QStringLiteral("acEdit"), QStringLiteral("Изменить текст"), picEdit, dcEditText);
    acMove = MakeCommand("acMove", QStringLiteral("acMove"), QStringLiteral("Переместить текст"), picMove, dcMoveText);
    acRotate = MakeCommand("acRotate", QStringLiteral("Вращать текст"), QStringLiteral("Повернуть текст"), picRotate,
        dcRotateText);
    acRotate->setVisible(false);
    acPaintLabels = MakeAction("acPaintLabels", common, QStringLiteral("acPoitLabels"),
        QStringLiteral("Параметры отображения текста"), picPaintLabels);

    acShowPointLabels = MakeSetToggle("acShowPointLabels", QStringLiteral("номера точек"), dsPointLabels,
        dcHidePointLabels, dcShowPointLabels);
    acShowLineLabels =
        MakeSetToggle("acShowLineLabels", QStringLiteral("меры линий"), dsLineLabels, dcHideLineLabels, dcShowLineLabels);
    acShowCustomLabels = MakeSetToggle("acShowCustomLabels", QStringLiteral("дополнительные метки"), dsUserText,
        dcHideUserText, dcShowUserText);
    acShowPoints = MakeSetToggle("acShowPoints", QStringLiteral("точки"), dsPoints, dcHidePoints, dcShowPoints);
    acShowCrosses = MakeSetToggle("acShowCrosses", QStringLiteral("кресты"), dsCrosses, dcHideCrosses, dcShowCrosses);

    acPointsParams = MakeCommand("acPointsParams", QStringLiteral("Точки"), QStringLiteral("Параметры отображения точек"),
        picPointsParams, dcPointParams);
    acLotParams = MakeCommand("acLotParams", QStringLiteral("acLotParams"),
        QStringLiteral("Параметры отображения участка"), picLotParams, dcLotParams);
    for (forms::Action* a : {acPointsParams, acLotParams})
        a->setCategory(QStringLiteral("GroupParams"));
    // Disabled until the first update asks the decorator.
    acLotParams->setEnabled(false);
}

void TKvLotDecoratorEditor::CreateToolBar()
{
    ToolBar = new forms::ToolBar(QStringLiteral("ToolBar"), this);
    ToolBar->setImageList(m_images.get());
    addToolBar(ToolBar);
    ToolBar->addSeparator();
    for (QAction* a : {acZoomIn, acZoomOut, acZoomRect, acZoomAll, acZoomPrev})
        ToolBar->addActionButton(a);
    ToolBar->addSeparator();
    for (QAction* a : {acPanning, acDefault, acMove, acEdit, acRotate})
        ToolBar->addActionButton(a);
    ToolBar->addSeparator();
    for (QAction* a : {acAddText, acDelText, acLotParams, acPointsParams})
        ToolBar->addActionButton(a);
    pmShowText = new QMenu(this);
    pmShowText->setObjectName(QStringLiteral("pmShowText"));
    for (QAction* a : {acShowPointLabels, acShowLineLabels, acShowCustomLabels, acShowPoints, acShowCrosses})
        pmShowText->addAction(a);
    connect(pmShowText, &QMenu::aboutToShow, this, [] { forms::ActionUpdater::instance().updateAllActions(); });
    ToolBar->addDropDownButton(QStringLiteral("tbShowText"), QStringLiteral("Показать/скрыть объекты"), pmShowText,
        picPaintLabels);
    ToolBar->addSeparator();
    ToolBar->addActionButton(acExit);
}

void TKvLotDecoratorEditor::CreateMenus()
{
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu"));
    const auto fill = [](QMenu* menu, std::initializer_list<std::pair<QAction*, const char*>> items) {
        for (const auto& [action, caption] : items) {
            if (action)
                forms::addActionItem(*menu, action, QString::fromUtf8(caption));
            else
                menu->addSeparator();
        }
    };
    fill(bar->addMenu(QStringLiteral("Вид")), {{acZoomIn, "Увеличение"}, {acZoomOut, "Уменьшение"},
        {acZoomRect, "Показать область"}, {acZoomAll, "Показать все"}, {acZoomPrev, "Предыдущий вид"},
        {nullptr, nullptr}, {acExit, "Закрыть"}});
    fill(bar->addMenu(QStringLiteral("Действия")),
        {{acDefault, "Стандарт"}, {acPanning, "Перетаскивание"}, {acMove, "Переместить объект"}});
    fill(bar->addMenu(QStringLiteral("Текст")),
        {{acAddText, "Добавить текст"}, {acDelText, "Удалить текст"}, {acEdit, "Изменить текст"}});
    QMenu* settings = bar->addMenu(QStringLiteral("Настройка"));
    fill(settings, {{acLotParams, "Параметры участка"}, {acPointsParams, "Параметры точек"}});
    QMenu* shown = settings->addMenu(QStringLiteral("Показать/скрыть объекты"));
    for (QAction* a : {acShowPointLabels, acShowLineLabels, acShowCustomLabels, acShowPoints, acShowCrosses})
        shown->addAction(a);
}

void TKvLotDecoratorEditor::BindDrawBox()
{
    connect(DrawBox, &gis::DrawBox::mousePressed2D, this,
        forms::guarded([this](Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPointF& Pixel,
                           const gis::Point& MapPoint) { DrawBoxMouseDown2D(Button, Modifiers, Pixel, MapPoint); }));
    connect(DrawBox, &gis::DrawBox::mouseMoved2D, this,
        forms::guarded([this](Qt::MouseButtons Buttons, Qt::KeyboardModifiers, const QPointF&,
                           const gis::Point& MapPoint) { DrawBoxMouseMove2D(Buttons, MapPoint); }));
    connect(DrawBox, &gis::DrawBox::mouseReleased2D, this,
        forms::guarded([this](Qt::MouseButton Button, Qt::KeyboardModifiers, const QPointF&,
                           const gis::Point& MapPoint) { DrawBoxMouseUp2D(Button, MapPoint); }));
    connect(DrawBox, &gis::DrawBox::keyPressed, this,
        forms::guarded([this](int Key, Qt::KeyboardModifiers, const QString&) { DrawBoxKeyPress(Key); }));
    connect(DrawBox, &gis::DrawBox::afterSelect, this,
        [this](const QString& LayerName, int RecNo) { DrawBoxAfterSelect(LayerName, RecNo); });
    connect(DrawBox, &gis::DrawBox::afterUnselect, this, [this](const QString&, int) { DrawBoxAfterUnSelect(); });
    connect(DrawBox, &gis::DrawBox::resized, this, [this] { DrawBoxResized(); });
    DrawBox->onMouseWheel = [this](int Delta, const QPointF&, bool& Handled) { Handled = DrawBoxMouseWheel(Delta); };
    DrawBox->onBeforeSelect = [this](const QString&, int, bool& CanSelect) { DrawBoxBeforeSelect(CanSelect); };
    connect(CmdLine, &gis::CmdLine::afterCommand, this,
        forms::guarded([this](const QString& Command) { CmdLineAfterCommand(Command); }));
}

void TKvLotDecoratorEditor::showEvent(QShowEvent* event)
{
    TKvDecoratorEditor::showEvent(event);
    if (event->spontaneous())
        return;
    setWindowState(windowState() | Qt::WindowMaximized);
    ZoomToDecorations();
}

void TKvLotDecoratorEditor::ZoomToDecorations()
{
    // A degenerate extent leaves the view as it was.
    if (!Decorator)
        return;
    DrawBox->setView(Decorator->GetExtent());
    m_fitted = {DrawBox->visibleRect().centre(), DrawBox->pixelsToMap(1)};
}

void TKvLotDecoratorEditor::DrawBoxResized()
{
    // A view that still shows the decorations as fitted fits them again at its new size (the
    // window is maximised after it was first shown).
    if (!m_fitted)
        return;
    const gis::Point centre = DrawBox->visibleRect().centre();
    const double scale = DrawBox->pixelsToMap(1), slack = scale * 1e-6;
    if (std::abs(centre.x - m_fitted->first.x) < slack && std::abs(centre.y - m_fitted->first.y) < slack
        && scale == m_fitted->second)
        ZoomToDecorations();
    else
        m_fitted.reset();
}

void KvJoinNewEditor(TKvBaseLotDecorator& Decorator)
{
    auto* editor = new TKvLotDecoratorEditor();
    editor->Decorator = &Decorator;
    Decorator.SetEditor(editor);
}
