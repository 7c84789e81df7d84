#include "ui/uKvTrueTypeTextEd.h"
#include "app/uKvModuleResource.h"
#include "kit/forms/core/Cp1251.h"
#include "kit/forms/widgets/FontCombo.h"
#include "kit/forms/widgets/FontDialog.h"
#include "kit/forms/widgets/ImageList.h"
#include "kit/forms/widgets/MessageBox.h"
#include "kit/forms/widgets/RotatedLabel.h"
#include "map/uCommonUtils.h"
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

std::uint8_t styleOf(const QFont& f)
{
    return static_cast<std::uint8_t>((f.bold() ? gis::FontTool::Bold : 0) | (f.italic() ? gis::FontTool::Italic : 0)
                                     | (f.underline() ? gis::FontTool::Underline : 0)
                                     | (f.strikeOut() ? gis::FontTool::StrikeOut : 0));
}

// A typed whole number, or the fallback when the text is none.
int typedNumber(const QLineEdit* edit, int fallback)
{
    bool ok = false;
    const int value = edit->text().trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// An angle in radians as whole degrees, truncated; a whole-degree angle that came back from
// radians a hair below its value (30 degrees give 29.999999999999996) stays that value.
int wholeDegrees(double radians)
{
    const double degrees = radians * 180 / pi;
    return static_cast<int>(std::trunc(degrees + std::copysign(1e-9, degrees)));
}

} // namespace

