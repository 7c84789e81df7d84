// The measuring window and the main map's measuring command, with real widgets and events.
#include "ToolsTestSupport.h"
#include "kit/forms/widgets/Colors.h"
#include "kit/gis/AddEntityAction.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "ui/uKvMeasureCommand.h"
#include "ui/uKvMeasureResult.h"
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The expected warning shade is spelled out here on its own, so changing it in the form means
// changing it here as well.
const QColor kLightRed(0xFF, 0xA0, 0xA0);

// Reads the Base role, which a line edit paints behind its text; a warning colour set through
// another palette role would not be noticed here.
QColor background(const QLineEdit* edit) { return edit->palette().color(QPalette::Base); }

// Types with key events instead of calling setText(), so the edit goes through the same input path
// as an operator's typing and reacts after each key.
void typeInto(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    // Selecting first lets Delete remove the whole old text. For an empty text keyClicks() sends
    // nothing, so this Delete alone is what empties the field.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// Every test starts without the window and frees it at the end.
class MeasureWindowTest : public ::testing::Test {
protected:
    // The form is reached through free functions and would otherwise outlive the test, carrying
    // its values into the next one; the first test below relies on starting without a form.
    void TearDown() override { FreeMeasureResult(); }
    // Members are destroyed only after TearDown() has run, so this object still exists while the
    // form is being freed.
    toolstest::ProgramSettings settings;
};

TEST_F(MeasureWindowTest, ValuesAreWrittenWithTwoDecimalsAndNegativeOnesLeaveTheirField)
{
    struct Case {
        QChar separator;
        double lastLength, perimeter, area;
        const char* last;
        const char* length;
        const char* areaText;
    };
    const Case cases[] = {
        {QLatin1Char(','), 12.3456, 20, 50, "12,35", "20,00", "50,00"},
        {QLatin1Char('.'), 0, 1234.5, 0.004, "0.00", "1234.50", "0.00"},
        {QLatin1Char('.'), -1, -1, 7, "0.00", "1234.50", "7.00"},
        {QLatin1Char(','), 3, -1, -1, "3,00", "1234.50", "7.00"},
    };
    EXPECT_EQ(MeasureResultForm(), nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        forms::setDecimalSeparatorOverride(c.separator);
        ShowMeasureResult(c.lastLength, c.perimeter, c.area);
        TfrmMeasureResult* form = MeasureResultForm();
        ASSERT_NE(form, nullptr);
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->edLastLength->text(), QLatin1String(c.last));
        EXPECT_EQ(form->edLength->text(), QLatin1String(c.length));
        EXPECT_EQ(form->edArea->text(), QLatin1String(c.areaText));
    }
    TfrmMeasureResult* form = MeasureResultForm();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Намеряли"));
    // The designed client size, kept with the program's form font: every label and edit lies
    // inside it and shows its whole text.
    EXPECT_EQ(form->size(), QSize(167, 185));
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
    for (QWidget* child : form->findChildren<QWidget*>()) {
        SCOPED_TRACE(child->objectName().toStdString());
        EXPECT_TRUE(form->rect().contains(child->geometry())) << child->metaObject()->className();
        if (auto* label = qobject_cast<QLabel*>(child)) {
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
            EXPECT_GE(label->height(), label->fontMetrics().height());
        }
        if (auto* edit = qobject_cast<QLineEdit*>(child)) {
            EXPECT_GE(edit->height(), edit->fontMetrics().height() + 4);
        }
    }
    EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
    for (QLineEdit* e : {form->edArea, form->edLength, form->edLastLength})
        EXPECT_TRUE(e->isReadOnly());
    for (QLineEdit* e : {form->edNewGrad, form->edNewMin, form->edNewSec})
        EXPECT_EQ(e->text(), QStringLiteral("0"));
    EXPECT_EQ(form->edNewGrad->maxLength(), 3);
    EXPECT_EQ(form->edNewMin->maxLength(), 2);
    EXPECT_EQ(form->edNewSec->maxLength(), 2);
    EXPECT_EQ(form->btnGo->text(), QStringLiteral("Пошли"));
    EXPECT_EQ(form->btnGo->toolTip(), QStringLiteral("Указать точку"));
}

