#pragma once
// The row of buttons under a dialog: at its right, the default button and the one that cancels.
#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

struct TKvDialogButtons {
    QPushButton* Ok = nullptr;
    QPushButton* Cancel = nullptr;
};

// Adds the row to `layout`; the buttons belong to `dialog` and are named okName and cancelName.
TKvDialogButtons AddDialogButtons(QWidget* dialog, QBoxLayout* layout, const QString& okCaption, const QString& okName,
                                  const QString& cancelCaption, const QString& cancelName);
