#pragma once

#include "utilities/CaseMapping.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>
#include <utility>
#include <vector>

namespace carvello::engine {

// A list of words (needles) searched in a text all at once, case ignored as Qt::CaseInsensitive
// does it (or exact, when made so): one pass over the text finds every occurrence of every word,
// where searching word by word with QString::indexOf would cost the list's length times the text's.
//
// Each word keeps its position in the list, so callers can still walk the words in list order
// among those that occur. The words go through an Aho-Corasick automaton over the text, case-folded
// unit by unit when case is ignored; there a word with a surrogate (where Qt's folding of a pair
// depends on the unit before it) is searched with QString::indexOf itself, so the answers are Qt's
// in every case.
class VocabularyIndex {
public:
    // The occurrences of the index's words in one text.
    class Matches {
    public:
        // The list positions of the words that occur at least once, ascending.
        const std::vector<qsizetype>& found() const { return found_; }
        // Where word i occurs, ascending, overlapping occurrences included: the positions that the
        // loop p = indexOf(word, p + 1, cs) visits, cs the index's. Empty when it does not occur.
        std::span<const qsizetype> positions(qsizetype i) const;
        // The first position of word i, -1 when it does not occur.
        qsizetype first(qsizetype i) const;
        bool contains(qsizetype i) const { return first(i) >= 0; }

    private:
        friend class VocabularyIndex;
        std::vector<qsizetype> found_;
        std::vector<std::pair<qsizetype, qsizetype>> ranges_; // per found word: [begin, end) in positions_
        std::vector<qsizetype> positions_;
    };

    // An index that holds no words.
    VocabularyIndex() = default;
    // The words in list order; empty and null words never occur.
    explicit VocabularyIndex(const QStringList& words, Qt::CaseSensitivity cs = Qt::CaseInsensitive);

    qsizetype size() const { return words_.size(); }
    const QString& word(qsizetype i) const { return words_.at(i); }
    const QStringList& words() const { return words_; }
    // True when any search of Qt with the index's case sensitivity (indexOf, contains, replace)
    // finds word i exactly where the index does: always when case counts, else when the word holds
    // no surrogate code unit.
    bool isPlain(qsizetype i) const { return plain_.at(i); }

    // Every occurrence of every word in the text; nothing for a null or empty text.
    Matches find(QStringView text) const;

    // Calls visit(i, position) for the occurrences that find gives, in no set order, until visit
    // answers true; true when it did. For callers that ask whether some occurrence will do, without
    // gathering and sorting them all. False for a null or empty text.
    template <typename Visit>
    bool anyOccurrence(QStringView text, Visit&& visit) const;

private:
    struct Node {
        int childBegin = 0;  // children in childUnits_/childNodes_, sorted by unit
        int childEnd = 0;
        int fail = 0;        // longest proper suffix that is also a path from the root
        int nextOutput = -1; // nearest node on the fail chain that ends a word
        int firstOutput = -1; // the node itself when it ends a word, else nextOutput
        int outputBegin = 0; // words ending here, in outputs_
        int outputEnd = 0;
    };

    // The unit as the automaton compares it (case-folded when case is ignored; the text keeps its
    // length, and a surrogate never meets a unit of the words the automaton holds).
    char16_t unitOf(QChar c) const
    {
        return cs_ == Qt::CaseInsensitive ? utilities::caseFoldedUnit(c.unicode()) : c.unicode();
    }
    // The node reached from the node by the unit, 0 (the root) when none.
    int childOf(int node, char16_t unit) const
    {
        if (node == 0 && unit < 0x80)
            return rootAscii_[unit];
        const Node& n = nodes_[node];
        if (n.childEnd - n.childBegin <= 8) {
            // Most nodes inside a word have one child or a few.
            for (int k = n.childBegin; k < n.childEnd; ++k) {
                if (childUnits_[k] == unit)
                    return childNodes_[k];
            }
            return 0;
        }
        return childBySearch(n, unit);
    }
    int childBySearch(const Node& n, char16_t unit) const;
    void build(const std::vector<std::pair<QString, qsizetype>>& folded);
    void buildAsciiSteps(const std::vector<int>& breadthFirst);

    QStringList words_;
    Qt::CaseSensitivity cs_ = Qt::CaseInsensitive;
    std::vector<bool> plain_;
    std::vector<qsizetype> others_; // words with surrogates, searched with QString::indexOf
    std::vector<Node> nodes_;
    std::vector<char16_t> childUnits_;
    std::vector<int> childNodes_;
    std::vector<qsizetype> outputs_; // list positions
    int rootAscii_[128] = {};        // the root's children for ASCII units, 0 for none
    // The whole step, fail links included, for an ASCII unit of the text, at node * classes_ + the
    // unit's class: the node reached, marked when a word ends there (itself or on its fail chain).
    // Units no word holds share class 0, which leads to the root. (Empty when the automaton has
    // more nodes than the mark leaves room for.)
    static constexpr quint16 kStepEndsWord = 0x8000;
    static constexpr quint16 kStepNode = 0x7FFF;
    std::vector<quint16> asciiSteps_;
    quint8 asciiClass_[128] = {};
    int classes_ = 1;
};

template <typename Visit>
bool VocabularyIndex::anyOccurrence(QStringView text, Visit&& visit) const
{
    if (text.isEmpty() || words_.isEmpty())
        return false;
    if (nodes_.size() > 1) {
        // The members the loop reads, held where the compiler need not reload them after a visit.
        const char16_t* units = reinterpret_cast<const char16_t*>(text.data());
        const qsizetype size = text.size();
        const quint16* steps = asciiSteps_.empty() ? nullptr : asciiSteps_.data();
        const quint8* asciiClass = asciiClass_;
        const std::size_t classes = std::size_t(classes_);
        const Node* nodes = nodes_.data();
        int node = 0;
        for (qsizetype j = 0; j < size; ++j) {
            const char16_t raw = units[j];
            if (raw < 0x80 && steps) {
                const quint16 step = steps[std::size_t(node) * classes + asciiClass[raw]];
                node = step & kStepNode;
                if (!(step & kStepEndsWord))
                    continue;
            } else {
                const char16_t unit = unitOf(QChar(raw));
                int next = childOf(node, unit);
                while (next == 0 && node != 0) {
                    node = nodes_[node].fail;
                    next = childOf(node, unit);
                }
                node = next;
            }
            for (int o = nodes[node].firstOutput; o >= 0; o = nodes[o].nextOutput) {
                for (int k = nodes[o].outputBegin; k < nodes[o].outputEnd; ++k) {
                    const qsizetype listPosition = outputs_[k];
                    if (visit(listPosition, j - words_.at(listPosition).size() + 1))
                        return true;
                }
            }
        }
    }
    for (const qsizetype i : others_) {
        const QString& word = words_.at(i);
        for (qsizetype p = text.indexOf(word, 0, cs_); p >= 0; p = text.indexOf(word, p + 1, cs_)) {
            if (visit(i, p))
                return true;
        }
    }
    return false;
}

} // namespace carvello::engine
