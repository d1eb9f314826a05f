#pragma once

#include <QString>

namespace carvello::testing {

// Makes a folder refuse new files for the life of the object, also for a test run as root (then
// through the immutable attribute, where the file system has it), and gives it back its rights
// afterwards. refusesWrites() tells whether that worked here.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool refusesWrites() const { return refuses_; }

private:
    QString path_;
    bool immutable_ = false;
    bool refuses_ = false;
};

} // namespace carvello::testing
