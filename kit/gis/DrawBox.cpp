#include "kit/gis/DrawBox.h"
#include <QMetaMethod>
#include "kit/gis/CmdLine.h"
#include "kit/gis/Errors.h"
#include "kit/gis/MapRenderer.h"
#include "kit/forms/core/Text.h"
#include <QCursor>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

namespace gis {

namespace {

bool sameBox(const Box& a, const Box& b) { return a == b; }

// A mouse event goes to the command line's current action first, then to the view's handler.
template <class Buttons>
void deliverMouse(DrawBox& box, QMouseEvent* e, Buttons buttons,
    void (CmdLine::*deliver)(DrawBox&, Buttons, Qt::KeyboardModifiers, const QPointF&, const Point&),
    void (DrawBox::*notify)(Buttons, Qt::KeyboardModifiers, const QPointF&, const gis::Point&))
{
    const QPointF pixel = e->position();
    const Point mapPoint = box.toMap(pixel);
    if (CmdLine* cmdLine = box.cmdLine())
        (cmdLine->*deliver)(box, buttons, e->modifiers(), pixel, mapPoint);
    (box.*notify)(buttons, e->modifiers(), pixel, mapPoint);
    e->accept();
}

} // namespace

DrawBox::DrawBox(QWidget* parent) : QWidget(parent)
{
    // Without tracking, Qt sends move events only while a button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt does not clear the background for this widget, so paintEvent() has to cover the whole
    // exposed area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QObject::connect(&m_blinkTimer, &QTimer::timeout, this, [this] { blinkStep(); });
}

DrawBox::~DrawBox()
{
    // Both the command line and the map hold a plain pointer to this view, so it must sign off
    // from each before it goes.
    m_blinkTimer.stop();
    if (m_cmdLine)
        m_cmdLine->removeView(this);
    if (m_map)
        m_map->removeListener(this);
}

// ---------------------------------------------------------------- binding and properties

void DrawBox::setMap(Map* map)
{
    if (map == m_map)
        return;
    if (m_map)
        m_map->removeListener(this);
    // Selection and undo list name layers and records of the old map and mean nothing in the new
    // one. The selection is dropped without calling onAfterUnselect.
    m_selection.takeAll();
    m_deleted.clear();
    m_overlay.clear();
    finishBlink();
    m_map = map;
    if (m_map)
        m_map->addListener(this);
    repaint();
}

void DrawBox::setBackgroundColour(const QColor& c)
{
    m_background = c;
    repaint();
}

void DrawBox::setGrid(const ViewGrid& grid)
{
    m_grid = grid;
    repaint();
}

// ---------------------------------------------------------------- view rectangle

Box DrawBox::visibleRect() const
{
    if (!m_hasView)
        return Box();
    return transform().toMap(QRectF(0, 0, std::max(width(), 1), std::max(height(), 1)));
}

void DrawBox::updateTransform() const
{
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    // The transform is anchored at the top left corner, and map y grows upwards. Centre (100, 50)
    // at 0.5 units per pixel in a 200 x 100 widget gives left 100 - 50 = 50 and top 50 + 25 = 75.
    m_transform = ViewTransform(m_centre.x - w * m_unitsPerPixel / 2, m_centre.y + h * m_unitsPerPixel / 2, m_unitsPerPixel);
    m_transformSize = size();
}

// Brings the transform up to date after a size change. A visible view keeps its centre and scale,
// so a larger widget shows more map rather than a larger picture.
void DrawBox::syncTransform() const
{
    if (!m_hasView || m_transformSize == size())
        return;
    if (!isVisible() && !m_fitBox.isEmpty()) {
        // Not shown yet: keep the asked-for rectangle in view at the new size.
        const double w = std::max(width(), 1), h = std::max(height(), 1);
        m_centre = m_fitBox.centre();
        // The larger ratio makes the whole rectangle fit: 100 x 50 units in 200 x 50 pixels give
        // 0.5 and 1, so 1 is used and the width has room to spare.
        m_unitsPerPixel = std::max(m_fitBox.width() / w, m_fitBox.height() / h);
    }
    updateTransform();
}

void DrawBox::setView(double x1, double y1, double x2, double y2)
{
    const Box box(x1, y1, x2, y2);
    // A rectangle that is not finite or nearly flat is ignored and the present view stays, since
    // no usable scale could come from it.
    if (!std::isfinite(box.x1) || !std::isfinite(box.y1) || !std::isfinite(box.x2) || !std::isfinite(box.y2))
        return;
    if (box.width() < 1e-8 || box.height() < 1e-8)
        return;
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    applyView(box.centre(), std::max(box.width() / w, box.height() / h), true);
    // Set after applyView(), which stores the actually visible rectangle there. The requested one
    // is needed to refit while the widget is still hidden and changing size.
    m_fitBox = box;
}

void DrawBox::zoomToMap()
{
    if (!m_map)
        return;
    const Box extent = m_map->extent();
    if (!extent.isEmpty())
        setView(extent);
}

void DrawBox::zoomIn(double percent)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(percent > 0))
        throw Error(QStringLiteral("zoom percent must be positive"));
    // The percentage scales the units per pixel: 50 turns 2 into 1 and doubles the picture, while
    // a value above 100 shrinks it. zoomOut() with the same percentage is the inverse.
    if (m_hasView)
        applyView(m_centre, m_unitsPerPixel * percent / 100, true);
}

