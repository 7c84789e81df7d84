#pragma once
// The generator's own code page 1251 table (it shares no code with the main program).
#include <QByteArray>
#include <QString>

// Throws EEncodingError naming the first character that code page 1251 cannot hold.
QByteArray XMLGenToCp1251(const QString& text);
