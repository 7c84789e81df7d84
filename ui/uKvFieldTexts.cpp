#include "ui/uKvFieldTexts.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/core/Field.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

forms::FieldBoundControl* boundControl(QWidget& control)
{
    if (auto* edit = qobject_cast<forms::DBEdit*>(&control))
        return edit;
    if (auto* memo = qobject_cast<forms::DBMemo*>(&control))
        return memo;
    return nullptr;
}

QString controlText(QWidget& control)
{
    if (auto* edit = qobject_cast<forms::DBEdit*>(&control))
        return edit->text();
    if (auto* memo = qobject_cast<forms::DBMemo*>(&control))
        return memo->toPlainText();
    return QString();
}

bool isText(const forms::Field& field)
{
    return field.dataType() == forms::FieldType::String || field.dataType() == forms::FieldType::FixedChar;
}

} // namespace

QString KvControlCaption(QWidget& Control)
{
    for (const QLabel* label : Control.window()->findChildren<QLabel*>())
        if (label->buddy() == &Control) {
            QString text = label->text();
            text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
            text = text.simplified();
            while (text.endsWith(QLatin1Char(':')))
                text.chop(1);
            if (!text.isEmpty())
                return text;
        }
    return QString();
}

std::optional<QString> KvFieldTextMessage(const QString& Caption, const QString& Text, int MaxLength)
{
    if (const std::optional<qsizetype> bad = forms::firstNonCp1251(Text)) {
        const QChar c = Text.at(*bad);
        const QString shown = c.isSurrogate() && *bad + 1 < Text.size() ? Text.mid(*bad, 2) : QString(c);
        return QStringLiteral("Поле «%1» содержит символ «%2», которого нет в кодировке Windows-1251.\r"
                              "Замените этот символ.")
            .arg(Caption, shown);
    }
    if (MaxLength > 0 && Text.size() > MaxLength)
        return QStringLiteral("Текст поля «%1» длиннее допустимого: не более %2 символов, введено %3.\rСократите его.")
            .arg(Caption)
            .arg(MaxLength)
            .arg(Text.size());
    return std::nullopt;
}

void KvLimitFieldLengths(QWidget& Root)
{
    for (forms::DBEdit* edit : Root.findChildren<forms::DBEdit*>()) {
        const forms::Field* field = edit->field();
        if (field && isText(*field) && field->size() > 0)
            edit->setMaxLength(field->size());
    }
}

std::optional<TKvFieldTextProblem> KvCheckFieldText(QWidget& Control)
{
    const forms::FieldBoundControl* bound = boundControl(Control);
    const forms::Field* field = bound ? bound->field() : nullptr;
    if (!field)
        return std::nullopt;
    const QString text = controlText(Control);
    // The field's name stands in for a control no label names.
    QString caption = KvControlCaption(Control);
    if (caption.isEmpty())
        caption = field->fieldName();
    const int limit = isText(*field) && field->size() > 0 ? field->size() : 0;
    if (std::optional<QString> message = KvFieldTextMessage(caption, text, limit))
        return TKvFieldTextProblem{&Control, *message};
    return std::nullopt;
}

std::optional<TKvFieldTextProblem> KvCheckFieldTexts(QWidget& Root)
{
    for (QWidget* control : Root.findChildren<QWidget*>())
        if (boundControl(*control))
            if (std::optional<TKvFieldTextProblem> problem = KvCheckFieldText(*control))
                return problem;
    return std::nullopt;
}

void KvShowFieldTextProblem(const TKvFieldTextProblem& Problem, QWidget* Parent)
{
    using MB = forms::MessageBox;
    MB::show(Problem.Message, QStringLiteral("Внимание!"), MB::Icon::Warning, MB::Buttons::Ok, MB::Result::Default,
             Parent);
    // The page that holds the control comes forward first.
    for (QWidget* w = Problem.Control; w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(w) >= 0)
                tabs->setCurrentWidget(w);
    Problem.Control->setFocus();
}
