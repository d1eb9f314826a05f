// The desktop program's start as a whole process: from exec until it owns its bus name and answers
// a command on it (its start-up phases done, the event loop running). First start: an empty home,
// so the store is created and the reference data imported; warm start: the store of the previous
// run. Each run is one repetition; the report gives their median. The program and the bus are
// private to the benchmark (a dbus-daemon of its own, a temporary home).
#include "BenchSupport.h"

#include "platform/CarvelloBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

#ifndef CARVELLO_PROGRAM
#error "CARVELLO_PROGRAM names the program to start"
#endif

namespace {

using carvello::platform::CarvelloBus::sendCommand;

// A session bus of the benchmark's own.
class PrivateBus {
public:
    PrivateBus()
    {
        daemon_.setProgram(QStringLiteral("dbus-daemon"));
        daemon_.setArguments({QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        daemon_.start();
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine().trimmed());
    }
    ~PrivateBus()
    {
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

class ProgramRun {
public:
    explicit ProgramRun(const QString& busAddress) : bus_(busAddress) {}

    // Starts the program and waits until it answers on the bus; the time it took, or -1.
    double startSeconds()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
            env.insert(QString::fromLatin1(name), home_.filePath(QString::fromLatin1(name)));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus_);
        env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        process_.setProcessEnvironment(env);
        process_.setProgram(QStringLiteral(CARVELLO_PROGRAM));
        process_.setStandardErrorFile(QProcess::nullDevice());

        QElapsedTimer clock;
        clock.start();
        process_.start();
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && process_.state() != QProcess::NotRunning) {
            if (sendCommand(QStringLiteral("handleCommandLine"), QVariant(QStringList()), {}, bus_, 2000).succeeded())
                return static_cast<double>(clock.nsecsElapsed()) / 1e9;
            QThread::usleep(500);
        }
        return -1;
    }

    void quit()
    {
        process_.terminate();
        process_.waitForFinished(30000);
    }

    // The next start is a first one.
    void forgetEverything()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            QDir(home_.filePath(QString::fromLatin1(name))).removeRecursively();
    }

private:
    QString bus_;
    QTemporaryDir home_;
    QProcess process_;
};

void measure(benchmark::State& state, bool firstStart)
{
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        state.SkipWithError("no dbus-daemon");
        return;
    }
    ProgramRun run(bus.address());
    if (!firstStart) {
        // The store and settings of an earlier run.
        if (run.startSeconds() < 0) {
            state.SkipWithError("the program did not start");
            return;
        }
        run.quit();
    }
    for (auto _ : state) {
        if (firstStart)
            run.forgetEverything();
        const double seconds = run.startSeconds();
        if (seconds < 0) {
            state.SkipWithError("the program did not answer on the bus");
            break;
        }
        state.SetIterationTime(seconds);
        run.quit();
    }
}

void BM_ProgramFirstStart(benchmark::State& state) { measure(state, true); }
void BM_ProgramWarmStart(benchmark::State& state) { measure(state, false); }

BENCHMARK(BM_ProgramFirstStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProgramWarmStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return carvello::bench::runBenchmarksQuietly(argc, argv);
}
