// Scene XML from outside input (report files): every top-level element is read as a scene and
// as an entity node. Bad input must fail with an exception, never crash or read out of bounds;
// a scene that was read must write the same bytes again after one more read.
#include "GisFuzzSupport.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/XmlFragment.h"
#include "kit/gis/Entity.h"
#include "kit/gis/Errors.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvEzScene.h"
#include "map/uKvXMLScene.h"
#include <cstdint>
#include <cstdlib>

namespace {

// The scene written into a fresh document; empty when a text cannot be written.
QByteArray written(TKvEzScene& scene)
{
    forms::XmlElement document{QString()};
    try {
        TKvXMLSceneExporter().ExportScene(&document.appendElement(QStringLiteral("scene")), &scene);
        return forms::writeXmlFragment(document);
    } catch (const forms::ConvertError&) {
        return QByteArray();
    } catch (const gis::StreamError&) {
        return QByteArray();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    gisfuzz::ensureApplication();
    RegisterKvEntityKinds();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::unique_ptr<forms::XmlElement> document;
    try {
        document = forms::readXmlFragment(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const forms::Error&) {
        return 0;
    }
    for (const forms::XmlElement* element : document->childElements()) {
        try {
            const std::unique_ptr<gis::Entity> entity = ReadEntityNode(element);
            if (entity)
                (void)entity->extent();
        } catch (const forms::Error&) {
        } catch (const gis::Error&) {
        }

        TKvEzScene scene;
        try {
            TKvXMLSceneImporter().ImportScene(element, &scene);
        } catch (const forms::Error&) {
            continue;
        } catch (const gis::Error&) {
            continue;
        }
        (void)scene.GetExtent();
        const QByteArray first = written(scene);
        if (first.isEmpty())
            continue;
        TKvEzScene again;
        const std::unique_ptr<forms::XmlElement> reread = forms::readXmlFragment(first);
        TKvXMLSceneImporter().ImportScene(reread->firstChildElement(), &again);
        if (written(again) != first)
            std::abort();
    }
    return 0;
}
