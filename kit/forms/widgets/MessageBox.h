#pragma once
// Message boxes with Russian button texts and a test hook that answers instead of a dialog.
#include "kit/forms/widgets/ResponderScope.h"
#include <QString>
#include <functional>
#include <memory>

class QApplication;
class QMessageBox;
class QWidget;

namespace forms {

class MessageBox {
public:
    enum class Icon { None, Warning, Error, Question, Information };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    // Default picks the first button of the set.
    enum class Result { None, Ok, Yes, No, Cancel, Default = None };

    struct Request {
        QString text; // as the caller gave it, "\r" line breaks kept
        QString caption;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        Result defaultButton = Result::Default;
        QWidget* owner = nullptr;
    };
    using Responder = std::function<Result(const Request&)>;

    // The owner defaults to the active window at the moment of the call; nullptr means none.
    static Result show(const QString& text, const QString& caption, Icon icon = Icon::None,
                       Buttons buttons = Buttons::Ok, Result defaultButton = Result::Default,
                       QWidget* owner = activeOwner());

    // The standard confirmation dialog: question icon, caption "Подтверждение".
    static Result confirm(const QString& text, Buttons buttons = Buttons::YesNo,
                          Result defaultButton = Result::Default, QWidget* owner = activeOwner());

    // While a responder is set no dialog appears: it answers every box.
    static void setResponder(Responder responder);
    static bool hasResponder();

    // Sets a responder for the lifetime of the scope and restores the previous one after.
    class ResponderScope : public BasicResponderScope<Responder> {
    public:
        explicit ResponderScope(Responder responder);
    };

    // The dialog that show() would run, for inspection; not shown.
    static std::unique_ptr<QMessageBox> createDialog(const Request& request);
    // The answer a finished dialog made by createDialog() stands for.
    static Result resultOf(const QMessageBox& dialog);

    // CR LF and lone CR become a newline; only what the dialog displays is converted.
    static QString displayText(const QString& text);

    static QWidget* activeOwner();

    // Frequency and duration cannot be honoured portably; the system beep sounds.
    static void beep(int frequency, int durationMs);
};

} // namespace forms
