#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::capture {

// A saved contact as one line of 32 tab-terminated fields, written into the archive (one file per
// contact, or one growing file) and the watch folder that other software watches. Files are UTF-8,
// lines separated by a carriage return; a new file starts with the line of column labels.
//
// A value's own tabs and line breaks become blanks so that every line keeps its 32 columns. A
// one-contact file is named from the contact's names reduced to a safe file name inside the folder,
// and is always a new file: when the name is taken the next number is tried. The growing archive is
// opened for appending and never rewritten.
class ArchiveFiles {
public:
    // Today's local date and time; a number from 0 to 99.
    using Clock = std::function<QDateTime()>;
    using RandomNumber = std::function<int()>;

    explicit ArchiveFiles(platform::UserDefaults& ud, Clock clock = {}, RandomNumber random = {});

    // The 32 column labels, each followed by a tab.
    static QString labelLine();
    // The record's 32 fields, each followed by a tab.
    static QString archiveLine(const QVariantMap& record);
    // The label line, "\r" and the archive line; or the archive line alone.
    static QString archiveContactWithLabels(const QVariantMap& record, bool labels);
    // "AIM" ... "Yahoo" for the codes 0 to 7 when the handle is not empty; "" otherwise.
    static QString serviceName(const QVariant& typeCode, const QString& handle);
    // "<first>_<last>_<yyyyMMdd>_<hhmmss>_<number>.txt", the names made safe for a file name.
    static QString oneContactFileName(const QVariantMap& record, const QDateTime& when, int number);

    // Writes the record into the archive (archiveFolder, archiveFormat, archiveFileName); true when
    // it was written. Failures are logged, never shown.
    bool writeArchive(const QVariantMap& record);
    // Writes the record's file into the watch folder (watchFolder); true when it was written.
    bool watchFolder(const QVariantMap& record);

    // The end of the folder choice: OK (1) sets the folder and switches the output on; any other
    // code switches it off and empties the folder.
    void archivePanelDidEnd(int returnCode, const QString& chosenFolder);
    void watchPanelDidEnd(int returnCode, const QString& chosenFolder);

private:
    bool writeNewFile(const QString& folder, const QVariantMap& record);

    platform::UserDefaults& ud_;
    Clock clock_;
    RandomNumber random_;
};

} // namespace carvello::capture
