/*
 * Lets the user choose a font and a colour, or has a responder answer instead. The controls hold
 * the state: setChoice() writes a FontChoice into them and choice() reads one back, and the sample
 * is drawn from choice(), so it shows what OK would return. Each colour entry carries its QColor
 * as item data; the last entry carries none, and picking it opens the colour dialog. A colour
 * outside the palette gets one extra entry just before that last one.
 */
#include "kit/forms/widgets/FontDialog.h"

#include "kit/forms/widgets/FontCombo.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace forms {

namespace {

// One slot shared by getFont, setResponder and ResponderScope, created on first use.
FontDialog::Responder& responderSlot()
{
    static FontDialog::Responder responder;
    return responder;
}

// rgb is written as 0xRRGGBB without alpha. QColor(QRgb) ignores alpha and makes the colour
// opaque, so 0x800000 reads back as 0xFF800000, the form selectColor compares.
struct NamedColor {
    const char16_t* name;
    QRgb rgb;
};

// The sixteen colours of the platform's font dialog.
const NamedColor paletteColors[] = {
    {u"Черный", 0x000000},      {u"Бордовый", 0x800000},  {u"Зеленый", 0x008000},
    {u"Оливковый", 0x808000},   {u"Темно-синий", 0x000080}, {u"Фиолетовый", 0x800080},
    {u"Сине-зеленый", 0x008080}, {u"Серый", 0x808080},     {u"Серебристый", 0xC0C0C0},
    {u"Красный", 0xFF0000},     {u"Лимонный", 0x00FF00},  {u"Желтый", 0xFFFF00},
    {u"Синий", 0x0000FF},       {u"Фуксия", 0xFF00FF},    {u"Голубой", 0x00FFFF},
    {u"Белый", 0xFFFFFF},
};

const char16_t* const otherColor = u"Другой...";

QIcon swatch(const QColor& color)
{
    QPixmap picture(16, 12);
    picture.fill(color);
    return QIcon(picture);
}

// The values are the row numbers of the style box, so their order must match the texts added in
// the constructor.
enum Style { Regular, Italic, Bold, BoldItalic };

} // namespace

FontDialog::FontDialog(const Request& request, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Шрифт"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_family = new FontCombo(this);
    // Set before setChoice() below, so the initial family is looked up in the final list.
    m_family->setStorableNamesOnly(request.storableNamesOnly);
    m_style = new QComboBox(this);
    m_style->addItems({QStringLiteral("Обычный"), QStringLiteral("Курсив"), QStringLiteral("Жирный"),
                       QStringLiteral("Жирный курсив")});
    m_size = new QComboBox(this);
    m_size->setEditable(true);
    // A validator still lets unfinished input such as an empty text stand, which is why choice()
    // checks the number again.
    m_size->setValidator(new QIntValidator(1, 1638, m_size));
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72})
        m_size->addItem(QString::number(size));
    form->addRow(QStringLiteral("Шрифт:"), m_family);
    form->addRow(QStringLiteral("Начертание:"), m_style);
    form->addRow(QStringLiteral("Размер:"), m_size);
    layout->addLayout(form);

    auto* effects = new QGroupBox(QStringLiteral("Видоизменение"), this);
    auto* effectsLayout = new QFormLayout(effects);
    m_strikeOut = new QCheckBox(QStringLiteral("Зачеркнутый"), effects);
    m_underline = new QCheckBox(QStringLiteral("Подчеркнутый"), effects);
    m_color = new QComboBox(effects);
    for (const NamedColor& named : paletteColors)
        m_color->addItem(swatch(QColor(named.rgb)), QString::fromUtf16(named.name), QColor(named.rgb));
    // Added without item data, which is how choice() and colorActivated() recognise it. It must
    // stay last, because selectColor() counts back from the end.
    m_color->addItem(QString::fromUtf16(otherColor));
    effectsLayout->addRow(m_strikeOut);
    effectsLayout->addRow(m_underline);
    effectsLayout->addRow(QStringLiteral("Цвет:"), m_color);
    // Hidden controls still hold the initial values, so choice() returns the underline, strikeout
    // and colour it was given.
    effects->setVisible(request.effects);
    layout->addWidget(effects);

    auto* sampleBox = new QGroupBox(QStringLiteral("Образец"), this);
    auto* sampleLayout = new QVBoxLayout(sampleBox);
    m_sample = new QLabel(QStringLiteral("АаБбYyZz"), sampleBox);
    m_sample->setAlignment(Qt::AlignCenter);
    m_sample->setMinimumHeight(48);
    sampleLayout->addWidget(m_sample);
    layout->addWidget(sampleBox);

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("ОК"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Runs before the connections are made, so the sample is drawn once at the end of setChoice()
    // and not after each control that changes.
    setChoice(request.initial);
    connect(m_family, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);
    connect(m_style, &QComboBox::currentIndexChanged, this, &FontDialog::updateSample);
    connect(m_size, &QComboBox::currentTextChanged, this, &FontDialog::updateSample);
    connect(m_underline, &QCheckBox::toggled, this, &FontDialog::updateSample);
    connect(m_strikeOut, &QCheckBox::toggled, this, &FontDialog::updateSample);
    // activated fires when the user picks the current entry again and stays silent when
    // selectColor() moves the index, so the colour dialog opens only for the user.
    connect(m_color, &QComboBox::activated, this, &FontDialog::colorActivated);
}

