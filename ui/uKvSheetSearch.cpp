#include "ui/uKvSheetSearch.h"
#include "app/uKvModal.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvLayerNames.h"
#include "ui/uKvNomen2000.h"
#include "ui/uKvNomen500.h"
#include <memory>

namespace {

// A 1:500 sheet entity is judged by its own name alone. In a group, the direct members are
// compared; groups nested inside it are not searched.
bool carriesLabel(const gis::Entity& entity, const QString& name)
{
    if (const auto* sheet = dynamic_cast<const TEzMap500Entity*>(&entity))
        return sheet->SheetName() == name;
    const auto* group = dynamic_cast<const gis::GroupEntity*>(&entity);
    if (!group)
        return false;
    for (int i = 0; i < group->count(); ++i) {
        const gis::Entity& member = group->member(i);
        // The kind test guards the static_cast, which has no check of its own, so it must stay
        // first.
        if (member.kind() == gis::Kind::TrueTypeText && static_cast<const gis::TrueTypeText&>(member).text() == name)
            return true;
    }
    return false;
}

// Both pickers are handled through the 2000 form's type, so the 500 form must remain derived from
// it.
std::unique_ptr<TKvNomen2000Form> makePicker(TKvSheetScale scale, QWidget* owner)
{
    if (scale == TKvSheetScale::Sheet500)
        return std::make_unique<TKvNomen500Form>(owner);
    return std::make_unique<TKvNomen2000Form>(owner);
}

} // namespace

QString SheetLayerName(TKvSheetScale scale)
{
    return scale == TKvSheetScale::Sheet500 ? KvLayer::Net500 : KvLayer::Net2000;
}

int FindSheetRecord(const gis::Layer& layer, const QString& name)
{
    for (int n = 1; n <= layer.recordCount(); ++n) {
        if (!layer.isLive(n))
            continue;
        const gis::Entity* entity = layer.entityAt(n);
        if (entity && carriesLabel(*entity, name))
            return n;
    }
    // Records start at 1, which leaves 0 free to mean not found.
    return 0;
}

gis::Box SheetZoomBox(const gis::Box& extent)
{
    if (extent.isEmpty())
        return extent;
    const gis::Point c = extent.centre();
    // Half of the enlarged size goes to either side of the centre: an extent from 0 to 200 has
    // centre 100 and half width 105, giving -5 to 205.
    const double halfWidth = extent.width() * 1.05 / 2;
    const double halfHeight = extent.height() * 1.05 / 2;
    return gis::Box(c.x - halfWidth, c.y - halfHeight, c.x + halfWidth, c.y + halfHeight);
}

bool FindMapSheet(QWidget* owner, gis::Map& map, TKvSheetScale scale, const std::function<void(const gis::Box&)>& zoomTo)
{
    // Looked up before the picker opens, so the operator is not asked for a sheet that has no
    // layer to be found in.
    gis::Layer* layer = map.layerByName(SheetLayerName(scale));
    if (!layer)
        return false;
    const std::unique_ptr<TKvNomen2000Form> picker = makePicker(scale, owner);
    if (KvShowModal(*picker) != QDialog::Accepted)
        return false;
    const int record = FindSheetRecord(*layer, picker->SheetName());
    if (record == 0)
        return false;
    // Calling an empty std::function would throw, hence the test; the layer is still made visible
    // without a callback.
    if (zoomTo)
        zoomTo(SheetZoomBox(layer->recordExtent(record)));
    layer->setVisible(true);
    return true;
}
