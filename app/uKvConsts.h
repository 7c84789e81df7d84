#pragma once
// The program's own screen cursors, registered once before any window is made.

enum TKvCursor {
    crKvText = 10,   // "CUR_TEXT": placing a text
    crKvRotate = 11, // "CUR_ROTATE": rotating a text
};

void RegisterKvCursors();
