#include "kit/gis/PreviewBox.h"
#include "kit/gis/Errors.h"
#include "kit/gis/MapRenderer.h"
#include "kit/gis/PreviewEntity.h"
#include "kit/gis/Ruler.h"
#include "kit/forms/widgets/PrinterService.h"
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace gis {

namespace {

// Follows a slot's map: its repaints repaint the page; a destroyed map leaves its slot.
class SlotWatcher : public MapListener {
public:
    SlotWatcher(PreviewBox& box, int slot) : m_box(box), m_slot(slot) {}
    void mapRepaintRequested(Map&) override { m_box.repaint(); }
    void mapClosed(Map&) override { m_box.repaint(); }
    void mapDestroyed(Map&) override { m_box.setMapSlot(m_slot, nullptr); }

private:
    PreviewBox& m_box;
    int m_slot;
};

} // namespace

PreviewBox::PreviewBox(QWidget* parent) : DrawBox(parent)
{
    m_pageMap.addLayer(std::make_unique<MemoryLayer>(QString::fromLatin1(PageLayerName)));
    m_pageMap.setCurrentLayer(QString::fromLatin1(PageLayerName));
    m_pageMap.showWaitCursor = false;
    m_pageMap.open();
    setMap(&m_pageMap);
    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    m_hbar->hide();
    m_vbar->hide();
    for (QScrollBar* bar : {m_hbar, m_vbar}) {
        bar->setCursor(Qt::ArrowCursor);
        QObject::connect(bar, &QScrollBar::valueChanged, this, [this] { scrollBarMoved(); });
    }
}

PreviewBox::~PreviewBox()
{
    const std::vector<Ruler*> rulers = m_rulers;
    for (Ruler* ruler : rulers)
        ruler->setPreviewBox(nullptr);
    for (auto& [slot, map] : m_slots)
        map->removeListener(m_watchers[slot].get());
    setMap(nullptr);
}

void PreviewBox::keepRuler(Ruler* ruler)
{
    if (std::find(m_rulers.begin(), m_rulers.end(), ruler) == m_rulers.end())
        m_rulers.push_back(ruler);
}

void PreviewBox::forgetRuler(Ruler* ruler) { std::erase(m_rulers, ruler); }

// ---------------------------------------------------------------- paper

PageLayout PreviewBox::layoutOf(const QPrinter& printer)
{
    PageLayout layout;
    const QPageLayout pl = printer.pageLayout();
    const QRectF full = pl.fullRect(QPageLayout::Millimeter);
    layout.paperWidthMm = full.width();
    layout.paperHeightMm = full.height();
    if (!printer.fullPage()) {
        const QMarginsF m = pl.margins(QPageLayout::Millimeter);
        layout.marginLeftMm = m.left();
        layout.marginTopMm = m.top();
        layout.marginRightMm = m.right();
        layout.marginBottomMm = m.bottom();
    }
    layout.dpiX = layout.dpiY = printer.resolution() > 0 ? printer.resolution() : PageLayout::DefaultDpi;
    return layout;
}

void PreviewBox::takePaperFromPrinter()
{
    forms::PrinterService& service = forms::PrinterService::instance();
    if (!service.hasPrinter()) {
        PageLayout layout;
        if (m_orientation == QPageLayout::Landscape)
            std::swap(layout.paperWidthMm, layout.paperHeightMm);
        setPageLayout(layout);
        return;
    }
    m_orientation = service.orientation();
    setPageLayout(layoutOf(service.printer()));
}

void PreviewBox::takePaperFrom(const QPrinter& printer)
{
    m_orientation = printer.pageLayout().orientation();
    setPageLayout(layoutOf(printer));
}

void PreviewBox::setPageLayout(const PageLayout& layout)
{
    if (layout == m_layout)
        return;
    m_layout = layout;
    recomputePaperOutline();
}

void PreviewBox::setOrientation(QPageLayout::Orientation orientation)
{
    forms::PrinterService& service = forms::PrinterService::instance();
    m_orientation = orientation;
    if (service.hasPrinter())
        service.setOrientation(orientation);
    takePaperFromPrinter();
}

QPageLayout::Orientation PreviewBox::orientation() const { return m_orientation; }

void PreviewBox::recomputePaperOutline()
{
    repaint();
    emit zoomChanged(scaleValue());
}

void PreviewBox::paintBackground(QPainter& painter, const QRect& part)
{
    painter.fillRect(part, backgroundColour());
    const ViewTransform& t = transform();
    const QRectF paper = t.toDevice(m_layout.paperBox());
    painter.fillRect(paper.translated(3, 3), QColor(64, 64, 64));
    painter.fillRect(paper, paperColour);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 0));
    painter.drawRect(paper);
    if (showPrinterMargins && (m_layout.marginLeftMm > 0 || m_layout.marginTopMm > 0 || m_layout.marginRightMm > 0
                                  || m_layout.marginBottomMm > 0)) {
        painter.setPen(QPen(Qt::gray, 0, Qt::DashLine));
        painter.drawRect(t.toDevice(m_layout.printableBox()));
    }
    painter.restore();
}

