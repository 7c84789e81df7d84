/*
 * Adds a third list to the 1:2000 picker and extends its name and its reset, each calling the base
 * version first.
 */
#include "ui/uKvNomen500.h"
#include <QComboBox>
#include <QLayout>

const QStringList& TKvNomen500Form::SheetNumbers()
{
    // The lambda runs once, when the static is first initialised.
    static const QStringList numbers = [] {
        QStringList out;
        for (int n = 1; n <= 16; ++n)
            out << QString::number(n);
        return out;
    }();
    return numbers;
}

TKvNomen500Form::TKvNomen500Form(QWidget* parent)
    : TKvNomen2000Form(parent, QStringLiteral("Номенклатура 1:500"), QSize(246, 117))
{
    setObjectName(QStringLiteral("KvNomen500Form"));
    ComboBox3 = new QComboBox(this);
    ComboBox3->setObjectName(QStringLiteral("ComboBox3"));
    ComboBox3->setEditable(false);
    ComboBox3->setMaxVisibleItems(10);
    ComboBox3->addItems(SheetNumbers());
    // The base constructor has already filled the row, so the number lands to the right of the
    // numeral.
    ListRow()->addWidget(ComboBox3);
}

QString TKvNomen500Form::SheetName() const
{
    return TKvNomen2000Form::SheetName() + QLatin1Char('-') + ComboBox3->currentText();
}

void TKvNomen500Form::FormShow()
{
    TKvNomen2000Form::FormShow();
    ComboBox3->setCurrentIndex(0);
}
