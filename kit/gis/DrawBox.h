#pragma once
// The map view: a widget showing a map through a view transform. It keeps the drawn map in
// an image and paints that image, then its overlays (selection marks are in the image;
// blink, rubber bands, the current action's drawing and the end-repaint handler come after
// it in every paint), so rubber bands never need XOR drawing. Several views may show one
// map. Mouse and key events go first to the command line's current action (when this view
// is the command line's active view), then to the view's own handlers.
#include "kit/gis/Map.h"
#include "kit/gis/Selection.h"
#include "kit/gis/ViewTransform.h"
#include "kit/forms/widgets/WheelNotches.h"
#include <QImage>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gis {

class CmdLine;
struct DrawContext;
class RenderServices;

// Grid of the view, drawn over the layers as crosses (or dots) at every step.
struct ViewGrid {
    enum class Style { Crosses, Dots };
    bool visible = false;
    double stepX = 1;
    double stepY = 1;
    Colour colour = 0x000080;   // maroon
    Style style = Style::Crosses;
    // Stored and reported; the view itself does not move points onto the grid.
    double snapStep = 0.5;
    bool snap = false;
    // Accepted settings without a drawing of their own.
    bool screenGrid = false;
    double guideSnapDistance = 0;
};

class DrawBox : public QWidget, public MapListener {
    Q_OBJECT
public:
    using Hit = MapHit;
    // A grid spacing below this many pixels is not drawn.
    static constexpr double MinGridSpacingPx = 8;
    static constexpr int DefaultAperture = 3;
    static constexpr int HistoryDepth = 50;

    explicit DrawBox(QWidget* parent = nullptr);
    ~DrawBox() override;

    // --- binding
    void setMap(Map* map);
    Map* map() const { return m_map; }
    // The command line whose view list holds this view, or null.
    CmdLine* cmdLine() const { return m_cmdLine; }

    // --- properties
    bool showHints() const { return m_showHints; }
    void setShowHints(bool on) { m_showHints = on; }
    int blinkCount() const { return m_blinkCount; }
    void setBlinkCount(int count) { m_blinkCount = std::max(count, 0); }
    int blinkIntervalMs() const { return m_blinkInterval; }
    void setBlinkIntervalMs(int ms) { m_blinkInterval = std::max(ms, 1); }
    // The pen colour of rubber bands, selection marks and blinking.
    Colour rubberBandColour() const { return m_rubberColour; }
    void setRubberBandColour(Colour c) { m_rubberColour = c; }
    // Accepted: every "XOR" drawing is an overlay painted after the map.
    bool xorMode() const { return m_xorMode; }
    void setXorMode(bool on) { m_xorMode = on; }
    QColor backgroundColour() const { return m_background; }
    void setBackgroundColour(const QColor& c);
    const ViewGrid& grid() const { return m_grid; }
    void setGrid(const ViewGrid& grid);
    // Accepted settings with no drawing of their own (map views show none of them).
    bool showMapExtents = false;
    bool showLayerExtents = false;
    bool scrollBars = false;

    // --- view rectangle and transform
    // (left, bottom, right, top) in map units; empty before any view was set.
    Box visibleRect() const;
    // Fits the whole rectangle, centred, with square pixels; a width or height below 1e-8
    // leaves the view unchanged.
    void setView(double x1, double y1, double x2, double y2);
    void setView(const Box& box) { setView(box.x1, box.y1, box.x2, box.y2); }
    void zoomToExtent(const Box& box) { setView(box); }
    // The union of the extents of the visible, non-empty layers; an empty map changes nothing.
    void zoomToMap();
    // The visible rectangle becomes percent/100 (in) or 100/percent (out) of its size about
    // its centre; percent <= 0 throws Error.
    void zoomIn(double percent);
    void zoomOut(double percent);
    // Moves the view by (dx, dy) map units, scale kept.
    void panBy(double dx, double dy);
    // Back to the rectangle before the last change; false when the history is empty.
    bool previousView();
    bool hasPreviousView() const { return !m_history.empty(); }
    void clearHistory() { m_history.clear(); }

