#include "kit/forms/widgets/MessageBox.h"

#include "kit/forms/core/Text.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QVariant>

namespace forms {

namespace {

// A function-local static is built on first use, so a responder can be set even during static
// initialisation elsewhere.
MessageBox::Responder& responderSlot()
{
    static MessageBox::Responder responder;
    return responder;
}

// createDialog() writes under this key and resultOf() reads it; with differing keys every answer
// would turn into Cancel.
const char* const resultProperty = "kvMessageBoxResult";

struct ButtonSpec {
    MessageBox::Result result;
    QMessageBox::ButtonRole role;
    const char16_t* text;
};

// The order matters: createDialog() makes the first entry the default button when the request
// names none from the set.
std::vector<ButtonSpec> buttonsOf(MessageBox::Buttons buttons)
{
    using R = MessageBox::Result;
    const ButtonSpec ok{R::Ok, QMessageBox::AcceptRole, u"ОК"};
    const ButtonSpec yes{R::Yes, QMessageBox::YesRole, u"Да"};
    const ButtonSpec no{R::No, QMessageBox::NoRole, u"Нет"};
    const ButtonSpec cancel{R::Cancel, QMessageBox::RejectRole, u"Отмена"};
    switch (buttons) {
    case MessageBox::Buttons::Ok:
        return {ok};
    case MessageBox::Buttons::OkCancel:
        return {ok, cancel};
    case MessageBox::Buttons::YesNo:
        return {yes, no};
    case MessageBox::Buttons::YesNoCancel:
        return {yes, no, cancel};
    }
    return {ok};
}

QMessageBox::Icon qtIcon(MessageBox::Icon icon)
{
    switch (icon) {
    case MessageBox::Icon::None:
        return QMessageBox::NoIcon;
    case MessageBox::Icon::Warning:
        return QMessageBox::Warning;
    case MessageBox::Icon::Error:
        return QMessageBox::Critical;
    case MessageBox::Icon::Question:
        return QMessageBox::Question;
    case MessageBox::Icon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QString MessageBox::displayText(const QString& text)
{
    return displayLineBreaks(text);
}

QWidget* MessageBox::activeOwner()
{
    return QApplication::activeWindow();
}

std::unique_ptr<QMessageBox> MessageBox::createDialog(const Request& request)
{
    auto dialog = std::make_unique<QMessageBox>(request.owner);
    dialog->setWindowTitle(request.caption);
    // Without this QMessageBox guesses the format, and text that looks like markup would be
    // rendered instead of shown literally.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setText(displayText(request.text));
    dialog->setIcon(qtIcon(request.icon));
    QPushButton* first = nullptr;
    QPushButton* chosenDefault = nullptr;
    QPushButton* escape = nullptr;
    for (const ButtonSpec& spec : buttonsOf(request.buttons)) {
        QPushButton* button = dialog->addButton(QString::fromUtf16(spec.text), spec.role);
        button->setProperty(resultProperty, static_cast<int>(spec.result));
        if (!first)
            first = button;
        // Result::Default equals None, which no button carries, so chosenDefault stays null and
        // the first button is used.
        if (spec.result == request.defaultButton)
            chosenDefault = button;
        // Cancel wins over Ok: in OkCancel, Ok is taken first and then replaced. YesNo sets
        // neither, leaving the choice to QMessageBox, which picks the only NoRole button.
        if (spec.result == Result::Cancel || (spec.result == Result::Ok && !escape))
            escape = button;
    }
    dialog->setDefaultButton(chosenDefault ? chosenDefault : first);
    if (escape)
        dialog->setEscapeButton(escape);
    return dialog;
}

MessageBox::Result MessageBox::resultOf(const QMessageBox& dialog)
{
    // No clicked button means the dialog was not answered through one, which counts as Cancel.
    const QAbstractButton* clicked = dialog.clickedButton();
    if (!clicked)
        return Result::Cancel;
    const QVariant value = clicked->property(resultProperty);
    return value.isValid() ? static_cast<Result>(value.toInt()) : Result::Cancel;
}

MessageBox::Result MessageBox::show(const QString& text, const QString& caption, Icon icon,
                                    Buttons buttons, Result defaultButton, QWidget* owner)
{
    const Request request{text, caption, icon, buttons, defaultButton, owner};
    // The responder gets the text unconverted, since line breaks are changed only in
    // createDialog().
    if (const Responder& responder = responderSlot())
        return responder(request);
    std::unique_ptr<QMessageBox> dialog = createDialog(request);
    dialog->exec();
    return resultOf(*dialog);
}

MessageBox::Result MessageBox::confirm(const QString& text, Buttons buttons, Result defaultButton,
                                       QWidget* owner)
{
    return show(text, QStringLiteral("Подтверждение"), Icon::Question, buttons, defaultButton, owner);
}

void MessageBox::setResponder(Responder responder)
{
    responderSlot() = std::move(responder);
}

bool MessageBox::hasResponder()
{
    return static_cast<bool>(responderSlot());
}

// The base class moves the current responder out and restores it on destruction, so overlapping
// scopes must end in reverse order of creation.
MessageBox::ResponderScope::ResponderScope(Responder responder)
    : BasicResponderScope(responderSlot(), std::move(responder))
{
}

void MessageBox::beep(int, int)
{
    QApplication::beep();
}

} // namespace forms
