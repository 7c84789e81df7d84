/*
 * Tests the message box along two paths. With a responder installed by ResponderScope, show() and
 * confirm() hand it the request and return its answer without opening a dialog, so those tests
 * check what the request holds. The others build the real dialog with createDialog(), look at its
 * texts and buttons, then drive it by mouse or keyboard and read the answer through resultOf().
 * Nothing here runs a modal loop, which would block the test.
 */
#include "kit/forms/widgets/MessageBox.h"

#include "FormsWidgetTestHelpers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using forms::MessageBox;
using Result = MessageBox::Result;
using Buttons = MessageBox::Buttons;
using Icon = MessageBox::Icon;

namespace {

// Looks through the top-level widgets, which include hidden ones, so a dialog that was created but
// never shown is found too.
bool anyMessageBoxExists()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(widget))
            return true;
    return false;
}

// Sorted because the order of the buttons in a box can depend on the platform style; callers must
// sort the texts they expect in the same way.
QStringList buttonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

} // namespace

// The request must reach the responder unchanged, carriage return included; turning it into a line
// break is left to displayText(), tested below.
TEST(MessageBox, ResponderRecordsTheRequestWithCarriageReturnsAndAnswers)
{
    QWidget owner;
    std::vector<MessageBox::Request> seen;
    // Starts as true so that the last checks fail if the responder never runs and never writes it.
    bool dialogDuringCall = true;
    MessageBox::ResponderScope scope([&](const MessageBox::Request& request) {
        seen.push_back(request);
        // Checked inside the responder because a dialog open only during the call would be gone by
        // the time show() returns.
        dialogDuringCall = anyMessageBoxExists() || QApplication::activeModalWidget() != nullptr;
        return Result::No;
    });
    const QString text = QStringLiteral("Невозможно соединиться с базой данных!\rИзменить настройки?");
    const Result answer = MessageBox::show(text, QStringLiteral("Ошибка!"), Icon::Error, Buttons::YesNo,
                                           Result::Default, &owner);
    EXPECT_EQ(answer, Result::No);
    // Must stop the test on failure, since the lines below read seen[0].
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].text, text);
    EXPECT_TRUE(seen[0].text.contains(QLatin1Char('\r')));
    EXPECT_EQ(seen[0].caption, QStringLiteral("Ошибка!"));
    EXPECT_EQ(seen[0].icon, Icon::Error);
    EXPECT_EQ(seen[0].buttons, Buttons::YesNo);
    EXPECT_EQ(seen[0].owner, &owner);
    EXPECT_FALSE(dialogDuringCall);
    EXPECT_FALSE(anyMessageBoxExists());
}

// Leaving the owner out and passing nullptr are different requests: the first means the active
// window, the second means no owner at all.
TEST(MessageBox, OwnerDefaultsToTheActiveWindowAndMayBeNone)
{
    QWidget window;
    window.show();
    QApplication::setActiveWindow(&window);
    // Activation arrives from the window system later, so without this wait the first call could
    // still find no active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    std::vector<QWidget*> owners;
    MessageBox::ResponderScope scope([&](const MessageBox::Request& request) {
        owners.push_back(request.owner);
        return Result::Ok;
    });
    MessageBox::show(QStringLiteral("a"), QStringLiteral("Внимание!"), Icon::Warning);
    // The same call with an explicit nullptr, while the window is still active: it must not fall
    // back to that window.
    MessageBox::show(QStringLiteral("b"), QStringLiteral("Внимание!"), Icon::Warning, Buttons::Ok,
                     Result::Default, nullptr);
    ASSERT_EQ(owners.size(), 2u);
    EXPECT_EQ(owners[0], &window);
    EXPECT_EQ(owners[1], nullptr);
}

TEST(MessageBox, ConfirmIsAQuestionUnderTheConfirmationCaption)
{
    MessageBox::Request seen;
    MessageBox::ResponderScope scope([&](const MessageBox::Request& request) {
        // Keeps a copy, so the request can be checked after confirm() has returned.
        seen = request;
        return Result::Cancel;
    });
    // Cancel comes from the responder, which shows that confirm() passes the answer on.
    EXPECT_EQ(MessageBox::confirm(QStringLiteral("Сохранить изменения?"), Buttons::YesNoCancel),
              Result::Cancel);
    EXPECT_EQ(seen.caption, QStringLiteral("Подтверждение"));
    EXPECT_EQ(seen.icon, Icon::Question);
    EXPECT_EQ(seen.buttons, Buttons::YesNoCancel);
    EXPECT_EQ(seen.text, QStringLiteral("Сохранить изменения?"));
}

// Scopes nest like a stack: the inner answer No holds until its block ends, then the outer Yes is
// back, and after both no responder is left. The first and last checks also catch a responder
// leaked by another test.
TEST(MessageBox, ScopesRestoreThePreviousResponder)
{
    EXPECT_FALSE(MessageBox::hasResponder());
    {
        MessageBox::ResponderScope outer([](const MessageBox::Request&) { return Result::Yes; });
        {
            MessageBox::ResponderScope inner([](const MessageBox::Request&) { return Result::No; });
            // The texts do not matter here, only which responder answers.
            EXPECT_EQ(MessageBox::show(QString(), QString()), Result::No);
        }
        EXPECT_EQ(MessageBox::show(QString(), QString()), Result::Yes);
    }
    EXPECT_FALSE(MessageBox::hasResponder());
}

