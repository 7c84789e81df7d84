#pragma once
// A report of the lot's page (lot plan, cadastral drawing) made the way the print menu makes
// it: the builder's report with a host that answers the report values of the test and hands
// out copies of the test's lot; the report folder in a scratch folder of its own; no printer
// installed.
#include "map/uKvEzScene.h"
#include "reports/uKvLotPageReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "reports/uKvParams.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/gis/Layer.h"
#include "kit/gis/PolyEntities.h"
#include "kit/gis/PreviewBox.h"
#include <QDir>
#include <QMap>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace lotpagetest {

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

// Clicks on the page item's middle in the page box until it is the one selected: the
// lot plan's header box covers the page, so the clicks step through the items there.
inline void ClickPageItem(TKvLotPageReport* Report, const QString& Name)
{
    gis::PreviewBox* box = Report->PageBox();
    const TKvEzObject* object = Report->PageScene->GetObject(Report->PageScene->IndexOf(Name));
    ASSERT_NE(object, nullptr);
    ASSERT_NE(object->Layer, nullptr);
    const std::unique_ptr<gis::Entity> entity = object->Layer->loadEntity(object->ID);
    ASSERT_NE(entity, nullptr);
    const gis::Box extent = entity->extent();
    box->setView(extent);
    const QPoint at = box->toPixel(extent.centre()).toPoint();
    for (int click = 0; click < 4; ++click) {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, at);
        if (box->selectionCount() == 1 && box->selection().front().recNo == object->ID)
            return;
    }
    FAIL() << "the item is not selected by clicks";
}

template <class Report, class Builder>
class LotPageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::PrinterService::setPrinterNamesOverride(QStringList{});
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& e) { failures.push_back(QString::fromUtf8(e.what())); });
        ASSERT_TRUE(root.isValid());
        reports = root.filePath(QStringLiteral("Отчеты"));
        ASSERT_TRUE(QDir().mkpath(reports));
        params = {{QStringLiteral("ADDRESS"), forms::Variant(QStringLiteral("ул. Садовая, 5"))}};
    }
    void TearDown() override
    {
        CloseWindows();
        forms::Application::setUnhandledExceptionHandler(nullptr);
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    }

    // The report folder's root for "REPORTS_PATH", the test's values for the lot's names.
    virtual void GetParam(TKvParamKind Kind, const QString& Name, forms::Variant& Value) const
    {
        if (Kind == pkPath && Name == QLatin1String(ppReportsPath))
            Value = forms::Variant(reports);
        else if (Kind == pkLot && params.contains(Name))
            Value = params.value(Name);
    }
    // A copy of the test's lot for "MAP_OBJECT_LOT", nothing for any other name.
    virtual void GetObject(const QString& Name, std::unique_ptr<gis::Entity>& Entity) const
    {
        Entity = Name == QLatin1String("MAP_OBJECT_LOT") && lot ? lot->clone() : nullptr;
    }

    // The report as the registry runs it: made, given the host, prepared, executed and handed
    // to its window.
    Report* Run()
    {
        Builder builder;
        std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
        auto* report = dynamic_cast<Report*>(made.get());
        made->OnGetParam = [this](TKvParamKind Kind, const QString& Name, forms::Variant& Value) {
            GetParam(Kind, Name, Value);
        };
        made->OnGetObject = [this](const QString& Name, std::unique_ptr<gis::Entity>& Entity) { GetObject(Name, Entity); };
        windows.push_back(report->PreviewForm.data());
        made->Prepare();
        made->Execute();
        made->AfterExecute(std::move(made));
        return report;
    }
    // A saved file reopened as the registry opens it: made, loaded and executed.
    Report* Open(const QString& FileName)
    {
        Builder builder;
        std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
        auto* report = dynamic_cast<Report*>(made.get());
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
    static TKvMapReportPreviewForm* Preview(Report* AReport)
    {
        return qobject_cast<TKvMapReportPreviewForm*>(AReport->PreviewForm.data());
    }

    QTemporaryDir root;
    QString reports;
    QMap<QString, forms::Variant> params;
    std::unique_ptr<gis::Polygon> lot;
    std::vector<QPointer<TKvMapPreviewForm>> windows;
    std::vector<QString> failures;
};

} // namespace lotpagetest
