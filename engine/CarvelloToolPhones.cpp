#include "engine/CarvelloTool.h"

#include "engine/TextCase.h"

#include "engine/PhoneRecognition.h"
#include "model/Support.h"
#include "platform/UserDefaults.h"
#include "utilities/StringToolkit.h"

#include <algorithm>

namespace carvello::engine {

using namespace Qt::StringLiterals;

bool CarvelloTool::phraseContainsPhoneNumberForCountry(const QString& phrase, model::Country* country) const
{
    if (phrase.isEmpty())
        return false;
    // The labels as loaded by setPhoneLabels (the same fetch), not fetched again for every field.
    return fieldContainsPhoneNumberForCountry(phrase, country, phoneLabels_);
}

QString CarvelloTool::nextAvailablePhoneLabelUsingKeys(const QStringList& keysInUse) const
{
    static const QString settingKeys[] = {u"phoneLabel1"_s, u"phoneLabel2"_s, u"phoneLabel3"_s, u"phoneLabel4"_s};
    QStringList candidates{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    for (const QString& settingKey : settingKeys) {
        const qlonglong index = defaults_.integerForKey(settingKey);
        // A setting outside the list names no key; the order goes on with the next one.
        if (index < 0 || index >= userPhoneLabels_.size())
            continue;
        candidates.removeAll(QString::number(index));
        const QString& key = userPhoneLabels_.at(index);
        if (!keysInUse.contains(key))
            return key;
    }
    for (const QString& candidate : candidates) {
        const int index = candidate.toInt();
        if (index < userPhoneLabels_.size())
            return userPhoneLabels_.at(index);
    }
    return userPhoneLabels_.isEmpty() ? u""_s : userPhoneLabels_.last();
}

qsizetype CarvelloTool::maxPosPhoneLabel(const QString& text) const
{
    // Searching without regard to case keeps the answer a position in the text itself, which a
    // lower-cased copy would not be for every letter. Labels are met in list order (a label's
    // colon form counts only when its blank form did not raise the best), but only labels with a
    // form in the text can change the answer.
    qsizetype best = -1;
    if (text.isNull())
        return best;
    const VocabularyIndex::Matches matches = phoneLabelEndIndex_.find(text);
    qsizetype previous = -1;
    for (const qsizetype form : matches.found()) {
        const qsizetype label = form / 2;
        if (label == previous)
            continue;
        previous = label;
        const qsizetype p = matches.first(2 * label);
        const qsizetype q = matches.first(2 * label + 1);
        if (p >= 0 && p > best) {
            best = p;
            continue;
        }
        if (q >= 0 && q > best)
            best = q;
    }
    return best;
}

CarvelloTool::RemovalList CarvelloTool::phoneLabelRemovalList(const QStringList& list)
{
    RemovalList removal;
    removal.labels = list;
    std::stable_sort(removal.labels.begin(), removal.labels.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    removal.formsPerLabel = 2;
    QStringList forms;
    for (const QString& label : removal.labels) {
        removal.skipped.push_back(label.isEmpty());
        forms << label << (label.contains(u' ') ? QString(label).replace(u' ', u'-') : QString());
    }
    removal.finish(forms);
    return removal;
}

QString CarvelloTool::removePhoneLabelsFromPhrase(const QString& phrase) const
{
    if (phrase.isNull())
        return {};
    // The labels as loaded by setPhoneLabels (the same fetch), not fetched again for every row.
    const RemovalList& removal = phoneLabelRemoval_;

    // Lexicon words are the user's: matched as written, never as patterns. A label none of whose
    // forms occurs removes nothing; the forms are looked up again whenever m changes.
    QString m = phrase;
    std::vector<qsizetype> candidates = removal.candidates(removal.forms.find(m));
    for (qsizetype c = 0; c < qsizetype(candidates.size()); ++c) {
        const qsizetype k = candidates[c];
        const QString& label = removal.labels.at(k);
        const QString before = m;
        m = utilities::replaceAllLiteral(m, label, u""_s, true);
        if (label.contains(u' '))
            m = utilities::replaceAllLiteral(m, removal.forms.word(2 * k + 1), u""_s, true);
        if (m != before) {
            candidates = removal.candidates(removal.forms.find(m));
            c = std::upper_bound(candidates.begin(), candidates.end(), k) - candidates.begin() - 1;
        }
    }
    static const QStringList kMarks{u"(c)"_s, u"(f)"_s, u"(m)"_s, u"(w)"_s, u"(h)"_s, u"(wk)"_s,
                                    u"(hm)"_s, u"wk"_s, u"hm"_s, u"in north america"_s};
    // In an ASCII text a mark is found, case ignored, exactly where Qt finds it; one that is not
    // there changes nothing, and its pattern (compiled at every call) need not be run. Removals
    // keep an ASCII text ASCII.
    const bool ascii = isAscii(m);
    for (const QString& mark : kMarks) {
        if (!ascii || m.contains(mark, Qt::CaseInsensitive))
            m = utilities::replaceAllXWithYIgnoreCase(m, mark, u""_s, true);
    }
    return utilities::clean(m).size() > 2 ? m : u""_s;
}

} // namespace carvello::engine
