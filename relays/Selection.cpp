/*
 * Gets the text of a request from the first source that applies and prepares it for the contact
 * relay. A source that is chosen but cannot be opened gives an empty Selection; the next one is
 * not tried. Files and pipes supply plain text only, so HTML, tabular text and the RTF flag come
 * only from the PRIMARY selection. Choosing the text and extracting the links work on the values
 * passed in and touch no source.
 */
#include "relays/Selection.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <sys/stat.h>
#include <unistd.h>

namespace carvello::relays {

namespace {

Selection fromText(const QByteArray& bytes)
{
    Selection selection;
    selection.plainText = QString::fromUtf8(bytes);
    return selection;
}

bool standardInputHoldsData()
{
    struct stat info {};
    if (::fstat(STDIN_FILENO, &info) != 0 || ::isatty(STDIN_FILENO))
        return false;
    // Character devices such as /dev/null count as no data, so a relay started with its input on
    // one goes on to the PRIMARY selection.
    return S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode);
}

QString richText(const QString& html)
{
    return html.isNull() ? QString() : QTextDocumentFragment::fromHtml(html).toPlainText();
}

} // namespace

Selection readSelection(const QStringList& arguments)
{
    if (!arguments.isEmpty()) {
        QFile file(arguments.first());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return fromText(file.readAll());
    }
    if (standardInputHoldsData()) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return {};
        return fromText(input.readAll());
    }
    Selection selection;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return selection;
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Platforms without a PRIMARY selection give no data here and thus an empty result.
    const QMimeData* data = clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr;
    if (!data)
        return selection;
    if (data->hasText())
        selection.plainText = data->text();
    if (data->hasHtml())
        selection.html = data->html();
    if (data->hasFormat(QStringLiteral("text/tab-separated-values")))
        selection.tabularText = QString::fromUtf8(data->data(QStringLiteral("text/tab-separated-values")));
    selection.offersRtf = data->hasFormat(QStringLiteral("text/rtf")) || data->hasFormat(QStringLiteral("application/rtf"));
    return selection;
}

QString chooseContactText(const Selection& selection)
{
    if (!selection.tabularText.isEmpty())
        return selection.tabularText;
    const QString rich = richText(selection.html);
    const QString plain = selection.plainText.isNull() ? QStringLiteral("") : selection.plainText;
    const QString facebook = QStringLiteral("facebook.com");
    if (!rich.isEmpty() && !(rich.contains(facebook, Qt::CaseInsensitive) && !plain.contains(facebook, Qt::CaseInsensitive)))
        return rich;
    return plain;
}

QVariantMap extractSocial(const QString& html)
{
    struct Service {
        const char* key;
        const char* fragment;
    };
    // The order decides ties: an address holding both feeds. and twitter.com is filed under RSS,
    // because that row comes first.
    static const Service services[] = {
        {"amazonWishList", "amazon.com/wishlist"}, {"facebook", "facebook.com/profile"},
        {"flickr", "flickr.com/photos"},           {"linkedIn", "linkedin.com/in"},
        {"lastFM", "last.fm/user"},                {"RSS", "feeds."},
        {"twitter", "twitter.com"},                {"youTube", "youtube.com"},
    };
    QVariantMap social;
    // Fills in every key first, so the result has the same keys whatever links are found.
    for (const Service& service : services)
        social.insert(QString::fromLatin1(service.key), QStringLiteral(""));
    static const QRegularExpression link(QStringLiteral(R"re(<a\s[^>]*href\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (auto it = link.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // One group at most has matched and the others are empty, so joining them yields the
        // address whether it was double-quoted, single-quoted or bare.
        QString address = match.captured(1) + match.captured(2) + match.captured(3);
        address = QTextDocumentFragment::fromHtml(address).toPlainText(); // entities such as &amp;
        for (const Service& service : services) {
            if (address.contains(QLatin1String(service.fragment), Qt::CaseInsensitive)) {
                // insert replaces an earlier value, so of two matching twitter.com links the later
                // one stays. An https address keeps its prefix.
                social.insert(QString::fromLatin1(service.key),
                              QString(address).remove(QStringLiteral("http://"), Qt::CaseInsensitive));
                break;
            }
        }
    }
    return social;
}

} // namespace carvello::relays
