#pragma once
// The point parameters dialog of the lot decorations: the diameter of the point markers and
// their fill. The decorator fills it and reads it back.
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TKvPointParamsForm : public QDialog {
    Q_OBJECT
public:
    // Items of cbPointFill; the index is the decorator's fill code.
    enum FillItem { fiBlack, fiWhite, fiTransparent };
    static constexpr int SizeLength = 4;

    explicit TKvPointParamsForm(QWidget* parent = nullptr);

    QLabel* lbSize = nullptr;        // "Размер"
    QLineEdit* edSize = nullptr;     // at most four characters, filtered by edSizeKeyPress
    QLabel* lbUnits = nullptr;       // "мм"
    QLabel* lbPointFill = nullptr;   // "Цвет точек"
    QComboBox* cbPointFill = nullptr;
    QPushButton* btnOk = nullptr;    // default, closes with OK
    QPushButton* btnCancel = nullptr;

    // The character the size edit enters for a typed one: "," and "." give the decimal
    // separator, digits themselves; a null character for every other key.
    static QChar edSizeKeyPress(QChar Key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
};

// The dialog centred on Owner, filled with SizeText and the fill item Fill; after OK both
// take what the operator left in it and the answer is true.
bool KvAskPointParams(QWidget* Owner, QString& SizeText, int& Fill);
