/*
 * Keeps a column of layer rows in step with the map's current layer. SetGIS has to come first: it
 * removes the old rows and stores the map in which AddLayer looks up each name. The rows are found
 * as direct children of BarPanel, and no separate list of them is kept. A click on a row comes
 * back through its OnClick and leaves the bar through OnLayerClick.
 */
#include "ui/uKvLayerSideBar.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "ui/uKvBitmaps.h"
#include "ui/uKvLayerControl.h"

namespace {

const QString kRowPrefix = QStringLiteral("LayerControl");

} // namespace

TKvLayerSideBar::TKvLayerSideBar(QWidget* parent) : TKvSideBar(parent) {}

TKvLayerSideBar::~TKvLayerSideBar() = default;

void TKvLayerSideBar::SetGIS(gis::Map* GIS)
{
    m_gis = GIS;
    m_layerCount = 0;
    const QList<TKvLayerControlFrame*> rows =
        BarPanel->findChildren<TKvLayerControlFrame*>(QString(), Qt::FindDirectChildrenOnly);
    // Deleting a row also takes it out of BarPanel's children; the loop runs over a separate list,
    // so this does not disturb it.
    for (TKvLayerControlFrame* row : rows)
        delete row;
    FrameResize();
}

void TKvLayerSideBar::AddLayer(const QString& LayerName, const QString& Caption)
{
    const gis::Layer* layer = m_gis ? m_gis->layerByName(LayerName) : nullptr;
    // An unknown layer gets no row and is not counted, so it leaves no gap in the column.
    if (!layer)
        return;
    auto* row = new TKvLayerControlFrame(BarPanel);
    row->setObjectName(kRowPrefix + LayerName);
    // Bind comes before the glyphs because setting a glyph refreshes the button, which needs the
    // map and the layer name.
    row->Bind(this, m_gis, Caption, LayerName);
    row->OnClick = [this](TKvLayerControlFrame* sender) {
        if (OnLayerClick)
            OnLayerClick(sender->LayerName());
    };
    // With a row height of 25 the first three rows start at 2, 27 and 52.
    row->setGeometry(0, m_layerCount * row->height() + 2, BarPanel->width(), row->height());
    row->SetVisibleGlyph(KvLoadBitmap(QStringLiteral("LVISIBLE")));
    row->SetInvisibleGlyph(KvLoadBitmap(QStringLiteral("LINVISIBLE")));
    // Qt keeps a child hidden when it is added to a parent already on show, so the row must be
    // shown explicitly.
    row->show();
    ++m_layerCount;
    row->FrameResize();
}

void TKvLayerSideBar::SetCurrentLayer(const QString& LayerName)
{
    if (LayerName == m_currentLayer)
        return;
    const QList<TKvLayerControlFrame*> rows =
        BarPanel->findChildren<TKvLayerControlFrame*>(QString(), Qt::FindDirectChildrenOnly);
    // The row that becomes marked also sets the map's current layer. If no row has this name, all
    // marks go and the map is not touched.
    for (TKvLayerControlFrame* row : rows)
        row->SetCurrent(row->LayerName() == LayerName);
    m_currentLayer = LayerName;
}

TKvLayerControlFrame* TKvLayerSideBar::LayerControl(const QString& LayerName) const
{
    // The result is null when the layer has no row.
    return BarPanel->findChild<TKvLayerControlFrame*>(kRowPrefix + LayerName, Qt::FindDirectChildrenOnly);
}

void TKvLayerSideBar::FrameResize()
{
    TKvSideBar::FrameResize();
    const QList<TKvLayerControlFrame*> rows =
        BarPanel->findChildren<TKvLayerControlFrame*>(QString(), Qt::FindDirectChildrenOnly);
    for (TKvLayerControlFrame* row : rows) {
        row->resize(BarPanel->width(), row->height());
        // The call is explicit because a resize to the same size, or of a hidden row, sends no
        // resize event at once.
        row->FrameResize();
    }
}
