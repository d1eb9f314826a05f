#include "platform/SecretServiceKeychain.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace carvello::platform {

namespace {

// Runs the job to its end or to the time limit; true when it finished without an error.
bool runJob(QKeychain::Job& job, int timeoutMs)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&]() {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job.start();
    if (!finished)
        loop.exec();
    if (!finished)
        return false;
    // The error text names the service and the failure, never the secret.
    if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
        std::fprintf(stderr, "Keychain: %s\n", qPrintable(job.errorString()));
    return job.error() == QKeychain::NoError;
}

} // namespace

QString SecretServiceKeychain::genericPassword(const QString& service, const QString& account)
{
    QKeychain::ReadPasswordJob job(service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    if (!runJob(job, timeoutMs_))
        return {};
    const QString password = job.textData();
    return password.isNull() ? QString(QLatin1String("")) : password;
}

bool SecretServiceKeychain::setGenericPassword(const QString& service, const QString& account, const QString& password)
{
    QKeychain::WritePasswordJob job(service);
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(account);
    job.setTextData(password);
    return runJob(job, timeoutMs_);
}

} // namespace carvello::platform
