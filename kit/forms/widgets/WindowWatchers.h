#pragma once
// Event watchers a window attaches: key preview, move/size sessions, dropped files.
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <functional>

class QKeyEvent;
class QWidget;

namespace forms {

// Lets a form see key presses before the control that has the focus. The handler returns true
// to consume the key.
class KeyPreview : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(QKeyEvent&)>;
    KeyPreview(QWidget* form, Handler handler);
    ~KeyPreview() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_form;
    Handler m_handler;
};

// Replacement for the system's enter/exit size-move notifications: a session begins at the first
// move or resize of the shown window and ends after a quiet interval without further ones.
class MoveSizeWatcher : public QObject {
    Q_OBJECT
public:
    explicit MoveSizeWatcher(QWidget* window, int quietMs = 300);

    std::function<void(QSize before)> onMoveSizeBegin;
    std::function<void(QSize before, QSize after)> onMoveSizeEnd;

    bool inSession() const { return m_inSession; }
    // Ends the running session now (what the quiet timer does).
    void finishSession();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QTimer m_quiet;
    bool m_inSession = false;
    QSize m_before;
};

// Files dropped on a window are handed to a handler as local paths.
class FileDropTarget : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(const QStringList& paths)>;
    FileDropTarget(QWidget* window, Handler handler);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Handler m_handler;
};

} // namespace forms
