#pragma once
// Process signals delivered to the thread that owns the notifier, through its event loop: the
// handler only writes the signal's number into a pipe, and a socket notifier reads it. The
// handlers replace whatever a library installed before (the database engine installs its own
// at the first attach), so make the notifier after that.
#include <QObject>
#include <functional>
#include <initializer_list>
#include <memory>

class QSocketNotifier;

namespace forms {

class SignalNotifier {
public:
    using Handler = std::function<void(int signalNumber)>;
    // One notifier at a time; the previous dispositions come back when it goes.
    SignalNotifier(std::initializer_list<int> signalNumbers, Handler handler);
    ~SignalNotifier();
    SignalNotifier(const SignalNotifier&) = delete;
    SignalNotifier& operator=(const SignalNotifier&) = delete;

private:
    void readPending();

    struct Previous;
    std::unique_ptr<Previous> m_previous;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Handler m_handler;
};

} // namespace forms
