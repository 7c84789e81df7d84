#pragma once
// The editing of lots and cadastral blocks behind the main window: the five edit modes, the
// point input, commit and rollback, the delete commands and the lot card command. It is no
// widget: it reaches the window's controls through TKvEditingWindow and writes through the
// lots and blocks modules.
#include "ui/uKvGISViewActions.h"
#include <memory>

class QPainter;
class QWidget;
class TKvDataSet;
class TKvEzScene;
class TKvPointSetController;
class TsxDBGrid;

namespace forms {
class ValueListEditor;
} // namespace forms

namespace gis {
struct Box;
class DrawBox;
class Map;
class Vector;
} // namespace gis

// What the editing controller needs of the window that shows it.
class TKvEditingWindow {
public:
    virtual ~TKvEditingWindow() = default;
    virtual gis::Map& EditedMap() = 0;
    virtual gis::DrawBox& MapView() = 0;
    virtual TKvEzScene& LotsScene() = 0;
    virtual TKvEzScene& BlocksScene() = 0;
    // The point table, its loader and its grid.
    virtual TKvDataSet& Points() = 0;
    virtual TKvPointSetController& PointRows() = 0;
    virtual TsxDBGrid& PointGrid() = 0;
    // The property list: the block's name row while a block is edited.
    virtual forms::ValueListEditor& Properties() = 0;
    // The owner of the messages and questions.
    virtual QWidget& DialogParent() = 0;
    // The command line's current action ended.
    virtual void EndMapCommand() = 0;
    // The object tree takes clicks or not.
    virtual void EnableTree(bool On) = 0;
    // The tree's current node chosen again, so the table and the list show it as stored.
    virtual void ReselectTreeNode() = 0;
    // The tree rebuilt, with the window's modes of choosing the node.
    virtual void RebuildLotTree(int Mode) = 0;
    virtual void RebuildBlockTree(int Mode) = 0;
    // N of a selected node "Контур N" while the tree lists lots; -1 otherwise.
    virtual int SelectedContourNumber() const = 0;
    // The view set to the box enlarged by 5 percent about its centre.
    virtual void ZoomToBox(const gis::Box& Box) = 0;
};

class TKvEditingController {
public:
    // Tracks the coordinates typed into the window's point table from now on.
    explicit TKvEditingController(std::unique_ptr<TKvEditingWindow> Window);
    // The point table, which outlives the controller, stops reporting to it.
    ~TKvEditingController();
    TKvEditingController(const TKvEditingController&) = delete;
    TKvEditingController& operator=(const TKvEditingController&) = delete;

    TKvEditMode Mode() const { return m_mode; }
    // An edit mode is open and the point grid accepts input.
    bool PointInput() const { return m_pointInput; }

    // --- opening the modes
    void NewLot();
    void AddContour();
    void EditContour();
    void NewBlock();
    void EditBlock();
    // The open mode written, or refused with a message and left open.
    void Commit();
    // The open mode ended with nothing written; nothing without point input.
    void RollBack();

    // --- deletes (asked first) and the lot card
    // The selected contour of a lot of two or more contours, otherwise the lot.
    void DeleteContour();
    void DeleteLot();
    void DeleteBlock();
    void ViewLotData();

    // --- point entry
    void AddPoint();
    void DeletePoint();
    void EditPoint();
    // The map set to the points' extent enlarged by 5 percent; nothing for fewer than two.
    void ZoomToPoints();
    // Over the repainted map: the marker of the table's current point over a selected lot,
    // and the outline of the points while a mode is open (red).
    void DrawOutline(QPainter& Painter);

private:
    // On: the tree is disabled, the point grid accepts input on the info colour; off: the
    // tree is enabled, the grid is read-only and silver.
    void SetPointInput(bool Value);
    // The point table emptied and opened for new points.
    void EmptyPointTable();
    void CommitNewLot(const gis::Vector& Points);
    void CommitAddContour(const gis::Vector& Points);
    void CommitEditContour(const gis::Vector& Points);
    bool CommitBlock(const gis::Vector& Points);
    // The pending row of the point table before a commit: an untouched new row is cancelled,
    // a new row with only one coordinate typed is refused with a message (false), any other
    // pending row is posted.
    bool FinishPendingPoint();
    void TrackTypedCoordinates();
    void EndEditing();
    // A commit failed after it wrote to the database: the mode ends with what was written.
    void EndAfterWrite();
    void DeleteCurrentLot();
    // The block's name row leaves the property list; the map takes the focus.
    void EndBlockName();
    void FocusPointCell();

    const std::unique_ptr<TKvEditingWindow> m_seam;
    TKvEditingWindow& m_window;
    TKvEditMode m_mode = TKvEditMode::None;
    bool m_pointInput = false;
    // The coordinates typed into the point table's new row since it was made.
    static constexpr int kTypedX = 1, kTypedY = 2;
    int m_typedCoordinates = 0;
};
