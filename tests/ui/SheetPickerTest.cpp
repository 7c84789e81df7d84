/*
 * Drives the 1:2000 and 1:500 sheet pickers with real key and mouse events, first on their own and
 * then through FindMapSheet. The search tests put a runner in place of the modal loop: the search
 * hands its dialog to the runner, which picks one text per list and presses a button, and the
 * dialog's result goes back to the search. Zoom requests come out through a callback that the
 * tests record, so a search that ends early shows as an empty list of boxes. The last test leaves
 * the dialogs out and checks which layer record a sheet label resolves to.
 */
#include "FinderTestSupport.h"
#include "app/uKvModal.h"
#include "kit/gis/BoxEntities.h"
#include "kit/gis/GroupEntity.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "kit/gis/TextEntity.h"
#include "map/uKvAdditionalEntities.h"
#include "tools/demo-town/TownLayers.h"
#include "tools/demo-town/TownModel.h"
#include "ui/uKvNomen2000.h"
#include "ui/uKvNomen500.h"
#include "ui/uKvSheetSearch.h"
#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace finderstest;

QStringList itemsOf(const QComboBox* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->itemText(i);
    return out;
}

// Chooses the item with real keys: the first item, then down to it.
void pick(QComboBox* list, const QString& text)
{
    // findText matches the whole text with case counting by default, and its index is also the
    // number of Down presses needed from the top.
    const int index = list->findText(text);
    // A failed assertion leaves this helper but not its caller, so the calling test goes on with
    // the list unchanged.
    ASSERT_GE(index, 0) << text.toStdString();
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    // "XII" in the 1:500 column list stands at index 21, so it takes 21 presses after Home.
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentText(), text);
}