// All rows work on one form, and Go depends on the four fields together while the colour belongs
// to the edited field alone. Each field is therefore left with a convertible text before the next
// one is spoiled: the length ends at "7", so the failing minutes are the only reason for Go to be
// disabled in their row.
TEST_F(MeasureWindowTest, UnconvertibleInputTurnsItsEditLightRedAndDisablesGo)
{
    ShowMeasureResult(0, 0, 0);
    TfrmMeasureResult* form = MeasureResultForm();
    // No distance yet: nothing to go by.
    EXPECT_FALSE(form->btnGo->isEnabled());
    // Looked up as the system's window colour, not written as white, so the expectation does not
    // depend on a fixed shade.
    const QColor normal = forms::colorFromNumber(forms::SystemColor::Window);

    struct Case {
        // A pointer to member lets the table name a field without a form; form->*c.edit below
        // turns it into the actual widget.
        QLineEdit* TfrmMeasureResult::*edit;
        const char* text;
        bool valid;
        bool goEnabled;
    };
    const Case cases[] = {
        {&TfrmMeasureResult::edNewLength, "12,5", true, true},
        {&TfrmMeasureResult::edNewLength, "abc", false, false},
        {&TfrmMeasureResult::edNewLength, "12.5", false, false},   // the pinned separator is ','
        {&TfrmMeasureResult::edNewLength, "7", true, true},
        {&TfrmMeasureResult::edNewMin, "1,5", false, false},
        {&TfrmMeasureResult::edNewMin, "59", true, true},
        {&TfrmMeasureResult::edNewGrad, "", false, false},
        {&TfrmMeasureResult::edNewGrad, "400", true, true},       // no range check
        {&TfrmMeasureResult::edNewSec, "x", false, false},
        {&TfrmMeasureResult::edNewSec, "-5", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QLineEdit* edit = form->*c.edit;
        typeInto(edit, QString::fromUtf8(c.text));
        // The field may cut the typed text: "1,5" in the minutes stops at "1,", and that remainder
        // is what is judged. left() returns a shorter text unchanged.
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.text).left(edit->maxLength()));
        EXPECT_EQ(background(edit), c.valid ? normal : kLightRed);
        EXPECT_EQ(form->btnGo->isEnabled(), c.goEnabled);
    }
}

// Hiding must write the geometry to the settings and showing must read it back. The two halves are
// checked separately, first through a foreign widget and then through the form itself.
TEST_F(MeasureWindowTest, PlacementIsStoredOnHideAndRestoredWhenShownAgain)
{
    ShowMeasureResult(1, 2, 3);
    TfrmMeasureResult* form = MeasureResultForm();
    form->move(140, 90);
    // Read back instead of calculated: move() places the window with its frame, while geometry()
    // leaves the frame out.
    const QRect placed = form->geometry();
    HideMeasureResult();
    EXPECT_FALSE(form->isVisible());

    // Reading the entry into an unrelated widget proves that it reached the settings and is not
    // merely remembered by the form. The small starting size keeps the probe from matching by
    // accident.
    QWidget probe;
    probe.resize(10, 10);
    KvSettingsModule->ReadForm(QStringLiteral("controls"), QStringLiteral("measure_form"), &probe);
    EXPECT_EQ(probe.geometry(), placed);

    // Moved away while hidden; otherwise the geometry would still match even if showing restored
    // nothing.
    form->move(0, 0);
    ShowMeasureResult(4, 5, 6);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), placed);
    EXPECT_EQ(form->edArea->text(), QStringLiteral("6,00"));

    // Closed by the operator, the window comes back with the next measurement.
    form->close();
    EXPECT_FALSE(form->isVisible());
    ShowMeasureResult(-1, -1, 8);
    EXPECT_TRUE(form->isVisible());
    // Closing only hides the form, so the pointer taken at the start stays valid until
    // FreeMeasureResult().
    EXPECT_EQ(MeasureResultForm(), form);
}

