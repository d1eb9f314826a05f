#include "engine/CarvelloTool.h"

#include "engine/PhoneRecognition.h"
#include "model/Support.h"
#include "platform/UserDefaults.h"
#include "utilities/Format.h"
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
    QStringList candidates{u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s};
    for (int k = 1; k <= 4; ++k) {
        const qlonglong index = defaults_.integerForKey(utilities::format(u"phoneLabel%i"_s, k));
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
    // lower-cased copy would not be for every letter.
    qsizetype best = -1;
    if (text.isNull())
        return best;
    for (const QString& label : phoneLabels_) {
        if (label.isEmpty())
            continue;
        const qsizetype p = text.indexOf(label + u' ', 0, Qt::CaseInsensitive);
        if (p >= 0 && p > best) {
            best = p;
            continue;
        }
        const qsizetype q = text.indexOf(label + u':', 0, Qt::CaseInsensitive);
        if (q >= 0 && q > best)
            best = q;
    }
    return best;
}

QString CarvelloTool::removePhoneLabelsFromPhrase(const QString& phrase) const
{
    if (phrase.isNull())
        return {};
    // Lexicon words are the user's: matched as written, never as patterns.
    QString m = phrase;
    for (const QString& label : phoneLabelsLongestFirst_) {
        if (label.isEmpty())
            continue;
        m = utilities::replaceAllLiteral(m, label, u""_s, true);
        if (label.contains(u' '))
            m = utilities::replaceAllLiteral(m, QString(label).replace(u' ', u'-'), u""_s, true);
    }
    static const QStringList kMarks{u"(c)"_s, u"(f)"_s, u"(m)"_s, u"(w)"_s, u"(h)"_s, u"(wk)"_s,
                                    u"(hm)"_s, u"wk"_s, u"hm"_s, u"in north america"_s};
    for (const QString& mark : kMarks)
        m = utilities::replaceAllXWithYIgnoreCase(m, mark, u""_s, true);
    return utilities::clean(m).size() > 2 ? m : u""_s;
}

} // namespace carvello::engine
