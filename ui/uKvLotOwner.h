#pragma once
// The owner dialog of the lot card: the name and the power of attorney of the owner row
// being inserted or edited. Its edits are bound to the card's owners data source, so they
// write into that row.
#include <QDialog>

class QLabel;
class QPushButton;

namespace forms {
class DataSource;
class DBEdit;
}

class TKvLotOwnerForm : public QDialog {
    Q_OBJECT
public:
    explicit TKvLotOwnerForm(forms::DataSource& Owners, QWidget* parent = nullptr);

    forms::DBEdit* dbeName = nullptr;       // NAME, "Наименование (Ф.И.О.)"
    forms::DBEdit* dbeDocument = nullptr;   // DOCUMENT, "Доверенность (если действует по доверенности)"
    QLabel* lblName = nullptr;
    QLabel* lblDocument = nullptr;
    QPushButton* Button1 = nullptr;         // "ОК"
    QPushButton* Button2 = nullptr;         // "Отмена"

    // Closes with OK unless the name is blank; then warns and stays open.
    void Button1Click();
};
