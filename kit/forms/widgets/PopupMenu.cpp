#include "kit/forms/widgets/PopupMenu.h"

#include "kit/forms/widgets/ActionList.h"

namespace forms {

PopupMenu::PopupMenu(QWidget* parent) : QMenu(parent) {}

bool PopupMenu::popupAt(const QPoint& globalPosition)
{
    bool cancel = false;
    // The handler runs before the action update, so a cancelled pop-up skips that work.
    if (onPopup)
        onPopup(*this, cancel);
    if (cancel)
        return false;
    ActionUpdater::instance().updateAllActions();
    popup(globalPosition);
    return true;
}

QAction* PopupMenu::addActionItem(QAction* source, const QString& caption)
{
    return forms::addActionItem(*this, source, caption);
}

QAction* addActionItem(QMenu& menu, QAction* source, const QString& caption)
{
    if (caption.isEmpty()) {
        menu.addAction(source);
        return source;
    }
    auto* item = new QAction(caption, &menu);
    const auto mirror = [item, source] {
        item->setEnabled(source->isEnabled());
        item->setVisible(source->isVisible());
        item->setIcon(source->icon());
        item->setCheckable(source->isCheckable());
        item->setChecked(source->isChecked());
        item->setShortcut(source->shortcut());
        item->setShortcutContext(Qt::WidgetShortcut); // the source serves the shortcut
    };
    mirror();
    QObject::connect(source, &QAction::changed, item, mirror);
    QObject::connect(item, &QAction::triggered, source, [source] { source->trigger(); });
    menu.addAction(item);
    return item;
}

} // namespace forms
