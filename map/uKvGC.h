#pragma once
// The auto-free holder of a map entity: temporary entity copies (loaded records, contour
// entities, report objects) live as long as a reference to their holder.
#include "kit/gis/Entity.h"
#include "map/uGC.h"

class TkvEntity : public TAutoObject<gis::Entity> {
public:
    using TAutoObject::TAutoObject;
    gis::Entity* GetEntity() const { return GetObject(); }
};

using IkvEntity = std::shared_ptr<TkvEntity>;

inline IkvEntity AutoFreeEntity(std::unique_ptr<gis::Entity> Entity)
{
    return std::make_shared<TkvEntity>(std::move(Entity));
}
