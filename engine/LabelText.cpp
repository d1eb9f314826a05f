#include "engine/LabelText.h"

#include <algorithm>
#include <span>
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

namespace {

// One label's occurrences for the backward sweep of arrayForLabels.
struct Track {
    std::span<const qsizetype> starts; // ascending
    qsizetype length;
    qsizetype next; // index of the last start still to consider, -1 when used up
};

// Cutting at the greatest last occurrence and repeating on the part in front is done in one
// backward sweep over each label's occurrences, so long texts cost linear time.
QStringList cutAtTracks(const QString& text, std::vector<Track>& tracks)
{
    QStringList pieces;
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

} // namespace

QStringList arrayForLabels(const QString& text, const QStringList& labels)
{
    if (text.isEmpty())
        return {};
    std::vector<std::vector<qsizetype>> starts;
    std::vector<Track> tracks;
    starts.reserve(labels.size());
    for (const QString& label : labels) {
        if (label.isEmpty())
            continue;
        starts.push_back(occurrencesOf(text, label));
        if (!starts.back().empty())
            tracks.push_back({starts.back(), label.size(), qsizetype(starts.back().size()) - 1});
    }
    return cutAtTracks(text, tracks);
}

QStringList arrayForLabels(const QString& text, const VocabularyIndex& labels, qsizetype stride)
{
    if (text.isEmpty())
        return {};
    const VocabularyIndex::Matches matches = labels.find(text);
    std::vector<Track> tracks;
    for (const qsizetype i : matches.found()) {
        if (i % stride != 0)
            continue;
        const std::span<const qsizetype> starts = matches.positions(i);
        tracks.push_back({starts, labels.word(i).size(), qsizetype(starts.size()) - 1});
    }
    return cutAtTracks(text, tracks);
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
