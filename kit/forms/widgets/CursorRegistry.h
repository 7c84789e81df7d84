#pragma once
// Program cursors registered under numbers and looked up by number.
#include <QCursor>

namespace forms {

class CursorRegistry {
public:
    static void registerCursor(int number, const QCursor& cursor);
    static bool contains(int number);
    // The registered cursor, or the arrow for a number never registered.
    static QCursor cursor(int number);
};

} // namespace forms