FontChoice FontDialog::choice() const
{
    FontChoice result;
    result.font = QFont(m_family->currentFamily());
    const int style = m_style->currentIndex();
    result.font.setBold(style == Bold || style == BoldItalic);
    result.font.setItalic(style == Italic || style == BoldItalic);
    bool isNumber = false;
    const int size = m_size->currentText().toInt(&isNumber);
    // An empty or non-numeric size gives 10 points.
    result.font.setPointSize(isNumber && size > 0 ? size : 10);
    result.font.setUnderline(m_underline->isChecked());
    result.font.setStrikeOut(m_strikeOut->isChecked());
    const QVariant color = m_color->currentData();
    // An entry without data counts as black.
    result.color = color.isValid() ? color.value<QColor>() : Qt::black;
    return result;
}

void FontDialog::setChoice(const FontChoice& choice)
{
    // When the requested family is not listed, the one Qt actually matched for the font is tried.
    // If that is missing too, the selection stays.
    if (!m_family->setCurrentFamily(choice.font.family()))
        m_family->setCurrentFamily(QFontInfo(choice.font).family());
    const bool bold = choice.font.bold();
    const bool italic = choice.font.italic();
    m_style->setCurrentIndex(bold ? (italic ? BoldItalic : Bold) : (italic ? Italic : Regular));
    // A font sized in pixels has pointSize() -1, so the size in points is taken from the matched
    // font.
    const int points = choice.font.pointSize() > 0 ? choice.font.pointSize() : QFontInfo(choice.font).pointSize();
    m_size->setCurrentText(QString::number(points));
    m_underline->setChecked(choice.font.underline());
    m_strikeOut->setChecked(choice.font.strikeOut());
    selectColor(choice.color);
    updateSample();
}

// Selects the entry whose colour is equal, alpha ignored, or puts the colour into the single
// custom entry. m_lastColor is updated either way, as colorActivated() falls back on it.
void FontDialog::selectColor(const QColor& color)
{
    const QColor rgb = color.toRgb();
    for (int i = 0; i < m_color->count(); ++i) {
        const QVariant data = m_color->itemData(i);
        if (data.isValid() && data.value<QColor>().rgb() == rgb.rgb()) {
            m_color->setCurrentIndex(i);
            m_lastColor = rgb;
            return;
        }
    }
    m_lastColor = rgb;
    // A colour outside the palette is shown as a custom entry before "other".
    m_customColor = rgb;
    // With the 16 palette colours and "other" there are 17 entries; an 18th means an older custom
    // colour. Then other is 17, row 16 is removed, and the new colour goes in at row 16, pushing
    // "other" back to 17.
    const int other = m_color->count() - 1;
    if (m_color->count() > int(std::size(paletteColors)) + 1)
        m_color->removeItem(other - 1);
    const int at = m_color->count() - 1;
    m_color->insertItem(at, swatch(rgb), rgb.name(), rgb);
    m_color->setCurrentIndex(at);
}

void FontDialog::colorActivated(int index)
{
    const QVariant data = m_color->itemData(index);
    if (data.isValid()) {
        m_lastColor = data.value<QColor>();
        updateSample();
        return;
    }
    // "Other...": the operator picks a custom colour; cancelling keeps the colour shown before.
    const QColor chosen = QColorDialog::getColor(m_lastColor, this);
    // Cancel returns an invalid colour. Selecting m_lastColor again moves the box off the "other"
    // entry, where the user's pick had left it.
    selectColor(chosen.isValid() ? chosen : m_lastColor);
    updateSample();
}

void FontDialog::updateSample()
{
    // Reads all the controls afresh, so signals with different arguments can share this slot.
    const FontChoice current = choice();
    m_sample->setFont(current.font);
    QPalette colours = m_sample->palette();
    colours.setColor(QPalette::WindowText, current.color);
    m_sample->setPalette(colours);
}

std::optional<FontChoice> FontDialog::getFont(const Request& request)
{
    // With a responder set, no dialog is even constructed.
    if (const Responder& responder = responderSlot())
        return responder(request);
    FontDialog dialog(request, request.owner);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Read while the dialog, a local object, still holds its controls.
    return dialog.choice();
}

void FontDialog::setResponder(Responder responder)
{
    responderSlot() = std::move(responder);
}

FontDialog::ResponderScope::ResponderScope(Responder responder)
    : BasicResponderScope(responderSlot(), std::move(responder))
{
}

} // namespace forms
