#pragma once
// The error log "kv_errors.log": a code page 1251 text file rewritten whole for every entry,
// through the safe write (a failed write keeps the old log).
#include <QDateTime>
#include <QString>

namespace kverrorlog {

inline constexpr const char* kFileName = "kv_errors.log";

// Appends one entry (separator, time, message) to the log at path. Never throws: a log that
// cannot be read or written is left as it is, and the reason (Russian) is returned; an empty
// text means the entry was written.
QString appendEntry(const QString& path, const QString& message,
                    const QDateTime& when = QDateTime::currentDateTime());

} // namespace kverrorlog
