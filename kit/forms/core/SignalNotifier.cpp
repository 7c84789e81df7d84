#include "kit/forms/core/SignalNotifier.h"
#include "kit/forms/core/Errors.h"
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace forms {
namespace {

// Both ends of the pipe; the write end is all the handler touches.
int pipeRead = -1;
int pipeWrite = -1;

extern "C" void writeSignalNumber(int signalNumber)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; dropping this one loses nothing the reader needs.
    [[maybe_unused]] const ssize_t written = ::write(pipeWrite, &byte, 1);
    errno = saved;
}

} // namespace

struct SignalNotifier::Previous {
    std::vector<std::pair<int, struct sigaction>> actions;
};

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, Handler handler)
    : m_previous(std::make_unique<Previous>()), m_handler(std::move(handler))
{
    if (pipeRead >= 0)
        throw Error(QStringLiteral("SignalNotifier: only one notifier at a time"));
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Error(QStringLiteral("SignalNotifier: no pipe"));
    pipeRead = fds[0];
    pipeWrite = fds[1];
    m_notifier = std::make_unique<QSocketNotifier>(pipeRead, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readPending(); });
    for (const int number : signalNumbers) {
        struct sigaction action {};
        action.sa_handler = writeSignalNumber;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        struct sigaction old {};
        if (::sigaction(number, &action, &old) == 0)
            m_previous->actions.emplace_back(number, old);
    }
}

SignalNotifier::~SignalNotifier()
{
    for (auto it = m_previous->actions.rbegin(); it != m_previous->actions.rend(); ++it)
        ::sigaction(it->first, &it->second, nullptr);
    m_notifier.reset();
    ::close(pipeRead);
    ::close(pipeWrite);
    pipeRead = pipeWrite = -1;
}

void SignalNotifier::readPending()
{
    unsigned char numbers[64];
    for (;;) {
        const ssize_t got = ::read(pipeRead, numbers, sizeof numbers);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        for (ssize_t i = 0; i < got; ++i)
            if (m_handler)
                m_handler(numbers[i]);
    }
}

} // namespace forms
