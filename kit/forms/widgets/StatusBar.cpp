#include "kit/forms/widgets/StatusBar.h"

#include "kit/forms/widgets/ElidingDelegate.h"

#include <QLabel>

namespace forms {

StatusBar::StatusBar(QWidget* parent) : QStatusBar(parent)
{
    setSizeGripEnabled(true);
}

int StatusBar::addPanel(int width, Qt::Alignment alignment)
{
    auto* panel = new QLabel(this);
    panel->setObjectName(QStringLiteral("panel%1").arg(m_panels.size()));
    panel->setFixedWidth(width);
    panel->setAlignment(alignment);
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setTextFormat(Qt::PlainText);
    addWidget(panel);
    m_panels.push_back(panel);
    m_texts.emplace_back();
    return panelCount() - 1;
}

void StatusBar::setPanelText(int index, const QString& text)
{
    if (index < 0 || index >= panelCount())
        return;
    m_texts[static_cast<size_t>(index)] = text;
    setElidedLabelText(*m_panels[static_cast<size_t>(index)], text);
}

QString StatusBar::panelText(int index) const
{
    return index >= 0 && index < panelCount() ? m_texts[static_cast<size_t>(index)] : QString();
}

QString StatusBar::shownPanelText(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[static_cast<size_t>(index)]->text() : QString();
}

int StatusBar::panelWidth(int index) const
{
    return index >= 0 && index < panelCount() ? m_panels[static_cast<size_t>(index)]->width() : 0;
}

void StatusBar::setSimpleText(const QString& text)
{
    // Shown without a timeout, the message stays until replaced or cleared, and QStatusBar hides
    // the panels meanwhile.
    showMessage(text);
}

} // namespace forms