void DrawBox::zoomOut(double percent)
{
    if (!(percent > 0))
        throw Error(QStringLiteral("zoom percent must be positive"));
    if (m_hasView)
        applyView(m_centre, m_unitsPerPixel * 100 / percent, true);
}

void DrawBox::panBy(double dx, double dy)
{
    if (m_hasView)
        applyView(Point{m_centre.x + dx, m_centre.y + dy}, m_unitsPerPixel, true);
}

bool DrawBox::previousView()
{
    if (m_history.empty())
        return false;
    const Box box = m_history.back();
    m_history.pop_back();
    const double w = std::max(width(), 1), h = std::max(height(), 1);
    // Not recorded in the history; otherwise the view being left would be pushed and repeated
    // calls would swap between two views.
    applyView(box.centre(), std::max(box.width() / w, box.height() / h), false);
    m_fitBox = box;
    return true;
}

void DrawBox::applyView(const Point& centre, double unitsPerPixel, bool recordHistory)
{
    // Bad values are turned away before any member changes, so centre, scale and transform stay
    // consistent.
    if (!(unitsPerPixel > 0) || !std::isfinite(unitsPerPixel) || !std::isfinite(centre.x) || !std::isfinite(centre.y))
        return;
    const bool had = m_hasView;
    const Box before = visibleRect();
    const ViewTransform oldTransform = m_transform;
    m_centre = centre;
    m_unitsPerPixel = unitsPerPixel;
    m_hasView = true;
    updateTransform();
    const Box after = visibleRect();
    m_fitBox = after;
    // An unchanged rectangle adds no history entry, repaints nothing and does not call
    // onZoomChange.
    if (had && sameBox(before, after))
        return;
    // The view being left is stored unless it equals the newest entry. Beyond HistoryDepth the
    // oldest entry goes.
    if (had && recordHistory && (m_history.empty() || !sameBox(m_history.back(), before))) {
        m_history.push_back(before);
        if (int(m_history.size()) > HistoryDepth)
            m_history.erase(m_history.begin());
    }
    viewChanged(oldTransform);
}

void DrawBox::viewChanged(const ViewTransform& before)
{
    if (!scrollImage(before)) {
        m_imageValid = false;
        m_dirty = QRegion();
    }
    update();
    visibleRectChanged();
    emit zoomChanged(scaleValue());
}