// A pair \r\n counts as one break and a lone \r as one, so "a\r\rb\r" has three breaks and gives
// "a\n\nb\n", while a text that already uses \n stays as it is.
TEST(MessageBox, DisplayTextTurnsEveryCarriageReturnIntoOneLineBreak)
{
    struct Case {
        QString given;
        QString shown;
    };
    const Case cases[] = {
        {QStringLiteral("a\rb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\nb"), QStringLiteral("a\nb")},
        {QStringLiteral("a\r\rb\r"), QStringLiteral("a\n\nb\n")},
        {QStringLiteral("Произошла внутренняя ошибка!\rОбратитесь к разработчику."),
         QStringLiteral("Произошла внутренняя ошибка!\nОбратитесь к разработчику.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MessageBox::displayText(c.given), c.shown) << c.given.toStdString();
}

// Result::Default makes the first button of the set the default one, so YesNo gives "Да", while a
// named result such as No moves the default to "Нет".
TEST(MessageBox, DialogHasRussianButtonsTheDefaultAndThePlainText)
{
    struct Case {
        Buttons buttons;
        Result defaultButton;
        QStringList texts;
        QString defaultText;
    };
    const Case cases[] = {
        {Buttons::Ok, Result::Default, {QStringLiteral("ОК")}, QStringLiteral("ОК")},
        {Buttons::OkCancel, Result::Cancel, {QStringLiteral("Отмена"), QStringLiteral("ОК")},
         QStringLiteral("Отмена")},
        {Buttons::YesNo, Result::Default, {QStringLiteral("Да"), QStringLiteral("Нет")},
         QStringLiteral("Да")},
        {Buttons::YesNo, Result::No, {QStringLiteral("Да"), QStringLiteral("Нет")},
         QStringLiteral("Нет")},
        {Buttons::YesNoCancel, Result::Default,
         {QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}, QStringLiteral("Да")},
    };
    for (const Case& c : cases) {
        // The text holds both markup and a carriage return: the tags must show as typed, which
        // needs the plain text format, and the \r must become a line break.
        const MessageBox::Request request{QStringLiteral("<b>Удалить</b>\rфайл?"), QStringLiteral("Подтверждение"),
                                          Icon::Question, c.buttons, c.defaultButton, nullptr};
        auto dialog = MessageBox::createDialog(request);
        QStringList expected = c.texts;
        // Sorted the same way as in buttonTexts(), or equal sets could compare as different.
        expected.sort();
        EXPECT_EQ(buttonTexts(*dialog), expected);
        // Stops the test before the next line would use a null pointer.
        ASSERT_NE(dialog->defaultButton(), nullptr);
        EXPECT_EQ(dialog->defaultButton()->text(), c.defaultText);
        EXPECT_EQ(dialog->text(), QStringLiteral("<b>Удалить</b>\nфайл?"));
        EXPECT_EQ(dialog->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Подтверждение"));
        EXPECT_EQ(dialog->icon(), QMessageBox::Question);
    }
}

// Each case gets a new dialog, so a button clicked earlier cannot supply the answer to a later
// one.
TEST(MessageBox, ClickingAButtonOfTheDialogGivesItsAnswer)
{
    struct Case {
        QString button;
        Result answer;
    };
    const Case cases[] = {
        {QStringLiteral("Да"), Result::Yes},
        {QStringLiteral("Нет"), Result::No},
        {QStringLiteral("Отмена"), Result::Cancel},
    };
    for (const Case& c : cases) {
        const MessageBox::Request request{QStringLiteral("Сохранить?"), QStringLiteral("Внимание!"),
                                          Icon::Warning, Buttons::YesNoCancel, Result::Default, nullptr};
        auto dialog = MessageBox::createDialog(request);
        dialog->show(); // not modal: the test clicks it directly
        // The button is found by its shown text, as a user would find it; a missing caption leaves
        // the pointer null and stops the test before the click.
        QAbstractButton* target = nullptr;
        for (QAbstractButton* button : dialog->buttons())
            if (button->text() == c.button)
                target = button;
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton);
        // The answer is read from the dialog after the click, with no return value of a modal run
        // involved.
        EXPECT_EQ(MessageBox::resultOf(*dialog), c.answer) << c.button.toStdString();
    }
}

// Escape presses no button by mouse, yet must give the same answer as the cancel button when the
// set has one.
TEST(MessageBox, EscapeAnswersCancelWhereThereIsOne)
{
    const MessageBox::Request request{QStringLiteral("?"), QString(), Icon::None, Buttons::YesNoCancel,
                                      Result::Default, nullptr};
    auto dialog = MessageBox::createDialog(request);
    dialog->show();
    // The key goes to the dialog itself, not to one of its buttons.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_EQ(MessageBox::resultOf(*dialog), Result::Cancel);
}
