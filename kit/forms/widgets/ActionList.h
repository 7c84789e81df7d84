#pragma once
// A named list of actions sharing one image list, and the updater that runs every action's
// update handler: after each user input event, before a menu opens and on a timer while the
// application is active (the platform ran them when idle; Qt has no idle signal).
#include <QObject>
#include <QTimer>
#include <vector>

class QKeyEvent;
class QMenu;

namespace forms {

class Action;
class ImageList;

class ActionList : public QObject {
    Q_OBJECT
public:
    explicit ActionList(QObject* parent = nullptr);

    void setImageList(const ImageList* images);
    const ImageList* imageList() const { return m_images; }

    // Takes an action into the list (it becomes the action's parent unless it has one).
    Action* add(Action* action);
    // Makes an action of the list.
    Action* create(const QString& objectName, const QString& caption = QString());
    Action* action(const QString& objectName) const;
    const std::vector<Action*>& actions() const { return m_actions; }

    void updateAll();

private:
    std::vector<Action*> m_actions;
    const ImageList* m_images = nullptr;
};

class ActionUpdater : public QObject {
    Q_OBJECT
public:
    static constexpr int timerIntervalMs = 200;

    // Made on first use, living with the application.
    static ActionUpdater& instance();

    // Runs the update handler of every live action now.
    void updateAllActions();
    int updateRounds() const { return m_rounds; }
    bool timerRunning() const { return m_timer.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ActionUpdater(QObject* parent);
    void scheduleUpdate();
    void followApplicationState();
    bool triggerLatinShortcut(QObject* receiver, const QKeyEvent& key);

    QTimer m_timer;
    bool m_pending = false;
    int m_rounds = 0;
};

// The Latin letter key of the same physical key for a Cyrillic letter (ЙЦУКЕН over QWERTY),
// or 0 when key is no Cyrillic letter.
int latinKeyOf(int key);

// The key is the Latin letter, or the Cyrillic letter on the same key (Ctrl+L arrives as
// Ctrl+Д under the Russian layout); for owners' key handlers.
bool isLatinKey(const QKeyEvent& event, Qt::Key latin);

} // namespace forms
