#pragma once
// The selection behind the main window: picking lots, blocks and streets on the map, the
// object tree of the picked objects, the property list of the chosen lot, block or street,
// and the state the painting of the selection reads. It is no widget: it reaches the window's
// controls through TKvSelectionWindow.
#include "ui/uKvGISViewActions.h"
#include "ui/uKvGISViewPaint.h"
#include <QString>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;
class TKvDataSet;
class TKvEzScene;
class TKvPointSetController;

namespace forms {
class ValueListEditor;
} // namespace forms

namespace gis {
class DrawBox;
class Entity;
class EntityList;
class Map;
class Vector;
struct Point;
} // namespace gis

// What the selection presenter needs of the window that shows it.
class TKvSelectionWindow {
public:
    virtual ~TKvSelectionWindow() = default;
    // The bound map; null before the window is bound.
    virtual gis::Map* SelectedMap() = 0;
    virtual gis::DrawBox& MapView() = 0;
    virtual TKvEzScene& LotsScene() = 0;
    virtual TKvEzScene& BlocksScene() = 0;
    virtual QTreeWidget& Tree() = 0;
    virtual forms::ValueListEditor& Properties() = 0;
    // The point table and its loader: the chosen contour's or block's points.
    virtual TKvDataSet& Points() = 0;
    virtual TKvPointSetController& PointRows() = 0;
    // The name of the map's current layer ("" without one).
    virtual QString CurrentLayerName() const = 0;
    // The print button follows the chosen lot node.
    virtual void EnablePrint(bool On) = 0;
    // The locate commands, run when a node is chosen with Ctrl held.
    virtual void LocateLot() = 0;
    virtual void LocateBlock() = 0;
};

// The lot drawn highlighted, by its record in the lots layer.
struct TKvHighlightedLot {
    bool On = false;
    int RecNo = 0;
};

// The street chosen on the map and shown in the property list.
struct TKvSelectedStreet {
    bool On = false;
    QString LayerName;
    int RecNo = 0;
    int ID = 0;
};

class TKvSelectionPresenter {
public:
    explicit TKvSelectionPresenter(std::unique_ptr<TKvSelectionWindow> Window);
    TKvSelectionPresenter(const TKvSelectionPresenter&) = delete;
    TKvSelectionPresenter& operator=(const TKvSelectionPresenter&) = delete;

    TKvTreeMode TreeMode() const { return m_treeMode; }
    const TKvHighlightedLot& HighlightedLot() const { return m_highlightedLot; }
    const TKvSelectedStreet& SelectedStreet() const { return m_selectedStreet; }

    // The left-button click on the map: lots or blocks by the current layer, then streets.
    void PickAt(double X, double Y);
    // The kit asks before it marks an object selected: never (the painting marks them); a
    // street is shown in the property list and drawn selected.
    void BeforeSelect(const QString& LayerName, int RecNo, bool& CanSelect);
    // Mode: 0 no selection, 1 the first node, 2 the last node, any other the node selected
    // before (lot or contour).
    void RebuildLotTree(int Mode);
    void RebuildBlockTree(int Mode);
    // The tree's current node changed (null: none).
    void TreeNodeChanged(QTreeWidgetItem* Node);
    // N of a selected node "Контур N" while the tree lists lots; -1 otherwise.
    int SelectedContourNumber() const;
    // The lots scene was rebuilt over the reloaded layer: the highlight follows the selected
    // lot; a tree that lists blocks stays as it is, otherwise the lots are listed again,
    // keeping the selected node when KeepNode.
    void LotsRelinked(bool KeepNode);

    // The painting of the selection: the map's hook and the state it reads.
    bool Paint(const QString& LayerName, int RecNo, gis::Entity& Entity, gis::EntityList& Extras) const;
    TKvSelectionPaint PaintState() const;

private:
    QTreeWidgetItem* SelectedNode() const;
    void PickLots(const gis::Point& P);
    void PickBlocks(const gis::Point& P);
    void PickStreets(const gis::Point& P);
    void LotNodeSelected(QTreeWidgetItem* Node);
    void BlockNodeSelected(QTreeWidgetItem* Node);
    void MarkLot();
    void FillLotProperties();
    void ShowStreetRow();
    void LoadPointSet(const gis::Vector* Vector);
    // The tree emptied with its change events held.
    void ClearTree();

    const std::unique_ptr<TKvSelectionWindow> m_seam;
    TKvSelectionWindow& m_window;
    TKvTreeMode m_treeMode = TKvTreeMode::None;
    bool m_treeEventsOn = true; // off while the tree is rebuilt
    TKvHighlightedLot m_highlightedLot;
    TKvSelectedStreet m_selectedStreet;
};
