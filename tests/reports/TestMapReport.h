#pragma once
// A small map report for the tests of the preview window: the lot in a viewport at the
// report's scale, a header, a coordinate table and a footer; it records what its window
// asks and sends, and can be told to refuse or fail.
#include "tests/kit/gis/PageSamples.h"
#include "map/uKvClasses.h"
#include "reports/uKvMapReport.h"
#include "reports/uKvMapReportPreviewForm.h"
#include "kit/gis/CmdLine.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/PrinterService.h"
#include "kit/forms/widgets/ToolBar.h"
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <algorithm>
#include <set>
#include <vector>

namespace reporttest {

using namespace gistest;

class TTestReport : public TKvObjectMapReport {
public:
    TKvGIS GIS;
    std::set<int> refused;
    std::vector<int> asked, sent;
    int updates = 0;
    int failOn = 0;
    bool* destroyed = nullptr;   // set when the report is being destroyed
    gistest::SamplePage page;

    void BeforeDestroy() override
    {
        if (destroyed)
            *destroyed = true;
    }

    void Prepare() override
    {
        TKvObjectMapReport::Prepare();
        GIS.open();
        makeLotMap(GIS, gis::LayerKind::Primary);
        page = buildSamplePage(*PreviewForm->PreviewBox, GIS);
    }
    void ActionEnabled(int ActionID, bool& Enabled) override
    {
        asked.push_back(ActionID);
        Enabled = !refused.count(ActionID);
    }
    void ActionExecute(int ActionID, bool& NeedUpdate) override
    {
        sent.push_back(ActionID);
        if (ActionID == failOn)
            throw forms::Error(QStringLiteral("Отчет не смог выполнить команду"));
        switch (ActionID) {
        case actMoveSelection:
            PreviewForm->CmdLine->doCommand(QStringLiteral("MOVE"), QStringLiteral("ID_MOVE"));
            break;
        case actScaleChanged: {
            SetScale(PreviewForm->MapScale());
            gis::Layer* layer = PreviewForm->PreviewBox->pageLayer();
            auto viewport = layer->loadEntity(page.viewport);
            static_cast<gis::PreviewEntity&>(*viewport).setScale(Scale);
            layer->replace(page.viewport, *viewport);
            NeedUpdate = true;
            break;
        }
        case actEditSelection:
        case actMoveEnded:
        case actPrinterSetupChanged:
            NeedUpdate = true;
            break;
        default:
            break;
        }
    }
    void UpdatePreview(QObject*) override
    {
        ++updates;
        PreviewForm->PreviewBox->repaint();
    }
    int count(int code) const { return int(std::count(sent.begin(), sent.end(), code)); }
};

class TTestBuilder : public TKvObjectMapReportBuilder {
public:
    bool wrongKind = false;
    TKvMapPreviewForm* CreatePreviewForm() override { return new TKvMapReportPreviewForm(); }
    std::unique_ptr<TKvBaseDecorator> CreateDecorator() override { return std::make_unique<TKvBaseDecorator>(); }
    std::unique_ptr<TKvBaseReport> CreateMapReport() override
    {
        if (wrongKind) {
            struct Plain : TKvBaseReport {
                void Execute() override {}
                void Prepare() override {}
            };
            return std::make_unique<Plain>();
        }
        return std::make_unique<TTestReport>();
    }
    QString GetCaption() const override { return QStringLiteral("Тестовый план"); }
    int GetReportType() const override { return 99; }
    int GetImageIndex() const override { return 33; }
};

// The test report made by its builder, prepared, executed and handed to its shown window.
class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        forms::PrinterService::setPrinterNamesOverride(QStringList{});
        forms::Application::setUnhandledExceptionHandler(
            [this](const std::exception& e) { failures.push_back(QString::fromUtf8(e.what())); });
        std::unique_ptr<TKvBaseReport> made = builder.CreateReport();
        report = dynamic_cast<TTestReport*>(made.get());
        ASSERT_NE(report, nullptr);
        report->Prepare();
        report->Execute();
        window = qobject_cast<TKvMapReportPreviewForm*>(report->PreviewForm.data());
        ASSERT_NE(window, nullptr);
        report->AfterExecute(std::move(made));
        // The action updater runs after input events; the commands below are triggered directly.
        window->ActionList->updateAll();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        box = window->PreviewBox;
    }
    void TearDown() override
    {
        delete window.data();
        forms::Application::setUnhandledExceptionHandler(nullptr);
        forms::PrinterService::setPrinterNamesOverride(std::nullopt);
    }
    QPoint pixelOf(const gis::Point& p) const { return box->toPixel(p).toPoint(); }
    void typeZoom(const QString& text)
    {
        window->cbScale->lineEdit()->selectAll();
        QTest::keyClicks(window->cbScale->lineEdit(), text);
        QTest::keyClick(window->cbScale->lineEdit(), Qt::Key_Return);
    }
    void click(const gis::Point& p)
    {
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, pixelOf(p));
    }
    void moveHeld(const QPoint& to)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(to), QPointF(box->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(box, &e);
    }
    int selected() const { return box->singleSelection() ? box->singleSelection()->recNo : 0; }
    // The print command on a printer that cannot start: the kit's message through the general
    // failure handling, and the window goes on (a scale command works).
    void expectPrintRefusedAndWindowGoesOn()
    {
        window->ActionList->updateAll();
        ASSERT_TRUE(window->acPrint->isEnabled());
        window->acPrint->trigger();
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0], QStringLiteral("Печать невозможна: принтер недоступен!"));
        EXPECT_TRUE(window->isVisible());
        window->acScale1000->trigger();
        EXPECT_EQ(window->MapScale(), 1000.0);
    }
    // The tool bar button of an action; null when it has none.
    QToolButton* buttonOf(const QAction* action) const
    {
        for (QToolButton* b : window->ToolBar->findChildren<QToolButton*>())
            if (b->defaultAction() == action)
                return b;
        return nullptr;
    }
    // The hint the action's button shows now, as the hint hook resolves it.
    QString shownHint(const QAction* action) const
    {
        QToolButton* b = buttonOf(action);
        if (!b)
            return QStringLiteral("<no button>");
        forms::HintHook::Hint hint{b, {}, {}, b->toolTip(), -1};
        return forms::HintHook::instance().resolve(hint);
    }

    TTestBuilder builder;
    TTestReport* report = nullptr;
    QPointer<TKvMapReportPreviewForm> window;
    gis::PreviewBox* box = nullptr;
    std::vector<QString> failures;
};

} // namespace reporttest