// A move by whole pixels at the same scale keeps the drawn image: it is shifted, and only
// the strips it uncovers are drawn anew.
bool DrawBox::scrollImage(const ViewTransform& before)
{
    if (!m_imageValid || m_suspend > 0 || m_image.isNull() || before.unitsPerPixel() != m_transform.unitsPerPixel())
        return false;
    const qreal dpr = m_image.devicePixelRatio();
    // An image left over from another widget size cannot be shifted into place.
    if (m_image.size() != (QSizeF(size()) * dpr).toSize())
        return false;
    // Finds where the old top left corner lies now. Moving the view 10 units to the right at 0.5
    // units per pixel gives a shift of -20 pixels.
    const QPointF shift = m_transform.toDevice(before.toMap(QPointF(0, 0)));
    const double sx = shift.x() * dpr, sy = shift.y() * dpr;
    const int dx = int(std::lround(sx)), dy = int(std::lround(sy));
    // A fractional shift would need resampling and put old content out of line with newly drawn
    // strips; the small slack absorbs rounding. A shift of a full image width or height leaves
    // nothing to reuse.
    if (std::abs(sx - dx) > 1e-6 || std::abs(sy - dy) > 1e-6 || std::abs(dx) >= m_image.width() || std::abs(dy) >= m_image.height())
        return false;
    // A second image is needed because source and target overlap. Its uncovered parts hold
    // undefined pixels until the dirty strips below are redrawn.
    QImage shifted(m_image.size(), m_image.format());
    shifted.setDevicePixelRatio(dpr);
    {
        QPainter p(&shifted);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(QPointF(dx / dpr, dy / dpr), m_image);
    }
    m_image = std::move(shifted);
    // Areas still waiting to be redrawn move along with the picture.
    m_dirty.translate(int(dx / dpr), int(dy / dpr));
    const QRect all = rect();
    QRegion uncovered(all);
    // The reusable area is shrunk by a pixel on each side, because a whole image pixel can be a
    // fraction of a widget pixel. For a width of 200, ratio 1 and a shift of -20, columns 0 to 178
    // are kept and 179 to 199 are redrawn.
    uncovered -= all.translated(int(std::floor(dx / dpr)), int(std::floor(dy / dpr))).adjusted(1, 1, -1, -1);
    m_dirty |= uncovered & all;
    return true;
}

// Map units per logical inch: 0.5 units per pixel at 96 dpi give 48.
double DrawBox::scaleValue() const { return m_unitsPerPixel * logicalDpiX(); }

// ---------------------------------------------------------------- repaint control

void DrawBox::repaint()
{
    if (m_suspend > 0) {
        m_pendingFull = true;
        return;
    }
    m_imageValid = false;
    m_dirty = QRegion();
    update();
}

// Paints again from the cached image, which is enough when just overlays or the action's drawing
// changed.
void DrawBox::refresh() { update(); }

void DrawBox::repaintRect(const Box& mapBox)
{
    if (mapBox.isEmpty())
        return;
    if (m_suspend > 0) {
        // Boxes requested during suspension grow into one enclosing box, so resuming may redraw
        // more than the sum of the parts.
        m_pendingBox.include(mapBox);
        return;
    }
    // Two extra pixels catch lines that stick out beyond the box of their geometry.
    const QRect r = transform().toDevice(mapBox).toAlignedRect().adjusted(-2, -2, 2, 2) & rect();
    if (r.isEmpty())
        return;
    m_dirty |= r;
    update(r);
}

void DrawBox::suspendRepaint() { ++m_suspend; }

void DrawBox::resumeRepaint(bool repaintNow)
{
    // Calls nest, and just the last resume acts; a surplus resume is ignored so that the count
    // cannot go negative.
    if (m_suspend == 0)
        return;
    if (--m_suspend > 0)
        return;
    const bool full = m_pendingFull;
    const Box box = m_pendingBox;
    // The pending requests are taken and reset first. With repaintNow false they are thus dropped,
    // not kept for a later resume; a full request outweighs a box.
    m_pendingFull = false;
    m_pendingBox = Box();
    if (!repaintNow)
        return;
    if (full)
        repaint();
    else if (!box.isEmpty())
        repaintRect(box);
}

void DrawBox::redrawImage(const QRegion& area)
{
    const qreal dpr = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    const bool full = !m_imageValid || m_image.size() != pixels;
    if (full) {
        if (m_image.size() != pixels) {
            m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_image.setDevicePixelRatio(dpr);
        }
    }
    const QRegion target = full ? QRegion(rect()) : (area & rect());
    QPainter p(&m_image);
    const bool drawMap = m_map && m_map->isActive() && m_hasView;
    const bool waitCursor = drawMap && full && m_map->showWaitCursor && isVisible();
    if (waitCursor)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Each rectangle on its own, so the renderer culls to it.
    for (const QRect& part : target) {
        p.setClipRect(part);
        paintBackground(p, part);
        if (!drawMap)
            continue;
        RenderOptions options;
        options.callTimerBetweenLayers = full;
        if (!m_selection.isEmpty())
            options.afterLayer = [this](const Layer& layer, const DrawContext& ctx) { drawSelectionMarks(layer, ctx); };
        MapRenderer::render(p, *m_map, m_transform, QRectF(part), renderServices(), options);
        drawGrid(p, part);
    }
    if (waitCursor)
        QGuiApplication::restoreOverrideCursor();
    p.end();
    m_imageValid = true;
    m_dirty = QRegion();
    if (full)
        ++m_redraws;
}

