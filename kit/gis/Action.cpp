/*
 * Passes an action's cursor changes and its end to the command line, and looks up view and map
 * there on each call.
 */
#include "kit/gis/Action.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"

namespace gis {

Action::Action(CmdLine& cmdLine) : m_cmdLine(cmdLine) {}

Action::~Action() = default;

void Action::setCursor(const QCursor& cursor)
{
    m_cursor = cursor;
    if (m_onStack && m_cmdLine.currentAction() == this)
        m_cmdLine.applyCursor();
}

void Action::finish()
{
    if (m_finished)
        return;
    // Set before the call, so a nested finish() does nothing.
    m_finished = true;
    m_cmdLine.actionFinished(*this);
}

DrawBox* Action::view() const { return m_cmdLine.activeView(); }

Map* Action::map() const
{
    const DrawBox* v = view();
    return v ? v->map() : nullptr;
}

} // namespace gis
