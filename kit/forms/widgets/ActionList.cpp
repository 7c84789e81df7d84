/*
 * Collects actions under a shared image list and keeps the state of all live actions fresh through
 * one updater. The updater filters the application's events: input queues a single update round, a
 * menu being shown runs one at once, and a timer adds more while the application is active. The
 * same filter makes Latin shortcuts work under the Russian layout by translating the Cyrillic key
 * and triggering the one matching action in the receiver's window.
 */
#include "kit/forms/widgets/ActionList.h"

#include "kit/forms/widgets/Action.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace forms {

ActionList::ActionList(QObject* parent) : QObject(parent)
{
    ActionUpdater::instance();
}

void ActionList::setImageList(const ImageList* images)
{
    m_images = images;
    for (Action* action : m_actions)
        action->setImageList(images);
}

Action* ActionList::add(Action* action)
{
    if (!action->parent())
        action->setParent(this);
    m_actions.push_back(action);
    // By the time destroyed is emitted the Action part is already gone, so the pointer is only
    // compared, never followed.
    connect(action, &QObject::destroyed, this, [this, action](QObject*) {
        m_actions.erase(std::remove(m_actions.begin(), m_actions.end(), action), m_actions.end());
    });
    if (m_images)
        action->setImageList(m_images);
    // The platform's action lists served their form's shortcuts without any control bound;
    // in Qt an action's shortcut needs a widget, so the list's form takes the action.
    if (auto* form = qobject_cast<QWidget*>(parent()))
        form->addAction(action);
    return action;
}

Action* ActionList::create(const QString& objectName, const QString& caption)
{
    auto* action = new Action(caption, this);
    action->setObjectName(objectName);
    return add(action);
}

Action* ActionList::action(const QString& objectName) const
{
    for (Action* action : m_actions)
        if (action->objectName() == objectName)
            return action;
    return nullptr;
}

void ActionList::updateAll()
{
    // Looping over a copy keeps the iteration valid when a handler adds an action to this list.
    for (Action* action : std::vector<Action*>(m_actions))
        action->runUpdate();
}

int latinKeyOf(int key)
{
    // Cyrillic capitals on the Russian layout and the Latin letter on the same key.
    static const struct {
        char16_t cyrillic;
        char latin;
    } table[] = {
        {u'Й', 'Q'}, {u'Ц', 'W'}, {u'У', 'E'}, {u'К', 'R'}, {u'Е', 'T'}, {u'Н', 'Y'}, {u'Г', 'U'},
        {u'Ш', 'I'}, {u'Щ', 'O'}, {u'З', 'P'}, {u'Ф', 'A'}, {u'Ы', 'S'}, {u'В', 'D'}, {u'А', 'F'},
        {u'П', 'G'}, {u'Р', 'H'}, {u'О', 'J'}, {u'Л', 'K'}, {u'Д', 'L'}, {u'Я', 'Z'}, {u'Ч', 'X'},
        {u'С', 'C'}, {u'М', 'V'}, {u'И', 'B'}, {u'Т', 'N'}, {u'Ь', 'M'},
    };
    const char16_t upper = QChar(static_cast<char16_t>(key)).toUpper().unicode();
    // The range is tested on the whole key, since the cast above keeps only 16 bits. Example: д
    // (0x434) is raised to Д (0x414) and gives 'L'. Cyrillic letters missing from the table, such
    // as Ж or Б, give 0 because their keys carry punctuation in the Latin layout.
    if (key < 0x400 || key > 0x4FF)
        return 0;
    for (const auto& entry : table)
        if (entry.cyrillic == upper)
            return entry.latin;
    return 0;
}

bool isLatinKey(const QKeyEvent& event, Qt::Key latin)
{
    return event.key() == latin || latinKeyOf(event.key()) == latin;
}

ActionUpdater& ActionUpdater::instance()
{
    static ActionUpdater* updater = nullptr;
    if (!updater) {
        updater = new ActionUpdater(QCoreApplication::instance());
        // The updater dies with its parent, the application object; clearing the pointer lets a
        // later application get a new one instead of a dangling reference.
        QObject::connect(updater, &QObject::destroyed, [] { updater = nullptr; });
    }
    return *updater;
}

ActionUpdater::ActionUpdater(QObject* parent) : QObject(parent)
{
    m_timer.setInterval(timerIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ActionUpdater::updateAllActions);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        app->installEventFilter(this);
        connect(app, &QGuiApplication::applicationStateChanged, this, &ActionUpdater::followApplicationState);
    }
    // The signal reports only changes, so the state at construction has to be read once by hand.
    followApplicationState();
}

void ActionUpdater::followApplicationState()
{
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        m_timer.start();
    else
        m_timer.stop();
}

void ActionUpdater::updateAllActions()
{
    // Cleared before the handlers run: a round started by the timer or a menu also settles a
    // queued one, and input arriving during the round can queue another.
    m_pending = false;
    ++m_rounds;
    // A handler may make or destroy actions; run over a snapshot of the live ones.
    const std::vector<Action*> snapshot = Action::allActions();
    // An earlier handler in this round may have destroyed the action, so its pointer is looked up
    // in the live registry before it is used.
    for (Action* action : snapshot)
        if (std::find(Action::allActions().begin(), Action::allActions().end(), action)
            != Action::allActions().end())
            action->runUpdate();
}

void ActionUpdater::scheduleUpdate()
{
    // One key press can pass the filter several times, for the window and for each widget it
    // travels through; the flag folds these into one round.
    if (m_pending)
        return;
    m_pending = true;
    // Runs once the input event has been handled.
    QTimer::singleShot(0, this, [this] {
        if (m_pending)
            updateAllActions();
    });
}

namespace {

// A visible widget carrying the action must lie in the given top-level window. The form that
// ActionList::add gave the action to counts as such a widget.
bool servesWindow(const QAction* action, const QWidget* window)
{
    for (QObject* object : action->associatedObjects()) {
        auto* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->window() == window && widget->isVisible())
            return true;
    }
    return false;
}

} // namespace

bool ActionUpdater::triggerLatinShortcut(QObject* receiver, const QKeyEvent& key)
{
    // Shift alone is ordinary typing and does not qualify, but it stays in the wanted sequence:
    // Ctrl+Shift+Д looks for Ctrl+Shift+L. The keypad flag is dropped there because shortcuts are
    // compared exactly.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (!modifiers || !receiver->isWidgetType())
        return false;
    const int latin = latinKeyOf(key.key());
    if (!latin)
        return false;
    const QWidget* window = static_cast<QWidget*>(receiver)->window();
    const QKeySequence wanted(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(latin)));
    std::vector<Action*> matches;
    for (Action* action : Action::allActions())
        if (action->isEnabled() && action->isVisible() && action->shortcuts().contains(wanted)
            && servesWindow(action, window))
            matches.push_back(action);
    // Two enabled actions on one shortcut are ambiguous: neither fires, as in Qt itself.
    if (matches.size() != 1)
        return false;
    matches.front()->trigger();
    return true;
}

bool ActionUpdater::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        scheduleUpdate();
        break;
    case QEvent::KeyPress:
        scheduleUpdate();
        // Returning true consumes the key, so the focused widget does not handle it as well and no
        // parent receives it for a second trigger.
        if (triggerLatinShortcut(watched, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Show:
        // Run directly instead of queued, so the entries have their state before the menu is
        // painted.
        if (qobject_cast<QMenu*>(watched))
            updateAllActions();
        break;
    default:
        break;
    }
    return false;
}

} // namespace forms
