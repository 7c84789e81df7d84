#include "ui/uKvLotOwner.h"
#include "ui/uKvDialogButtons.h"
#include "ui/uKvFieldTexts.h"
#include "kit/forms/core/Text.h"
#include "kit/forms/widgets/DataControls.h"
#include "kit/forms/widgets/MessageBox.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TKvLotOwnerForm::TKvLotOwnerForm(forms::DataSource& Owners, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvLotOwnerForm"));
    setWindowTitle(QStringLiteral("Владелец"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    const auto addEdit = [&](const QString& name, const QString& field, const QString& label, QLabel*& caption) {
        caption = new QLabel(label, this);
        auto* edit = new forms::DBEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(380);
        edit->setDataSource(&Owners);
        edit->setDataField(field);
        caption->setBuddy(edit);
        main->addWidget(caption);
        main->addWidget(edit);
        return edit;
    };
    dbeName = addEdit(QStringLiteral("dbeName"), QStringLiteral("NAME"), QStringLiteral("Наименование (Ф.И.О.)"), lblName);
    dbeDocument = addEdit(QStringLiteral("dbeDocument"), QStringLiteral("DOCUMENT"),
                          QStringLiteral("Доверенность (если действует по доверенности)"), lblDocument);

    const TKvDialogButtons buttons = AddDialogButtons(this, main, QStringLiteral("ОК"), QStringLiteral("Button1"),
                                                      QStringLiteral("Отмена"), QStringLiteral("Button2"));
    Button1 = buttons.Ok;
    Button2 = buttons.Cancel;

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    KvLimitFieldLengths(*this);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TKvLotOwnerForm::Button1Click()
{
    if (forms::trim(dbeName->text()).isEmpty()) {
        forms::MessageBox::show(QStringLiteral("Необходимо заполнить поле 'Наименование (Ф.И.О.)'"),
                                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning,
                                forms::MessageBox::Buttons::Ok, forms::MessageBox::Result::Default, this);
        dbeName->setFocus();
        return;
    }
    if (std::optional<TKvFieldTextProblem> problem = KvCheckFieldTexts(*this)) {
        KvShowFieldTextProblem(*problem, this);
        return;
    }
    accept();
}