// A view of 400 x 300 at one unit per pixel: map (x, y) is pixel (x + 100, 200 - y).
class MeasuringOnAMap : public MeasureWindowTest {
public:
    void SetUp() override
    {
        lots = map.createLayer(QStringLiteral("LOTS"), gis::LayerKind::Secondary);
        map.setCurrentLayer(QStringLiteral("LOTS"));
        view.setMap(&map);
        view.resize(400, 300);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        view.setView(-100, -100, 300, 200);
        cmd.addView(&view);
        command = std::make_unique<TKvMeasureCommand>(cmd, launcher);
        command->OnSwitch = [this](bool on) { switches.push_back(on); };
        command->OnMeasureResult = [this](const gis::Vector& points) { measured = points; };
        cmd.onUnknownCommand = [this](const QString& c, const QString& id, bool& processed) {
            command->UnknownCommand(c, id, processed);
        };
        QObject::connect(&cmd, &gis::CmdLine::afterCommand, [this](const QString& c) { command->AfterCommand(c); });
        launcher.onTrackedEntity = [this](const QString& id, std::unique_ptr<gis::Entity>& e) {
            command->TrackedEntity(id, e);
        };
    }
    void TearDown() override
    {
        cmd.clear();
        MeasureWindowTest::TearDown();
    }
    static QPoint pixel(double x, double y) { return QPoint(int(x + 100), int(200 - y)); }
    void click(double x, double y) { QTest::mouseClick(&view, Qt::LeftButton, {}, pixel(x, y)); }
    void calc() { cmd.doCommand(QStringLiteral("CALC"), QStringLiteral("IDCALC")); }

    // Members are destroyed from the last to the first: the command goes before the command line
    // and launcher it was built with, the command line before its view, and the view before the
    // map it shows.
    gis::Map map;
    gis::Layer* lots = nullptr;
    gis::ActionLauncher launcher;
    // Keeps the notifications in order, so a repeated or missing one breaks the comparison with
    // {true, false}.
    std::vector<bool> switches;
    gis::Vector measured;
    gis::DrawBox view;
    gis::CmdLine cmd;
    std::unique_ptr<TKvMeasureCommand> command;
};

TEST_F(MeasuringOnAMap, TheSecondCalcSwitchesMeasuringOff)
{
    calc();
    EXPECT_TRUE(command->Measuring());
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvMeasureAction"));
    EXPECT_EQ(cmd.currentActionId(), QStringLiteral("IDCALC"));
    EXPECT_EQ(view.cursor().shape(), Qt::CrossCursor);

    // The three clicks form a right triangle with legs of 10. The length counts the two drawn
    // sides, 10 + 10 = 20, without the closing one; the area is that of the closed figure, 10 * 10
    // / 2 = 50.
    click(0, 0);
    click(0, 10);
    click(10, 10);
    TfrmMeasureResult* form = MeasureResultForm();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->edArea->text(), QStringLiteral("50,00"));
    EXPECT_EQ(form->edLength->text(), QStringLiteral("20,00"));
    EXPECT_EQ(measured, (gis::Vector{{0, 0}, {0, 10}, {10, 10}}));

    calc();
    EXPECT_FALSE(command->Measuring());
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TDefaultAction"));
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(switches, (std::vector<bool>{true, false}));
    EXPECT_EQ(lots->liveCount(), 0);
    // The form must let go of the ended action, since its Go button would otherwise still refer to
    // it.
    EXPECT_EQ(form->BoundAction(), nullptr);

    // A third CALC measures anew.
    calc();
    EXPECT_TRUE(command->Measuring());
    EXPECT_EQ(cmd.currentActionClassName(), QStringLiteral("TKvMeasureAction"));
}

