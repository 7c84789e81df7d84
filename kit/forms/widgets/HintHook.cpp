#include "kit/forms/widgets/HintHook.h"

#include "kit/forms/core/Text.h"
#include "kit/forms/widgets/Action.h"
#include "kit/forms/widgets/Application.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolButton>
#include <QToolTip>
#include <QWidget>

namespace forms {

// The application must exist before the first call, since the filter is installed only at
// construction. It also owns the hook; the pointer is reset when the hook is destroyed, so a later
// call creates a new one.
HintHook& HintHook::instance()
{
    static HintHook* hook = nullptr;
    if (!hook) {
        hook = new HintHook(QCoreApplication::instance());
        QObject::connect(hook, &QObject::destroyed, [] { hook = nullptr; });
    }
    return *hook;
}

HintHook::HintHook(QObject* parent) : QObject(parent)
{
    m_reshow.setSingleShot(true);
    connect(&m_reshow, &QTimer::timeout, this, &HintHook::reshow);
    if (parent)
        parent->installEventFilter(this);
}

void HintHook::setHandler(Handler handler)
{
    instance().m_handler = std::move(handler);
}

// The action is asked first, so the handler sees its changed text. A false from either gives an
// empty text, which hides the hint.
QString HintHook::resolve(Hint& hint)
{
    if (auto* button = qobject_cast<QToolButton*>(hint.widget)) {
        if (auto* action = qobject_cast<Action*>(button->defaultAction()); action && action->onHint) {
            if (!action->onHint(hint.text))
                return QString();
        }
    }
    if (m_handler && !m_handler(hint))
        return QString();
    return hint.text;
}

bool HintHook::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    auto* help = static_cast<QHelpEvent*>(event);
    // With nothing to ask, Qt shows its own tool tips (item views' included).
    auto* button = qobject_cast<QToolButton*>(widget);
    auto* action = button ? qobject_cast<Action*>(button->defaultAction()) : nullptr;
    if (!m_handler && !(action && action->onHint))
        return false;
    Hint hint{widget, help->pos(), help->globalPos(), widget->toolTip(), -1};
    QString text;
    bool resolved = false;
    try {
        text = resolve(hint);
        resolved = true;
    } catch (...) {
        Application::handleCurrentException();
    }
    m_reshow.stop();
    m_lastShown = text;
    // A hint the handlers left as it was is Qt's to show, so that item views keep their own
    // tool tips (the whole text of a cut cell).
    if (resolved && !action && hint.reshowAfterMs < 0 && text == widget->toolTip())
        return false;
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), displayLineBreaks(text), widget);
    }
    if (hint.reshowAfterMs >= 0) {
        m_reshowWidget = widget;
        m_reshow.start(hint.reshowAfterMs);
    }
    return true;
}

void HintHook::reshow()
{
    QWidget* widget = m_reshowWidget;
    if (!widget || !widget->isVisible())
        return;
    const QPoint global = QCursor::pos();
    const QPoint local = widget->mapFromGlobal(global);
    // Repeats the hint only while the cursor is still over the widget.
    if (!widget->rect().contains(local))
        return;
    QHelpEvent again(QEvent::ToolTip, local, global);
    // Comes back to eventFilter, which may start the timer again.
    QCoreApplication::sendEvent(widget, &again);
}

} // namespace forms
