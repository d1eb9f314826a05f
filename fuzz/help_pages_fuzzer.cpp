// libFuzzer target: what the maker's site sends: index pages, RTF documents and the update feed.
#include "app/help/HelpPages.h"
#include "app/help/RtfText.h"
#include "app/help/UpdateCheck.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

using namespace carvello;

// Feeds the same bytes to several readers: decoded as UTF-8 to the page readers, raw to the RTF
// conversion and the update feed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString page = QString::fromUtf8(bytes);
    (void)app::screencastNames(page);
    (void)app::faqTopics(page);
    // Titles are looked up in the file names of the same page, so the two lists are tested as a
    // pair.
    const app::FaqEntries entries = app::faqEntries(page);
    for (const QString& title : entries.titles)
        (void)app::faqKindOf(app::faqFileForTitle(title, entries.fileNames));
    (void)app::htmlOfRtf(bytes);
    if (const auto offer = app::newestOffer(bytes))
        (void)app::compareVersions(offer->version, QStringLiteral("5.0"));
    return 0;
}
