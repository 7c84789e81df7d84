#include "ui/uKvPersInfoView.h"
#include "ui/uKvDialogButtons.h"
#include "ui/uKvFieldTexts.h"
#include "kit/forms/widgets/EditControls.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TKvPersInfoForm::TKvPersInfoForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvPersInfoForm"));
    setWindowTitle(QStringLiteral("Персональная информация"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    auto* main = new QVBoxLayout(this);
    // The dialog takes the layout's preferred size and cannot be dragged, so the edits' minimum
    // width sets how wide it is.
    main->setSizeConstraint(QLayout::SetFixedSize);

    // The helper appends to layout(), so the main layout has to exist first; the order of these
    // calls is the order on screen.
    ledFirmName = addLabelledEdit(QStringLiteral("ledFirmName"), QStringLiteral("Организация"));
    ledFirmAddress = addLabelledEdit(QStringLiteral("ledFirmAddress"), QStringLiteral("Адрес"));
    ledFirmBossName = addLabelledEdit(QStringLiteral("ledFirmBossName"), QStringLiteral("Руководитель"));
    ledFirmBossPost = addLabelledEdit(QStringLiteral("ledFirmBossPost"), QStringLiteral("Должность руководителя"));

    const TKvDialogButtons buttons = AddDialogButtons(this, main, QStringLiteral("Сохранить"), QStringLiteral("Button1"),
                                                      QStringLiteral("Отмена"), QStringLiteral("Button2"));
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;

    // Goes through the check instead of straight to accept(), so a failed text can keep the dialog
    // open. Cancel skips the check.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

forms::LabeledEdit* TKvPersInfoForm::addLabelledEdit(const QString& objectName, const QString& label)
{
    auto* edit = new forms::LabeledEdit(label, this);
    edit->setObjectName(objectName);
    edit->edit()->setMinimumWidth(360);
    layout()->addWidget(edit);
    return edit;
}

void TKvPersInfoForm::Button1Click()
{
    // The settings file is in code page 1251: a text it cannot hold is refused naming its field.
    for (forms::LabeledEdit* edit : {ledFirmName, ledFirmAddress, ledFirmBossName, ledFirmBossPost})
        if (const std::optional<QString> message = KvFieldTextMessage(edit->label()->text(), edit->text())) {
            KvShowFieldTextProblem({edit->edit(), *message}, this);
            return;
        }
    accept();
}
