#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace carvello::engine {

// Which languages a street row is written in, by the street words of every lexicon language: a
// word or abbreviation standing as a whole word ("Calle", "Rua", "ul"), or the end of a compound
// ("Lindenweg", "Kungsgatan", "Strandvejen").
class StreetLanguages {
public:
    StreetLanguages() = default;
    // Street words and their abbreviations ("" where there is none) with their language codes.
    struct Word {
        QString word;
        QString abbreviation;
        QString language;
    };
    explicit StreetLanguages(const QList<Word>& words);

    // The languages whose street words the row holds, ascending, each once.
    QStringList languagesOf(const QString& row) const;
    // True when the one word is a street word of some language, whole or ending a compound.
    bool isStreetWord(const QString& word) const;

private:
    QHash<QString, QStringList> languagesOfWord_;     // lower-cased, punctuation removed
    QList<std::pair<QString, QString>> compoundEnds_; // lower-cased end, its language
};

} // namespace carvello::engine
