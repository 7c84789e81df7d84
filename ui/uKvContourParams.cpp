/*
 * Builds a fixed-size dialog with two exclusive radio buttons and lets the caller preset and read
 * the choice by index. The indexes are the button group's ids, so SetItemIndex and ItemIndex need
 * no mapping; OK and Cancel only set the dialog's result.
 */
#include "ui/uKvContourParams.h"
#include "ui/uKvDialogButtons.h"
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
    // The ids are given explicitly because Qt would otherwise assign negative ones, and -1 has to
    // mean that nothing is checked.
    m_items->addButton(rbNegative, NegativeIndex);
    m_items->addButton(rbPositive, PositiveIndex);
    items->addWidget(rbNegative);
    items->addWidget(rbPositive);
    main->addWidget(rgPositive);

    const TKvDialogButtons buttons = AddDialogButtons(this, main, QStringLiteral("&ОК"), QStringLiteral("btnOk"),
                                                      QStringLiteral("О&тмена"), QStringLiteral("btnCancel"));
    btnOk = buttons.Ok;
    btnCancel = buttons.Cancel;

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TKvContourParamsForm::ItemIndex() const { return m_items->checkedId(); }

void TKvContourParamsForm::SetItemIndex(int Index)
{
    // An index without a button, such as -1, leaves the present choice as it is.
    if (QAbstractButton* item = m_items->button(Index))
        item->setChecked(true);
}

void TKvContourParamsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centres the dialog on each show: a screen centre of (959, 519) and a 200 x 120 dialog,
    // centre (99, 59), give (860, 460).
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}
