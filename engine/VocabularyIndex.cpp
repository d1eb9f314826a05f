/*
 * Builds a multi-word matcher from a word list and gathers its hits by word. The constructor folds
 * the words and build() turns them into a trie, flattens it into parallel arrays and links each
 * node to its fallback, after which buildAsciiSteps() precomputes whole transitions for small
 * automata. Later stages read what earlier ones stored, so their order matters. find() runs the
 * scan of anyOccurrence() and sorts its hits into a Matches, whose lookups depend on that sorting.
 * Node 0 is the root and doubles as "no child", which is unambiguous because no node has the root
 * as its child.
 */
#include "engine/VocabularyIndex.h"

#include <QChar>
#include <QVarLengthArray>

#include <algorithm>
#include <deque>

namespace carvello::engine {

namespace {

bool holdsSurrogate(const QString& word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

int VocabularyIndex::childBySearch(const Node& n, char16_t unit) const
{
    const auto begin = childUnits_.begin() + n.childBegin;
    const auto end = childUnits_.begin() + n.childEnd;
    const auto it = std::lower_bound(begin, end, unit);
    // childUnits_ and childNodes_ run in parallel, so the offset of the unit found is also the
    // offset of its node.
    return it != end && *it == unit ? childNodes_[it - childUnits_.begin()] : 0;
}

std::span<const qsizetype> VocabularyIndex::Matches::positions(qsizetype i) const
{
    const auto at = std::lower_bound(found_.begin(), found_.end(), i);
    if (at == found_.end() || *at != i)
        return {};
    // ranges_ has one entry per entry of found_, so a word's rank among the found words, not its
    // list position, selects its range.
    const auto [begin, end] = ranges_[at - found_.begin()];
    return std::span<const qsizetype>(positions_.data() + begin, end - begin);
}

qsizetype VocabularyIndex::Matches::first(qsizetype i) const
{
    const std::span<const qsizetype> all = positions(i);
    return all.empty() ? -1 : all.front();
}

VocabularyIndex::VocabularyIndex(const QStringList& words, Qt::CaseSensitivity cs)
    : words_(words), cs_(cs), plain_(words.size(), true)
{
    std::vector<std::pair<QString, qsizetype>> foldedWords;
    for (qsizetype i = 0; i < words_.size(); ++i) {
        const QString& word = words_.at(i);
        if (word.isEmpty())
            continue;
        // Such a word stays out of the trie; anyOccurrence() searches it separately through
        // others_. When case counts, it goes into the trie like the rest.
        if (cs_ == Qt::CaseInsensitive && holdsSurrogate(word)) {
            plain_[i] = false;
            others_.push_back(i);
            continue;
        }
        // Folding unit for unit keeps the length, which anyOccurrence() relies on when it works
        // back from a match's last unit using the size of the unfolded word.
        QString f(word.size(), Qt::Uninitialized);
        for (qsizetype k = 0; k < word.size(); ++k)
            f[k] = QChar(unitOf(word.at(k)));
        foldedWords.emplace_back(f, i);
    }
    build(foldedWords);
}

void VocabularyIndex::build(const std::vector<std::pair<QString, qsizetype>>& foldedWords)
{
    // The trie first, children unsorted.
    struct Draft {
        std::vector<std::pair<char16_t, int>> children;
        std::vector<qsizetype> ends;
    };
    // The root exists even when no word reaches the trie; anyOccurrence() then sees a single node
    // and skips the automaton.
    std::vector<Draft> drafts(1);
    for (const auto& [word, listPosition] : foldedWords) {
        int node = 0;
        for (QChar c : word) {
            const char16_t unit = c.unicode();
            auto& children = drafts[node].children;
            const auto it = std::find_if(children.begin(), children.end(),
                                         [unit](const auto& child) { return child.first == unit; });
            if (it != children.end()) {
                node = it->second;
            } else {
                const int created = int(drafts.size());
                // The child is recorded before drafts grows, since emplace_back may reallocate and
                // leave the children reference dangling.
                children.emplace_back(unit, created);
                drafts.emplace_back();
                node = created;
            }
        }
        // Words that are equal after folding end at the same node, and each keeps its own list
        // position there.
        drafts[node].ends.push_back(listPosition);
    }

    // Flattened: each node's children sorted by unit, its words in list order.
    nodes_.assign(drafts.size(), Node{});
    for (std::size_t n = 0; n < drafts.size(); ++n) {
        Draft& draft = drafts[n];
        // childBySearch() does a binary search over this range, so the order is required.
        std::sort(draft.children.begin(), draft.children.end());
        nodes_[n].childBegin = int(childUnits_.size());
        for (const auto& [unit, child] : draft.children) {
            childUnits_.push_back(unit);
            childNodes_.push_back(child);
        }
        nodes_[n].childEnd = int(childUnits_.size());
        std::sort(draft.ends.begin(), draft.ends.end());
        nodes_[n].outputBegin = int(outputs_.size());
        outputs_.insert(outputs_.end(), draft.ends.begin(), draft.ends.end());
        nodes_[n].outputEnd = int(outputs_.size());
        if (nodes_[n].outputEnd > nodes_[n].outputBegin)
            nodes_[n].firstOutput = int(n);
    }
    // This must be filled before the links below are computed, because childOf() reads the root's
    // ASCII children from here alone.
    for (qsizetype k = nodes_[0].childBegin; k < nodes_[0].childEnd; ++k) {
        if (childUnits_[k] < 0x80)
            rootAscii_[childUnits_[k]] = childNodes_[k];
    }

    // Failure and output links, breadth first (which the step table's rows need too).
    std::vector<int> order;
    order.reserve(nodes_.size());
    std::deque<int> queue;
    // Nodes of depth one are seeded by hand: the general step below would look their unit up from
    // the root and make each its own fail node.
    for (qsizetype k = nodes_[0].childBegin; k < nodes_[0].childEnd; ++k) {
        nodes_[childNodes_[k]].fail = 0;
        queue.push_back(childNodes_[k]);
    }
    while (!queue.empty()) {
        const int node = queue.front();
        queue.pop_front();
        order.push_back(node);
        for (qsizetype k = nodes_[node].childBegin; k < nodes_[node].childEnd; ++k) {
            const char16_t unit = childUnits_[k];
            const int child = childNodes_[k];
            int f = nodes_[node].fail;
            int next = childOf(f, unit);
            // Tries ever shorter suffixes until one continues with the unit or the root has been
            // tried. For "he" and "she", the node for "she" starts from the fail node of "sh",
            // which is "h", and finds "he".
            while (next == 0 && f != 0) {
                f = nodes_[f].fail;
                next = childOf(f, unit);
            }
            nodes_[child].fail = next;
            const Node& fallback = nodes_[next];
            // The fail node is shallower than the child, so breadth-first order has already
            // completed its links. In the example, "she" gets "he" as nextOutput, and a text
            // ending in "she" reports both words.
            nodes_[child].nextOutput = fallback.outputEnd > fallback.outputBegin ? next : fallback.nextOutput;
            if (nodes_[child].firstOutput < 0)
                nodes_[child].firstOutput = nodes_[child].nextOutput;
            queue.push_back(child);
        }
    }
    buildAsciiSteps(order);
}

void VocabularyIndex::buildAsciiSteps(const std::vector<int>& breadthFirst)
{
    // With asciiSteps_ left empty, anyOccurrence() follows childOf() and the fail links for ASCII
    // units as well.
    if (nodes_.size() > kStepNode)
        return;
    // A class per ASCII unit that some word holds; an upper-case letter shares its lower-case
    // letter's class when case is ignored.
    quint8 classOfUnit[128] = {};
    std::vector<char16_t> classUnits; // one unit per class, class 1 first
    for (const char16_t unit : childUnits_) {
        if (unit < 0x80 && classOfUnit[unit] == 0) {
            // For "he" and "she" the classes are h = 1, s = 2 and e = 3, so classes_ ends at 4 and
            // each row has four entries.
            classOfUnit[unit] = quint8(classes_++);
            classUnits.push_back(unit);
        }
    }
    for (char16_t c = 0; c < 0x80; ++c)
        asciiClass_[c] = classOfUnit[unitOf(QChar(c))];
    // Row by row, parents and fail targets before their nodes: a node's step is its child, else
    // the step of its fail node (the root's: its child, else the root).
    asciiSteps_.assign(nodes_.size() * classes_, 0);
    const auto fillRow = [&](int node) {
        for (const char16_t unit : classUnits) {
            const int cls = classOfUnit[unit];
            quint16 step = quint16(childOf(node, unit));
            // The mark is masked off because step is used as an index into nodes_ just below; it
            // is then set afresh from the node reached.
            if (step == 0 && node != 0)
                step = asciiSteps_[std::size_t(nodes_[node].fail) * classes_ + cls] & kStepNode;
            if (nodes_[step].firstOutput >= 0)
                step |= kStepEndsWord;
            asciiSteps_[std::size_t(node) * classes_ + cls] = step;
        }
    };
    fillRow(0);
    for (const int node : breadthFirst)
        fillRow(node);
}

VocabularyIndex::Matches VocabularyIndex::find(QStringView text) const
{
    Matches matches;
    if (text.isEmpty() || words_.isEmpty())
        return matches;

    QVarLengthArray<std::pair<qsizetype, qsizetype>, 32> hits; // (list position, text position)
    anyOccurrence(text, [&hits](qsizetype listPosition, qsizetype position) {
        hits.emplace_back(listPosition, position);
        // Answering false keeps the scan going, so all occurrences are collected.
        return false;
    });
    if (hits.empty())
        return matches;

    // Sorting by list position, then text position, puts each word's hits side by side and gives
    // the ascending order that positions() and first() need.
    std::sort(hits.begin(), hits.end());
    matches.found_.reserve(hits.size());
    matches.ranges_.reserve(hits.size());
    matches.positions_.reserve(hits.size());
    for (const auto& [listPosition, position] : hits) {
        if (matches.found_.empty() || matches.found_.back() != listPosition) {
            matches.found_.push_back(listPosition);
            const qsizetype begin = qsizetype(matches.positions_.size());
            // The range starts empty and its end moves with each position added. Hits (2, 0), (2,
            // 5), (7, 1) give found_ 2, 7 and ranges [0, 2), [2, 3).
            matches.ranges_.emplace_back(begin, begin);
        }
        matches.positions_.push_back(position);
        matches.ranges_.back().second = qsizetype(matches.positions_.size());
    }
    return matches;
}

} // namespace carvello::engine
