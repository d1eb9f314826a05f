#include "engine/LabelText.h"

#include <algorithm>
#include <vector>

namespace carvello::engine {

namespace {

const QChar space(u' ');

// Every start of the label in the text, case ignored, overlapping ones included, ascending.
std::vector<qsizetype> occurrencesOf(const QString& text, const QString& label)
{
    std::vector<qsizetype> starts;
    for (qsizetype p = text.indexOf(label, 0, Qt::CaseInsensitive); p >= 0;
         p = text.indexOf(label, p + 1, Qt::CaseInsensitive))
        starts.push_back(p);
    return starts;
}

} // namespace

qsizetype maxPosForAnyLabel(const QString& text, const QStringList& labels)
{
    qsizetype best = -1;
    if (text.isEmpty())
        return best;
    for (const QString& label : labels) {
        if (label.isEmpty())
            continue;
        best = std::max(best, text.lastIndexOf(label, -1, Qt::CaseInsensitive));
    }
    return best;
}

QStringList arrayForLabels(const QString& text, const QStringList& labels)
{
    // Cutting at the greatest last occurrence and repeating on the part in front is done in one
    // backward sweep over each label's occurrences, so long texts cost linear time.
    struct Track {
        std::vector<qsizetype> starts;
        qsizetype length;
        qsizetype next; // index of the last start still to consider, -1 when used up
    };
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    std::vector<Track> tracks;
    for (const QString& label : labels) {
        if (label.isEmpty())
            continue;
        Track track{occurrencesOf(text, label), label.size(), 0};
        track.next = qsizetype(track.starts.size()) - 1;
        if (track.next >= 0)
            tracks.push_back(std::move(track));
    }
    qsizetype end = text.size(); // the current text is text.left(end)
    while (end > 0) {
        qsizetype p = -1;
        for (Track& track : tracks) {
            // An occurrence counts only when it lies wholly inside the current text.
            while (track.next >= 0 && track.starts[track.next] + track.length > end)
                --track.next;
            if (track.next >= 0)
                p = std::max(p, track.starts[track.next]);
        }
        if (p < 0)
            break;
        pieces.append(text.sliced(p, end - p));
        end = p;
    }
    return pieces;
}

QVariantMap textAfterAnchor(const QString& text, const QString& anchor)
{
    const QString whole = text.isNull() ? QStringLiteral("") : text;
    const qsizetype at = anchor.isEmpty() ? -1 : whole.indexOf(anchor);
    if (at < 0)
        return {{AnchorKey::value, QStringLiteral("")}, {AnchorKey::post, whole}};
    const QString after = whole.sliced(at + anchor.size());
    const qsizetype gap = after.indexOf(space);
    if (gap < 0)
        return {{AnchorKey::value, after}, {AnchorKey::post, QStringLiteral("")}};
    return {{AnchorKey::value, after.first(gap)}, {AnchorKey::post, after.sliced(gap + 1)}};
}

QVariantMap textBeforeAnchor(const QString& text, const QString& anchor)
{
    const QString whole = text.isNull() ? QStringLiteral("") : text;
    const qsizetype at = anchor.isEmpty() ? -1 : whole.indexOf(anchor);
    if (at < 0)
        return {{AnchorKey::value, QStringLiteral("")}, {AnchorKey::pre, whole}};
    if (at == 0)
        return {{AnchorKey::value, QStringLiteral("")}, {AnchorKey::pre, QStringLiteral("")}};
    const QString before = whole.first(at);
    const qsizetype gap = before.lastIndexOf(space);
    if (gap < 0)
        return {{AnchorKey::value, before}, {AnchorKey::pre, QStringLiteral("")}};
    return {{AnchorKey::value, before.sliced(gap + 1)}, {AnchorKey::pre, before.first(gap)}};
}

} // namespace carvello::engine
