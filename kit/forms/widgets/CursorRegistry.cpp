/*
 * Keeps a process-wide map from number to cursor, created on first use; registering a number again
 * replaces its cursor, and looking up an unregistered one adds no entry.
 */
#include "kit/forms/widgets/CursorRegistry.h"

#include <map>

namespace forms {

namespace {

std::map<int, QCursor>& registry()
{
    static std::map<int, QCursor> cursors;
    return cursors;
}

} // namespace

void CursorRegistry::registerCursor(int number, const QCursor& cursor)
{
    registry()[number] = cursor;
}

bool CursorRegistry::contains(int number)
{
    return registry().count(number) != 0;
}

QCursor CursorRegistry::cursor(int number)
{
    const auto found = registry().find(number);
    return found != registry().end() ? found->second : QCursor(Qt::ArrowCursor);
}

} // namespace forms
