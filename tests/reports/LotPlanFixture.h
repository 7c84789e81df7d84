#pragma once
// A lot plan made the way the print menu makes it (see LotPageFixture.h), with the header and
// signature templates in a scratch folder of their own.
#include "LotPageFixture.h"
#include "reports/uKvLotReport.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PreviewBox.h"
#include "kit/rtf/Rtf.h"
#include <QFile>
#include <QTest>
#include <QTextDocument>

namespace lotplantest {

using lotpagetest::MakeLot;
using lotpagetest::ClickPageItem;
using lotpagetest::Square;

inline void WriteCp1251(const QString& Path, const QString& Text)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forms::toCp1251(Text));
}

class LotPlanTest : public lotpagetest::LotPageTest<TKvLotObjectMapReport, TKvLotObjectMapReportBuilder> {
protected:
    void SetUp() override
    {
        LotPageTest::SetUp();
        if (HasFatalFailure())
            return;
        templates = root.filePath(QStringLiteral("Шаблоны")) + u'/';
        ASSERT_TRUE(QDir().mkpath(templates));
        WriteHeaderTemplate(QStringLiteral("ПЛАН участка [ADDRESS], площадь [AREA] [UNKNOWN]"));
        WriteCp1251(templates + TKvLotObjectMapReport::FooterTemplate,
            QStringLiteral("Исполнитель [EXECUTOR]\r\n[FIRM_NAME], [DATE]\r\n"));
        params = {
            {QStringLiteral("ADDRESS"), forms::Variant(QStringLiteral("ул. Садовая, 5"))},
            {QStringLiteral("AREA"), forms::Variant(QStringLiteral("1200"))},
            {QStringLiteral("NEIGHBOURS"), forms::Variant(QStringLiteral("от 1 до 2 земли города"))},
            {QStringLiteral("EXECUTOR"), forms::Variant(QStringLiteral("Петров П.П."))},
            {QStringLiteral("FIRM_NAME"), forms::Variant(QStringLiteral("ООО \"Кадастр\""))},
            {QStringLiteral("DATE"), forms::Variant(QStringLiteral("31.12.2026"))},
        };
        lot = MakeLot({Square(1000, 2000, 30)});
    }
    void WriteHeaderTemplate(const QString& Text)
    {
        QTextDocument document;
        document.setPlainText(Text);
        rtf::writeRtfFile(templates + TKvLotObjectMapReport::HeaderTemplate, document);
    }

    void GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value) const override
    {
        if (Kind == pkPath && Name == QLatin1String(ppLotMapObjectReportTemplateDir))
            Value = forms::Variant(templates);
        else if (Kind == pkPath && Name == QLatin1String(ppReportsPath))
            Value = forms::Variant(reports);
        else if (params.contains(Name))
            Value = params.value(Name);
    }

    QString PlanFile() const
    {
        return FolderOf(QStringLiteral("ул. Садовая, 5")) + QStringLiteral("План земельного участка - ул. Садовая, 5.kvr");
    }
    static TKvLotDecorator* Decorator(TKvLotObjectMapReport* Report)
    {
        return dynamic_cast<TKvLotDecorator*>(Report->Decorator.get());
    }
    // The page entity of a page item.
    static std::unique_ptr<gis::Entity> PageEntity(TKvLotObjectMapReport* Report, const QString& Name)
    {
        const TKvEzObject* object = Report->PageScene->GetObject(Report->PageScene->IndexOf(Name));
        if (!object || !object->Layer)
            return nullptr;
        return object->Layer->loadEntity(object->ID);
    }

    QString templates;
};

} // namespace lotplantest
