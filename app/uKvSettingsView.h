#pragma once
// The settings dialog: database connection, report root folder and mouse-wheel direction.
// The settings store fills it, binds its restore button and stores it on OK.
#include <QDialog>
#include <initializer_list>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

class TKvSettingsView : public QDialog {
    Q_OBJECT
public:
    static const QString kLocal;   // "Локальная"
    static const QString kNetwork; // "Сетевая"
    static const QString kLocalhost;

    explicit TKvSettingsView(QWidget* parent = nullptr);

    // Type "Сетевая": a server edit holding exactly "localhost" is emptied and focused;
    // type "Локальная": the server edit becomes "localhost". The database browse button is
    // enabled only for the local type.
    void SyncDBType();
    // Marks the dialog modified while it is visible.
    void MarkModified();
    void SetModified(bool Value);
    bool Modified() const { return m_modified; }
    // Checks the fields in order; the first that fails is warned about and focused, and the
    // dialog stays open. Last, every text must be one the settings file can hold. All passed:
    // the dialog closes with OK.
    void Validate();
    bool IsNetwork() const;

    QGroupBox* gbDatabase = nullptr;
    QComboBox* cbDBType = nullptr;
    QLabel* lServer = nullptr;
    QLineEdit* edServer = nullptr;
    QLabel* lDBPath = nullptr;
    QLineEdit* edDBPath = nullptr;
    QToolButton* btnDBPath = nullptr;
    QLabel* lUser = nullptr;
    QLineEdit* edUser = nullptr;
    QLabel* lPassw = nullptr;
    QLineEdit* edPassword = nullptr;
    QGroupBox* gbCommon = nullptr;
    QLabel* lReportPath = nullptr;
    QLineEdit* edReportPath = nullptr;
    QToolButton* btnReportPath = nullptr;
    QGroupBox* gbMouse = nullptr;
    QRadioButton* rbMouseNormal = nullptr;
    QRadioButton* rbMouseInvert = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setupUi();
    void FormShow();
    void cbDBTypeChange();
    void btnOkClick();
    void btnDBPathClick();
    void btnReportPathClick();
    // Warns with the text, focuses the edit and answers false.
    bool check(bool passed, const QString& warning, QLineEdit* edit);
    // Each text must be storable in the settings file (code page 1251).
    bool checkStorable(std::initializer_list<QLineEdit*> edits);

    bool m_modified = false;
};
