/*
 * Checks how stored column settings are applied to a grid and how a grid's columns are stored
 * back. Each test writes an XML file into a temporary folder, loads it with a Screen already in
 * place, gives a grid the design columns and compares its layout() text with the expected one.
 * Reading changes the grid directly. WriteGridColumns changes only the store's document in memory,
 * and the next WriteValue carries that change into the file.
 */
#include "SettingsTestSupport.h"
#include "kit/forms/widgets/DBGrid.h"
#include <gtest/gtest.h>

namespace {

using namespace settingstest;

// The point grid's columns in design order.
void designColumns(forms::DBGrid& grid)
{
    // An untouched grid reads "NUM:60 X:80 Y:80 LEN:70"; the expected texts in the tests are
    // worked out from this start.
    grid.setColumns({{QStringLiteral("NUM"), QString(), 60},
                     {QStringLiteral("X"), QString(), 80},
                     {QStringLiteral("Y"), QString(), 80},
                     {QStringLiteral("LEN"), QString(), 70}});
}

// Field names and widths in grid order, as "NUM:60 X:80 ...".
QString layout(const forms::DBGrid& grid)
{
    QStringList parts;
    // The index is the current place in the grid, not the design place, so a moved column shows in
    // the text.
    for (int i = 0; i < grid.gridColumnCount(); ++i)
        parts << QStringLiteral("%1:%2").arg(grid.gridColumn(i).fieldName).arg(grid.gridColumn(i).width);
    return parts.join(QLatin1Char(' '));
}

QByteArray fileWithColumns(const QString& columns)
{
    // The columns go in as raw XML. An empty text still leaves a columns element under the key,
    // which differs from a key without one.
    return settingsText(QStringLiteral("<section name=\"VIEW\"><key name=\"POINT_GRID\"><columns>%1</columns></key></section>")
                            .arg(columns));
}

TEST(SettingsGridColumns, StoredColumnsGetTheirWidthAndPosition)
{
    struct Case {
        const char* what;
        const char* columns;
        const char* layout;
    };
    // Entries apply in document order, each one shifting the rest. With LEN and then Y both at 0,
    // LEN goes first (LEN NUM X Y), then Y goes before it (Y LEN NUM X). Positions 9 and -1 lie
    // outside 0 to 3, so only the width is taken.
    const Case cases[] = {
        {"moved to the front", "<column name=\"Y\" position=\"0\" width=\"100\"/>", "Y:100 NUM:60 X:80 LEN:70"},
        {"unknown field skipped",
         "<column name=\"GHOST\" position=\"0\" width=\"5\"/><column name=\"LEN\" position=\"1\" width=\"40\"/>",
         "NUM:60 LEN:40 X:80 Y:80"},
        {"position outside the grid keeps the order", "<column name=\"X\" position=\"9\" width=\"90\"/>",
         "NUM:60 X:90 Y:80 LEN:70"},
        {"negative position", "<column name=\"NUM\" position=\"-1\" width=\"30\"/>", "NUM:30 X:80 Y:80 LEN:70"},
        {"document order",
         "<column name=\"LEN\" position=\"0\" width=\"70\"/><column name=\"Y\" position=\"0\" width=\"80\"/>",
         "Y:80 LEN:70 NUM:60 X:80"},
        {"unknown field without attributes", "<column name=\"GHOST\"/>", "NUM:60 X:80 Y:80 LEN:70"},
        {"no columns", "", "NUM:60 X:80 Y:80 LEN:70"},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(fileWithColumns(QString::fromUtf8(c.columns)));
        // Must exist before the store, whose loading may show a box or a dialog.
        Screen screen;
        LoadedStore store(folder.settings);
        forms::DBGrid grid;
        designColumns(grid);
        store->ReadGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), &grid);
        EXPECT_EQ(layout(grid), QString::fromUtf8(c.layout)) << c.what;
    }
}

TEST(SettingsGridColumns, MissingKeyOrBadColumnLeavesTheGrid)
{
    struct Case {
        const char* what;
        QByteArray file;
        bool fails;
    };
    // In the missing width case a good Y column comes first, yet Y must keep its width of 80: a
    // later bad column leaves nothing of the earlier ones applied.
    const Case cases[] = {
        {"no key", settingsText(QString()), false},
        {"key without columns", settingsText(QStringLiteral("<section name=\"VIEW\"><key name=\"POINT_GRID\">1</key></section>")), false},
        {"width missing",
         fileWithColumns(QStringLiteral("<column name=\"Y\" position=\"0\" width=\"100\"/><column name=\"X\" position=\"1\"/>")), true},
        {"position no number", fileWithColumns(QStringLiteral("<column name=\"X\" position=\"first\" width=\"10\"/>")), true},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        folder.write(c.file);
        Screen screen;
        LoadedStore store(folder.settings);
        forms::DBGrid grid;
        designColumns(grid);
        // Stays empty when the read succeeds, which is what the cases that do not fail expect.
        QString failure;
        try {
            store->ReadGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), &grid);
        } catch (const EKvSettingsError& error) {
            failure = error.message();
        }
        EXPECT_EQ(failure, c.fails ? TKvSettingsModule::kFileInvalid : QString()) << c.what;
        EXPECT_EQ(layout(grid), QStringLiteral("NUM:60 X:80 Y:80 LEN:70")) << c.what;
    }
}

TEST(SettingsGridColumns, WrittenColumnsRoundTripWithTheNextPlainWrite)
{
    ProgramFolder folder;
    folder.write(generatorFile());
    Screen screen;
    LoadedStore store(folder.settings);
    forms::DBGrid grid;
    designColumns(grid);
    // LEN moves from 3 to 0, which pushes X to index 2, the column widened next.
    grid.moveColumn(3, 0);
    grid.setGridColumnWidth(2, 111);
    ASSERT_EQ(layout(grid), QStringLiteral("LEN:70 NUM:60 X:111 Y:80"));

    const QByteArray before = folder.read();
    store->WriteGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), &grid);
    store->WriteGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), &grid); // replaces
    // A null grid is ignored: the columns stored before it are still there below.
    store->WriteGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), nullptr);
    EXPECT_EQ(folder.read(), before);
    // An unrelated value is enough, since a plain write saves the whole document with the pending
    // columns.
    store->WriteValue(QStringLiteral("VIEW"), QStringLiteral("last_layer"), QStringLiteral("LOTS"));
    const QString text = forms::fromCp1251(folder.read());
    EXPECT_EQ(text.count(QStringLiteral("<columns>")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<column name=\"LEN\" position=\"0\" width=\"70\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<column name=\"X\" position=\"2\" width=\"111\"/>")));

    ProgramFolder copy;
    copy.write(folder.read());
    // A second store on a copy proves that the columns come from the file and not from the first
    // store's memory.
    LoadedStore reread(copy.settings);
    forms::DBGrid restored;
    designColumns(restored);
    reread->ReadGridColumns(QStringLiteral("VIEW"), QStringLiteral("POINT_GRID"), &restored);
    EXPECT_EQ(layout(restored), QStringLiteral("LEN:70 NUM:60 X:111 Y:80"));
}

} // namespace
