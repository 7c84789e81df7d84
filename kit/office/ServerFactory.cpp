/*
 * Opens a saved file for the operator through a newly made server, which lives until the call
 * ends: the file is opened first, shown if hidden, then activated.
 */
#include "kit/office/ServerFactory.h"

namespace office {

namespace {

template <class Server>
void showForUser(Server& server, const QString& path)
{
    server.open(path);
    if (!server.isVisible())
        server.setVisible(true);
    server.activate();
}

} // namespace

void openWordDocumentForUser(ServerFactory& factory, const QString& path)
{
    showForUser(*factory.createWordServer(), path);
}

void openCalcWorkbookForUser(ServerFactory& factory, const QString& path)
{
    showForUser(*factory.createCalcServer(), path);
}

} // namespace office
