/*
 * Checks in real windows that text travels both ways between bound widgets and an in-memory data
 * set: from the row to the widget on open, scroll, cancel and close, and from the widget to the
 * field when focus leaves or the row is posted. Tests of behaviour common to both text controls
 * loop over a table of kinds and build a fresh Card for each, so no edit state carries over. The
 * rest cover refused typing, a source shared between windows, swapping a widget in place, and a
 * lookup combo that stores a key.
 */
#include "kit/forms/core/DataSource.h"
#include "kit/forms/widgets/DBLookupCombo.h"
#include "kit/forms/widgets/DataControls.h"

#include "FormsWidgetTestDataSet.h"
#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

using forms::DataSetState;
using formstest::RowsDataSet;

namespace {

// DBEdit and DBMemo behave alike; the tests run over both through this face.
struct BoundControl {
    const char* kind;
    std::function<QWidget*(QWidget* parent, forms::DataSource* source, const QString& field)> make;
    std::function<QString(QWidget*)> text;
    // Changes the text without key events or focus, which is how the tests imitate a value set by
    // program code rather than by the operator.
    std::function<void(QWidget*, const QString&)> setText;
};

// The casts are unchecked, so text and setText may only be given a widget made by the same entry's
// make.
const BoundControl controls[] = {
    {"edit",
     [](QWidget* parent, forms::DataSource* source, const QString& field) -> QWidget* {
         auto* edit = new forms::DBEdit(parent);
         edit->setDataSource(source);
         edit->setDataField(field);
         return edit;
     },
     [](QWidget* w) { return static_cast<forms::DBEdit*>(w)->text(); },
     [](QWidget* w, const QString& t) { static_cast<forms::DBEdit*>(w)->setText(t); }},
    {"memo",
     [](QWidget* parent, forms::DataSource* source, const QString& field) -> QWidget* {
         auto* memo = new forms::DBMemo(parent);
         memo->setDataSource(source);
         memo->setDataField(field);
         return memo;
     },
     [](QWidget* w) { return static_cast<forms::DBMemo*>(w)->toPlainText(); },
     [](QWidget* w, const QString& t) { static_cast<forms::DBMemo*>(w)->setPlainText(t); }},
};

// Member order matters: the source points at the data and the control at the source. Destruction
// runs in reverse, so the window with its child controls goes first, then the source, then the
// data.
struct Card {
    RowsDataSet data{formstest::namedRows({QStringLiteral("ул. Мира, 5"), QStringLiteral("ул. Ленина, 1")})};
    forms::DataSource source{&data};
    QWidget window;
    QWidget* control = nullptr;
    QLineEdit* other = nullptr;

