#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::app {

// The maker's addresses, from the settings carvelloURL (plain: index pages and documents) and
// carvelloSecureURL (HTTPS: the credits, anything that carries what the user wrote, the feed).
struct HelpAddresses {
    QString plain;
    QString secure;

    static HelpAddresses fromSettings(const platform::UserDefaults& ud);

    QString screencastSource() const; // plain + "/CurrentVersion/Screencasts/"
    QString faqTopicSource() const;   // plain + "/CurrentVersion/faqs/"
    QString screencast(const QString& name) const;
    QString faqList(const QString& topic) const;
    QString faqDocument(const QString& topic, const QString& fileName) const;
    QString credits() const;
    // The query is put after "?" as it is: each value was encoded on its own (queryText).
    QString helpRequest(const QString& query) const;
    QString survey(const QString& query) const;
    QString updateFeed() const;
};

// The names of the movies a screencast index page lists, sorted without regard to case; nullopt
// when the page holds no movie link at all (the list shown keeps what it had).
std::optional<QStringList> screencastNames(const QString& page);

// The topics a FAQ topic index page lists (folder links without "."), sorted without regard to
// case; empty for a short or malformed page. The page's first item (its parent folder) never counts.
QStringList faqTopics(const QString& page);

// The documents a topic's page lists: their titles (the link text without its four-character
// ending) and their file names, each list sorted on its own. Entries whose link text is too short
// for a title are left out; a short or malformed page gives two empty lists.
struct FaqEntries {
    QStringList titles;
    QStringList fileNames;
};
FaqEntries faqEntries(const QString& page);

// The first file name, in its order, that holds the title without regard to case; null when none.
QString faqFileForTitle(const QString& title, const QStringList& fileNames);

// How a FAQ document is shown, by its file name's last three characters.
enum class FaqKind { None, Pdf, Text, Rtf };
FaqKind faqKindOf(const QString& fileName);

} // namespace carvello::app
