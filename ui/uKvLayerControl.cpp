#include "ui/uKvLayerControl.h"
#include "kit/forms/widgets/ElidingDelegate.h"
#include "kit/forms/widgets/FontSubstitution.h"
#include "kit/gis/Layer.h"
#include "kit/gis/Map.h"
#include "ui/uKvLayerSideBar.h"
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QToolButton>

namespace {

// The flat visibility button is as wide as its 14-pixel glyph, so that the caption keeps as much
// of the row as it can ("Кадастровые кварталы" needs 122 of the 123 pixels left).
const int kButtonWidth = 14;
const int kButtonHeight = 22;
const int kMargin = 4;

void setCaptionLook(QLabel* label, bool current)
{
    // The palette and the font are changed as copies of the label's own, so only the text colour
    // and the weight differ between the two looks.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, current ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(palette);
    QFont font = label->font();
    font.setBold(current);
    label->setFont(font);
}

} // namespace

TKvLayerControlFrame::TKvLayerControlFrame(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setFont(forms::formFont(QStringLiteral("Tahoma")));
    resize(RowWidth, RowHeight);
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    lName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lName->setTextFormat(Qt::PlainText);
    lName->installEventFilter(this);
    setCaptionLook(lName, false);
    Button = new QToolButton(this);
    Button->setObjectName(QStringLiteral("Button"));
    Button->setAutoRaise(true);
    Button->setFocusPolicy(Qt::NoFocus);
    Button->resize(kButtonWidth, kButtonHeight);
    QObject::connect(Button, &QToolButton::clicked, this, [this] { ButtonClick(); });
    FrameResize();
}

TKvLayerControlFrame::~TKvLayerControlFrame() = default;

void TKvLayerControlFrame::Bind(TKvLayerSideBar* SideBar, gis::Map* GIS, const QString& Caption, const QString& LayerName)
{
    m_sideBar = SideBar;
    m_gis = GIS;
    m_caption = Caption;
    m_layerName = LayerName;
    if (GIS) {
        const gis::Layer* current = GIS->currentLayer();
        if (current && current->name() == LayerName)
            SetCurrent(true);
    }
    UpdateButton();
    FrameResize();
}

void TKvLayerControlFrame::SetVisibleGlyph(const QPixmap& Bitmap)
{
    m_visibleGlyph = Bitmap.copy();
    // The new glyph may be the one on show, so the button is refreshed at once. This has an effect
    // only after Bind, when the layer can be found.
    UpdateButton();
}

void TKvLayerControlFrame::SetInvisibleGlyph(const QPixmap& Bitmap)
{
    m_invisibleGlyph = Bitmap.copy();
    UpdateButton();
}

void TKvLayerControlFrame::SetCurrent(bool Value)
{
    if (Value == m_current)
        return;
    m_current = Value;
    setCaptionLook(lName, Value);
    FrameResize(); // the bold caption of the current layer is wider
    if (Value && m_gis)
        m_gis->setCurrentLayer(m_layerName);
}

void TKvLayerControlFrame::UpdateButton()
{
    const gis::Layer* layer = m_gis ? m_gis->layerByName(m_layerName) : nullptr;
    if (!layer)
        return;
    const QPixmap& glyph = layer->visible() ? m_visibleGlyph : m_invisibleGlyph;
    Button->setIcon(QIcon(glyph));
    // A null pixmap has the size 0 by 0, which would shrink the icon area to nothing.
    if (!glyph.isNull())
        Button->setIconSize(glyph.size());
    // The glyph shows the present state, while the hint names what a click will do: hide a visible
    // layer, show a hidden one.
    Button->setToolTip(layer->visible() ? QStringLiteral("Скрыть слой") : QStringLiteral("Показать слой"));
}

void TKvLayerControlFrame::ButtonClick()
{
    gis::Layer* layer = m_gis ? m_gis->layerByName(m_layerName) : nullptr;
    if (!layer)
        return;
    layer->setVisible(!layer->visible());
    UpdateButton();
    m_gis->repaintViews();
}

void TKvLayerControlFrame::lNameClick()
{
    SetCurrent(true);
    // The bar calls SetCurrent on each row in turn. This row is already marked and returns early
    // there, while the previous one loses its mark.
    if (m_sideBar)
        m_sideBar->SetCurrentLayer(m_layerName);
    if (OnClick)
        OnClick(this);
}

void TKvLayerControlFrame::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

void TKvLayerControlFrame::FrameResize()
{
    const int buttonLeft = width() - Button->width() - kMargin;
    Button->move(buttonLeft, (height() - Button->height()) / 2);
    lName->setGeometry(kMargin, 0, std::max(0, buttonLeft - 8), height());
    // A caption wider than the label is cut with "…" and named whole as the label's hint.
    forms::setElidedLabelText(*lName, m_caption);
}

bool TKvLayerControlFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == lName && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The click counts on release and only inside the label, so dragging off the caption
        // before letting go cancels it. Other events go on to the base class.
        if (mouse->button() == Qt::LeftButton && lName->rect().contains(mouse->position().toPoint())) {
            lNameClick();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
