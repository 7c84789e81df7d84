#pragma once
// A pop-up menu rebuilt when it pops up, whose items are bound to actions but may carry their
// own captions; the pop-up handler can cancel it.
#include <QMenu>
#include <functional>

namespace forms {

class PopupMenu : public QMenu {
    Q_OBJECT
public:
    explicit PopupMenu(QWidget* parent = nullptr);

    // Runs before the menu shows; may rebuild it or set cancel to show nothing.
    std::function<void(PopupMenu& menu, bool& cancel)> onPopup;

    // Runs the pop-up handler and shows the menu at a global point unless it was cancelled.
    bool popupAt(const QPoint& globalPosition);

    // An item that is enabled, visible and checked as the action is and triggers it; it shows
    // caption instead of the action's own when one is given.
    QAction* addActionItem(QAction* source, const QString& caption = QString());
};

// The same item in any menu (main menus whose items carry captions of their own).
QAction* addActionItem(QMenu& menu, QAction* source, const QString& caption = QString());

} // namespace forms