// ---------------------------------------------------------------- the page map

Layer* PreviewBox::pageLayer() const { return m_pageMap.layerByName(QString::fromLatin1(PageLayerName)); }

void PreviewBox::clearPage()
{
    Layer* layer = pageLayer();
    clearSelection();
    for (int n = 1; n <= layer->recordCount(); ++n)
        if (!layer->isDeleted(n))
            layer->remove(n);
    layer->pack();
    repaint();
}

int PreviewBox::addMap(int slot, const Point& pageTopLeft, const QSizeF& pageSize, const Point& mapTopLeft, double scale,
    double unitsPerMapUnit, bool centred)
{
    PreviewEntity viewport;
    viewport.setPageRect(pageTopLeft, pageSize.width(), pageSize.height());
    viewport.setSlot(slot);
    viewport.setMapTopLeft(mapTopLeft);
    viewport.setScale(scale);
    viewport.setUnitsPerMapUnit(unitsPerMapUnit);
    viewport.setCentred(centred);
    const int recNo = pageLayer()->add(viewport);
    repaint();
    return recNo;
}

void PreviewBox::setMapSlot(int slot, Map* map)
{
    if (auto it = m_slots.find(slot); it != m_slots.end()) {
        if (it->second == map)
            return;
        it->second->removeListener(m_watchers[slot].get());
        m_slots.erase(it);
    }
    m_watchers.erase(slot);
    if (map) {
        m_slots[slot] = map;
        m_watchers[slot] = std::make_unique<SlotWatcher>(*this, slot);
        map->addListener(m_watchers[slot].get());
    }
    repaint();
}

