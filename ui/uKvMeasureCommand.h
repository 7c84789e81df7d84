#pragma once
// The main map's measuring command. The kit does not know "CALC", so it reaches the command
// line's handler of unknown commands: the first "CALC" pushes a measuring action (after
// ending the running ones), the next one ends it. The measured line never joins the map, and
// when the action has ended for any reason the measuring window is hidden with its placement
// stored. The window's own parts (tree, lots scene, tool button, point table) follow through
// the two callbacks.
#include <QString>
#include <functional>
#include <memory>

namespace gis {
class ActionLauncher;
class CmdLine;
class Entity;
class Vector;
} // namespace gis

class TKvMeasureCommand {
public:
    // The measuring actions show their values in the program's measuring window.
    TKvMeasureCommand(gis::CmdLine& CmdLine, gis::ActionLauncher& Launcher);

    bool Measuring() const { return m_measuring; }

    // The command line's unknown-command event: every command counts as processed.
    void UnknownCommand(const QString& Command, const QString& ActionID, bool& Processed);
    // The launcher's tracked-entity event: the measured line is dropped.
    void TrackedEntity(const QString& TrackID, std::unique_ptr<gis::Entity>& Entity);
    // The command line's after-command event.
    void AfterCommand(const QString& Command);

    // After measuring was switched on or off (the map's cursor and the command line are
    // handled here already).
    std::function<void(bool On)> OnSwitch;
    // The measured points after every change (the window's point table).
    std::function<void(const gis::Vector& Points)> OnMeasureResult;

private:
    void switchOn();
    void switchOff();

    gis::CmdLine& m_cmdLine;
    gis::ActionLauncher& m_launcher;
    bool m_measuring = false;
};
