/*
 * Turns a QAction's trigger and update into replaceable handler functions and keeps a process-wide
 * registry of live actions. The constructor enters an action and the destructor takes it out, so
 * ActionUpdater can walk the registry and call runUpdate. What onExecute or onUpdate throws is
 * caught here and passed to Application. The icon is derived from image list and index, and is
 * fetched again when either changes.
 */
#include "kit/forms/widgets/Action.h"

#include "kit/forms/widgets/ActionList.h"
#include "kit/forms/widgets/Application.h"
#include "kit/forms/widgets/HintHook.h"
#include "kit/forms/widgets/ImageList.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <algorithm>

namespace forms {

namespace {

std::vector<Action*>& registry()
{
    static std::vector<Action*> actions;
    return actions;
}

QString shortHint(const QString& hint)
{
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint)
{
    // The split is at the first bar, so "A|B|C" gives "A" as the short part and "B|C" as the long
    // one.
    const qsizetype bar = hint.indexOf(QLatin1Char('|'));
    return bar < 0 ? hint : hint.mid(bar + 1);
}

} // namespace

Action::Action(QObject* parent) : Action(QString(), parent) {}

Action::Action(const QString& caption, QObject* parent) : QAction(caption, parent)
{
    registry().push_back(this);
    // The updater attaches itself to the application object, so an action built before that exists
    // only registers; an updater made later still finds it in the registry.
    if (QCoreApplication::instance()) {
        ActionUpdater::instance();
        HintHook::instance(); // the actions' own hint handlers run through it
    }
    connect(this, &QAction::triggered, this, [this] {
        if (!onExecute)
            return;
        try {
            onExecute();
        } catch (...) {
            Application::handleCurrentException();
        }
    });
}

Action::~Action()
{
    auto& actions = registry();
    actions.erase(std::remove(actions.begin(), actions.end(), this), actions.end());
}

const std::vector<Action*>& Action::allActions()
{
    return registry();
}

void Action::setHint(const QString& hint)
{
    m_hint = hint;
    setToolTip(shortHint(hint));
    setStatusTip(longHint(hint));
}

void Action::setShownHint(const QString& text)
{
    setToolTip(text);
}

void Action::setImageIndex(int index)
{
    m_imageIndex = index;
    applyIcon();
}

void Action::setImageList(const ImageList* images)
{
    // Without this the former list's changes would go on refreshing the icon.
    disconnect(m_imagesChanged);
    m_images = images;
    if (images) {
        m_imagesChanged = connect(images, &ImageList::changed, this, &Action::applyIcon);
        connect(images, &QObject::destroyed, this, [this] { m_images = nullptr; });
    }
    applyIcon();
}

void Action::applyIcon()
{
    // With no list the present icon stays as it is.
    if (m_images)
        setIcon(m_images->icon(m_imageIndex));
}

void Action::setGroupIndex(int group)
{
    m_groupIndex = group;
    // The old group is left first, so a number of 0 or below ends in no group. The new group is
    // looked up by name among the parent's direct children: number 2 under one parent shares
    // "kvActionGroup2", while another parent gets its own. The parent must therefore be set before
    // this call.
    if (QActionGroup* old = actionGroup())
        old->removeAction(this);
    if (group <= 0 || !parent())
        return;
    const QString name = QStringLiteral("kvActionGroup%1").arg(group);
    auto* actionGroup = parent()->findChild<QActionGroup*>(name, Qt::FindDirectChildrenOnly);
    if (!actionGroup) {
        actionGroup = new QActionGroup(parent());
        actionGroup->setObjectName(name);
        actionGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    }
    setCheckable(true);
    actionGroup->addAction(this);
}

void Action::runUpdate()
{
    if (!onUpdate)
        return;
    try {
        onUpdate(*this);
    } catch (...) {
        Application::handleCurrentException();
    }
}

} // namespace forms
