#pragma once
// A shown map view over a 200 x 200 m map at 1 m per pixel, for the view tests: map point
// (x, y) is pixel (x, 200 - y).
#include "kit/gis/BoxEntities.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Map.h"
#include "kit/gis/PolyEntities.h"
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace gistest {

constexpr int ViewSize = 200;

inline QPoint pixelOf(double x, double y) { return QPoint(int(x), int(ViewSize - y)); }

// Moves the mouse over a widget with no button held (QTest moves the platform cursor then,
// which reaches a window only where the platform follows it).
inline void hover(QWidget* widget, const QPoint& pos)
{
    QMouseEvent e(QEvent::MouseMove, QPointF(pos), QPointF(widget->mapToGlobal(pos)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
}

inline gis::Polygon square(double x1, double y1, double x2, double y2, gis::Colour fill = 0, bool filled = false)
{
    gis::Polygon p(gis::Vector{{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}});
    p.setPen({1, 0x000000, 0});
    if (filled)
        p.setBrush({1, fill, fill});
    return p;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        map.createNew(dir.filePath(QStringLiteral("test.gis")));
        lots = map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
        box = std::make_unique<gis::DrawBox>();
        box->setFixedSize(ViewSize, ViewSize);
        box->setMap(&map);
        box->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
        box->setView(0, 0, ViewSize, ViewSize);
        box->clearHistory();
    }
    void TearDown() override
    {
        cmdLine.reset();
        box.reset();
    }
    // Makes a command line whose only view is the box.
    gis::CmdLine& makeCmdLine()
    {
        cmdLine = std::make_unique<gis::CmdLine>();
        cmdLine->addView(box.get());
        return *cmdLine;
    }
    QImage image() const { return box->grab().toImage(); }
    QColor pixel(double x, double y) const { return image().pixelColor(pixelOf(x, y)); }

    QTemporaryDir dir;
    gis::Map map;
    gis::Layer* lots = nullptr;
    std::unique_ptr<gis::DrawBox> box;
    std::unique_ptr<gis::CmdLine> cmdLine;
};

} // namespace gistest
