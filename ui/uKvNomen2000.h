#pragma once
// The 1:2000 map-sheet picker: the sheet's row letter and column numeral. It only chooses;
// the caller builds the name from the picked texts and looks for the sheet.
#include <QDialog>
#include <QSize>
#include <QStringList>

class QComboBox;
class QPushButton;

class TKvNomen2000Form : public QDialog {
    Q_OBJECT
public:
    explicit TKvNomen2000Form(QWidget* parent = nullptr);

    // The 40 row letters and the 40 column numerals, in list order.
    static const QStringList& RowLetters();
    static const QStringList& ColumnNumerals();

    // The picked row letter, "-", the picked column numeral ("Б-XII").
    virtual QString SheetName() const;

    QComboBox* ComboBox1 = nullptr; // row letters
    QComboBox* ComboBox2 = nullptr; // column numerals
    QPushButton* Button1 = nullptr; // "Отмена"
    QPushButton* Button2 = nullptr; // "ОК"

protected:
    // The lists and buttons every picker has, under its own caption and fixed client size.
    TKvNomen2000Form(QWidget* parent, const QString& caption, const QSize& clientSize);
    void showEvent(QShowEvent* event) override;
    // Every list starts on its first item.
    virtual void FormShow();
    // The row of lists, left of the buttons.
    QLayout* ListRow() const { return m_lists; }

private:
    QLayout* m_lists = nullptr;
};
