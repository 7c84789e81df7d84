#pragma once
// The one way a file is written in place of an older one: every write, the sync and the size
// are checked before the new file replaces the old; a failure keeps the old bytes.
#include "kit/forms/core/Errors.h"
#include <QByteArray>
#include <QString>

namespace forms {

// A file that could not be written; the old file (if any) is unchanged. message() is Russian
// and names the file and the reason.
class FileWriteError : public Error {
public:
    enum class Stage { Create, Write, Place };
    FileWriteError(const QString& message, Stage stage, int systemError)
        : Error(message), m_stage(stage), m_systemError(systemError)
    {
    }
    Stage stage() const { return m_stage; }
    int systemError() const { return m_systemError; } // errno of the failed call, 0 when none
private:
    Stage m_stage;
    int m_systemError;
};

// How a successful write reached the disk.
enum class SafeWriteWay {
    Replaced,      // a new file was written beside the old and renamed over it
    WrittenInPlace // the folder takes no new file: the existing file was rewritten
};

struct SafeWriteOptions {
    // Mode 0600 whatever the old file had; otherwise the old file's mode, or 0666 less the
    // umask for a new file.
    bool ownerOnly = false;
    // When the folder refuses a new file (read-only, no write permission) but the file
    // itself is writable, rewrite it in place: space is reserved first, and a failure writes
    // the old bytes back.
    bool inPlaceFallback = true;
};

// Writes bytes as the whole content of path. Throws FileWriteError on any failure; then
// the old file keeps its bytes and no temporary file is left behind.
SafeWriteWay writeFileSafely(const QString& path, const QByteArray& bytes, const SafeWriteOptions& options = {});

// The Russian reason for a system error code ("на диске нет места" for ENOSPC, ...).
QString systemErrorText(int error);

} // namespace forms