void DrawBox::paintBackground(QPainter& painter, const QRect& part) { painter.fillRect(part, m_background); }

void DrawBox::drawGrid(QPainter& painter, const QRect& area) const
{
    // The negated comparisons also refuse NaN steps, and they keep the divisions below away from
    // zero.
    if (!m_grid.visible || !(m_grid.stepX > 0) || !(m_grid.stepY > 0))
        return;
    // A grid too dense on screen is left out, which also bounds the number of nodes to draw.
    if (m_transform.distanceToDevice(m_grid.stepX) < MinGridSpacingPx || m_transform.distanceToDevice(m_grid.stepY) < MinGridSpacingPx)
        return;
    const Box box = m_transform.toMap(QRectF(area));
    // Rounds outwards to whole grid steps: x from 23 to 57 with step 10 gives indices 2 to 6, thus
    // nodes at 20 to 60. This keeps crosses whose centre is just outside but whose arms reach in.
    const double i0 = std::floor(box.x1 / m_grid.stepX), i1 = std::ceil(box.x2 / m_grid.stepX);
    const double j0 = std::floor(box.y1 / m_grid.stepY), j1 = std::ceil(box.y2 / m_grid.stepY);
    painter.save();
    painter.setPen(QPen(toQColor(m_grid.colour), 0));
    for (double i = i0; i <= i1; ++i)
        for (double j = j0; j <= j1; ++j) {
            const QPointF c = m_transform.toDevice(Point{i * m_grid.stepX, j * m_grid.stepY});
            if (m_grid.style == ViewGrid::Style::Dots) {
                painter.drawPoint(c);
                continue;
            }
            painter.drawLine(c + QPointF(-2, 0), c + QPointF(2, 0));
            painter.drawLine(c + QPointF(0, -2), c + QPointF(0, 2));
        }
    painter.restore();
}

void DrawBox::drawSelectionMarks(const Layer& layer, const DrawContext& ctx) const
{
    QPainter& p = ctx.painter;
    p.save();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(toQColor(m_rubberColour), 1, Qt::DashLine));
    // Records deleted since they were selected are skipped.
    for (const Hit& hit : m_selection.items())
        if (hit.layerName == layer.name() && layer.isLive(hit.recNo))
            p.drawRect(ctx.transform.toDevice(layer.recordExtent(hit.recNo)).adjusted(-1, -1, 1, 1));
    p.restore();
}

void DrawBox::drawTemporary(QPainter& painter, const Entity& entity) const
{
    const DrawContext ctx(painter, m_transform, visibleRect());
    painter.save();
    entity.draw(ctx);
    painter.restore();
}

void DrawBox::drawRubberShape(QPainter& painter, const Entity& entity, double widthPx) const
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // Width 0 is Qt's cosmetic pen, one pixel wide at any scale.
    QPen pen(toQColor(m_rubberColour), widthPx <= 1 ? 0 : widthPx);
    painter.setPen(pen);
    const bool closed = entity.isClosed();
    QPolygonF poly;
    for (const Vector& contour : entity.outlines()) {
        poly.resize(contour.count());
        for (int i = 0; i < contour.count(); ++i)
            poly[i] = m_transform.toDevice(contour[i]);
        // A closed shape needs three points to be drawn as a polygon. A lone point is drawn as a
        // dot, because a polyline of one point draws nothing.
        if (closed && poly.size() >= 3)
            painter.drawPolygon(poly);
        else if (poly.size() == 1)
            painter.drawPoint(poly[0]);
        else
            painter.drawPolyline(poly);
    }
    painter.restore();
}

// ---------------------------------------------------------------- painting

