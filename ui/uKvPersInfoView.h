#pragma once
// The firm details dialog: the surveying firm's name, address, head and head's post.
#include <QDialog>

class QPushButton;

namespace forms {
class LabeledEdit;
}

class TKvPersInfoForm : public QDialog {
    Q_OBJECT
public:
    explicit TKvPersInfoForm(QWidget* parent = nullptr);

    // The four labelled edits, top to bottom.
    forms::LabeledEdit* ledFirmName = nullptr;
    forms::LabeledEdit* ledFirmAddress = nullptr;
    forms::LabeledEdit* ledFirmBossName = nullptr;
    forms::LabeledEdit* ledFirmBossPost = nullptr;

    QPushButton* Button1 = nullptr; // "Сохранить": closes with OK
    QPushButton* Button2 = nullptr; // "Отмена": closes with Cancel

private:
    forms::LabeledEdit* addLabelledEdit(const QString& objectName, const QString& label);
    // Closes with OK unless an edit holds a character the settings file cannot store; that
    // edit is then warned about and focused.
    void Button1Click();
};
