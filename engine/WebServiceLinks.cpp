#include "engine/WebServiceLinks.h"

#include "platform/UserDefaults.h"

#include <array>

namespace carvello::engine {

namespace {

struct ServiceFragment {
    const char* key;
    const char* fragment;
};

// Host fragments by which the profile links are known.
constexpr std::array<ServiceFragment, 21> kFragments{{
    {"amazonWishList", "amazon.com/gp/registry/wishlist"},
    {"facebook", "facebook.com/"},
    {"linkedIn", "linkedin.com/"},
    {"RSS", "/feed"},
    {"twitter", "twitter.com/"},
    {"mySpace", "myspace.com/"},
    {"youTube", "youtube.com/"},
    {"flickr", "flickr.com/"},
    {"lastFM", "last.fm/"},
    {"netflix", "netflix.com/"},
    {"picassa", "picasaweb.google.com/"},
    {"vimeo", "vimeo.com/"},
    {"blogger", "blogspot.com"},
    {"delicious", "delicious.com/"},
    {"digg", "digg.com/"},
    {"fourSquare", "foursquare.com/"},
    {"posterous", "posterous.com"},
    {"reedit", "reddit.com/"},
    {"stumbleUpon", "stumbleupon.com/"},
    {"technorati", "technorati.com/"},
    {"wordPress", "wordpress.com"},
}};

const WebServiceKey& serviceNamed(const QString& key)
{
    for (const WebServiceKey& service : webServiceKeys) {
        if (service.key == key)
            return service;
    }
    return webServiceKeys.front(); // every key of the order below is in the table
}

QString fragmentFor(const QString& key, const platform::UserDefaults& defaults)
{
    const QString setting = defaults.stringForKey(serviceFragmentKey(key));
    return setting.isEmpty() ? defaultServiceFragment(key) : setting;
}

} // namespace

QString serviceFragmentKey(const QString& serviceKey)
{
    return serviceKey + QStringLiteral("Fragment");
}

QString defaultServiceFragment(const QString& serviceKey)
{
    for (const ServiceFragment& entry : kFragments) {
        if (serviceKey == QLatin1String(entry.key))
            return QString::fromLatin1(entry.fragment);
    }
    return {};
}

std::optional<WebServiceKey> webServiceForLink(const QString& url, const QString& pre,
                                               const platform::UserDefaults& defaults)
{
    if (url.isEmpty())
        return std::nullopt;
    const auto linksTo = [&](const QString& key) {
        const QString fragment = fragmentFor(key, defaults);
        return !fragment.isEmpty() && url.contains(fragment, Qt::CaseInsensitive);
    };
    // The order of the tests; Twitter's label form is tried after the host fragments before it.
    static const QStringList order{
        QStringLiteral("amazonWishList"), QStringLiteral("facebook"),  QStringLiteral("linkedIn"),
        QStringLiteral("RSS"),            QStringLiteral("twitter"),   QStringLiteral("mySpace"),
        QStringLiteral("Twitter::"),      QStringLiteral("youTube"),   QStringLiteral("flickr"),
        QStringLiteral("lastFM"),         QStringLiteral("netflix"),   QStringLiteral("picassa"),
        QStringLiteral("vimeo"),          QStringLiteral("blogger"),   QStringLiteral("delicious"),
        QStringLiteral("digg"),           QStringLiteral("fourSquare"), QStringLiteral("posterous"),
        QStringLiteral("reedit"),         QStringLiteral("stumbleUpon"), QStringLiteral("technorati"),
        QStringLiteral("wordPress"),
    };
    for (const QString& test : order) {
        if (test == QLatin1String("Twitter::")) {
            if (pre.startsWith(test, Qt::CaseInsensitive))
                return serviceNamed(QStringLiteral("twitter"));
            continue;
        }
        if (test == QLatin1String("facebook") && pre.contains(QStringLiteral("facebook::"), Qt::CaseInsensitive))
            return serviceNamed(test);
        if (linksTo(test))
            return serviceNamed(test);
    }
    return std::nullopt;
}

} // namespace carvello::engine
