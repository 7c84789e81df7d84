#pragma once
// A lot plan made the way the print menu makes it: the builder's report with a host that
// answers the report values from a table and hands out a copy of a lot polygon; templates
// and the report folder in a scratch folder of their own.
#include "reports/uKvLotReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvParams.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include "kit/rtf/Rtf.h"
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lotplantest {

// A polygon of contours given as point lists (each stored as given, closed or open).
inline std::unique_ptr<gis::Polygon> MakeLot(const std::vector<std::vector<gis::Point>>& Contours)
{
    gis::Vector points;
    gis::Parts parts;
    for (const auto& contour : Contours) {
        parts.push_back(points.count());
        for (const gis::Point& p : contour)
            points.append(p);
    }
    auto lot = std::make_unique<gis::Polygon>(points);
    if (Contours.size() > 1)
        lot->setParts(parts);
    lot->setId(17);
    return lot;
}

// A closed square of side Side at (X, Y).
inline std::vector<gis::Point> Square(double X, double Y, double Side)
{
    return {{X, Y}, {X + Side, Y}, {X + Side, Y + Side}, {X, Y + Side}, {X, Y}};
}

inline void WriteCp1251(const QString& Path, const QString& Text)
{
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(forms::toCp1251(Text));
}

class LotPlanTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::PrinterService::setPrinterNamesOverride(QStringList{});
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& e) { failures.push_back(QString::fromUtf8(e.what())); });
        ASSERT_TRUE(root.isValid());
        templates = root.filePath(QStringLiteral("Шаблоны")) + u'/';
        reports = root.filePath(QStringLiteral("Отчеты"));
        ASSERT_TRUE(QDir().mkpath(templates));
        ASSERT_TRUE(QDir().mkpath(reports));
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
    void TearDown() override
    {
        CloseWindows();
        forms::Application::setUnhandledExceptionHandler(nullptr);
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    }

    void WriteHeaderTemplate(const QString& Text)
    {
        QTextDocument document;
        document.setPlainText(Text);
        rtf::writeRtfFile(templates + TKvLotObjectMapReport::HeaderTemplate, document);
    }

    void GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value) const
    {
        if (Kind == pkPath && Name == QLatin1String(ppLotMapObjectReportTemplateDir))
            Value = forms::Variant(templates);
        else if (Kind == pkPath && Name == QLatin1String(ppReportsPath))
            Value = forms::Variant(reports);
        else if (params.contains(Name))
            Value = params.value(Name);
    }

    // The report as the registry runs it: made, given the host, prepared, executed and handed
    // to its window. Null when the preparation failed or was cancelled.
    TKvLotObjectMapReport* Run()
    {
        TKvLotObjectMapReportBuilder builder;
        std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
        auto* report = dynamic_cast<TKvLotObjectMapReport*>(made.get());
        made->OnGetParam = [this](TKvParamKind Kind, const QString& Name, forms::Variant& Value) {
            GetParam(Kind, Name, Value);
        };
        made->OnGetObject = [this](const QString& Name, std::unique_ptr<gis::Entity>& Entity) {
            Entity = Name == QLatin1String("MAP_OBJECT_LOT") && lot ? lot->clone() : nullptr;
        };
        windows.push_back(report->PreviewForm.data());
        made->Prepare();
        made->Execute();
        made->AfterExecute(std::move(made));
        return report;
    }
    // A saved file reopened as the registry opens it: made, loaded and executed.
    TKvLotObjectMapReport* Open(const QString& FileName)
    {
        TKvLotObjectMapReportBuilder builder;
        std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
        auto* report = dynamic_cast<TKvLotObjectMapReport*>(made.get());
        windows.push_back(report->PreviewForm.data());
        made->LoadFile(FileName);
        made->Execute();
        made->AfterExecute(std::move(made));
        return report;
    }
    void CloseWindows()
    {
        for (const QPointer<TKvMapPreviewForm>& window : windows)
            delete window.data();
        windows.clear();
    }

    QString FolderOf(const QString& FolderName) const { return reports + u'/' + FolderName + u'/'; }
    QString PlanFile() const
    {
        return FolderOf(QStringLiteral("ул. Садовая, 5")) + QStringLiteral("План земельного участка - ул. Садовая, 5.kvr");
    }
    static TKvMapReportPreviewForm* Preview(TKvLotObjectMapReport* Report)
    {
        return qobject_cast<TKvMapReportPreviewForm*>(Report->PreviewForm.data());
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

    QTemporaryDir root;
    QString templates, reports;
    QMap<QString, forms::Variant> params;
    std::unique_ptr<gis::Polygon> lot;
    std::vector<QPointer<TKvMapPreviewForm>> windows;
    std::vector<QString> failures;
};

} // namespace lotplantest
