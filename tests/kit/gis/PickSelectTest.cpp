// Picking with an aperture, selection with its events, deleting and restoring selected
// records, blinking and hints of the map view.
#include "tests/kit/gis/ViewFixture.h"
#include <QHelpEvent>
#include <QToolTip>
#include <vector>

using namespace gis;
using namespace gistest;

namespace {

using Hits = std::vector<MapHit>;

// Works on a map view, box, that shows two overlapping lots and a street, and checks what picking,
// selecting, deleting and blinking do to them. PickTest builds the records anew for each test, so
// the tests can name them as LOTS 1, LOTS 2 and STREETS 1. Callbacks set on the view collect
// events into local lists that are compared afterwards. Where the effect is visible, the tests
// read pixels or whole images, and blinking runs on a real timer.
MapHit hit(const char* layer, int recNo) { return {QString::fromLatin1(layer), recNo}; }

} // namespace

// Adds known records to the view fixture. Expected hits depend on the order here: it fixes both
// the record numbers and which layer lies on top.
class PickTest : public ViewTest {
protected:
    void SetUp() override
    {
        // Goes first, since the lines below already work with lots and map from the base fixture.
        ViewTest::SetUp();
        // Two lots overlapping in 40..60 x 40..60, a street line on top along y = 100.
        lots->add(square(0, 0, 60, 60));
        lots->add(square(40, 40, 100, 100));
        // Created after the lots layer and therefore above it, so its hits are listed first.
        streets = map.createLayer(QStringLiteral("STREETS"), LayerKind::Secondary);
        streets->add(Polyline(Vector{{0, 100}, {200, 100}}));
    }
    Layer* streets = nullptr;
};

TEST_F(PickTest, EveryHitIsReturnedTopLayerFirstThenByRecord)
{
    struct Case {
        Point at;
        int aperture;
        const char* layer;
        Hits expected;
    };
    // The reach is the aperture plus one pixel, and one pixel is one metre at this zoom. At y =
    // 102.5 the street is 2.5 px away: aperture 0 reaches 1 px and misses, aperture 2 reaches 3 px
    // and hits. At (70, 100.5) both the street and the upper edge of lot 2 are 0.5 px away, so
    // even aperture 0 finds both.
    const Case cases[] = {
        {{50, 50}, 0, "", {hit("LOTS", 1), hit("LOTS", 2)}},          // where the lots overlap
        {{50, 50}, 0, "LOTS", {hit("LOTS", 1), hit("LOTS", 2)}},
        {{20, 20}, 0, "", {hit("LOTS", 1)}},
        {{70, 100.5}, 0, "", {hit("STREETS", 1), hit("LOTS", 2)}},      // the street over the lot's edge
        {{150, 102.5}, 0, "", {}},                                       // 2.5 px off the street: outside 1 px
        {{150, 102.5}, 2, "", {hit("STREETS", 1)}},                      // within 3 px
        {{150, 102.5}, 2, "LOTS", {}},
        {{150, 150}, 3, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << " aperture " << c.aperture << " " << c.layer);
        Hits every;
        const std::optional<MapHit> first = box->pickAt(c.at, c.aperture, QString::fromLatin1(c.layer), &every);
        EXPECT_EQ(every, c.expected);
        EXPECT_EQ(first.has_value(), !c.expected.empty());
        // Guards the dereference and front(), either of which would be undefined on an empty
        // value. A mismatch has been reported by the check before.
        if (first && !c.expected.empty()) {
            EXPECT_EQ(*first, c.expected.front());
        }
        // Without the list only the first hit comes back.
        const std::optional<MapHit> alone = box->pickAt(c.at, c.aperture, QString::fromLatin1(c.layer));
        EXPECT_EQ(alone, first);
    }
}

TEST_F(PickTest, ApertureFollowsTheZoom)
{
    // At 0.5 m per pixel, 2.5 m off the street is 5 px: aperture 3 misses, 4 hits.
    box->zoomIn(50);
    // The limit itself counts as a hit: aperture 3 reaches 4 px and falls short of 5, while
    // aperture 4 reaches exactly 5.
    EXPECT_FALSE(box->pickAt({100, 102.5}, 3, QStringLiteral("STREETS")));
    EXPECT_TRUE(box->pickAt({100, 102.5}, 4, QStringLiteral("STREETS")));
}

