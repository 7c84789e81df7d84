#pragma once
// What a test reads off a cadastral drawing's page: its texts, the ruler labels and the
// header's block title.
#include "reports/uKvCadastralPlanReport.h"
#include "map/uKvEzScene.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PreviewBox.h"
#include "kit/gis/TableEntity.h"
#include "kit/gis/TextEntity.h"
#include <QStringList>

namespace cadastralpage {

// Every text on the page, in page order.
inline QStringList PageTexts(TKvCadastralPlanReport* Report)
{
    QStringList texts;
    gis::Layer& page = *Report->PageBox()->pageLayer();
    for (int n = 1; n <= page.recordCount(); ++n)
        if (page.isLive(n))
            if (const auto* text = dynamic_cast<const gis::TrueTypeText*>(page.entityAt(n)))
                texts << text->text();
    return texts;
}

// The single-character texts of the page: the ruler letters and digits.
inline QString RulerLabels(TKvCadastralPlanReport* Report)
{
    QString labels;
    for (const QString& text : PageTexts(Report))
        if (text.size() == 1)
            labels += text;
    return labels;
}

// The first column's title of the header box.
inline QString HeaderTitle(TKvCadastralPlanReport* Report)
{
    const TKvEzObject* header = Report->PageScene->GetObject(Report->PageScene->IndexOf(QStringLiteral("HEADER")));
    if (!header || !header->Layer)
        return QStringLiteral("<none>");
    const auto* table = dynamic_cast<const gis::TableEntity*>(header->Layer->entityAt(header->ID));
    return table ? table->column(0).title : QStringLiteral("<no table>");
}

} // namespace cadastralpage