Map* PreviewBox::mapSlot(int slot) const
{
    const auto it = m_slots.find(slot);
    return it == m_slots.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- zoom and scrolling

double PreviewBox::pixelsPerScreenMm() const { return logicalDpiX() / PageLayout::MmPerInch; }

double PreviewBox::zoom() const
{
    if (visibleRect().isEmpty())
        return 1;
    return unitsPerPixel() * pixelsPerScreenMm();
}

int PreviewBox::zoomPercent() const
{
    // Rounding noise of the zoom must not decide a half: snap to a millionth first.
    const double p = std::round(100 / zoom() * 1e6) / 1e6;
    return int(std::nearbyint(p));   // the default rounding mode rounds halves to even
}

void PreviewBox::setZoomAboutCentre(double z)
{
    if (!(z > 0) || !std::isfinite(z))
        return;
    const Point centre = visibleRect().isEmpty() ? m_layout.paperBox().centre() : viewCentre();
    applyView(centre, z / pixelsPerScreenMm(), true);
}

void PreviewBox::fitPageBox(const Box& box, bool alignTop)
{
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    if (!alignTop) {
        applyView(box.centre(), std::max(box.width() / w, box.height() / h), true);
        return;
    }
    const double upp = box.width() / w;
    applyView(Point{box.centre().x, box.y2 - h * upp / 2}, upp, true);
}

Box PreviewBox::pageWithMargin() const
{
    const double mx = m_layout.paperWidthMm / 40, my = m_layout.paperHeightMm / 40;
    const Box paper = m_layout.paperBox();
    return Box(paper.x1 - mx, paper.y1 - my, paper.x2 + mx, paper.y2 + my);
}

void PreviewBox::zoomToPage() { fitPageBox(pageWithMargin(), false); }

void PreviewBox::zoomToPageWidth()
{
    const double mx = m_layout.paperWidthMm / 40;
    const Box paper = m_layout.paperBox();
    fitPageBox(Box(paper.x1 - mx, paper.y1, paper.x2 + mx, paper.y2 + mx), true);
}

void PreviewBox::scrollLines(int lines)
{
    const Box visible = visibleRect();
    if (visible.isEmpty() || lines == 0)
        return;
    panBy(0, lines * visible.height() / 20);
}

void PreviewBox::visibleRectChanged() { updateScrollBars(); }

void PreviewBox::resizeEvent(QResizeEvent* e)
{
    DrawBox::resizeEvent(e);
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    m_hbar->setGeometry(0, height() - extent, std::max(width() - extent, 0), extent);
    m_vbar->setGeometry(width() - extent, 0, extent, std::max(height() - extent, 0));
    updateScrollBars();
}

void PreviewBox::updateScrollBars()
{
    const Box v = visibleRect();
    if (v.isEmpty() || !m_hbar)
        return;
    const Box e = pageWithMargin().united(v);
    auto tenths = [](double mm) { return int(std::lround(mm * 10)); };
    m_syncingBars = true;
    m_hbar->setRange(tenths(e.x1), tenths(e.x2 - v.width()));
    m_hbar->setPageStep(std::max(tenths(v.width()), 1));
    m_hbar->setSingleStep(std::max(tenths(v.width() / 20), 1));
    m_hbar->setValue(tenths(v.x1));
    m_vbar->setRange(tenths(-e.y2), tenths(-e.y1 - v.height()));
    m_vbar->setPageStep(std::max(tenths(v.height()), 1));
    m_vbar->setSingleStep(std::max(tenths(v.height() / 20), 1));
    m_vbar->setValue(tenths(-v.y2));
    m_hbar->setVisible(m_hbar->maximum() > m_hbar->minimum());
    m_vbar->setVisible(m_vbar->maximum() > m_vbar->minimum());
    m_syncingBars = false;
}

void PreviewBox::scrollBarMoved()
{
    if (m_syncingBars)
        return;
    const Box v = visibleRect();
    if (v.isEmpty())
        return;
    // Keep the part of the view the bars do not stand for (below a tenth of a millimetre).
    const double left = m_hbar->value() == int(std::lround(v.x1 * 10)) ? v.x1 : m_hbar->value() / 10.0;
    const double top = m_vbar->value() == int(std::lround(-v.y2 * 10)) ? v.y2 : -m_vbar->value() / 10.0;
    applyView(Point{left + v.width() / 2, top - v.height() / 2}, unitsPerPixel(), false);
}

void PreviewBox::showEvent(QShowEvent* e)
{
    DrawBox::showEvent(e);
    if (visibleRect().isEmpty())
        zoomToPage();
}

double PreviewBox::measureTextPx(const QFont& font, const QString& text) const
{
    return QFontMetricsF(font, this).horizontalAdvance(text);
}

std::vector<DrawBox::Hit> PreviewBox::pickAll(const Point& pagePoint, int aperturePx) const
{
    std::vector<Hit> hits;
    pickAt(pagePoint, aperturePx, QString(), &hits);
    return hits;
}

// ---------------------------------------------------------------- printing

void PreviewBox::renderPage(QPainter& painter, double dpiX, double dpiY, const PageLayout& layout) const
{
    PageLayout device = layout;
    device.dpiX = dpiX;
    device.dpiY = dpiY;
    const QRectF area = device.printableRectPx();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setClipRect(area, painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    MapRenderer::render(painter, m_pageMap, device.deviceTransform(), area, this);
    painter.restore();
}

void PreviewBox::print(QPrinter& printer, const QString& jobName)
{
    printer.setDocName(jobName);
    QPainter painter;
    if (!painter.begin(&printer))
        throw Error(QString::fromUtf8(PrinterUnavailableMessage));
    const PageLayout layout = layoutOf(printer);
    renderPage(painter, painter.device()->logicalDpiX(), painter.device()->logicalDpiY(), layout);
    if (!painter.end())
        throw Error(QString::fromUtf8(PrinterUnavailableMessage));
}

} // namespace gis
