#pragma once
// The page view: a map view over a page map of its own, drawn on paper. Page coordinates are
// millimetres from the paper's top-left corner with y up (PageLayout). The page map has one
// memory layer "PAGE", the current one; viewports (kind 28) on it show the maps bound to
// numbered slots. The paper and its margins come from the current printer. Screen, printer
// and file exports draw the page through the one map renderer.
#include "kit/gis/DrawBox.h"
#include "kit/gis/DrawContext.h"
#include "kit/gis/PageLayout.h"
#include <QPageLayout>
#include <map>

class QPrinter;
class QScrollBar;

namespace gis {
class Ruler;
}

namespace gis {

class PreviewBox : public DrawBox, public RenderServices {
public:
    static constexpr const char* PageLayerName = "PAGE";
    // Printing failed to start on the printer.
    static constexpr const char* PrinterUnavailableMessage = "Печать невозможна: принтер недоступен!";

    explicit PreviewBox(QWidget* parent = nullptr);
    ~PreviewBox() override;

    // --- paper
    const PageLayout& pageLayout() const { return m_layout; }
    // Paper, margins and resolution of the current printer; the default paper without one.
    void takePaperFromPrinter();
    // The paper, margins and resolution of a given printer.
    void takePaperFrom(const QPrinter& printer);
    void setPageLayout(const PageLayout& layout);
    // Turns the paper (and the current printer's, when there is one).
    void setOrientation(QPageLayout::Orientation orientation);
    QPageLayout::Orientation orientation() const;
    // The paper's outline after its size changed: views and rulers follow.
    void recomputePaperOutline();
    double paperWidth() const { return m_layout.paperWidthMm; }
    double paperHeight() const { return m_layout.paperHeightMm; }
    double marginLeft() const { return m_layout.marginLeftMm; }
    double marginTop() const { return m_layout.marginTopMm; }
    double marginRight() const { return m_layout.marginRightMm; }
    double marginBottom() const { return m_layout.marginBottomMm; }
    // The printable area's edge drawn as a thin dashed frame.
    bool showPrinterMargins = true;
    QColor paperColour = Qt::white;

    // --- the page map
    Map& pageMap() { return m_pageMap; }
    const Map& pageMap() const { return m_pageMap; }
    Layer* pageLayer() const;
    // Removes every page entity.
    void clearPage();
    // A viewport onto the map of a slot; returns its record number on the page layer.
    int addMap(int slot, const Point& pageTopLeft, const QSizeF& pageSize, const Point& mapTopLeft, double scale,
        double unitsPerMapUnit = 1000, bool centred = false);
    // Binds a map to a slot number (null unbinds); viewports refer to the number.
    void setMapSlot(int slot, Map* map);
    Map* mapSlot(int slot) const;
    const Map* mapForSlot(int slot) const override { return mapSlot(slot); }

    // --- zoom: Z = paper millimetres per screen millimetre (1 = 100 %)
    double zoom() const;
    // round(100 / Z), halves to even.
    int zoomPercent() const;
    // Z must be positive and finite; anything else changes nothing.
    void setZoomAboutCentre(double z);
    // The whole paper with 1/40 of its size on each side.
    void zoomToPage();
    // The paper's width with 1/40 of it on each side, the top of the page in view.
    void zoomToPageWidth();
    // One line = 1/20 of the visible height; positive scrolls up.
    void scrollLines(int lines);

    QScrollBar* horizontalScrollBar() const { return m_hbar; }
    QScrollBar* verticalScrollBar() const { return m_vbar; }

    // Width of a text in logical pixels of this view.
    double measureTextPx(const QFont& font, const QString& text) const;

    // --- picking: every page entity under a page point, in the kit's order
    std::vector<Hit> pickAll(const Point& pagePoint, int aperturePx = DefaultAperture) const;

    // --- printing
    // Draws the page on the printer at its resolution inside its printable area; throws
    // Error(PrinterUnavailableMessage) when printing cannot start.
    void print(QPrinter& printer, const QString& jobName);
    // Draws the page as printing does onto any painter whose device has the given resolution,
    // the printable area's top-left corner at the painter's origin.
    void renderPage(QPainter& painter, double dpiX, double dpiY, const PageLayout& layout) const;
    // The page layout of a printer (paper, margins in millimetres, resolution).
    static PageLayout layoutOf(const QPrinter& printer);

    // Rulers bound to this view (Ruler::setPreviewBox); they are detached when it goes.
    void keepRuler(Ruler* ruler);
    void forgetRuler(Ruler* ruler);

    // Accepted settings without a drawing of their own.
    bool printModeAll = true;
    bool noStackedSelection = true;
    bool repaintWhileScrolling = true;

protected:
    void paintBackground(QPainter& painter, const QRect& part) override;
    const RenderServices* renderServices() const override { return this; }
    void visibleRectChanged() override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    double pixelsPerScreenMm() const;
    // Scroll bars over the paper with its margin (and whatever else is in view), in 0.1 mm.
    void updateScrollBars();
    void scrollBarMoved();
    void fitPageBox(const Box& box, bool alignTop);
    // The paper with 1/40 of its size on each side.
    Box pageWithMargin() const;

    Map m_pageMap;
    PageLayout m_layout;
    QPageLayout::Orientation m_orientation = QPageLayout::Portrait;
    std::map<int, Map*> m_slots;
    std::map<int, std::unique_ptr<MapListener>> m_watchers;
    std::vector<Ruler*> m_rulers;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
    bool m_syncingBars = false;
};

} // namespace gis