TEST_F(PickTest, HiddenLayersAreNotPicked)
{
    // Lot 2 has its edge under the same point, so the pick must fall through to it instead of
    // coming back empty.
    streets->setVisible(false);
    Hits every;
    box->pickAt({70, 100.5}, 0, QString(), &every);
    EXPECT_EQ(every, (Hits{hit("LOTS", 2)}));
}

TEST_F(PickTest, BeforeSelectCanRefuseAndAfterSelectFollowsAcceptance)
{
    std::vector<QString> asked, accepted, dropped;
    box->onBeforeSelect = [&](const QString& layer, int recNo, bool& canSelect) {
        asked.push_back(layer + QString::number(recNo));
        canSelect = layer != u"STREETS";
    };
    QObject::connect(box.get(), &DrawBox::afterSelect,
                     [&](const QString& layer, int recNo) { accepted.push_back(layer + QString::number(recNo)); });
    QObject::connect(box.get(), &DrawBox::afterUnselect,
                     [&](const QString& layer, int recNo) { dropped.push_back(layer + QString::number(recNo)); });

    EXPECT_FALSE(box->addToSelection(QStringLiteral("STREETS"), 1));
    EXPECT_TRUE(box->addToSelection(QStringLiteral("LOTS"), 2));
    EXPECT_FALSE(box->addToSelection(QStringLiteral("LOTS"), 2));   // already selected: not asked again
    EXPECT_FALSE(box->addToSelection(QStringLiteral("LOTS"), 7));   // no such record: not asked
    EXPECT_TRUE(box->addToSelection(QStringLiteral("LOTS"), 1));
    EXPECT_EQ(asked, (std::vector<QString>{"STREETS1", "LOTS2", "LOTS1"}));
    EXPECT_EQ(accepted, (std::vector<QString>{"LOTS2", "LOTS1"}));
    EXPECT_EQ(box->selection(), (Hits{hit("LOTS", 2), hit("LOTS", 1)}));
    EXPECT_FALSE(box->singleSelection());

    box->clearSelection();
    EXPECT_TRUE(box->isSelectionEmpty());
    EXPECT_EQ(dropped, (std::vector<QString>{"LOTS2", "LOTS1"}));
}

TEST_F(PickTest, RefusingEverySelectionKeepsTheMapUnmarked)
{
    // Taken before anything is selected, as the reference for both comparisons below.
    const QImage before = image();
    box->onBeforeSelect = [](const QString&, int, bool& canSelect) { canSelect = false; };
    EXPECT_FALSE(box->addToSelection(QStringLiteral("LOTS"), 1));
    EXPECT_EQ(image(), before);
    // Without a handler nobody objects, and the same record is accepted.
    box->onBeforeSelect = nullptr;
    EXPECT_TRUE(box->addToSelection(QStringLiteral("LOTS"), 1));
    EXPECT_NE(image(), before);   // the selected lot is marked
}

TEST_F(PickTest, SelectionDropsRecordsThatLeaveTheLayer)
{
    box->addToSelection(QStringLiteral("LOTS"), 1);
    box->addToSelection(QStringLiteral("LOTS"), 2);
    box->addToSelection(QStringLiteral("STREETS"), 1);
    // Deleting takes just that one record out of the selection.
    lots->remove(1);
    EXPECT_EQ(box->selection(), (Hits{hit("LOTS", 2), hit("STREETS", 1)}));
    // Packing renumbers the layer: lot 2 becomes record 1, so a kept entry would point at the
    // wrong place. The selection therefore drops all entries of that layer and leaves those of
    // other layers alone.
    lots->pack();
    EXPECT_EQ(box->selection(), (Hits{hit("STREETS", 1)}));
    map.removeLayer(QStringLiteral("STREETS"));
    EXPECT_TRUE(box->isSelectionEmpty());
}

