#pragma once
// A cadastral drawing made the way the print menu makes it (see LotPageFixture.h): the host
// hands out copies of the test's lot polygon and of its cadastral block.
#include "CadastralPage.h"
#include "LotPageFixture.h"
#include "map/uKvAdditionalEntities.h"
#include "map/uKvClasses.h"
#include "map/uKvEzScene.h"
#include "reports/uKvCadastralPlanReport.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/TextEntity.h"

namespace cadastraltest {

using lotpagetest::MakeLot;
using lotpagetest::Square;
using lotpagetest::ClickPageItem;
using cadastralpage::HeaderTitle;
using cadastralpage::PageTexts;
using cadastralpage::RulerLabels;

// A closed rectangle block stored with its first point repeated.
inline std::unique_ptr<TEzCadastralBlockEntity> MakeBlock(double X, double Y, double W, double H, const QString& Name)
{
    gis::Vector points;
    for (const gis::Point& p : std::vector<gis::Point>{{X, Y}, {X + W, Y}, {X + W, Y + H}, {X, Y + H}, {X, Y}})
        points.append(p);
    auto block = std::make_unique<TEzCadastralBlockEntity>(points);
    block->SetBlockName(Name);
    return block;
}

class CadastralPlanTest : public lotpagetest::LotPageTest<TKvCadastralPlanReport, TKvCadastralPlanReportBuilder> {
protected:
    void SetUp() override
    {
        RegisterKvEntityKinds();
        LotPageTest::SetUp();
        // A block of 1000 x 500 m and a lot of 30 x 30 m in its column "Б", row "1".
        block = MakeBlock(0, 0, 1000, 500, QStringLiteral("02:55:010101"));
        lot = MakeLot({Square(120, 410, 30)});
    }

    void GetObject(const QString& Name, std::unique_ptr<gis::Entity>& Entity) const override
    {
        if (Name == QLatin1String("MAP_OBJECT_CADASTRAL_BLOCK"))
            Entity = block ? block->clone() : nullptr;
        else
            LotPageTest::GetObject(Name, Entity);
    }

    QString DrawingFile() const
    {
        return FolderOf(QStringLiteral("ул. Садовая, 5")) + QStringLiteral("Чертеж земельного участка - ул. Садовая, 5.kvr");
    }
    static TKvCadastrDecorator* Decorator(TKvCadastralPlanReport* Report)
    {
        return dynamic_cast<TKvCadastrDecorator*>(Report->Decorator.get());
    }
    // The live entities of the decoration layer, in record order.
    static std::vector<const gis::Entity*> Decorations(TKvCadastralPlanReport* Report)
    {
        std::vector<const gis::Entity*> entities;
        gis::Layer* layer = Report->Map->layerByName(TKvCadastralPlanReport::LayerName);
        if (!layer)
            return entities;
        for (int n = 1; n <= layer->recordCount(); ++n)
            if (layer->isLive(n))
                entities.push_back(layer->entityAt(n));
        return entities;
    }

    std::unique_ptr<TEzCadastralBlockEntity> block;
};

} // namespace cadastraltest
