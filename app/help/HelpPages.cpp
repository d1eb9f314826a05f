/*
 * Builds the addresses of the help pages from two base settings and reads the names of movies,
 * topics and documents out of the index pages fetched from them. The parsers cut the HTML at fixed
 * pieces of markup instead of parsing it, so they depend on the exact spelling of the list items,
 * spaces included. Names found this way go back into the address builders to reach the next page
 * or document, and nothing here touches the network or keeps state.
 */
#include "app/help/HelpPages.h"

#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"

#include <algorithm>

namespace carvello::app {

namespace {

const QString kItemEnd = QStringLiteral("</a></li>");
const QString kLinkEnd = QStringLiteral("\"> ");

QStringList sortedCaseless(QStringList list)
{
    // The stable sort leaves names that differ only in case in the order the page had them.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

// Each path added later starts with "/", so a base ending in "/" would give "//". An empty setting
// stays empty and yields a bare path, which HelpFetcher::fetch refuses because it has no scheme or
// host.
QString withoutTrailingSlash(QString base)
{
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

} // namespace

HelpAddresses HelpAddresses::fromSettings(const platform::UserDefaults& ud)
{
    return {withoutTrailingSlash(ud.stringForKey(QStringLiteral("carvelloURL"))),
            withoutTrailingSlash(ud.stringForKey(QStringLiteral("carvelloSecureURL")))};
}

QString HelpAddresses::screencastSource() const { return plain + QStringLiteral("/CurrentVersion/Screencasts/"); }
QString HelpAddresses::faqTopicSource() const { return plain + QStringLiteral("/CurrentVersion/faqs/"); }

QString HelpAddresses::screencast(const QString& name) const
{
    return utilities::urlSafe(screencastSource() + name + QStringLiteral(".mov"));
}

QString HelpAddresses::faqList(const QString& topic) const { return utilities::urlSafe(faqTopicSource() + topic); }

QString HelpAddresses::faqDocument(const QString& topic, const QString& fileName) const
{
    return utilities::urlSafe(faqTopicSource() + topic + QLatin1Char('/') + fileName);
}

QString HelpAddresses::credits() const { return utilities::urlSafe(secure + QStringLiteral("/CurrentVersion/HelpCredits.rtf")); }

QString HelpAddresses::helpRequest(const QString& query) const
{
    return secure + QStringLiteral("/CurrentVersion/sendHelpRequest.php?") + query;
}

QString HelpAddresses::survey(const QString& query) const
{
    return secure + QStringLiteral("/CurrentVersion/removeCarvello.php?") + query;
}

QString HelpAddresses::updateFeed() const { return secure + QStringLiteral("/CurrentVersion/carvelloUpdates.xml"); }

std::optional<QStringList> screencastNames(const QString& page)
{
    const QStringList pieces = page.split(QStringLiteral(".mov\">"));
    if (pieces.size() < 2)
        return std::nullopt;
    QStringList names;
    // A link such as Intro.mov">Intro.mov</a></li> is cut behind its address, so piece 1 starts
    // with the visible text and gives "Intro". Piece 0 is only what precedes the first link text.
    // If links exist but no name survives, the result is an empty list, not nullopt.
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype end = pieces[i].indexOf(QStringLiteral(".mov</a></li>"));
        if (end < 0)
            continue;
        const QString name = utilities::clean(pieces[i].left(end));
        if (!name.isEmpty())
            names << name;
    }
    return sortedCaseless(names);
}

QStringList faqTopics(const QString& page)
{
    const QStringList pieces = page.split(kItemEnd);
    QStringList topics;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        const qsizetype marker = piece.indexOf(kLinkEnd);
        // The dot is looked for in the whole piece, link address included, so a link to a file is
        // dropped as well as one whose text has an ending.
        if (marker < 0 || piece.contains(QLatin1Char('.')))
            continue;
        // From behind the marker up to the piece's last character (the folder's "/").
        const qsizetype from = marker + kLinkEnd.size();
        // For the link text "Setup/" the length is 5, which leaves "Setup"; a text of one
        // character leaves nothing and is skipped.
        const qsizetype length = piece.size() - 1 - from;
        if (length <= 0)
            continue;
        const QString topic = utilities::clean(piece.mid(from, length));
        if (!topic.isEmpty())
            topics << topic;
    }
    return sortedCaseless(topics);
}

FaqEntries faqEntries(const QString& page)
{
    const QStringList pieces = page.split(kItemEnd);
    FaqEntries entries;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const qsizetype marker = pieces[i].indexOf(kLinkEnd);
        if (marker < 0)
            continue;
        const QString link = pieces[i].mid(marker + kLinkEnd.size());
        // No title without the four-character ending (".pdf") and something before it.
        if (link.size() <= 4)
            continue;
        // "Import.pdf" gives the title "Import" and the file name "Import.pdf". The ending is cut
        // by length, whatever it is.
        const QString title = utilities::clean(link.left(link.size() - 4));
        const QString fileName = utilities::clean(link);
        if (title.isEmpty())
            continue;
        entries.titles << title;
        entries.fileNames << fileName;
    }
    // After these separate sorts, equal positions in the two lists need not belong to the same
    // document; faqFileForTitle goes from a title to a file by text, not by index.
    entries.titles = sortedCaseless(entries.titles);
    entries.fileNames = sortedCaseless(entries.fileNames);
    return entries;
}

QString faqFileForTitle(const QString& title, const QStringList& fileNames)
{
    // Every string contains the empty string, so without this check an empty title would pick the
    // first file.
    if (title.isEmpty())
        return {};
    for (const QString& name : fileNames)
        if (name.contains(title, Qt::CaseInsensitive))
            return name;
    return {};
}

FaqKind faqKindOf(const QString& fileName)
{
    // The match is case-sensitive and needs no dot: "Guide.pdf" is Pdf, "Guide.PDF" is None, and
    // so is an empty name.
    const QString ending = fileName.right(3);
    if (ending == QLatin1String("pdf"))
        return FaqKind::Pdf;
    if (ending == QLatin1String("txt"))
        return FaqKind::Text;
    if (ending == QLatin1String("rtf"))
        return FaqKind::Rtf;
    return FaqKind::None;
}

} // namespace carvello::app
