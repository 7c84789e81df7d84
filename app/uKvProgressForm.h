#pragma once
// The borderless "Подождите..." window of long loads.
#include <QWidget>

class QLabel;
class QProgressBar;

class TKvProgressForm : public QWidget {
    Q_OBJECT
public:
    explicit TKvProgressForm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLabel* Text = nullptr;
    QProgressBar* ProgressBar = nullptr;
};
