/*
 * Turns measuring on and off in answer to the CALC command and passes the state and the points on
 * through callbacks. UnknownCommand starts or ends the action, and AfterCommand cleans up once it
 * has ended. Both share m_measuring, which keeps their nested calls from switching off twice.
 */
#include "ui/uKvMeasureCommand.h"
#include "kit/gis/CmdLine.h"
#include "kit/gis/DrawBox.h"
#include "map/uKvEzActions.h"
#include "ui/uKvMeasureResult.h"

namespace {

const QString kCalc = QStringLiteral("CALC");
const QString kCalcId = QStringLiteral("IDCALC");

} // namespace

TKvMeasureCommand::TKvMeasureCommand(gis::CmdLine& CmdLine, gis::ActionLauncher& Launcher)
    : m_cmdLine(CmdLine), m_launcher(Launcher)
{
}

void TKvMeasureCommand::UnknownCommand(const QString& Command, const QString& ActionID, bool& Processed)
{
    Processed = true;
    if (Command != kCalc)
        return;
    if (m_measuring) {
        switchOff();
        return;
    }
    switchOn();
    auto action = std::make_unique<TKvMeasureAction>(m_cmdLine, &KvMeasureResultView());
    action->OnChange = [this](const gis::Vector& points) {
        if (OnMeasureResult)
            OnMeasureResult(points);
    };
    action->setLauncher(&m_launcher);
    m_cmdLine.pushAfterClear(std::move(action), ActionID, Command);
}

void TKvMeasureCommand::TrackedEntity(const QString& TrackID, std::unique_ptr<gis::Entity>& Entity)
{
    // Resetting the caller's pointer destroys the line; entities with other track ids are left
    // alone.
    if (TrackID == kCalcId && m_measuring)
        Entity.reset();
}

void TKvMeasureCommand::AfterCommand(const QString& Command)
{
    if (Command != kCalc)
        return;
    // Does nothing when a second CALC has already switched off; it matters when the action ended
    // some other way.
    switchOff();
    if (gis::DrawBox* view = m_cmdLine.activeView())
        view->repaint();
    HideMeasureResult();
}

void TKvMeasureCommand::switchOn()
{
    if (gis::DrawBox* view = m_cmdLine.activeView())
        view->setCursor(Qt::CrossCursor);
    m_measuring = true;
    if (OnSwitch)
        OnSwitch(true);
}

void TKvMeasureCommand::switchOff()
{
    if (!m_measuring)
        return;
    // Cleared first: ending the action below reports "CALC" once more.
    m_measuring = false;
    if (gis::DrawBox* view = m_cmdLine.activeView())
        view->setCursor(Qt::ArrowCursor);
    m_cmdLine.clear();
    if (OnSwitch)
        OnSwitch(false);
}