void DrawBox::paintEvent(QPaintEvent* e)
{
    syncTransform();
    emit beginRepaint();
    if (m_suspend == 0) {
        const QSize pixels = (QSizeF(size()) * devicePixelRatioF()).toSize();
        if (!m_imageValid || m_image.size() != pixels)
            redrawImage(rect());
        else if (!m_dirty.isEmpty())
            redrawImage(m_dirty);
    }
    QPainter p(this);
    p.setClipRegion(e->region());
    if (m_image.isNull()) {
        p.fillRect(rect(), m_background);
    } else if (m_panActive) {
        p.drawImage(m_panOffset, m_image);
        paintPanStrips(p);
    } else {
        const QSizeF shown = QSizeF(m_image.size()) / m_image.devicePixelRatio();
        p.drawImage(QPointF(0, 0), m_image);
        if (shown.width() < width())
            p.fillRect(QRectF(shown.width(), 0, width() - shown.width(), height()), m_background);
        if (shown.height() < height())
            p.fillRect(QRectF(0, shown.height(), width(), height() - shown.height()), m_background);
    }
    for (const OverlayShape& shape : m_overlay)
        drawRubberShape(p, *shape.entity);
    if (isBlinkShown())
        drawRubberShape(p, *m_blinkEntity, 3);
    if (m_cmdLine)
        m_cmdLine->deliverPaint(*this, p);
    if (isSignalConnected(QMetaMethod::fromSignal(&DrawBox::endRepaint))) {
        p.save();
        emit endRepaint(p);
        p.restore();
    }
}

void DrawBox::paintPanStrips(QPainter& painter)
{
    // An offset of (30, -10) in a 200 x 100 widget uncovers a strip 30 wide on the left and one 10
    // high at the bottom. They overlap in the corner, which is simply painted twice.
    const double dx = m_panOffset.x(), dy = m_panOffset.y();
    const double w = width(), h = height();
    std::vector<QRectF> strips;
    if (dx > 0)
        strips.emplace_back(0, 0, dx, h);
    else if (dx < 0)
        strips.emplace_back(w + dx, 0, -dx, h);
    if (dy > 0)
        strips.emplace_back(0, 0, w, dy);
    else if (dy < 0)
        strips.emplace_back(0, h + dy, w, -dy);
    const bool dynamic = m_cmdLine && m_cmdLine->dynamicUpdate && m_map && m_map->isActive() && m_hasView;
    for (const QRectF& strip : strips) {
        painter.fillRect(strip, m_background);
        if (!dynamic)
            continue;
        painter.save();
        painter.setClipRect(strip);
        // The transform is shifted by the pan offset, so the map in the strip joins the moved
        // image.
        MapRenderer::render(painter, *m_map, m_transform.shifted(dx, dy), strip);
        painter.restore();
    }
}

void DrawBox::drawXor(int id, const Entity& entity)
{
    const QByteArray form = saveEntity(entity);
    // Imitates XOR drawing: a second call with the same id, kind and saved bytes removes the
    // shape, and a shape differing in its saved form is added beside it. The stored clone lets the
    // caller change or destroy its entity afterwards.
    for (auto it = m_overlay.begin(); it != m_overlay.end(); ++it)
        if (it->id == id && it->form == form && it->entity->kind() == entity.kind()) {
            m_overlay.erase(it);
            update();
            return;
        }
    m_overlay.push_back({id, form, entity.clone()});
    update();
}

void DrawBox::clearOverlay()
{
    if (m_overlay.empty())
        return;
    m_overlay.clear();
    update();
}

void DrawBox::resizeEvent(QResizeEvent*)
{
    if (m_hasView) {
        const ViewTransform old = m_transform;
        const Box before = old.toMap(QRectF(QPointF(0, 0), QSizeF(m_transformSize)));
        syncTransform();
        if (!sameBox(before, visibleRect()))
            viewChanged(old);
    }
    m_imageValid = false;
    emit resized();
}

// ---------------------------------------------------------------- input

