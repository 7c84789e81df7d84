#include "ui/uKvContourParams.h"
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

TKvContourParamsForm::TKvContourParamsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvContourParamsForm"));
    setWindowTitle(QStringLiteral("Контур"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* main = new QVBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);

    rgPositive = new QGroupBox(QStringLiteral("&Знак"), this);
    rgPositive->setObjectName(QStringLiteral("rgPositive"));
    auto* items = new QVBoxLayout(rgPositive);
    rbNegative = new QRadioButton(QStringLiteral("Отрицательный"), rgPositive);
    rbPositive = new QRadioButton(QStringLiteral("Положительный"), rgPositive);
    m_items = new QButtonGroup(this);
    m_items->addButton(rbNegative, NegativeIndex);
    m_items->addButton(rbPositive, PositiveIndex);
    items->addWidget(rbNegative);
    items->addWidget(rbPositive);
    main->addWidget(rgPositive);

    auto* buttons = new QHBoxLayout;
    btnOk = new QPushButton(QStringLiteral("&ОК"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("О&тмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TKvContourParamsForm::ItemIndex() const { return m_items->checkedId(); }

void TKvContourParamsForm::SetItemIndex(int Index)
{
    if (QAbstractButton* item = m_items->button(Index))
        item->setChecked(true);
}

void TKvContourParamsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
