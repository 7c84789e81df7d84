#include "ui/uKvMeasureResult.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "app/uKvModuleSettings.h"
#include "kit/forms/core/Format.h"
#include "kit/forms/core/Numbers.h"
#include "kit/forms/widgets/Colors.h"
#include "ui/uKvBitmaps.h"
#include <QApplication>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace {

const QString kPlacementSection = QStringLiteral("controls");
const QString kPlacementKey = QStringLiteral("measure_form");
const int kInvalidColour = 0xA0A0FF;   // light red

// Turns null by itself when the window is destroyed, by FreeMeasureResult or by the deferred
// delete at quit, so the null tests below hold without any bookkeeping.
QPointer<TfrmMeasureResult> g_window;

QLineEdit* edit(QWidget* parent, const char* name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

// An edit just wide enough for its longest text.
void fitWidth(QLineEdit* edit, int characters)
{
    const int text = edit->fontMetrics().horizontalAdvance(QString(characters, QLatin1Char('0')));
    edit->setFixedWidth(text + 8);
}

void setValid(QLineEdit* edit, bool valid)
{
    forms::setBackgroundColor(edit, forms::colorFromNumber(valid ? forms::SystemColor::Window : kInvalidColour));
}

// Only convertibility counts; the value is thrown away and no range is tested.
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

// Holds no state of its own: what it forwards goes to whatever window g_window names at that
// moment.
class MeasureResultView : public IKvMeasureResultView {
public:
    // The leading :: selects the free function. Without it the call would find this method again
    // and recurse without end.
    void ShowMeasureResult(double LastLength, double Perimeter, double Area) override
    {
        ::ShowMeasureResult(LastLength, Perimeter, Area);
    }
    void BindNextPoint(TKvMeasureAction* Action) override
    {
        // With no window the request is dropped, not kept for a later one.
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
    setFont(forms::formFont(QStringLiteral("Tahoma")));
    // The map keeps the keyboard while the window comes up beside it.
    setAttribute(Qt::WA_ShowWithoutActivating);

    edArea = edit(this, "edArea");
    edLength = edit(this, "edLength");
    edLastLength = edit(this, "edLastLength");
    for (QLineEdit* e : {edArea, edLength, edLastLength}) {
        e->setReadOnly(true);
        forms::setBackgroundColor(e, forms::colorFromNumber(forms::SystemColor::ButtonFace));
    }
    auto* heading = new QLabel(QStringLiteral("Указать следущую точку"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    edNewLength = edit(this, "edNewLength");
    edNewGrad = edit(this, "edNewGrad");
    edNewMin = edit(this, "edNewMin");
    edNewSec = edit(this, "edNewSec");
    edNewGrad->setMaxLength(3);
    edNewMin->setMaxLength(2);
    edNewSec->setMaxLength(2);
    fitWidth(edNewLength, 7);
    for (QLineEdit* e : {edNewGrad, edNewMin, edNewSec}) {
        fitWidth(e, e->maxLength());
        e->setText(QStringLiteral("0"));
    }

    btnGo = new QToolButton(this);
    btnGo->setObjectName(QStringLiteral("btnGo"));
    btnGo->setAutoRaise(true);
    btnGo->setText(QStringLiteral("Пошли"));
    btnGo->setToolTip(QStringLiteral("Указать точку"));
    btnGo->setIcon(QIcon(KvLoadBitmap(QStringLiteral("BTNGO"))));
    btnGo->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    // Every row as tall as its text, so that the window keeps its designed size.
    const int editHeight = fontMetrics().height() + 6;
    for (QLineEdit* e : {edArea, edLength, edLastLength, edNewLength, edNewGrad, edNewMin, edNewSec})
        e->setFixedHeight(editHeight);
    btnGo->setFixedHeight(fontMetrics().height() + editHeight);

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(3, 4, 3, 4);
    layout->setVerticalSpacing(0);
    layout->setHorizontalSpacing(4);
    int row = 0;
    for (const auto& [text, field] : {std::pair{QStringLiteral("Площадь, кв.м."), edArea},
             std::pair{QStringLiteral("Периметр, м"), edLength}, std::pair{QStringLiteral("От последней точки, м"), edLastLength}}) {
        layout->addWidget(new QLabel(text, this), row++, 0, 1, 2);
        layout->addWidget(field, row++, 0, 1, 2);
    }
    layout->addWidget(heading, row++, 0, 1, 2);
    // The button stands at the right of the distance and its caption, over the caption's row.
    layout->addWidget(new QLabel(QStringLiteral("Расстояние, м"), this), row++, 0, 1, 2);
    layout->addWidget(edNewLength, row++, 0, Qt::AlignLeft);
    layout->addWidget(btnGo, row - 2, 1, 2, 1, Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(new QLabel(QStringLiteral("Азимут"), this), row++, 0, 1, 2);
    auto* azimuth = new QHBoxLayout;
    azimuth->setSpacing(2);
    for (const auto& [field, unit] : {std::pair{edNewGrad, QStringLiteral("гр.")}, std::pair{edNewMin, QStringLiteral("мин")},
             std::pair{edNewSec, QStringLiteral("сек")}}) {
        azimuth->addWidget(field);
        azimuth->addWidget(new QLabel(unit, this));
    }
    azimuth->addStretch();
    layout->addLayout(azimuth, row, 0, 1, 2);
    layout->setRowStretch(row + 1, 1);
    btnGo->raise();
    // The designed client size; the rows above fit it.
    setFixedSize(167, 185);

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
    // The colour follows the changed edit alone, while the button depends on all four and is
    // worked out anew.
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
    // Clears the binding only for its present owner. If action A was bound, then B, a late unbind
    // from A leaves B in place.
    if (m_action == Action)
        m_action = nullptr;
}

void TfrmMeasureResult::btnGoClick()
{
    // Converts the texts again rather than relying on the button, since this method is public. The
    // button's state does not follow the binding either, so a click with no action bound ends
    // here.
    double distance = 0;
    int degrees = 0, minutes = 0, seconds = 0;
    if (!m_action || !forms::tryStrToFloat(edNewLength->text(), distance) || !forms::tryStrToInt(edNewGrad->text(), degrees)
        || !forms::tryStrToInt(edNewMin->text(), minutes) || !forms::tryStrToInt(edNewSec->text(), seconds))
        return;
    m_action->AddNextPoint(distance, degrees, minutes, seconds);
}

void ShowMeasureResult(double LastLength, double Perimeter, double Area)
{
    // The window has no parent to delete it, so the end of the application schedules its deletion.
    if (!g_window) {
        g_window = new TfrmMeasureResult;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, g_window.data(), &QObject::deleteLater);
    }
    // Pairs each value with its edit. For (5, -1, -1) the last length shows 5 with two decimals
    // and the other two keep their former texts; 0 is written.
    const struct {
        double value;
        QLineEdit* edit;
    } fields[] = {{LastLength, g_window->edLastLength}, {Perimeter, g_window->edLength}, {Area, g_window->edArea}};
    for (const auto& field : fields)
        if (field.value >= 0)
            field.edit->setText(forms::format(QStringLiteral("%0.2f"), field.value));
    // A visible window returns before the placement is read, so new values do not move it from
    // where the user put it.
    if (g_window->isVisible()) {
        g_window->update();
        return;
    }
    // The placement is applied before show(), so the window comes up in its place; without a
    // settings module it is shown as it stands.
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
    // The constructor does not set WA_DeleteOnClose, so this only hides the window. Its typed
    // texts and bound action are still there at the next show.
    g_window->close();
}

TfrmMeasureResult* MeasureResultForm() { return g_window; }

IKvMeasureResultView& KvMeasureResultView()
{
    // Lives apart from the window, so the reference stays usable after the window is freed and
    // made again.
    static MeasureResultView view;
    return view;
}

// Deleting null does nothing, so a second call is harmless; a later ShowMeasureResult makes a new
// window.
void FreeMeasureResult() { delete g_window.data(); }
