#include "ui/uKvNomen2000.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* pickList(QWidget* parent, const char* name, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditable(false);
    list->setMaxVisibleItems(10);
    list->addItems(items);
    return list;
}

} // namespace

// Split once, on the first call; later calls share the same list. The order is also the index
// order of ComboBox1.
const QStringList& TKvNomen2000Form::RowLetters()
{
    // The main band А to Я, continued outwards with a leading "0" beyond both ends.
    static const QStringList letters = QString::fromUtf8(
        "0Ж 0Е 0Д 0Г 0В 0Б 0А А Б В Г Д Е Ж З И К Л М Н О П Р С Т У Ф Х Ц Ч Ш Щ Э Ю Я 0Я 0Ю 0Э 0Щ 0Ш")
        .split(QLatin1Char(' '));
    return letters;
}

// Ten entries come before "I", so index 10 is "I" and index 21 is "XII".
const QStringList& TKvNomen2000Form::ColumnNumerals()
{
    // I to XXX, continued westwards from I with a leading "0", the column 0 between them.
    static const QStringList numerals = QStringLiteral(
        "0IX 0VIII 0VII 0VI 0V 0IV 0III 0II 0I 0 I II III IV V VI VII VIII IX X XI XII XIII XIV XV "
        "XVI XVII XVIII XIX XX XXI XXII XXIII XXIV XXV XXVI XXVII XXVIII XXIX XXX")
        .split(QLatin1Char(' '));
    return numerals;
}

TKvNomen2000Form::TKvNomen2000Form(QWidget* parent)
    : TKvNomen2000Form(parent, QStringLiteral("Номенклатура 1:2000"), QSize(188, 120))
{
    setObjectName(QStringLiteral("KvNomen2000Form"));
}

TKvNomen2000Form::TKvNomen2000Form(QWidget* parent, const QString& caption, const QSize& clientSize)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFont(forms::formFont(QStringLiteral("Tahoma")));

    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    ComboBox1 = pickList(this, "ComboBox1", RowLetters());
    ComboBox2 = pickList(this, "ComboBox2", ColumnNumerals());
    lists->addWidget(ComboBox1);
    lists->addWidget(ComboBox2);
    m_lists = lists;
    layout->addLayout(lists);
    layout->addStretch();

    auto* buttons = new QHBoxLayout;
    Button2 = new QPushButton(QStringLiteral("ОК"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setDefault(true);
    Button1 = new QPushButton(QStringLiteral("Отмена"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    buttons->addWidget(Button2);
    buttons->addWidget(Button1);
    layout->addLayout(buttons);

    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(clientSize);
}

QString TKvNomen2000Form::SheetName() const
{
    // Rows 8 and 21 of the lists give "Б" and "XII", joined as "Б-XII".
    return ComboBox1->currentText() + QLatin1Char('-') + ComboBox2->currentText();
}

void TKvNomen2000Form::showEvent(QShowEvent* event)
{
    // The base handler runs first; FormShow is virtual, so a derived picker's extra list is reset
    // too.
    QDialog::showEvent(event);
    FormShow();
}

void TKvNomen2000Form::FormShow()
{
    ComboBox1->setCurrentIndex(0);
    ComboBox2->setCurrentIndex(0);
}
