#include "kit/forms/widgets/ToolBar.h"

#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/ImageList.h"

#include <QEvent>
#include <QMenu>
#include <QToolButton>

namespace forms {

ToolBar::ToolBar(const QString& objectName, QWidget* parent) : QToolBar(parent)
{
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(QSize(20, 20));
}

void ToolBar::setImageList(const ImageList* images)
{
    m_images = images;
    // A null list keeps the last icon size, but the loop below still passes null on to the
    // actions.
    if (images)
        setIconSize(images->imageSize());
    for (QAction* action : actions())
        if (auto* own = qobject_cast<Action*>(action))
            own->setImageList(images);
}

QToolButton* ToolBar::shapeButton(QAction* action, const QString& buttonName)
{
    // QToolBar makes this button itself; an action that brings a different kind of widget yields
    // nullptr and is left unshaped.
    auto* button = qobject_cast<QToolButton*>(widgetForAction(action));
    if (!button)
        return nullptr;
    button->setObjectName(buttonName);
    button->setAutoRaise(true);
    button->setFixedSize(buttonSize);
    return button;
}

QToolButton* ToolBar::addActionButton(QAction* action, const QString& buttonName)
{
    // The action must be added first, since its button exists only once it is in the bar.
    addAction(action);
    if (auto* own = qobject_cast<Action*>(action); own && m_images)
        own->setImageList(m_images);
    return shapeButton(action, buttonName);
}

QToolButton* ToolBar::addDropDownButton(const QString& buttonName, const QString& caption, QMenu* menu,
                                        int imageIndex)
{
    auto* button = new QToolButton(this);
    button->setObjectName(buttonName);
    button->setText(caption);
    button->setToolTip(caption);
    button->setAutoRaise(true);
    // setMenu() does not take ownership, so the caller keeps the menu alive.
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setFixedSize(buttonSize);
    // The icon is fetched once: a list set later does not reach this button, so setImageList() has
    // to come first. Without a list or with index -1 the caption is shown.
    if (m_images && imageIndex >= 0)
        button->setIcon(m_images->icon(imageIndex));
    else
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addWidget(button);
    return button;
}

QToolButton* ToolBar::button(const QString& buttonName) const
{
    return findChild<QToolButton*>(buttonName);
}

namespace {
const char* const kOwnHint = "kvOwnHint";
}

void ToolBar::setButtonHint(QToolButton* button, const QString& hint)
{
    if (!button)
        return;
    button->setProperty(kOwnHint, hint);
    button->setToolTip(hint);
    if (auto* bar = qobject_cast<ToolBar*>(button->parentWidget()))
        button->installEventFilter(bar);
}

bool ToolBar::eventFilter(QObject* watched, QEvent* event)
{
    // The button copies its action's tool tip whenever the action changes; its own comes back.
    if (event->type() == QEvent::ToolTipChange) {
        auto* button = qobject_cast<QToolButton*>(watched);
        const QVariant own = button ? button->property(kOwnHint) : QVariant();
        if (own.isValid() && button->toolTip() != own.toString())
            button->setToolTip(own.toString());
    }
    return QToolBar::eventFilter(watched, event);
}

} // namespace forms