TEST(SheetPickers, ListsHoldTheGridsNamesInOrder)
{
    TKvNomen500Form form;
    const QStringList rows = QString::fromUtf8(
        "0Ж 0Е 0Д 0Г 0В 0Б 0А А Б В Г Д Е Ж З И К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Э Ю Я 0Я 0Ю 0Э 0Щ 0Ш").split(u' ');
    const QStringList columns = QStringLiteral(
        "0IX 0VIII 0VII 0VI 0V 0IV 0III 0II 0I 0 I II III IV V VI VII VIII IX X XI XII XIII XIV XV XVI XVII XVIII "
        "XIX XX XXI XXII XXIII XXIV XXV XXVI XXVII XXVIII XXIX XXX").split(u' ');
    EXPECT_EQ(rows.size(), 40);
    EXPECT_EQ(columns.size(), 40);
    EXPECT_EQ(itemsOf(form.ComboBox1), rows);
    EXPECT_EQ(itemsOf(form.ComboBox2), columns);
    EXPECT_EQ(itemsOf(form.ComboBox3), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16").split(u' '));
    for (QComboBox* list : {form.ComboBox1, form.ComboBox2, form.ComboBox3}) {
        EXPECT_FALSE(list->isEditable());
        EXPECT_EQ(list->maxVisibleItems(), 10);
    }
    // Every 0-prefixed column is the numeral of the main band after a "0", and each numeral
    // reads back as its place in the band (the sheet entity's reading).
    for (int v = 1; v <= 30; ++v)
        EXPECT_EQ(TEzMap500Entity::RomanToInt(columns[9 + v]), v) << columns[9 + v].toStdString();
    // The bands mirror each other around "0" at index 9: for v = 9, columns[0] is "0IX" and
    // columns[18] is "IX".
    for (int v = 1; v <= 9; ++v)
        EXPECT_EQ(columns[9 - v], QLatin1Char('0') + columns[9 + v]);
}

TEST(SheetPickers, CaptionsSizesAndButtons)
{
    // make builds each form inside the loop, under its own trace, and returns it as
    // TKvNomen2000Form, the base through which both pickers' buttons are reached.
    struct Case {
        std::function<std::unique_ptr<TKvNomen2000Form>()> make;
        const char* caption;
        QSize size;
    };
    const Case cases[] = {
        {[] { return std::make_unique<TKvNomen2000Form>(); }, "Номенклатура 1:2000", QSize(188, 120)},
        {[] { return std::make_unique<TKvNomen500Form>(); }, "Номенклатура 1:500", QSize(246, 117)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        const auto form = c.make();
        EXPECT_EQ(form->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(form->size(), c.size);
        EXPECT_EQ(form->minimumSize(), c.size);
        EXPECT_EQ(form->maximumSize(), c.size);
        EXPECT_EQ(form->font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(form->Button2->text(), QStringLiteral("ОК"));
        EXPECT_TRUE(form->Button2->isDefault());
        EXPECT_EQ(form->Button1->text(), QStringLiteral("Отмена"));
    }
}

// Whatever was picked last time, a shown picker starts on its first items.
TEST(SheetPickers, OpeningStartsOnTheFirstItems)
{
    TKvNomen500Form form;
    form.show();
    pick(form.ComboBox1, QStringLiteral("Б"));
    pick(form.ComboBox2, QStringLiteral("XII"));
    pick(form.ComboBox3, QStringLiteral("7"));
    EXPECT_EQ(form.SheetName(), QStringLiteral("Б-XII-7"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_FALSE(form.isVisible());
    form.show();
    EXPECT_EQ(form.SheetName(), QStringLiteral("0Ж-0IX-1"));

    TKvNomen2000Form picker2000;
    picker2000.show();
    pick(picker2000.ComboBox2, QStringLiteral("IV"));
    EXPECT_EQ(picker2000.SheetName(), QStringLiteral("0Ж-IV"));
    // Hidden without a button press: the reset has to come from showing the picker, not from an
    // accepted choice.
    picker2000.hide();
    picker2000.show();
    EXPECT_EQ(picker2000.SheetName(), QStringLiteral("0Ж-0IX"));
}

// The demo town's two sheet layers, read from their layer files.
struct TownMap {
    TownMap()
    {
        town = demotown::buildTown(demotown::TownOptions{12});
        // The layer files have to be in the folder before the loop below opens them by name.
        demotown::townLayers(town, folder.path());
        for (const QString& name : {QStringLiteral("NET2000"), QStringLiteral("NET500")})
            map.addLayerFromFiles(folder.path() + u'/' + name);
    }
    gis::Layer& layer(TKvSheetScale scale) { return *map.layerByName(SheetLayerName(scale)); }

    // Declared before map, so the folder and its files are removed after the map that was loaded
    // from them is gone.
    QTemporaryDir folder;
    demotown::Town town;
    gis::Map map;
};

// Runs the sheet search with a runner that picks the texts with real events and presses a
// button; gives the search's result and the boxes zoomed to.
struct SearchRun {
    bool result = false;
    bool pickerShown = false;
    std::vector<gis::Box> zooms;
};

SearchRun runSearch(TownMap& town, TKvSheetScale scale, const QStringList& texts, bool ok)
{
    SearchRun run;
    QWidget owner;
    TKvModalRunnerScope runner([&](QDialog& dialog) {
        // Casting to a reference throws std::bad_cast if the search opens some other dialog; the
        // 1:500 picker passes because it derives from this form.
        auto& form = dynamic_cast<TKvNomen2000Form&>(dialog);
        run.pickerShown = true;
        EXPECT_EQ(form.parentWidget(), &owner);
        // Shown before the picking, because showing puts the lists back on their first items and
        // would undo it.
        form.show();
        // The third entry stays null for the 1:2000 picker, so its texts must hold two names at
        // most; a 1:500 name such as "Б-XII-7" fills all three.
        QComboBox* lists[] = {form.ComboBox1, form.ComboBox2, nullptr};
        if (auto* form500 = dynamic_cast<TKvNomen500Form*>(&form))
            lists[2] = form500->ComboBox3;
        for (int i = 0; i < texts.size(); ++i)
            pick(lists[i], texts[i]);
        QTest::mouseClick(ok ? form.Button2 : form.Button1, Qt::LeftButton);
        return form.result();
    });
    run.result = FindMapSheet(&owner, town.map, scale, [&](const gis::Box& box) { run.zooms.push_back(box); });
    return run;
}

void expectBox(const gis::Box& actual, const gis::Box& expected)
{
    EXPECT_NEAR(actual.x1, expected.x1, 1e-6);
    EXPECT_NEAR(actual.y1, expected.y1, 1e-6);
    EXPECT_NEAR(actual.x2, expected.x2, 1e-6);
    EXPECT_NEAR(actual.y2, expected.y2, 1e-6);
}

// The frame of a 1:500 sheet as the sheet entity places it from its name.
gis::Box frameOfSheet500(const QString& name)
{
    TEzMap500Entity sheet;
    sheet.SetSheetName(name);
    return sheet.box();
}

TEST(SheetSearch, PickedSheetsOfBothScalesAreZoomedToAndShown)
{
    MessageLog messages;
    TownMap town;
    // Indexing and back() below need at least one element, so the test stops here if either grid
    // is empty.
    ASSERT_FALSE(town.town.sheets500.empty());
    ASSERT_FALSE(town.town.sheets2000.empty());
    const demotown::Sheet& sheet500 = town.town.sheets500[town.town.sheets500.size() / 2];
    const demotown::Sheet& sheet2000 = town.town.sheets2000.back();
    struct Case {
        TKvSheetScale scale;
        QString name;
        gis::Box frame;
    };
    const Case cases[] = {
        {TKvSheetScale::Sheet500, sheet500.name, frameOfSheet500(sheet500.name)},
        {TKvSheetScale::Sheet2000, sheet2000.name,
         gis::Box(sheet2000.frame.x1, sheet2000.frame.y1, sheet2000.frame.x2, sheet2000.frame.y2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        gis::Layer& layer = town.layer(c.scale);
        // Hidden first, so the check at the end of the loop shows that the search itself turned
        // the layer on.
        layer.setVisible(false);
        const SearchRun run = runSearch(town, c.scale, c.name.split(u'-'), true);
        EXPECT_TRUE(run.result);
        ASSERT_EQ(run.zooms.size(), 1u);
        // The frame enlarged by 5 percent about its centre.
        const double dx = c.frame.width() * 0.025;
        // Half of the 5 percent goes to each side: a frame 250 high gains 6.25 above and below and
        // becomes 262.5.
        const double dy = c.frame.height() * 0.025;
        expectBox(run.zooms[0], gis::Box(c.frame.x1 - dx, c.frame.y1 - dy, c.frame.x2 + dx, c.frame.y2 + dy));
        EXPECT_TRUE(layer.visible());
    }
    // The 1:500 sheet lies where its name says.
    const demotown::Box& f = sheet500.frame;
    expectBox(frameOfSheet500(sheet500.name), gis::Box(f.x1, f.y1, f.x2, f.y2));
    EXPECT_TRUE(messages.boxes().empty());
}

TEST(SheetSearch, CancelOrAnUnknownNameChangeNothingAndSayNothing)
{
    MessageLog messages;
    TownMap town;
    const QString known = town.town.sheets500.front().name;
    struct Case {
        const char* name;
        QStringList texts;
        bool ok;
    };
    // The first case picks a sheet the town has, so the pressed button alone makes it fail. The
    // second is accepted with texts the lists do offer, so it fails at the lookup of 0Ш-0IX-16.
    const Case cases[] = {
        {"cancel", known.split(u'-'), false},
        {"a sheet the town has not", QStringList{QStringLiteral("0Ш"), QStringLiteral("0IX"), QStringLiteral("16")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        town.layer(TKvSheetScale::Sheet500).setVisible(false);
        const SearchRun run = runSearch(town, TKvSheetScale::Sheet500, c.texts, c.ok);
        EXPECT_TRUE(run.pickerShown);
        EXPECT_FALSE(run.result);
        EXPECT_TRUE(run.zooms.empty());
        EXPECT_FALSE(town.layer(TKvSheetScale::Sheet500).visible());
    }
    EXPECT_TRUE(messages.boxes().empty());
}

TEST(SheetSearch, MapWithoutTheSheetLayerShowsNoPicker)
{
    gis::Map map;
    map.addLayer(std::make_unique<gis::MemoryLayer>(QStringLiteral("NET2000")));
    bool shown = false;
    // The runner would accept, so a picker opened by mistake is noted here and the search could
    // still run on into the failing zoom callback.
    TKvModalRunnerScope runner([&](QDialog&) {
        shown = true;
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(FindMapSheet(nullptr, map, TKvSheetScale::Sheet500, [](const gis::Box&) { ADD_FAILURE(); }));
    EXPECT_FALSE(shown);
}

// The label is anchored 10 units right of x1 and 10 below y2, inside the rectangle it names.
gis::GroupEntity labelledFrame(const gis::Box& frame, const QString& label)
{
    gis::GroupEntity group;
    group.add(std::make_unique<gis::Rectangle>(gis::Point{frame.x1, frame.y2}, gis::Point{frame.x2, frame.y1}));
    group.add(std::make_unique<gis::TrueTypeText>(gis::Point{frame.x1 + 10, frame.y2 - 10}, 25, label));
    return group;
}

// The first live record carrying the label exactly: group texts and sheet entities count,
// other entities, deleted records and texts that differ in letter case do not.
TEST(SheetSearch, FirstLiveRecordWithTheExactLabelIsTheSheet)
{
    RegisterKvEntityKinds();
    gis::MemoryLayer layer(QStringLiteral("NET500"));
    layer.add(gis::TrueTypeText({0, 0}, 25, QStringLiteral("Б-XII-7")));              // 1: no group
    const int deleted = layer.add(labelledFrame({1750, 11500, 2000, 11750}, QStringLiteral("Б-XII-7")));
    // The removed record keeps its number, so the next frame becomes 3 and not 2.
    layer.remove(deleted);                                                              // 2
    layer.add(labelledFrame({0, 0, 250, 250}, QStringLiteral("б-xii-7")));              // 3
    layer.add(labelledFrame({1500, 11500, 1750, 11750}, QStringLiteral("Б-XII-7")));   // 4
    layer.add(labelledFrame({1500, 11500, 1750, 11750}, QStringLiteral("Б-XII-7")));   // 5
    TEzMap500Entity sheet;
    sheet.SetSheetName(QStringLiteral("0А-I-16"));
    layer.add(sheet);                                                                   // 6
    struct Case {
        const char* name;
        int record;
    };
    // Record numbers start at 1 and 0 means not found. "Б-XII-7" gives 4: record 1 is a bare text,
    // 2 is deleted, 3 differs in case and 5 is a later duplicate. A shortened name, a trailing
    // blank and an empty name match nothing.
    const Case cases[] = {{"Б-XII-7", 4}, {"б-xii-7", 3}, {"0А-I-16", 6}, {"Б-XII", 0}, {"Б-XII-7 ", 0}, {"", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(FindSheetRecord(layer, QString::fromUtf8(c.name)), c.record) << c.name;
    // The zoom box is the sheet's 250 by 250 frame, -9250 to -9000 by 13000 to 13250, moved out by
    // 6.25 on each side.
    expectBox(SheetZoomBox(layer.recordExtent(6)), gis::Box(-9256.25, 12993.75, -8993.75, 13256.25));
}

} // namespace
