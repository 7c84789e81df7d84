#pragma once
// The dialog for a map scale typed or chosen by the operator: "1 :" and a combo box of
// common denominators.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

class TKvScaleForm : public QDialog {
    Q_OBJECT
public:
    explicit TKvScaleForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
};

// Shows the dialog on Scale (as "%8.2f"); after OK the text, each "," read as ".", becomes
// Scale. True when OK was chosen. Text that is no number throws ConvertError; a scale of 0
// or below throws forms::Error; Scale stays unchanged then.
bool ShowScaleDialog(double& Scale, QWidget* Owner = nullptr);
