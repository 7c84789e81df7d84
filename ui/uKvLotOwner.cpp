#include "ui/uKvLotOwner.h"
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

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("ОК"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("Отмена"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    main->addLayout(buttons);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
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
    accept();
}
