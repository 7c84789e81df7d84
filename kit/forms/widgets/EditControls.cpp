/*
 * Builds three small composite widgets from standard Qt controls. In the up-down, the arrow
 * buttons and the Up and Down keys both go through stepBy, which hands a target within the limits
 * to setPosition, where the position, the text and the signal change together. setLimits moves the
 * position itself when the new range excludes it. The date picker and the labelled edit keep no
 * value of their own: they read and write their child controls.
 */
#include "kit/forms/widgets/EditControls.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

namespace forms {

UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(QStringLiteral("0"), this);
    // The filter lets eventFilter see Up and Down while the keyboard focus is in the edit.
    m_edit->installEventFilter(this);
    auto* arrows = new QVBoxLayout;
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        // Without focus of their own the arrows leave the caret in the edit when clicked.
        button->setFocusPolicy(Qt::NoFocus);
        arrows->addWidget(button);
    }
    layout->addWidget(m_edit, 1);
    layout->addLayout(arrows);
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
}

void UpDown::setLimits(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it, so the range is never empty: (10, 5) becomes
    // 10..10.
    m_maximum = std::max(minimum, maximum);
    if (m_position < m_minimum || m_position > m_maximum) {
        // Here the position is pulled to the nearer limit and not refused: 80 under new limits
        // 0..50 becomes 50.
        m_position = m_position < m_minimum ? m_minimum : m_maximum;
        m_edit->setText(QString::number(m_position));
        emit positionChanged(m_position);
    }
}

bool UpDown::setPosition(int value)
{
    if (value < m_minimum || value > m_maximum) {
        emit refused(value);
        return false;
    }
    if (value == m_position)
        return true;
    // Stored before the signal, so a slot that calls position() already gets the new value.
    m_position = value;
    m_edit->setText(QString::number(value));
    emit positionChanged(value);
    return true;
}

bool UpDown::stepBy(int steps)
{
    // Computed in 64 bits, since the product or the sum could overflow an int. With position 95,
    // increment 10 and maximum 100 the target is 105: it is refused and the position stays 95.
    const qint64 target = qint64(m_position) + qint64(steps) * m_increment;
    if (target < m_minimum || target > m_maximum) {
        // The signal carries an int, so a target beyond that range is reported as INT_MIN or
        // INT_MAX.
        emit refused(int(std::clamp<qint64>(target, INT_MIN, INT_MAX)));
        return false;
    }
    return setPosition(int(target));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            stepBy(key == Qt::Key_Up ? 1 : -1);
            // Consumes the key even when the step was refused, so the line edit never handles it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

DatePicker::DatePicker(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_check = new QCheckBox(this);
    // Checked while still hidden, so checked() is true for a picker that never shows its box.
    m_check->setChecked(true);
    m_check->hide();
    m_date = new QDateEdit(this);
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setDate(QDate::currentDate());
    layout->addWidget(m_check);
    layout->addWidget(m_date, 1);
    connect(m_check, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    connect(m_date, &QDateEdit::dateChanged, this, &DatePicker::dateChanged);
}

void DatePicker::setShowCheckBox(bool show)
{
    // Changes visibility only; the check state, and with it whether the date can be edited, stays.
    m_check->setVisible(show);
}

bool DatePicker::checked() const
{
    return m_check->isChecked();
}

void DatePicker::setChecked(bool on)
{
    m_check->setChecked(on);
}

QDate DatePicker::date() const
{
    return m_date->date();
}

void DatePicker::setDate(const QDate& date)
{
    m_date->setDate(date);
}

LabeledEdit::LabeledEdit(const QString& caption, QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_label = new QLabel(caption, this);
    m_edit = new QLineEdit(this);
    // A mnemonic in the caption ("&Name") moves the focus to the edit.
    m_label->setBuddy(m_edit);
    layout->addWidget(m_label);
    layout->addWidget(m_edit);
}

QString LabeledEdit::text() const
{
    return m_edit->text();
}

void LabeledEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

} // namespace forms
