#pragma once

// Fakes and small helpers shared by the utilities tests.

#include "utilities/AlertPresenter.h"
#include "utilities/UrlOpener.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QUrl>

#include <map>
#include <utility>

namespace carvello::testing {

// Records every alert and answers a chosen button code.
class RecordingAlertPresenter final : public utilities::AlertPresenter {
public:
    int runModal(const utilities::AlertRequest& request) override
    {
        requests.append(request);
        return answer;
    }
    QList<utilities::AlertRequest> requests;
    int answer = utilities::kAlertFirstButtonReturn;
};

class CountingTerminator final : public utilities::ApplicationTerminator {
public:
    void terminate() override { ++calls; }
    int calls = 0;
};

class RecordingUrlOpener final : public utilities::UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        urls.append(url);
        return true;
    }
    // The last URL as the bytes that would reach the desktop.
    QString lastEncoded() const { return urls.isEmpty() ? QString() : QString::fromLatin1(urls.last().toEncoded()); }
    QList<QUrl> urls;
};

// Sets environment variables for one scope and puts the previous values back.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        for (const auto& [name, previous] : saved_) {
            if (previous.first)
                qputenv(name.constData(), previous.second);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const QByteArray& name, const QString& value)
    {
        if (!saved_.count(name))
            saved_[name] = {qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData())};
        qputenv(name.constData(), value.toUtf8());
    }

private:
    std::map<QByteArray, std::pair<bool, QByteArray>> saved_;
};

// Writes a file below a folder, making the folders on the way; true on success.
inline bool writeFile(const QString& folder, const QString& relative, const QByteArray& contents)
{
    const QString path = QDir(folder).filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace carvello::testing
