#pragma once
// Makes server objects; each use makes its own. Reports receive a factory, so tests can
// hand them fakes.
#include "kit/office/CalcServer.h"
#include "kit/office/WordServer.h"
#include <memory>

namespace office {

class ServerFactory {
public:
    virtual ~ServerFactory() = default;
    virtual std::unique_ptr<WordServer> createWordServer() = 0;
    virtual std::unique_ptr<CalcServer> createCalcServer() = 0;
};

// Open a saved file for the operator: open, show, bring to the front. The server object
// is released afterwards; the document stays open.
void openWordDocumentForUser(ServerFactory& factory, const QString& path);
void openCalcWorkbookForUser(ServerFactory& factory, const QString& path);

} // namespace office
