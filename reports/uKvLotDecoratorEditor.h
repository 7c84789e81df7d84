#pragma once
// The decoration editor "Участок": the map report's memory map in a view with zooming and
// panning, where the operator adds, deletes, edits and moves texts and shows or hides the
// decoration sets. It changes nothing by itself: every change is a numbered command sent to
// the report's decorator, and every enabling rule is the decorator's answer.
#include "reports/uKvBaseDecorator.h"
#include "kit/gis/Geometry.h"
#include <QString>
#include <memory>
#include <optional>
#include <utility>

class QMenu;
class TKvBaseLotDecorator;

namespace forms {
class Action;
class ActionList;
class ImageList;
class StatusBar;
class ToolBar;
}

class TKvLotDecoratorEditor : public TKvDecoratorEditor {
    Q_OBJECT
public:
    // The editor's own pointer modes.
    enum TMouseMode { mmNone = 0, mmMoving = 1, mmAddingText = 2 };
    static const QString NewTextCaption; // "Новый текст"

    explicit TKvLotDecoratorEditor(QWidget* parent = nullptr);
    ~TKvLotDecoratorEditor() override;

    gis::DrawBox* GetDrawBox() override { return DrawBox; }
    gis::CmdLine* GetCmdLine() override { return CmdLine; }

    // Set by the builder that made the editor; not owned.
    TKvBaseLotDecorator* Decorator = nullptr;

    int MouseMode() const { return m_mouseMode; }
    // Adding text clears the command line and shows the text cursor; the other modes the arrow.
    void SetMouseMode(int Mode);
    // Where the left button went down last.
    gis::Point PressPoint;
    // The selected entity when it is a TrueType text: its record (-1 when none) and layer.
    int SelectedText = -1;
    QString SelectedTextLayer;
    // On only while the editor itself changes the selection.
    bool Selecting = false;

    gis::DrawBox* DrawBox = nullptr;
    gis::CmdLine* CmdLine = nullptr;
    forms::StatusBar* StatusBar = nullptr;
    forms::ToolBar* ToolBar = nullptr;
    forms::ActionList* ActionList = nullptr;
    QMenu* pmShowText = nullptr;

    forms::Action* acZoomIn = nullptr;
    forms::Action* acZoomOut = nullptr;
    forms::Action* acZoomRect = nullptr;
    forms::Action* acZoomAll = nullptr;
    forms::Action* acZoomPrev = nullptr;
    forms::Action* acPanning = nullptr;
    forms::Action* acDefault = nullptr;
    forms::Action* acExit = nullptr;
    forms::Action* acAddText = nullptr;
    forms::Action* acDelText = nullptr;
    forms::Action* acEdit = nullptr;
    forms::Action* acMove = nullptr;
    forms::Action* acRotate = nullptr;
    forms::Action* acPaintLabels = nullptr;
    forms::Action* acShowPointLabels = nullptr;
    forms::Action* acShowLineLabels = nullptr;
    forms::Action* acShowCustomLabels = nullptr;
    forms::Action* acShowPoints = nullptr;
    forms::Action* acShowCrosses = nullptr;
    forms::Action* acPointsParams = nullptr;
    forms::Action* acLotParams = nullptr;

    // --- the view's handlers
    void DrawBoxMouseDown2D(Qt::MouseButton Button, Qt::KeyboardModifiers Modifiers, const QPointF& Pixel,
        const gis::Point& MapPoint);
    void DrawBoxMouseMove2D(Qt::MouseButtons Buttons, const gis::Point& MapPoint);
    void DrawBoxMouseUp2D(Qt::MouseButton Button, const gis::Point& MapPoint);
    // False for a step of 0 (left to the platform).
    bool DrawBoxMouseWheel(int Delta);
    void DrawBoxKeyPress(int Key);
    void DrawBoxBeforeSelect(bool& CanSelect) const;
    void DrawBoxAfterSelect(const QString& LayerName, int RecNo);
    void DrawBoxAfterUnSelect();
    void CmdLineAfterCommand(const QString& Command);

    // Picking by click: repeated clicks step through the entities under the pointer.
    void PickAt(const gis::Point& MapPoint);
    // "Новый текст" with its top-left corner at MapPoint, selected and handed to the
    // decorator as the operator's new text.
    void AddTextAt(const gis::Point& MapPoint);
    void ZoomToDecorations();
    void DrawBoxResized();

protected:
    void showEvent(QShowEvent* event) override;

private:
    forms::Action* MakeAction(const char* Name, const QString& Category, const QString& Caption, const QString& Hint,
        int Image);
    // An action that sends a decorator command and is enabled when the decorator allows it.
    forms::Action* MakeCommand(const char* Name, const QString& Caption, const QString& Hint, int Image, int Code);
    // A show/hide action of a decoration set with its hide and show commands.
    forms::Action* MakeSetToggle(const char* Name, const QString& Caption, int Set, int HideCode, int ShowCode);
    void CreateActions();
    void CreateToolBar();
    void CreateMenus();
    void BindDrawBox();
    // The map's paint filter says the record is painted (false without a filter).
    bool IsPainted(const QString& LayerName, int RecNo) const;

    std::unique_ptr<forms::ImageList> m_images;
    int m_mouseMode = mmNone;
    bool m_pressAddedText = false; // the last left press placed a new text
    // The view's centre and scale right after it was fitted to the decorations.
    std::optional<std::pair<gis::Point, double>> m_fitted;
};

// A new editor window joined to Decorator, as a map report's builder makes it; the window is
// the application's and the decorator releases it.
void KvJoinNewEditor(TKvBaseLotDecorator& Decorator);