    explicit Card(const BoundControl& kind)
    {
        auto* layout = new QHBoxLayout(&window);
        // Bound before the data set opens, so the first text must arrive through the open itself
        // and not through the binding.
        control = kind.make(&window, &source, QStringLiteral("NAME"));
        other = new QLineEdit(&window);
        layout->addWidget(control);
        layout->addWidget(other);
        data.open();
        window.show();
        // Qt gives keyboard focus only inside an active window, and the typing tests depend on
        // focus moving. EXPECT is used because the ASSERT macros return from the function and
        // cannot be used in a constructor.
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Reads through the field, so during an edit it gives the pending value; data.rows shows what
    // post has stored.
    QString name() const { return data.fieldByName(QStringLiteral("NAME")).asString(); }
};

} // namespace

TEST(DataControlsWidget, BoundControlsShowTheCurrentRow)
{
    for (const BoundControl& kind : controls) {
        Card card(kind);
        EXPECT_EQ(kind.text(card.control), QStringLiteral("ул. Мира, 5")) << kind.kind;
        card.data.next();
        EXPECT_EQ(kind.text(card.control), QStringLiteral("ул. Ленина, 1")) << kind.kind;
        card.data.close();
        EXPECT_EQ(kind.text(card.control), QString()) << kind.kind;
    }
}

TEST(DataControlsWidget, TypingStartsEditingAndLeavingTheControlWritesTheField)
{
    for (const BoundControl& kind : controls) {
        Card card(kind);
        card.control->setFocus();
        // Puts the caret behind the loaded text, so the typed letter is appended and the result is
        // the old address plus one character.
        QTest::keyClick(card.control, Qt::Key_End);
        formstest::typeText(card.control, QStringLiteral("а"));
        EXPECT_EQ(card.data.state(), DataSetState::Edit) << kind.kind;
        EXPECT_EQ(card.name(), QStringLiteral("ул. Мира, 5")) << kind.kind; // not yet written
        // Losing focus moves the text into the field only; the row stays in edit until post below.
        card.other->setFocus();
        EXPECT_EQ(card.name(), QStringLiteral("ул. Мира, 5а")) << kind.kind;
        card.data.post();
        EXPECT_EQ(card.data.rows[0].name, QStringLiteral("ул. Мира, 5а")) << kind.kind;
    }
}

TEST(DataControlsWidget, AProgramChangeWhileEditingIsPostedAndOneWhileBrowsingIsNot)
{
    struct Case {
        bool editing;
        // What the first row must hold afterwards, whatever the control displayed in between.
        QString stored;
    };
    const Case cases[] = {
        {true, QStringLiteral("N-42-1")},
        {false, QStringLiteral("ул. Мира, 5")},
    };
    for (const BoundControl& kind : controls)
        for (const Case& c : cases) {
            Card card(kind);
            if (c.editing)
                card.data.edit();
            kind.setText(card.control, QStringLiteral("N-42-1")); // a calculated value, no focus
            // Post has to collect the text from a control that never had focus. While browsing
            // there is no edit to collect it for, so next() loads the second row over the text and
            // the first row keeps its address.
            if (c.editing)
                card.data.post(); // writes the control's text first
            else
                card.data.next();
            EXPECT_EQ(card.data.rows[0].name, c.stored) << kind.kind << " " << c.editing;
            if (!c.editing) {
                EXPECT_EQ(kind.text(card.control), QStringLiteral("ул. Ленина, 1")) << kind.kind;
            }
        }
}

TEST(DataControlsWidget, CancellingDropsTheControlsText)
{
    for (const BoundControl& kind : controls) {
        Card card(kind);
        card.data.edit();
        kind.setText(card.control, QStringLiteral("другой"));
        // Cancel must reload the control without first writing its text, or the discarded word
        // would reach the row.
        card.data.cancel();
        EXPECT_EQ(kind.text(card.control), QStringLiteral("ул. Мира, 5")) << kind.kind;
        EXPECT_EQ(card.data.rows[0].name, QStringLiteral("ул. Мира, 5")) << kind.kind;
    }
}

TEST(DataControlsWidget, AReadOnlyFieldOrAutoEditOffRefusesTyping)
{
    struct Case {
        const char* name;
        bool readOnly;
        bool autoEdit;
    };
    // Each case blocks typing by one cause alone: the first keeps auto-edit on with a read-only
    // field, the second leaves the field writable. The key must change neither the state nor the
    // visible text.
    const Case cases[] = {{"read-only field", true, true}, {"auto-edit off", false, false}};
    for (const Case& c : cases) {
        Card card(controls[0]);
        card.data.fieldByName(QStringLiteral("NAME")).setReadOnly(c.readOnly);
        card.source.setAutoEdit(c.autoEdit);
        card.control->setFocus();
        formstest::typeText(card.control, QStringLiteral("x"));
        EXPECT_EQ(card.data.state(), DataSetState::Browse) << c.name;
        EXPECT_EQ(controls[0].text(card.control), QStringLiteral("ул. Мира, 5")) << c.name;
    }
}

TEST(DataControlsWidget, OneSourceServesControlsOfTwoWindows)
{
    Card card(controls[0]);
    QWidget ownerDialog;
    auto* name = new forms::DBEdit(&ownerDialog);
    name->setDataSource(&card.source);
    name->setDataField(QStringLiteral("NAME"));
    card.data.append();
    // The dialog is never shown, yet its edit takes part in the post. The card's control is bound
    // to the same field and was not touched, so its blank text must not overwrite this name.
    name->setText(QStringLiteral("Иванов И. И."));
    card.data.post();
    EXPECT_EQ(card.data.rows.back().name, QStringLiteral("Иванов И. И."));
    EXPECT_EQ(controls[0].text(card.control), QStringLiteral("Иванов И. И."));
}

TEST(DataControlsWidget, ABoundEditTakesThePlaceOfAnotherControl)
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* lookup = new QComboBox(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(lookup);
    layout->addWidget(after);
    window.resize(400, 40);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The new edit takes over layout slot 1 between the two line edits, while the combo leaves the
    // layout and is hidden but still exists. As the window is already showing, the edit must
    // become visible by itself.
    forms::DBEdit* edit = forms::DBEdit::createInPlaceOf(lookup);
    EXPECT_EQ(edit->parentWidget(), &window);
    EXPECT_EQ(layout->indexOf(edit), 1);
    EXPECT_EQ(layout->indexOf(lookup), -1);
    EXPECT_FALSE(lookup->isVisible());
    EXPECT_TRUE(edit->isVisible());

    // Without a layout there is no slot to inherit, so the position and size are taken from the
    // replaced widget instead.
    QWidget free;
    auto* placed = new QComboBox(&free);
    placed->setGeometry(10, 20, 150, 24);
    forms::DBEdit* freeEdit = forms::DBEdit::createInPlaceOf(placed);
    EXPECT_EQ(freeEdit->geometry(), QRect(10, 20, 150, 24));
}

TEST(DataControlsWidget, LookupComboWritesTheChosenKey)
{
    RowsDataSet regions(formstest::namedRows({QStringLiteral("Центральный"), QStringLiteral("Заречный"),
                                              QStringLiteral("Северный")}));
    forms::DataSource regionsSource(&regions);
    RowsDataSet lot(formstest::namedRows({QStringLiteral("участок")}));
    // The lot stores key 2, so the combo has to show the second region rather than the number.
    lot.rows[0].n = 2;
    forms::DataSource lotSource(&lot);
    forms::DBLookupCombo combo;
    combo.setListSource(&regionsSource);
    combo.setKeyField(QStringLiteral("N"));
    combo.setListField(QStringLiteral("NAME"));
    combo.setDataSource(&lotSource);
    combo.setDataField(QStringLiteral("N"));
    regions.open();
    lot.open();
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), QStringLiteral("Центральный"));
    EXPECT_EQ(combo.currentText(), QStringLiteral("Заречный"));
    combo.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&combo));
    combo.setFocus();
    // Moves from key 2 to key 3. The choice starts the edit and reaches the field at once, without
    // waiting for focus to leave as the text controls do.
    QTest::keyClick(&combo, Qt::Key_Down); // the operator picks the next item
    EXPECT_EQ(lot.state(), DataSetState::Edit);
    EXPECT_EQ(lot.fieldByName(QStringLiteral("N")).asInteger(), 3);
    lot.post();
    EXPECT_EQ(lot.rows[0].n, 3);
    // Hidden and detached, it no longer follows the data.
    combo.hide();
    combo.setDataSource(nullptr);
    lot.edit();
    // Key 1 would select index 0 if the combo were still bound; the -1 below shows that detaching
    // also cleared the selection.
    lot.fieldByName(QStringLiteral("N")).setAsInteger(1);
    lot.post();
    EXPECT_EQ(combo.currentIndex(), -1);
}
