#include "reports/uKvScaleForm.h"
#include "app/uKvModal.h"
#include "kit/forms/core/Errors.h"
#include "kit/forms/core/Format.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TKvScaleForm::TKvScaleForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvScaleForm"));
    setWindowTitle(QStringLiteral("Выбор масштаба"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    QFont bold(QStringLiteral("Tahoma"));
    bold.setPixelSize(13);
    bold.setBold(true);
    Label1 = new QLabel(QStringLiteral("1 :"), this);
    Label1->setFont(bold);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setFont(bold);
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->addItems({QStringLiteral("100"), QStringLiteral("500"), QStringLiteral("1000"), QStringLiteral("2000 "),
        QStringLiteral("5000"), QStringLiteral("10000")});
    ComboBox1->setCurrentIndex(0);
    btnOk = new QPushButton(QStringLiteral("ОК"), this);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(Label1);
    row->addWidget(ComboBox1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* all = new QVBoxLayout(this);
    all->addLayout(row);
    all->addLayout(buttons);
}

bool ShowScaleDialog(double& Scale, QWidget* Owner)
{
    TKvScaleForm form(Owner);
    form.ComboBox1->setEditText(forms::format(QStringLiteral("%8.2f"), Scale));
    if (KvShowModal(form) != QDialog::Accepted)
        return false;
    QString text = form.ComboBox1->currentText();
    text.replace(u',', u'.');
    const double value = forms::strToFloatInvariant(text.trimmed());
    if (!(value > 0) || !std::isfinite(value))
        throw forms::Error(QStringLiteral("Масштаб должен быть положительным числом."));
    Scale = value;
    return true;
}
