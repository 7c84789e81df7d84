/*
 * Checks how a DataSource passes a data set's events to the links attached to it, using an
 * in-memory ListDataSet with three names. RecordingLink turns each callback into a word in its
 * log, and the first test compares the whole log with an expected list after a scripted action.
 * The other tests put two sources on one data set to tell their separate switches from the shared
 * state, then destroy the data set, the source and the link in turn while the rest live on. Links
 * are attached before the data set opens, so activation is part of what they hear.
 */
#include "kit/forms/core/DataSource.h"
#include "tests/kit/forms/ListDataSet.h"
#include "tests/kit/forms/QtPrinters.h"
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace forms;
using forms::test::ListDataSet;

namespace {

const QStringList kThree = {"A", "B", "C"};

// Writes down every notification; optionally writes a pending text into NAME on updateData.
class RecordingLink : public DataLink {
public:
    QStringList log;
    QString pendingText;

protected:
    void activeChanged() override { log << (active() ? "active" : "inactive"); }
    void dataSetChanged() override { log << "changed"; }
    // A null field stands for a change of the whole record and is logged as "record"; otherwise
    // the log names the one field.
    void recordChanged(Field* field) override { log << (field ? "field " + field->fieldName() : QStringLiteral("record")); }
    void dataSetScrolled(int distance) override { log << QStringLiteral("scrolled %1").arg(distance); }
    void editingChanged() override { log << (editing() ? "editing" : "browsing"); }
    // Called during post while the row can still be written: the expected logs show "update"
    // before "browsing", so text stored here reaches the posted row.
    void updateData() override
    {
        log << "update";
        if (!pendingText.isEmpty())
            dataSet()->fieldByName(QStringLiteral("NAME")).setAsString(pendingText);
    }
};

} // namespace

TEST(DataLink, Notifications)
{
    struct Case {
        const char* name;
        std::function<void(ListDataSet&, RecordingLink&)> act;
        QStringList log;
    };
    const Case cases[] = {
        {"open", [](ListDataSet& ds, RecordingLink&) { ds.open(); }, {"active"}},
        {"next", [](ListDataSet& ds, RecordingLink&) { ds.open(); ds.next(); }, {"active", "scrolled 1"}},
        {"last and setRecNo", [](ListDataSet& ds, RecordingLink&) { ds.open(); ds.last(); ds.setRecNo(1); },
         {"active", "changed", "changed"}},
        {"edit, write and post",
         [](ListDataSet& ds, RecordingLink&) {
             // edit() accounts for "editing" and "record", the assignment for "field NAME", and
             // post() for "update", "browsing" and "changed".
             ds.open();
             ds.edit();
             ds.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Z"));
             ds.post();
         },
         {"active", "editing", "record", "field NAME", "update", "browsing", "changed"}},
        {"the link's own write is not echoed",
         [](ListDataSet& ds, RecordingLink& link) {
             ds.open();
             ds.edit();
             // The link stores this text itself from updateData, so the expected log has no "field
             // NAME" entry, unlike the case above where the script writes the field.
             link.pendingText = QStringLiteral("Typed");
             ds.post();
             EXPECT_EQ(ds.names().first(), QStringLiteral("Typed"));
         },
         {"active", "editing", "record", "update", "browsing", "changed"}},
        {"insert and delete", [](ListDataSet& ds, RecordingLink&) { ds.open(); ds.insert(); ds.cancel(); ds.remove(); },
         {"active", "editing", "changed", "browsing", "changed", "changed"}},
        {"close", [](ListDataSet& ds, RecordingLink&) { ds.open(); ds.close(); }, {"active", "inactive"}},
        {"disabled controls hear one change at the end",
         [](ListDataSet& ds, RecordingLink&) {
             // Disabling nests: after two disables the first enableControls still leaves the link
             // silent, so the second next() is not heard either. Three cursor moves end as a
             // single "changed", with no "scrolled" entry.
             ds.open();
             ds.disableControls();
             ds.disableControls();
             ds.next();
             ds.last();
             ds.enableControls();
             ds.next();
             ds.enableControls();
         },
         {"active", "changed"}},
        {"state change while disabled",
         [](ListDataSet& ds, RecordingLink&) {
             ds.disableControls();
             ds.open();
             ds.enableControls();
         },
         {"active"}},
    };
    for (const Case& c : cases) {
        // Everything is built afresh for each case, and the link is declared last, so it is
        // destroyed before its source and the source before the data set.
        ListDataSet ds(kThree);
        DataSource source(&ds);
        RecordingLink link;
        link.setDataSource(&source);
        c.act(ds, link);
        EXPECT_EQ(link.log, c.log) << c.name;
    }
}

