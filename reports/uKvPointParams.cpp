#include "reports/uKvPointParams.h"
#include "app/uKvModal.h"
#include "app/uKvModuleResource.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/ImageList.h"
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Keys that reach the edit whatever they are: editing, the dialog's Enter and Esc, moving
// between controls, and keys without a character (arrows, Delete).
bool passesUnchanged(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    default:
        return key.text().isEmpty();
    }
}

} // namespace

TKvPointParamsForm::TKvPointParamsForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KvPointParamsForm"));
    setWindowTitle(QStringLiteral("Параметры точки"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(11);
    setFont(tahoma);
    setFixedSize(233, 104);

    lbSize = new QLabel(QStringLiteral("Размер"), this);
    lbSize->setGeometry(8, 8, 80, 14);
    edSize = new QLineEdit(this);
    edSize->setObjectName(QStringLiteral("edSize"));
    edSize->setMaxLength(SizeLength);
    edSize->setGeometry(8, 24, 57, 22);
    edSize->installEventFilter(this);
    lbSize->setBuddy(edSize);
    lbUnits = new QLabel(QStringLiteral("мм"), this);
    lbUnits->setGeometry(70, 28, 20, 14);

    lbPointFill = new QLabel(QStringLiteral("Цвет точек"), this);
    lbPointFill->setGeometry(104, 8, 120, 14);
    cbPointFill = new QComboBox(this);
    cbPointFill->setObjectName(QStringLiteral("cbPointFill"));
    cbPointFill->setGeometry(104, 24, 121, 22);
    const forms::ImageList* images = KvResourceModule ? &KvResourceModule->ImageList() : nullptr;
    const auto icon = [images](int index) { return images ? images->icon(index) : QIcon(); };
    cbPointFill->addItem(icon(TKvResourceModule::imgFillBlack), QStringLiteral("Черные"));
    cbPointFill->addItem(icon(TKvResourceModule::imgFillWhite), QStringLiteral("Белые"));
    cbPointFill->addItem(icon(TKvResourceModule::imgFillTransparent), QStringLiteral("Прозрачные"));
    lbPointFill->setBuddy(cbPointFill);

    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnOk->setGeometry(70, 70, 75, 25);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(150, 70, 75, 25);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QChar TKvPointParamsForm::edSizeKeyPress(QChar Key)
{
    if (Key == QLatin1Char(',') || Key == QLatin1Char('.'))
        return forms::decimalSeparator();
    if (Key >= QLatin1Char('0') && Key <= QLatin1Char('9'))
        return Key;
    return QChar();
}

bool TKvPointParamsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edSize && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (passesUnchanged(*key))
            return false;
        // Control characters (Ctrl+V and the like) are keys like any other: dropped.
        const QString text = key->text();
        const QChar entered = text.size() == 1 ? edSizeKeyPress(text.front()) : QChar();
        // The edit's length limit holds for the entered character too.
        if (!entered.isNull())
            edSize->insert(QString(entered));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TKvPointParamsForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the owner.
    if (const QWidget* owner = parentWidget())
        move(owner->window()->frameGeometry().center() - rect().center());
}

bool KvAskPointParams(QWidget* Owner, QString& SizeText, int& Fill)
{
    TKvPointParamsForm form(Owner);
    form.edSize->setText(SizeText);
    form.cbPointFill->setCurrentIndex(Fill >= 0 && Fill < form.cbPointFill->count() ? Fill : 0);
    if (KvShowModal(form) != QDialog::Accepted)
        return false;
    SizeText = form.edSize->text();
    Fill = form.cbPointFill->currentIndex();
    return true;
}