TEST_F(MeasuringOnAMap, EveryWayTheMeasuringActionEndsSwitchesMeasuringOff)
{
    struct Case {
        const char* name;
        std::function<void(MeasuringOnAMap&)> end;
        const char* actionAfter;
    };
    const Case cases[] = {
        {"Enter after two points",
            [](MeasuringOnAMap& t) {
                t.click(0, 0);
                t.click(30, 40);
                QTest::keyClick(&t.view, Qt::Key_Return);
            },
            "TDefaultAction"},
        {"Esc before any point", [](MeasuringOnAMap& t) { QTest::keyClick(&t.view, Qt::Key_Escape); }, "TDefaultAction"},
        {"another command",
            [](MeasuringOnAMap& t) {
                t.click(0, 0);
                t.cmd.doCommand(QStringLiteral("ZOOMIN"));
            },
            "TZoomInOutAction"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cmd.clear();
        switches.clear();
        calc();
        ASSERT_TRUE(command->Measuring());
        c.end(*this);
        EXPECT_FALSE(command->Measuring());
        EXPECT_EQ(switches, (std::vector<bool>{true, false}));
        EXPECT_EQ(cmd.currentActionClassName(), QLatin1String(c.actionAfter));
        // A kit action shows its own cursor over the view.
        if (cmd.depth() == 0) {
            EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor);
        }
        // The measured line never joins the map.
        EXPECT_EQ(lots->liveCount(), 0);
        if (TfrmMeasureResult* form = MeasureResultForm()) {
            EXPECT_FALSE(form->isVisible());
        }
    }
}

// The azimuth runs clockwise from the map's y axis: x grows by distance * sin and y by distance *
// cos. From (100, 50), 10 at 0 degrees gives (100, 60), and 10 at 90 degrees gives (110, 60). In
// the last step 179 degrees and 60 minutes make 180, so y falls by 2.5 to 57.5.
TEST_F(MeasuringOnAMap, GoAddsTheNextPointByDistanceAndAzimuth)
{
    calc();
    click(100, 50);
    TfrmMeasureResult* form = MeasureResultForm();
    ASSERT_NE(form, nullptr);
    struct Step {
        const char* distance;
        const char* degrees;
        const char* minutes;
        gis::Point added;
        const char* perimeter;
    };
    const Step steps[] = {
        {"10", "0", "0", {100, 60}, "10,00"},
        {"10", "90", "0", {110, 60}, "20,00"},
        {"2,5", "179", "60", {110, 57.5}, "22,50"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.perimeter);
        typeInto(form->edNewLength, QString::fromUtf8(s.distance));
        typeInto(form->edNewGrad, QLatin1String(s.degrees));
        typeInto(form->edNewMin, QLatin1String(s.minutes));
        ASSERT_TRUE(form->btnGo->isEnabled());
        QTest::mouseClick(form->btnGo, Qt::LeftButton);
        ASSERT_GE(measured.count(), 2);
        // The sine and cosine of such angles are not exact in floating point, so a tiny tolerance
        // replaces equality.
        EXPECT_NEAR(measured.last().x, s.added.x, 1e-9);
        EXPECT_NEAR(measured.last().y, s.added.y, 1e-9);
        EXPECT_EQ(form->edLength->text(), QLatin1String(s.perimeter));
    }
    // One clicked point and three added by the button.
    EXPECT_EQ(measured.count(), 4);

    // Once measuring has ended the button leads nowhere.
    calc();
    // Ending the measurement hid the window; it is shown again below so that the click has a
    // visible button to land on.
    const gis::Vector before = measured;
    form->show();
    QTest::mouseClick(form->btnGo, Qt::LeftButton);
    EXPECT_EQ(measured, before);
}

} // namespace
