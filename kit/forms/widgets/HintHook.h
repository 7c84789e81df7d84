#pragma once
// Application-level hint hook: before any tool tip is shown a handler sees the widget, the
// pointer and the text, may change or suppress it and may ask for a re-show after some time.
// Actions' own hint handlers run first for the buttons that show them.
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace forms {

class HintHook : public QObject {
    Q_OBJECT
public:
    struct Hint {
        QWidget* widget = nullptr;
        QPoint position;       // in the widget
        QPoint globalPosition; // on the screen
        QString text;
        int reshowAfterMs = -1; // >= 0: the hint is asked again after that time
    };
    // Returns false to show no hint.
    using Handler = std::function<bool(Hint& hint)>;

    static HintHook& instance();
    static void setHandler(Handler handler);

    // What the hook would show for a tool-tip request, after both handlers; empty: nothing.
    QString resolve(Hint& hint);
    // The text last handed to the tool tip; empty when the last request showed none.
    QString lastShownText() const { return m_lastShown; }
    // The re-show the last shown hint asked for, or -1.
    int pendingReshowMs() const { return m_reshow.isActive() ? m_reshow.interval() : -1; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit HintHook(QObject* parent);
    void reshow();

    Handler m_handler;
    QString m_lastShown;
    QTimer m_reshow;
    QPointer<QWidget> m_reshowWidget;
};

} // namespace forms