    const ViewTransform& transform() const
    {
        syncTransform();
        return m_transform;
    }
    Point toMap(const QPointF& pixel) const { return transform().toMap(pixel); }
    QPointF toPixel(const Point& p) const { return transform().toDevice(p); }
    double pixelsToMap(double pixels) const { return transform().distanceToMap(pixels); }
    // The map length covered by one logical inch of the view.
    double scaleValue() const;

    // --- repaint control
    // Full redraw of the map image (hides QWidget::repaint).
    void repaint();
    // Paints the kept map image again with the overlays.
    void refresh();
    // Redraws the part of the map image covering a map rectangle.
    void repaintRect(const Box& mapBox);
    // Nested; while suspended, repaint requests are remembered and run once on resume
    // (when repaintNow), and paints show the image as it was.
    void suspendRepaint();
    void resumeRepaint(bool repaintNow = true);
    bool isRepaintSuspended() const { return m_suspend > 0; }
    // Number of full redraws of the map image so far.
    int redrawCount() const { return m_redraws; }

    // Draws an entity with its own pen and brush through the current transform (inside
    // the end-repaint handler); the entity stays the caller's.
    void drawTemporary(QPainter& painter, const Entity& entity) const;
    // Draws an entity's outlines in the rubber-band colour, without fill, width in pixels
    // (rubber bands and previews of actions).
    void drawRubberShape(QPainter& painter, const Entity& entity, double widthPx = 1) const;

    // --- overlays
    // Toggles a shape of the overlay: drawing the same shape under the same id again
    // removes it ("erase, change, draw again").
    void drawXor(int id, const Entity& entity);
    void clearOverlay();
    bool hasOverlay() const { return !m_overlay.empty(); }

    // --- picking
    // The first record hit at a map point; tolerance = (aperture + 1) pixels; closed
    // entities are hit anywhere inside. Layers from the top down, ascending records within
    // a layer, visible layers only; with every, all hits in that order.
    std::optional<Hit> pickAt(const Point& mapPoint, int aperturePx, const QString& layerName = QString(),
        std::vector<Hit>* every = nullptr) const;

    // --- selection
    // Asks onBeforeSelect (initially allowing); on acceptance the record joins and
    // afterSelect is sent. False when refused, already selected or not a live record.
    bool addToSelection(const QString& layerName, int recNo);
    bool removeFromSelection(const QString& layerName, int recNo);
    void clearSelection();
    int selectionCount() const { return m_selection.count(); }
    bool isSelectionEmpty() const { return m_selection.isEmpty(); }
    const std::vector<Hit>& selection() const { return m_selection.items(); }
    bool isSelected(const QString& layerName, int recNo) const { return m_selection.contains(layerName, recNo); }
    // The selected record when exactly one is selected.
    std::optional<Hit> singleSelection() const;
    // Deletes the selected records from their layers, remembering them for undoDelete.
    void deleteSelection();
    // Restores the records of the last deleteSelection under their numbers.
    bool undoDelete();
    bool canUndoDelete() const { return !m_deleted.empty(); }

    // --- blinking (timer-driven; a new blink cancels a running one)
    void blinkEntity(const Entity& entity);
    void blinkRecord(const QString& layerName, int recNo);
    bool isBlinking() const { return m_blinkTimer.isActive(); }
    // The blinked entity is drawn highlighted now.
    bool isBlinkShown() const { return m_blinkEntity && m_blinkShown; }
    void finishBlink();

    // --- hints
    // Shows a text as the view's tool tip at the pointer (a lone CR breaks the line).
    void showHintText(const QString& text);

    // --- pan offset: paints the map image shifted by (dx, dy) pixels, the uncovered strips
    // in the background colour, or drawn anew when the command line's dynamic update is on.
    void beginPanOffset();
    void setPanOffset(double dx, double dy);
    void endPanOffset();
    bool isPanOffsetActive() const { return m_panActive; }
    QPointF panOffset() const { return m_panOffset; }

