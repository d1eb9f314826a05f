#include "engine/CarvelloTool.h"

#include "utilities/StringToolkit.h"

#include <algorithm>

namespace carvello::engine {

using utilities::clean;
using utilities::replaceAllLiteral;

namespace {

// A hint word ends where one of these follows or precedes it, case ignored; the "s" lets a
// plural match (Systems for System).
bool isWordBoundary(QChar c)
{
    return QStringView(u" ,.:;s").contains(c, Qt::CaseInsensitive);
}

// The text without the word at its start (case ignored); unchanged when it does not begin with it.
QString withoutLeading(const QString& text, QStringView word)
{
    return text.startsWith(word, Qt::CaseInsensitive) ? text.sliced(word.size()) : text;
}

// True when the phrase holds " W ", equals W, begins with "W ", or when its first " W" ends it
// (case ignored). One pass over W's occurrences answers all four.
bool standsAsWord(const QString& phrase, const QString& word)
{
    const qsizetype n = phrase.size();
    const qsizetype length = word.size();
    if (length == 0)
        return false;
    qsizetype firstAfterSpace = -1;
    for (qsizetype at = phrase.indexOf(word, 0, Qt::CaseInsensitive); at >= 0;
         at = phrase.indexOf(word, at + 1, Qt::CaseInsensitive)) {
        const bool spaceBefore = at > 0 && phrase.at(at - 1) == u' ';
        const bool spaceAfter = at + length < n && phrase.at(at + length) == u' ';
        if ((spaceBefore && spaceAfter) || (at == 0 && (spaceAfter || length == n)))
            return true;
        if (spaceBefore && firstAfterSpace < 0)
            firstAfterSpace = at;
    }
    return firstAfterSpace >= 0 && firstAfterSpace + length == n;
}

} // namespace

const QStringList* CarvelloTool::tagList(const QString& type) const
{
    if (type == u"org")
        return &orgHints_;
    if (type == u"job")
        return &jobHints_;
    if (type == u"label")
        return &labels_;
    return nullptr;
}

const QStringList* CarvelloTool::foldedTagList(const QString& type) const
{
    if (type == u"org")
        return &foldedOrgHints_;
    if (type == u"job")
        return &foldedJobHints_;
    if (type == u"label")
        return &foldedLabels_;
    return nullptr;
}

bool CarvelloTool::phraseContainsAnyTagOfType(const QString& phrase, const QString& type) const
{
    const QStringList* words = foldedTagList(type);
    if (!words || phrase.isEmpty())
        return false;
    // The phrase folded once and searched for the folded words as they are: the same matches as a
    // search that ignores case, at the same positions, without folding every word for every row.
    const QString folded = phrase.toCaseFolded();
    const qsizetype n = phrase.size();
    if (folded.size() != n)
        return phraseContainsAnyTagOfTypeIgnoringCase(phrase, *tagList(type));
    for (const QString& word : *words) {
        if (word.isEmpty())
            continue;
        if (folded == word)
            return true;
        const qsizetype at = folded.indexOf(word);
        if (at < 0)
            continue;
        const qsizetype end = at + word.size();
        if (at == 0 && end == n)
            return true;
        if (end == n) {
            if (isWordBoundary(phrase.at(at - 1)))
                return true;
        } else if (at == 0) {
            if (isWordBoundary(phrase.at(end)))
                return true;
        } else if (isWordBoundary(phrase.at(end)) && isWordBoundary(phrase.at(at - 1))) {
            return true;
        }
    }
    return false;
}

bool CarvelloTool::phraseContainsAnyTagOfTypeIgnoringCase(const QString& phrase, const QStringList& words)
{
    const qsizetype n = phrase.size();
    for (const QString& word : words) {
        if (word.isEmpty())
            continue;
        if (phrase.compare(word, Qt::CaseInsensitive) == 0)
            return true;
        const qsizetype at = phrase.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        const qsizetype end = at + word.size();
        if (at == 0 && end == n)
            return true;
        if (end == n) {
            if (isWordBoundary(phrase.at(at - 1)))
                return true;
        } else if (at == 0) {
            if (isWordBoundary(phrase.at(end)))
                return true;
        } else if (isWordBoundary(phrase.at(end)) && isWordBoundary(phrase.at(at - 1))) {
            return true;
        }
    }
    return false;
}

QString CarvelloTool::firstMatchingTagOfTypeInPhrase(const QString& type, const QString& phrase) const
{
    const QStringList* words = tagList(type);
    if (!words || phrase.isEmpty())
        return QStringLiteral("");
    for (const QString& word : *words) {
        if (standsAsWord(phrase, word))
            return word;
    }
    return QStringLiteral("");
}

bool CarvelloTool::stringIsNotToken(const QString& text) const
{
    const QString t = clean(utilities::removeTrailingXs(clean(text), QStringLiteral(":"))).toLower();
    if (t.isEmpty() || t == u"contact")
        return false;
    // The word mobile is content even where it is a label.
    if (QStringView(u"mobile#$#").contains(t, Qt::CaseInsensitive))
        return true;
    return !labels_.contains(t);
}

qsizetype CarvelloTool::lowLabelLocInString(const QString& text) const
{
    qsizetype best = notFound;
    if (text.isEmpty())
        return best;
    for (qsizetype i = labels_.size() - 1; i >= 0; --i) {
        const QString& label = labels_.at(i);
        if (label.isEmpty())
            continue;
        const qsizetype p = text.indexOf(QStringLiteral(" ") + label, 0, Qt::CaseInsensitive);
        if (p < 2 || p > best)
            continue;
        // "phone" inside a leading "work phone" is part of that longer label, not a label of its own.
        const QString joined = (text.first(p) + QStringLiteral(" ") + label).toLower();
        if (!lowLabels_.contains(joined))
            best = p;
    }
    return best;
}

QString CarvelloTool::labeledValueFromPhrase(const QString& phrase) const
{
    QString value = phrase;
    const qsizetype n = phrase.size();
    for (const QString& label : labels_) {
        if (label.isEmpty())
            continue;
        const qsizetype p = phrase.indexOf(label, 0, Qt::CaseInsensitive);
        if (p < 0)
            continue;
        const qsizetype e = p + label.size();
        if (n <= e + 2) {
            // The label ends the phrase: the value stands in front of it.
            value = n > label.size() + 2 ? phrase.first(p) : QStringLiteral("");
            break;
        }
        const QStringView rest = QStringView(phrase).sliced(e);
        if (rest.startsWith(u' ')) {
            value = clean(phrase.sliced(e + 1));
            break;
        }
        if (rest.startsWith(u": ") || rest.startsWith(u"s ")) {
            value = clean(phrase.sliced(e + 2));
            break;
        }
        if (rest.startsWith(u"s: ")) {
            value = clean(phrase.sliced(e + 3));
            break;
        }
        if (rest.startsWith(u':'))
            value = clean(phrase.sliced(e + 1)); // a later label may still replace it
    }
    value = replaceAllLiteral(value, QStringLiteral("address: "), QStringLiteral(""), true);
    return replaceAllLiteral(value, QStringLiteral("address "), QStringLiteral(""), true);
}

bool CarvelloTool::removeLabelForm(QString& m, const QString& form, qsizetype labelLength, bool wholeIgnoresCase)
{
    if (form.isEmpty() || !m.contains(form, Qt::CaseInsensitive))
        return false;
    if (wholeIgnoresCase ? m.compare(form, Qt::CaseInsensitive) == 0 : m == form) {
        m = QStringLiteral("");
        return true;
    }
    const auto removeAll = [&m](const QString& what, const QString& with) {
        const QString before = m;
        m = replaceAllLiteral(m, what, with, true);
        return m != before;
    };
    if (removeAll(QStringLiteral(" ") + form + QStringLiteral(" "), QStringLiteral(" ")))
        return true;
    if (removeAll(form + QStringLiteral(":"), QStringLiteral("")))
        return true;
    if (removeAll(QStringLiteral("(") + form + QStringLiteral(")"), QStringLiteral("")))
        return true;
    if (removeAll(form + QStringLiteral("\t"), QStringLiteral("")))
        return true;
    const QString trailing = form + QStringLiteral(" ");
    if (m.size() > labelLength + 1) {
        // A label followed by a blank is removed only near the start.
        const qsizetype head = std::min(m.size(), labelLength + 2);
        const QString front = m.first(head);
        const QString cut = replaceAllLiteral(front, trailing, QStringLiteral(""), true);
        if (cut == front)
            return false;
        m = cut + m.sliced(head);
        return true;
    }
    return removeAll(trailing, QStringLiteral(""));
}

QString CarvelloTool::removeLabelsFromPhraseIncludePhoneLabels(const QString& phrase, bool includePhoneLabels) const
{
    if (phrase.isNull())
        return phrase;
    const QList<LabelForms>& list = includePhoneLabels ? labelForms_ : nonPhoneLabelForms_;

    QString m = phrase;
    for (const char16_t* fixed : {u" WWW: ", u" company:", u" street:", u" city:", u" state:"})
        m = replaceAllLiteral(m, QString::fromUtf16(fixed), QStringLiteral(""), true);

    // Fixed label words at the start, each level only after the one before it.
    if (m.size() > 4) {
        m = withoutLeading(m, u"WWW: ");
        m = withoutLeading(m, u"city:");
        if (m.size() > 5) {
            for (const char16_t* word : {u"phone:", u"email:", u"title:", u"email", u"title ", u"state:"})
                m = withoutLeading(m, word);
            if (m.size() > 6) {
                m = withoutLeading(m, u"street:");
                if (m.size() > 6) {
                    m = withoutLeading(m, u"company:");
                    m = withoutLeading(m, u"company ");
                }
            }
        }
    }

    // The label spellings are ruled out against the folded text first, which is refolded only when
    // a removal changed the text.
    QString foldedFrom = m;
    QString foldedM = m.toCaseFolded();
    for (const LabelForms& form : list) {
        if (form.handled)
            continue;
        if (m != foldedFrom) {
            foldedFrom = m;
            foldedM = m.toCaseFolded();
        }
        const bool absent = std::none_of(form.folded.cbegin(), form.folded.cend(), [&foldedM](const QString& f) {
            return !f.isEmpty() && foldedM.contains(f);
        });
        if (absent && foldedM.size() == m.size())
            continue;
        const QString& label = form.label;
        bool removed = removeLabelForm(m, label, label.size(), true);
        if (m.isEmpty())
            break;
        if (form.withoutSpaces.isEmpty() || removed)
            continue;
        // The same label written without its blanks, or with hyphens or underscores for them.
        removed = removeLabelForm(m, form.withoutSpaces, label.size(), false);
        if (m.isEmpty())
            break;
        if (!removed) {
            removed = removeLabelForm(m, form.hyphenated, label.size(), false);
            if (m.isEmpty())
                break;
        }
        if (!removed) {
            removeLabelForm(m, form.underscored, label.size(), false);
            if (m.isEmpty())
                break;
        }
    }

    if (m.size() <= 1)
        return QStringLiteral("");
    m = utilities::removeLeadingXs(m, QStringLiteral(" "));
    m = utilities::removeLeadingXs(m, QStringLiteral("-"));
    return utilities::removeLeadingXs(m, QStringLiteral(" "));
}

} // namespace carvello::engine
