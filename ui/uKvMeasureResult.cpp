#include "ui/uKvMeasureResult.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Colors.h"
#include "ui/uKvBitmaps.h"
#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kPlacementSection = QStringLiteral("controls");
const QString kPlacementKey = QStringLiteral("measure_form");
const int kInvalidColour = 0xA0A0FF;   // light red

QPointer<TfrmMeasureResult> g_window;

QLabel* label(QWidget* parent, const QString& text, int x, int y)
{
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

QLineEdit* edit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(geometry);
    return e;
}

void setValid(QLineEdit* edit, bool valid)
{
    forms::setBackgroundColor(edit, forms::colorFromNumber(valid ? forms::SystemColor::Window : kInvalidColour));
}

bool isNumber(const QLineEdit* edit)
{
    double value = 0;
    return forms::tryStrToFloat(edit->text(), value);
}

bool isInteger(const QLineEdit* edit)
{
    int value = 0;
    return forms::tryStrToInt(edit->text(), value);
}

class MeasureResultView : public IKvMeasureResultView {
public:
    void ShowMeasureResult(double LastLength, double Perimeter, double Area) override
    {
        ::ShowMeasureResult(LastLength, Perimeter, Area);
    }
    void BindNextPoint(TKvMeasureAction* Action) override
    {
        if (g_window)
            g_window->BindNextPoint(Action);
    }
    void UnbindNextPoint(TKvMeasureAction* Action) override
    {
        if (g_window)
            g_window->UnbindNextPoint(Action);
    }
};

} // namespace

TfrmMeasureResult::TfrmMeasureResult(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmMeasureResult"));
    setWindowTitle(QStringLiteral("Намеряли"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setFixedSize(167, 185);
    // The map keeps the keyboard while the window comes up beside it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    label(this, QStringLiteral("Площадь, кв.м."), 6, 2);
    edArea = edit(this, "edArea", QRect(6, 16, 155, 19));
    label(this, QStringLiteral("Периметр, м"), 6, 38);
    edLength = edit(this, "edLength", QRect(6, 52, 155, 19));
    label(this, QStringLiteral("От последней точки, м"), 6, 74);
    edLastLength = edit(this, "edLastLength", QRect(6, 88, 155, 19));
    for (QLineEdit* e : {edArea, edLength, edLastLength}) {
        e->setReadOnly(true);
        forms::setBackgroundColor(e, forms::colorFromNumber(forms::SystemColor::ButtonFace));
    }

    QLabel* heading = label(this, QStringLiteral("Указать следущую точку"), 6, 110);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->adjustSize();

    label(this, QStringLiteral("Расстояние, м"), 6, 129);
    edNewLength = edit(this, "edNewLength", QRect(80, 126, 42, 19));
    label(this, QStringLiteral("Азимут"), 6, 149);
    edNewGrad = edit(this, "edNewGrad", QRect(6, 163, 24, 19));
    label(this, QStringLiteral("гр."), 32, 166);
    edNewMin = edit(this, "edNewMin", QRect(48, 163, 18, 19));
    label(this, QStringLiteral("мин"), 68, 166);
    edNewSec = edit(this, "edNewSec", QRect(88, 163, 18, 19));
    label(this, QStringLiteral("сек"), 108, 166);
    edNewGrad->setMaxLength(3);
    edNewMin->setMaxLength(2);
    edNewSec->setMaxLength(2);
    for (QLineEdit* e : {edNewGrad, edNewMin, edNewSec})
        e->setText(QStringLiteral("0"));

    btnGo = new QToolButton(this);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setAutoRaise(true);
    btnGo->setText(QStringLiteral("Пошли"));
    btnGo->setToolTip(QStringLiteral("Указать точку"));
    btnGo->setIcon(QIcon(KvLoadBitmap(QStringLiteral("BTNGO"))));
    btnGo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btnGo->setGeometry(124, 122, 40, 60);

    QObject::connect(edNewLength, &QLineEdit::textChanged, this, [this] { edNewLengthChange(); });
    for (QLineEdit* e : {edNewGrad, edNewMin, edNewSec})
        QObject::connect(e, &QLineEdit::textChanged, this, [this, e] { edNewGradChange(e); });
    QObject::connect(btnGo, &QToolButton::clicked, this, [this] { btnGoClick(); });
    // Without a distance there is nothing to go by.
    updateGoButton();
}

TfrmMeasureResult::~TfrmMeasureResult() = default;

void TfrmMeasureResult::updateGoButton()
{
    btnGo->setEnabled(isNumber(edNewLength) && isInteger(edNewGrad) && isInteger(edNewMin) && isInteger(edNewSec));
}

void TfrmMeasureResult::edNewLengthChange()
{
    setValid(edNewLength, isNumber(edNewLength));
    updateGoButton();
}

void TfrmMeasureResult::edNewGradChange(QLineEdit* Edit)
{
    setValid(Edit, isInteger(Edit));
    updateGoButton();
}

void TfrmMeasureResult::UnbindNextPoint(TKvMeasureAction* Action)
{
    if (m_action == Action)
        m_action = nullptr;
}

void TfrmMeasureResult::btnGoClick()
{
    double distance = 0;
    int degrees = 0, minutes = 0, seconds = 0;
    if (!m_action || !forms::tryStrToFloat(edNewLength->text(), distance) || !forms::tryStrToInt(edNewGrad->text(), degrees)
        || !forms::tryStrToInt(edNewMin->text(), minutes) || !forms::tryStrToInt(edNewSec->text(), seconds))
        return;
    m_action->AddNextPoint(distance, degrees, minutes, seconds);
}

void ShowMeasureResult(double LastLength, double Perimeter, double Area)
{
    if (!g_window) {
        g_window = new TfrmMeasureResult;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_window.data(), &QObject::deleteLater);
    }
    const struct {
        double value;
        QLineEdit* edit;
    } fields[] = {{LastLength, g_window->edLastLength}, {Perimeter, g_window->edLength}, {Area, g_window->edArea}};
    for (const auto& field : fields)
        if (field.value >= 0)
            field.edit->setText(forms::format(QStringLiteral("%0.2f"), field.value));
    if (g_window->isVisible()) {
        g_window->update();
        return;
    }
    if (KvSettingsModule)
        KvSettingsModule->ReadForm(kPlacementSection, kPlacementKey, g_window);
    g_window->show();
}

void HideMeasureResult()
{
    if (!g_window)
        return;
    if (KvSettingsModule)
        KvSettingsModule->WriteForm(kPlacementSection, kPlacementKey, g_window);
    g_window->close();
}

TfrmMeasureResult* MeasureResultForm() { return g_window; }

IKvMeasureResultView& KvMeasureResultView()
{
    static MeasureResultView view;
    return view;
}

void FreeMeasureResult() { delete g_window.data(); }
