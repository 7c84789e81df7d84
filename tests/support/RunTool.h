#pragma once
// An outside tool run to its end for a test.
#include <QString>
#include <QStringList>

namespace testsupport {

// Its standard output; std::runtime_error with its error output when it cannot be started,
// crashes or ends with a code other than 0.
QString runTool(const QString& program, const QStringList& arguments);

} // namespace testsupport