TKvTrueTypeTextEditor::TKvTrueTypeTextEditor(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      WorkText(gis::Point{0, 0}, 10, QStringLiteral("text"))
{
    setObjectName(QStringLiteral("KvTrueTypeTextEditor"));
    setWindowTitle(QStringLiteral("Параметры надписи"));
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPointSize(8);
    setFont(tahoma);
    resize(321, 408);
    // Compact margins, so that the three groups and the buttons fit the 321 x 408 client area.
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);

    gbText = new QGroupBox(QStringLiteral("Текст"), this);
    auto* textLayout = new QVBoxLayout(gbText);
    memoText = new QPlainTextEdit(gbText);
    memoText->setObjectName(QStringLiteral("memoText"));
    memoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    textLayout->addWidget(memoText);
    main->addWidget(gbText, 1);

    gbFont = new QGroupBox(QStringLiteral("Шрифт"), this);
    auto* fontLayout = new QGridLayout(gbFont);
    fontLayout->setContentsMargins(6, 4, 6, 4);
    fontLayout->setVerticalSpacing(4);
    cbFont = new forms::FontCombo(gbFont);
    cbFont->setObjectName(QStringLiteral("cbFont"));
    cbFont->setStorableNamesOnly(true);
    edSize = new QLineEdit(gbFont);
    edSize->setObjectName(QStringLiteral("edSize"));
    edSize->setMaximumWidth(40);
    udSize = new QSpinBox(gbFont);
    udSize->setObjectName(QStringLiteral("udSize"));
    udSize->setRange(1, 1000);
    udSize->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    udSize->setMaximumWidth(18 + 4);
    udSize->findChild<QLineEdit*>()->setVisible(false); // the up-down half only
    btnSelect = new QPushButton(QStringLiteral("Выбрать"), gbFont);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    lblSample = new QLabel(QStringLiteral("ПРИМЕР"), gbFont);
    lblSample->setObjectName(QStringLiteral("lblSample"));
    lblSample->setAlignment(Qt::AlignCenter);
    lblSample->setMinimumHeight(32);
    fontLayout->addWidget(cbFont, 0, 0, 1, 3);
    fontLayout->addWidget(edSize, 1, 0);
    fontLayout->addWidget(udSize, 1, 1);
    fontLayout->addWidget(btnSelect, 1, 2);
    fontLayout->addWidget(lblSample, 2, 0, 1, 3);
    main->addWidget(gbFont);

    gbAngle = new QGroupBox(QStringLiteral("Угол поворота"), this);
    auto* angleLayout = new QHBoxLayout(gbAngle);
    angleLayout->setContentsMargins(6, 4, 6, 4);
    auto* frame = new QFrame(gbAngle);
    frame->setObjectName(QStringLiteral("frmRotated"));
    frame->setStyleSheet(QStringLiteral("#frmRotated { border: 1px solid gray; border-radius: 8px; }"));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(2, 2, 2, 2);
    lblRotated = new forms::RotatedLabel(QStringLiteral("Текст"), frame);
    lblRotated->setObjectName(QStringLiteral("lblRotated"));
    QFont rotated(QStringLiteral("Tahoma"), 12);
    rotated.setBold(true);
    lblRotated->setFont(rotated);
    lblRotated->setShadow(true);
    lblRotated->setToolTip(forms::MessageBox::displayText(QStringLiteral("Повернуть текст можно\r\nкликнув мышкой")));
    lblRotated->setFixedSize(90, 90);
    frameLayout->addWidget(lblRotated);
    angleLayout->addWidget(frame);
    auto* caption = new QLabel(forms::MessageBox::displayText(QStringLiteral("Угол \r\nповорота")), gbAngle);
    angleLayout->addWidget(caption);
    edAngle = new QLineEdit(gbAngle);
    edAngle->setObjectName(QStringLiteral("edAngle"));
    edAngle->setMaximumWidth(48);
    udAngle = new QSpinBox(gbAngle);
    udAngle->setObjectName(QStringLiteral("udAngle"));
    udAngle->setRange(-360, 360);
    udAngle->setMaximumWidth(22);
    udAngle->findChild<QLineEdit*>()->setVisible(false);
    angleLayout->addWidget(edAngle);
    angleLayout->addWidget(udAngle);
    angleLayout->addStretch();
    main->addWidget(gbAngle);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    if (KvResourceModule) {
        btnOk->setIcon(KvResourceModule->ImageList().icon(TKvResourceModule::imgOk));
        btnCancel->setIcon(KvResourceModule->ImageList().icon(TKvResourceModule::imgCancel));
    }
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    edSize->installEventFilter(this);
    edAngle->installEventFilter(this);
    connect(btnSelect, &QPushButton::clicked, this, [this] {
        forms::FontDialog::Request request;
        request.initial = {m_font, m_color};
        request.effects = true;
        request.storableNamesOnly = true;
        request.owner = this;
        if (const auto choice = forms::FontDialog::getFont(request)) {
            QFont f = choice->font;
            if (f.pixelSize() <= 0)
                f.setPixelSize(std::max(1, static_cast<int>(std::lround(f.pointSizeF() * PixelsPerInch() / 72.0))));
            SetDialogFont(f, choice->color);
            ApplyFont();
        }
    });
    connect(cbFont, &forms::FontCombo::familyChosen, this, [this](const QString& family) {
        m_font.setFamily(family);
        ApplyFont();
    });
    connect(udSize, &QSpinBox::valueChanged, this, [this](int value) { SizeChanged(value); });
    connect(udAngle, &QSpinBox::valueChanged, this, [this](int value) { AngleChanged(value); });
    lblRotated->onMouseDown = [this](QMouseEvent& e) {
        if (e.button() == Qt::LeftButton)
            SetAngleFromMouse(e.position().toPoint().x(), e.position().toPoint().y());
    };
    lblRotated->onMouseMove = [this](QMouseEvent& e) {
        if (e.buttons() & Qt::LeftButton)
            SetAngleFromMouse(e.position().toPoint().x(), e.position().toPoint().y());
    };
    connect(btnOk, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    edAngle->setText(QString::number(udAngle->value()));
}

int TKvTrueTypeTextEditor::PixelsPerInch() const
{
    const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? static_cast<int>(std::lround(s->logicalDotsPerInchY())) : 96;
}

void TKvTrueTypeTextEditor::SetDialogFont(const QFont& Font, const QColor& Color)
{
    m_font = Font;
    m_color = Color;
}

void TKvTrueTypeTextEditor::ApplyFont()
{
    gis::FontTool& tool = WorkText.font();
    tool.setName(m_font.family());
    tool.setStyle(styleOf(m_font));
    tool.setColour(gis::fromQColor(m_color));
    tool.setHeight(FontHeightToMapHeight(m_font, PixelsPerInch()));
    WorkText.updateExtent();
    lblSample->setFont(m_font);
    QPalette palette = lblSample->palette();
    palette.setColor(QPalette::WindowText, m_color);
    lblSample->setPalette(palette);
    cbFont->setCurrentFamily(m_font.family());
    const int pixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : static_cast<int>(std::lround(m_font.pointSizeF() * PixelsPerInch() / 72.0));
    const int points = static_cast<int>(std::lround(pixels * 72.0 / PixelsPerInch()));
    udSize->setValue(points);
    edSize->setText(QString::number(udSize->value()));
}

void TKvTrueTypeTextEditor::SizeChanged(int Value)
{
    edSize->setText(QString::number(Value));
    const int pixels = m_font.pixelSize() > 0 ? m_font.pixelSize() : 0;
    const int current = static_cast<int>(std::lround(pixels * 72.0 / PixelsPerInch()));
    if (current == Value)
        return;
    m_font.setPixelSize(std::max(1, static_cast<int>(std::lround(Value * PixelsPerInch() / 72.0))));
    ApplyFont();
}

void TKvTrueTypeTextEditor::AngleChanged(int Value)
{
    edAngle->setText(QString::number(Value));
    lblRotated->setAngle(Value);
    WorkText.setAngle(Value * pi / 180);
    WorkText.updateExtent();
}

void TKvTrueTypeTextEditor::SetAngleFromMouse(int X, int Y)
{
    const int cx = lblRotated->width() / 2;
    const int cy = lblRotated->height() / 2;
    double angle;
    if (X == cx) {
        angle = Y <= cy ? pi / 2 : 3 * pi / 2;
    } else {
        const double a = std::atan(static_cast<double>(cy - Y) / (X - cx));
        angle = X < cx ? a + pi : a;
    }
    int degrees = static_cast<int>(std::trunc(angle * 180 / pi));
    if (degrees < 0)
        degrees += 360;
    udAngle->setValue(degrees);
}

bool TKvTrueTypeTextEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == edSize) {
                const int value = typedNumber(edSize, udSize->value());
                if (value >= udSize->minimum() && value <= udSize->maximum())
                    udSize->setValue(value);
                edSize->setText(QString::number(udSize->value()));
                return true;
            }
            if (watched == edAngle) {
                const int value = typedNumber(edAngle, udAngle->value());
                lblRotated->setAngle(value);
                // The up-down refuses values outside -360 .. 360 and keeps its own.
                if (value >= udAngle->minimum() && value <= udAngle->maximum())
                    udAngle->setValue(value);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TKvTrueTypeTextEditor::OkClicked()
{
    const QString text = memoText->toPlainText();
    if (text.trimmed().isEmpty()) {
        memoText->setFocus();
        forms::MessageBox::show(QStringLiteral("Необходимо ввести текст!"), QStringLiteral("Внимание!"),
                                forms::MessageBox::Icon::None, forms::MessageBox::Buttons::Ok, forms::MessageBox::Result::Default, this);
        return;
    }
    // A map text is stored in code page 1251: what it cannot hold is refused here, not lost.
    if (const auto bad = forms::firstNonCp1251(text)) {
        memoText->setFocus();
        QTextCursor cursor = memoText->textCursor();
        cursor.setPosition(static_cast<int>(*bad));
        cursor.setPosition(static_cast<int>(*bad) + (text[*bad].isHighSurrogate() ? 2 : 1), QTextCursor::KeepAnchor);
        memoText->setTextCursor(cursor);
        forms::MessageBox::show(QStringLiteral("Символ \"%1\" нельзя сохранить в надписи: надписи карты хранятся в кодировке Windows-1251.")
                                    .arg(cursor.selectedText()),
                                QStringLiteral("Внимание!"), forms::MessageBox::Icon::Warning, forms::MessageBox::Buttons::Ok,
                                forms::MessageBox::Result::Default, this);
        return;
    }
    accept();
}

TKvTrueTypeTextEditor& TrueTypeTextEditor()
{
    static QPointer<TKvTrueTypeTextEditor> editor;
    if (!editor) {
        editor = new TKvTrueTypeTextEditor();
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, editor, &QObject::deleteLater);
    }
    return *editor;
}

bool EditTrueTypeText(gis::TrueTypeText& Entity)
{
    TKvTrueTypeTextEditor& dialog = TrueTypeTextEditor();
    dialog.WorkText.assign(Entity);
    dialog.memoText->setPlainText(Entity.text());
    const gis::FontTool& tool = Entity.font();
    QFont font(tool.name());
    font.setBold(tool.bold());
    font.setItalic(tool.italic());
    font.setUnderline(tool.underline());
    font.setStrikeOut(tool.strikeOut());
    font.setPixelSize(std::max(1, std::abs(MapHeightToFontHeight(dialog.PixelsPerInch(), Entity.height()))));
    dialog.SetDialogFont(font, gis::toQColor(tool.colour()));
    dialog.ApplyFont();
    dialog.udAngle->setValue(wholeDegrees(Entity.angle()));
    // Each edit starts in the text box, so that OK is the default button again.
    dialog.memoText->setFocus();
    if (QWidget* main = QApplication::activeWindow(); main && main != &dialog)
        dialog.move(main->geometry().center() - dialog.rect().center());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    dialog.WorkText.setText(dialog.memoText->toPlainText());
    Entity.assign(dialog.WorkText);
    return true;
}
