#pragma once
// Small edit controls: a refusing up-down, a date picker with an optional check box, and an
// edit with its label.
#include <QWidget>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace forms {

// An edit box with up/down arrows over an integer position that refuses a value outside its
// limits: the position stays and the refusal is reported (QSpinBox would clamp). The edit takes
// any text; it shows the position whenever the position changes, and what is typed reaches the
// position only through setPosition (the owner reads the text, e.g. on Enter). positionChanged
// fires only when the position really changes, for the program's changes as for the arrows.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);

    void setLimits(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    void setIncrement(int step) { m_increment = step; }

    int position() const { return m_position; }
    // False (and refused) when the value lies outside the limits.
    bool setPosition(int value);
    // One increment up (steps > 0) or down; a step past a limit is refused.
    bool stepBy(int steps);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void positionChanged(int value);
    void refused(int value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_edit;
    QToolButton* m_up;
    QToolButton* m_down;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_increment = 1;
    int m_position = 0;
};

// A date edit with an optional check box before it; not data-aware.
class DatePicker : public QWidget {
    Q_OBJECT
public:
    explicit DatePicker(QWidget* parent = nullptr);

    void setShowCheckBox(bool show);
    bool checked() const;
    void setChecked(bool on);
    QDate date() const;
    void setDate(const QDate& date);

    QDateEdit* dateEdit() const { return m_date; }
    QCheckBox* checkBox() const { return m_check; }

signals:
    void dateChanged(const QDate& date);

private:
    QCheckBox* m_check;
    QDateEdit* m_date;
};

// An edit with a label above it.
class LabeledEdit : public QWidget {
    Q_OBJECT
public:
    explicit LabeledEdit(const QString& caption = QString(), QWidget* parent = nullptr);

    QLabel* label() const { return m_label; }
    QLineEdit* edit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);

private:
    QLabel* m_label;
    QLineEdit* m_edit;
};

} // namespace forms
