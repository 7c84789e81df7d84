#pragma once
// The 1:500 map-sheet picker: the 1:2000 sheet and the number of the 1:500 sheet within it.
#include "ui/uKvNomen2000.h"

class TKvNomen500Form : public TKvNomen2000Form {
    Q_OBJECT
public:
    explicit TKvNomen500Form(QWidget* parent = nullptr);

    // The sheet numbers 1 to 16.
    static const QStringList& SheetNumbers();

    // The 1:2000 name, "-", the picked sheet number ("Б-XII-7").
    QString SheetName() const override;

    QComboBox* ComboBox3 = nullptr; // sheet numbers

protected:
    void FormShow() override;
};