bool DrawBox::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        if (!m_showHints || !onShowHint || !m_hasView) {
            QToolTip::hideText();
            e->ignore();
            return true;
        }
        const std::optional<Hit> hit = pickAt(toMap(help->pos()), 0);
        QString text;
        bool show = false;
        if (hit) {
            show = true;
            onShowHint(hit->layerName, hit->recNo, text, show);
        }
        if (show && !text.isEmpty())
            QToolTip::showText(help->globalPos(), forms::displayLineBreaks(text), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void DrawBox::showHintText(const QString& text)
{
    if (!text.isEmpty())
        QToolTip::showText(QCursor::pos(), forms::displayLineBreaks(text), this);
}

void DrawBox::mousePressEvent(QMouseEvent* e)
{
    deliverMouse(*this, e, e->button(), &CmdLine::deliverMouseDown, &DrawBox::mousePressed2D);
}

void DrawBox::mouseMoveEvent(QMouseEvent* e)
{
    deliverMouse(*this, e, e->buttons(), &CmdLine::deliverMouseMove, &DrawBox::mouseMoved2D);
}

void DrawBox::mouseReleaseEvent(QMouseEvent* e)
{
    deliverMouse(*this, e, e->button(), &CmdLine::deliverMouseUp, &DrawBox::mouseReleased2D);
}

void DrawBox::keyPressEvent(QKeyEvent* e)
{
    if (m_cmdLine)
        m_cmdLine->deliverKeyPress(*this, e->key(), e->modifiers());
    emit keyPressed(e->key(), e->modifiers(), e->text());
    e->accept();
}

void DrawBox::wheelEvent(QWheelEvent* e)
{
    const int notches = m_wheel.add(e->angleDelta().y());
    bool handled = true;
    const QPointF pixel = e->position();
    for (int i = 0; i < std::abs(notches); ++i) {
        bool thisHandled = false;
        if (onMouseWheel)
            onMouseWheel(notches > 0 ? forms::WheelNotches::notch : -forms::WheelNotches::notch, pixel, thisHandled);
        // One notch left unhandled makes the whole event ignored, so Qt can offer it to the parent
        // widget.
        handled = handled && thisHandled;
    }
    // A small turn that does not yet fill a notch is accepted, but an event with no vertical
    // movement is passed on.
    if (notches == 0 && e->angleDelta().y() == 0)
        handled = false;
    if (handled)
        e->accept();
    else
        e->ignore();
}

// ---------------------------------------------------------------- picking and selection

std::optional<DrawBox::Hit> DrawBox::pickAt(const Point& mapPoint, int aperturePx, const QString& layerName,
    std::vector<Hit>* every) const
{
    if (every)
        every->clear();
    if (!m_map || !m_hasView)
        return std::nullopt;
    const double tolerance = transform().distanceToMap(std::max(aperturePx, 0) + 1);
    // The last argument is true when the caller wants no list and the first hit will do.
    std::vector<Hit> hits = m_map->pickAt(mapPoint, tolerance, layerName, every == nullptr);
    if (hits.empty())
        return std::nullopt;
    // Copied before the list is moved out to the caller.
    const Hit first = hits.front();
    if (every)
        *every = std::move(hits);
    return first;
}

bool DrawBox::addToSelection(const QString& layerName, int recNo)
{
    const Layer* layer = m_map ? m_map->layerByName(layerName) : nullptr;
    if (!layer || !layer->isLive(recNo) || m_selection.contains(layerName, recNo))
        return false;
    bool canSelect = true;
    if (onBeforeSelect)
        onBeforeSelect(layerName, recNo, canSelect);
    if (!canSelect || m_selection.contains(layerName, recNo))
        return false;
    m_selection.add(layerName, recNo);
    repaint();
    emit afterSelect(layerName, recNo);
    return true;
}

bool DrawBox::removeFromSelection(const QString& layerName, int recNo)
{
    if (!m_selection.remove(layerName, recNo))
        return false;
    repaint();
    emit afterUnselect(layerName, recNo);
    return true;
}

void DrawBox::clearSelection()
{
    const std::vector<Hit> removed = m_selection.takeAll();
    if (removed.empty())
        return;
    repaint();
    for (const Hit& h : removed)
        emit afterUnselect(h.layerName, h.recNo);
}

std::optional<DrawBox::Hit> DrawBox::singleSelection() const
{
    if (m_selection.count() != 1)
        return std::nullopt;
    return m_selection.items().front();
}

void DrawBox::deleteSelection()
{
    if (!m_map || m_selection.isEmpty())
        return;
    // Works on a copy, since removing a record can come back through mapRecordRemoved() and
    // shorten the selection during the loop.
    const std::vector<Hit> items = m_selection.items();
    // Undo reaches back one deletion: each new one replaces the list.
    m_deleted.clear();
    for (const Hit& h : items)
        if (Layer* layer = m_map->layerByName(h.layerName); layer && layer->isLive(h.recNo)) {
            layer->remove(h.recNo);
            m_deleted.push_back({h.layerName, h.recNo});
        }
    m_map->repaintViews();
}

bool DrawBox::undoDelete()
{
    if (!m_map || m_deleted.empty())
        return false;
    bool restored = false;
    // Layers no longer present, record numbers past the end and records already live again are
    // skipped.
    for (const DeletedRecord& d : m_deleted)
        if (Layer* layer = m_map->layerByName(d.layerName); layer && d.recNo <= layer->recordCount() && !layer->isLive(d.recNo)) {
            layer->undelete(d.recNo);
            restored = true;
        }
    // Cleared even if nothing could be restored, so a second call returns false.
    m_deleted.clear();
    m_map->repaintViews();
    return restored;
}

// ---------------------------------------------------------------- blinking

void DrawBox::blinkEntity(const Entity& entity)
{
    finishBlink();
    if (m_blinkCount <= 0)
        return;
    m_blinkEntity = entity.clone();
    m_blinkShown = true;
    // The shape is shown at once and each step toggles it. A count of 3 gives 5 steps, off, on,
    // off, on, off, which makes three appearances.
    m_blinkStepsLeft = 2 * m_blinkCount - 1;
    m_blinkTimer.start(m_blinkInterval);
    update();
}

void DrawBox::blinkRecord(const QString& layerName, int recNo)
{
    const Layer* layer = m_map ? m_map->layerByName(layerName) : nullptr;
    if (const Entity* e = layer ? layer->entityAt(recNo) : nullptr)
        blinkEntity(*e);
}

void DrawBox::blinkStep()
{
    m_blinkShown = !m_blinkShown;
    if (--m_blinkStepsLeft <= 0) {
        m_blinkTimer.stop();
        m_blinkEntity.reset();
        m_blinkShown = false;
    }
    update();
}

void DrawBox::finishBlink()
{
    const bool had = m_blinkEntity != nullptr;
    m_blinkTimer.stop();
    m_blinkEntity.reset();
    m_blinkShown = false;
    m_blinkStepsLeft = 0;
    if (had)
        update();
}

// ---------------------------------------------------------------- pan offset

void DrawBox::beginPanOffset()
{
    m_panActive = true;
    m_panOffset = QPointF();
    update();
}

void DrawBox::setPanOffset(double dx, double dy)
{
    if (!m_panActive)
        return;
    m_panOffset = QPointF(dx, dy);
    update();
}

void DrawBox::endPanOffset()
{
    if (!m_panActive)
        return;
    m_panActive = false;
    m_panOffset = QPointF();
    // Only the picture's offset is reset; the view itself has not moved, so a lasting pan needs
    // panBy() as well.
    update();
}

// ---------------------------------------------------------------- map notifications

void DrawBox::mapRepaintRequested(Map&) { repaint(); }

void DrawBox::mapRecordRemoved(Map&, const Layer& layer, int recNo) { removeFromSelection(layer.name(), recNo); }

void DrawBox::mapLayerReset(Map&, const Layer& layer)
{
    std::erase_if(m_deleted, [&](const DeletedRecord& d) { return d.layerName == layer.name(); });
    const std::vector<Hit> removed = m_selection.removeLayer(layer.name());
    if (removed.empty())
        return;
    repaint();
    for (const Hit& h : removed)
        emit afterUnselect(h.layerName, h.recNo);
}

void DrawBox::mapClosed(Map&)
{
    m_deleted.clear();
    finishBlink();
    // The map object still exists, so it stays bound, and unselect handlers are told, unlike in
    // mapDestroyed().
    clearSelection();
    repaint();
}

void DrawBox::mapDestroyed(Map&)
{
    // Cleared first, so that nothing below or in the next paint reaches the dying map; no
    // removeListener() call is made on it.
    m_map = nullptr;
    m_selection.takeAll();
    m_deleted.clear();
    finishBlink();
    repaint();
}

} // namespace gis
