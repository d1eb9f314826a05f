#include "engine/WebServiceLinks.h"

#include "engine/CaseFoldedSearch.h"
#include "platform/UserDefaults.h"

#include <array>
#include <vector>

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

// A service with its setting's key and its result keys, made once: a link is tested against every
// service, and only the setting's value may change between calls.
struct LinkedService {
    const char* fragment;
    QString settingKey;
    const WebServiceKey* service;
};

const std::vector<LinkedService>& linkedServices()
{
    static const std::vector<LinkedService> services = [] {
        std::vector<LinkedService> made;
        for (const ServiceFragment& entry : kFragments) {
            const QString key = QString::fromLatin1(entry.key);
            made.push_back({entry.fragment, serviceFragmentKey(key), &serviceNamed(key)});
        }
        return made;
    }();
    return services;
}

// True when the address holds the service's host fragment, the setting's when it gives one.
bool linksTo(const QString& url, const LinkedService& service, const platform::UserDefaults& defaults)
{
    const QString setting = defaults.stringForKey(service.settingKey);
    if (setting.isEmpty())
        return containsIgnoringCase(url, QLatin1StringView(service.fragment));
    return url.contains(setting, Qt::CaseInsensitive);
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
    // The services in the table's order; Twitter's label form is tried after the host fragments
    // of the services up to mySpace.
    const std::vector<LinkedService>& services = linkedServices();
    for (std::size_t i = 0; i < services.size(); ++i) {
        const LinkedService& service = services[i];
        const QString& key = service.service->key;
        if (key == QLatin1String("youTube") && pre.startsWith(QLatin1String("Twitter::"), Qt::CaseInsensitive))
            return serviceNamed(QStringLiteral("twitter"));
        if (key == QLatin1String("facebook") && pre.contains(QLatin1String("facebook::"), Qt::CaseInsensitive))
            return *service.service;
        if (linksTo(url, service, defaults))
            return *service.service;
    }
    return std::nullopt;
}

} // namespace carvello::engine
