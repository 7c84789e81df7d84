#pragma once
// The contour-sign dialog of the lot card: whether a contour adds its area to the lot or is
// cut out of it.
#include <QDialog>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TKvContourParamsForm : public QDialog {
    Q_OBJECT
public:
    // Item indexes of the sign group.
    static constexpr int NegativeIndex = 0;
    static constexpr int PositiveIndex = 1;

    explicit TKvContourParamsForm(QWidget* parent = nullptr);

    // The chosen item: NegativeIndex, PositiveIndex, or -1 with none chosen.
    int ItemIndex() const;
    void SetItemIndex(int Index);

    QGroupBox* rgPositive = nullptr;      // "&Знак"
    QRadioButton* rbNegative = nullptr;   // "Отрицательный"
    QRadioButton* rbPositive = nullptr;   // "Положительный"
    QPushButton* btnOk = nullptr;         // "&ОК": closes with OK
    QPushButton* btnCancel = nullptr;     // "О&тмена": closes with Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    QButtonGroup* m_items = nullptr;
};
