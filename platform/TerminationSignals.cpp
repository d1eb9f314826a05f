/*
 * Carries termination signals into the Qt event loop. The handler writes the signal's number as
 * one byte to a socket pair; the notifier sees the other end become readable, and readSignal emits
 * terminationRequested for each byte. The descriptors are globals because a signal handler
 * receives no object.
 */
#include "platform/TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace carvello::platform {

namespace {

// The write end the handler reports on; the handler may only do async-signal-safe work.
int g_signalWriteEnd = -1;
int g_signalReadEnd = -1;
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int signalNumber)
{
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (g_signalWriteEnd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(g_signalWriteEnd, &byte, 1);
    }
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    int ends[2];
    // Without the pair no handler is installed here.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return;
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
    // Both ends are stored before the handlers are installed, so a signal finds them ready.
    g_signalWriteEnd = ends[0];
    g_signalReadEnd = ends[1];
    notifier_ = new QSocketNotifier(g_signalReadEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // The handlers go before the descriptors are closed, so that none writes to a closed one.
    for (int number : kSignals)
        ::signal(number, SIG_DFL);
    if (g_signalWriteEnd >= 0) {
        ::close(g_signalWriteEnd);
        ::close(g_signalReadEnd);
    }
    g_signalWriteEnd = g_signalReadEnd = -1;
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // The read end does not block, so the loop ends once the waiting bytes are used up.
    while (::read(g_signalReadEnd, &byte, 1) == 1)
        emit terminationRequested(byte);
}

} // namespace carvello::platform