TEST(DataLink, AutoEditAndSources)
{
    ListDataSet ds(kThree);
    DataSource first(&ds);
    DataSource second(&ds); // a second window on the same data set
    RecordingLink a, b;
    a.setDataSource(&first);
    b.setDataSource(&second);
    ds.open();
    EXPECT_TRUE(a.active() && b.active());

    // Auto-edit belongs to the source: link a is refused and the data set stays in Browse, while
    // link b can still start the edit through the second source.
    first.setAutoEdit(false);
    EXPECT_FALSE(a.edit());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_TRUE(b.edit());
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_TRUE(a.editing()); // both links see the state
    // A read-only link reports that it is not editing, although nothing has ended the edit on the
    // data set yet.
    b.setReadOnly(true);
    EXPECT_FALSE(b.editing());
    ds.cancel();

    int changes = 0;
    Field* changedField = nullptr;
    second.onDataChange = [&](Field* f) { ++changes, changedField = f; };
    second.edit();
    ds.fieldByName(QStringLiteral("NAME")).setAsString(QStringLiteral("Q"));
    // Checked before post, because later notifications overwrite changedField.
    EXPECT_EQ(changedField, &ds.fieldByName(QStringLiteral("NAME")));
    ds.post();
    EXPECT_GE(changes, 2);

    // A disabled source looks inactive to its link while the data set stays open, and enabling it
    // again brings the link back without a new open().
    second.setEnabled(false);
    EXPECT_FALSE(b.active());
    EXPECT_EQ(second.state(), DataSetState::Inactive);
    // Drops the entries made so far, so that anything found after next() must have come through
    // the disabled source.
    b.log.clear();
    ds.next();
    EXPECT_TRUE(b.log.isEmpty());
    second.setEnabled(true);
    EXPECT_TRUE(b.active());
}

TEST(DataLink, LifetimesInAnyOrder)
{
    {
        auto ds = std::make_unique<ListDataSet>(kThree);
        DataSource source(ds.get());
        RecordingLink link;
        link.setDataSource(&source);
        ds->open();
        // The link must be told "inactive" and the source must drop its pointer, or both would go
        // on using a destroyed data set.
        ds.reset(); // the data set goes first
        EXPECT_EQ(source.dataSet(), nullptr);
        EXPECT_FALSE(link.active());
        EXPECT_EQ(link.log.last(), QStringLiteral("inactive"));
    }
    {
        ListDataSet ds(kThree);
        auto source = std::make_unique<DataSource>(&ds);
        RecordingLink link;
        link.setDataSource(source.get());
        ds.open();
        source.reset(); // the source goes first
        EXPECT_EQ(link.dataSource(), nullptr);
        EXPECT_FALSE(link.active());
        // Has no assertion: the call itself would reach the destroyed source if it had stayed
        // registered.
        ds.next(); // nobody left to tell
    }
    {
        ListDataSet ds(kThree);
        DataSource source(&ds);
        auto link = std::make_unique<RecordingLink>();
        link->setDataSource(&source);
        ds.open();
        link.reset(); // the link goes first
        ds.next();
        ds.close();
    }
}
