#pragma once
// The About box: the product's name and version.
#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

class TKvViewAbout : public QDialog {
    Q_OBJECT
public:
    explicit TKvViewAbout(QWidget* parent = nullptr);

    QFrame* Panel = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* lProductVersion = nullptr;
    QPushButton* OKButton = nullptr;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Esc closes the box.
    void FormKeyUp(int key);
};
