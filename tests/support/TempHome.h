#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <map>

namespace carvello::testing {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object,
// and puts the previous values back afterwards.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    // Absolute path of a file or folder below the temporary home.
    QString filePath(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    std::map<QByteArray, QByteArray> saved_;
    std::map<QByteArray, bool> wasSet_;
};

} // namespace carvello::testing
