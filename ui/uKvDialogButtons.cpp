/*
 * Builds a right-aligned button row and returns both buttons; it connects no signals, so the
 * caller decides what a click does.
 */
#include "ui/uKvDialogButtons.h"
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QPushButton>

TKvDialogButtons AddDialogButtons(QWidget* dialog, QBoxLayout* layout, const QString& okCaption, const QString& okName,
                                  const QString& cancelCaption, const QString& cancelName)
{
    TKvDialogButtons result;
    auto* row = new QHBoxLayout;
    result.Ok = new QPushButton(okCaption, dialog);
    result.Ok->setObjectName(okName);
    result.Ok->setDefault(true);
    result.Cancel = new QPushButton(cancelCaption, dialog);
    result.Cancel->setObjectName(cancelName);
    // Without this, Cancel would become the default button while focused, and Enter would press it
    // instead of Ok.
    result.Cancel->setAutoDefault(false);
    row->addStretch();
    row->addWidget(result.Ok);
    row->addWidget(result.Cancel);
    layout->addLayout(row);
    return result;
}