TEST_F(PickTest, DeletedSelectionComesBackUnderItsNumbers)
{
    // Same outline as before, but with an ID, so that the lookup by ID can be checked after the
    // undo.
    lots->replace(2, [] { Polygon p = square(40, 40, 100, 100); p.setId(77); return p; }());
    box->addToSelection(QStringLiteral("LOTS"), 2);
    box->addToSelection(QStringLiteral("STREETS"), 1);
    box->deleteSelection();
    EXPECT_TRUE(box->isSelectionEmpty());
    EXPECT_FALSE(lots->isLive(2));
    EXPECT_FALSE(streets->isLive(1));
    // The point lies in lot 2 alone, so with that lot gone nothing is left to pick.
    EXPECT_EQ(box->pickAt({80, 80}, 0), std::nullopt);
    ASSERT_TRUE(box->canUndoDelete());
    // One undo brings back the whole deletion across both layers, with record numbers and ID
    // lookup intact, and leaves nothing further to undo.
    EXPECT_TRUE(box->undoDelete());
    EXPECT_TRUE(lots->isLive(2));
    EXPECT_TRUE(streets->isLive(1));
    EXPECT_EQ(box->pickAt({80, 80}, 0), hit("LOTS", 2));
    EXPECT_EQ(lots->findById(77), 2);
    EXPECT_EQ(lots->liveCount(), 2);
    EXPECT_FALSE(box->canUndoDelete());
}

TEST_F(PickTest, BlinkingShowsAndHidesTheRecordOnATimer)
{
    std::vector<bool> states;
    QObject::connect(box.get(), &DrawBox::endRepaint, [&](QPainter&) {
        if (states.empty() || states.back() != box->isBlinkShown())
            states.push_back(box->isBlinkShown());
    });
    box->blinkRecord(QStringLiteral("LOTS"), 1);
    ASSERT_TRUE(box->isBlinking());
    EXPECT_EQ(pixel(20, 60), QColor(255, 0, 0));   // the lot's top edge in the blink colour
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->isBlinking(); }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !states.empty() && !states.back(); }));
    EXPECT_EQ(states, (std::vector<bool>{true, false, true, false}));   // blink count 2
    EXPECT_NE(pixel(20, 60), QColor(255, 0, 0));
}

TEST_F(PickTest, ANewBlinkCancelsTheRunningOne)
{
    box->blinkRecord(QStringLiteral("LOTS"), 1);
    box->blinkRecord(QStringLiteral("STREETS"), 1);
    // This point is on the street beyond both lots. The next one is on the edge of lot 1, which
    // must have lost the blink colour.
    EXPECT_EQ(pixel(150, 100), QColor(255, 0, 0));
    EXPECT_NE(pixel(10, 60), QColor(255, 0, 0));
    // Ends the blink at once, without waiting for the timer, and leaves the mark hidden.
    box->finishBlink();
    EXPECT_FALSE(box->isBlinking());
    EXPECT_FALSE(box->isBlinkShown());
}

TEST_F(PickTest, HintsAskForTheRecordUnderThePointer)
{
    box->setShowHints(true);
    std::vector<MapHit> asked;
    box->onShowHint = [&](const QString& layer, int recNo, QString& text, bool& show) {
        asked.push_back({layer, recNo});
        // The handler separates lines with a carriage return; the tool tip must show a line feed
        // in its place.
        text = QStringLiteral("Адрес\rПлощадь");
        show = layer == u"LOTS";
    };
    const QPoint at = pixelOf(20, 20);
    // The help event is sent directly, so the test need not move the pointer and wait for the tool
    // tip delay.
    QHelpEvent help(QEvent::ToolTip, at, box->mapToGlobal(at));
    QCoreApplication::sendEvent(box.get(), &help);
    EXPECT_EQ(asked, (Hits{hit("LOTS", 1)}));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Адрес\nПлощадь"));

    const QPoint empty = pixelOf(150, 150);
    QHelpEvent none(QEvent::ToolTip, empty, box->mapToGlobal(empty));
    QCoreApplication::sendEvent(box.get(), &none);
    EXPECT_EQ(asked.size(), 1u);   // nothing under the pointer: not asked
}