    // --- events whose one handler gives an answer
    // One call per whole notch (delta +-120); an event left unhandled goes to the parent.
    std::function<void(int delta, const QPointF& pixel, bool& handled)> onMouseWheel;
    std::function<void(const QString& layerName, int recNo, bool& canSelect)> onBeforeSelect;
    std::function<void(const QString& layerName, int recNo, QString& text, bool& show)> onShowHint;

signals:
    // Mouse events after the command line's current action has had them.
    void mousePressed2D(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
                        const gis::Point& mapPoint);
    void mouseMoved2D(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
                      const gis::Point& mapPoint);
    void mouseReleased2D(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPointF& pixel,
                         const gis::Point& mapPoint);
    // key: a Qt::Key value; text: what the key types.
    void keyPressed(int key, Qt::KeyboardModifiers modifiers, const QString& text);
    void resized();
    // After every change of the visible rectangle, resizes included.
    void zoomChanged(double scaleValue);
    void afterSelect(const QString& layerName, int recNo);
    void afterUnselect(const QString& layerName, int recNo);
    // At the start and at the end of every paint; the end's receivers paint in logical pixels
    // (connect them directly: the painter lives only during the call).
    void beginRepaint();
    void endRepaint(QPainter& painter);

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

    // MapListener
    void mapRepaintRequested(Map&) override;
    void mapRecordRemoved(Map&, const Layer& layer, int recNo) override;
    void mapLayerReset(Map&, const Layer& layer) override;
    void mapClosed(Map&) override;
    void mapDestroyed(Map&) override;

    // What the map image shows under the map (the background colour); a page view draws its
    // paper here.
    virtual void paintBackground(QPainter& painter, const QRect& part);
    // After every change of the visible rectangle, before zoomChanged is sent.
    virtual void visibleRectChanged() {}
    // The maps that viewports of the shown map draw, or null.
    virtual const RenderServices* renderServices() const { return nullptr; }
    // Sets the view to (centre, units per pixel) and reports the change.
    void applyView(const Point& centre, double unitsPerPixel, bool pushHistory);
    Point viewCentre() const { return m_centre; }
    double unitsPerPixel() const { return m_unitsPerPixel; }

private:
    friend class CmdLine;
    struct OverlayShape {
        int id;
        QByteArray form;
        std::unique_ptr<Entity> entity;
    };
    struct DeletedRecord {
        QString layerName;
        int recNo;
    };

    void updateTransform() const;
    // Follows a size change that no resize event reported yet (a widget never shown).
    void syncTransform() const;
    void pushHistory();
    void viewChanged(const ViewTransform& before);
    bool scrollImage(const ViewTransform& before);
    void redrawImage(const QRegion& area);
    void drawGrid(QPainter& painter, const QRect& area) const;
    void drawSelectionMarks(const Layer& layer, const DrawContext& ctx) const;
    void paintPanStrips(QPainter& painter);
    void blinkStep();
    CmdLine* activeCmdLine() const;

    Map* m_map = nullptr;
    CmdLine* m_cmdLine = nullptr;

    bool m_showHints = false;
    int m_blinkCount = 2;
    int m_blinkInterval = 150;
    Colour m_rubberColour = 0x0000FF;
    bool m_xorMode = false;
    QColor m_background = Qt::white;
    ViewGrid m_grid;

    // The view: centre and scale; the transform follows them and the widget's size.
    bool m_hasView = false;
    Box m_fitBox;               // the rectangle fitted while the view is hidden
    mutable Point m_centre;
    mutable double m_unitsPerPixel = 1;
    mutable ViewTransform m_transform;
    mutable QSize m_transformSize;
    std::vector<Box> m_history;

    QImage m_image;
    bool m_imageValid = false;
    QRegion m_dirty;            // parts of the image to redraw before the next paint
    int m_suspend = 0;
    bool m_pendingFull = false;
    Box m_pendingBox;
    int m_redraws = 0;

    std::vector<OverlayShape> m_overlay;
    Selection m_selection;
    std::vector<DeletedRecord> m_deleted;

    QTimer m_blinkTimer;
    std::unique_ptr<Entity> m_blinkEntity;
    bool m_blinkShown = false;
    int m_blinkStepsLeft = 0;

    bool m_panActive = false;
    QPointF m_panOffset;

    forms::WheelNotches m_wheel;
};

} // namespace gis
