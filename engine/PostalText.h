#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <span>

// Text tests and constants of the postal-address operations.
namespace carvello::engine {

// Texts that name the United States in an address; matched as whole words only.
inline const QString usaDot = QStringLiteral(" u.s.a");
inline const QString usa = QStringLiteral(" usa");
inline const QString ofAmerica = QStringLiteral(" of america");
inline const QString usName = QStringLiteral("United States");
// Country codes that are also codes of United States states, so a line's code is not read as the
// country ("Springfield, IL" is not Israel, "Boston, MA" not Morocco). The historical list of 21
// missed ID, IN, KY, MA, NE, SC and SD; they are added after it.
inline const QString stateAndCountryCodes =
    QStringLiteral("AL,AR,AZ,CA,CO,DE,GA,IL,LA,MD,ME,ML,MN,MO,MS,MT,NC,PA,TN,VA,VI,ID,IN,KY,MA,NE,SC,SD");
inline const QString justDigits = QStringLiteral("1234567890");

// The codes of stateAndCountryCodes as a list.
const QStringList& stateAndCountryCodeList();

// True when the word stands in the phrase as a whole word: the phrase contains [blank word blank],
// equals the word, begins with [word blank] or ends with [blank word]. False for a null or empty
// word or phrase.
bool matchesWordForms(const QString& phrase, const QString& word, Qt::CaseSensitivity cs);

// matchesWordForms for a word of the given length from its occurrences in the phrase (ascending,
// as VocabularyIndex gives them): true when one of them has a blank or the phrase's edge on each
// side. False when there are none.
bool occurrencesMatchWordForms(QStringView phrase, qsizetype length, std::span<const qsizetype> occurrences);

// True when the phrase holds the term and the occurrence is not followed by a letter or digit
// (" usa" is found in "Boston USA" and "USA, Inc", not in "Ohio usability lab"). Case-insensitive.
bool containsTermAtWordEnd(const QString& phrase, const QString& term);

// Position of the first occurrence of the term (case-insensitive unless asked) that is neither
// preceded nor followed by a letter or digit; -1 when there is none or the term is empty.
qsizetype indexOfWholeWord(const QString& phrase, const QString& term, qsizetype from = 0,
                           Qt::CaseSensitivity cs = Qt::CaseInsensitive);

// True when the term, found in the phrase at the position, is neither preceded nor followed there
// by a letter or digit (the test indexOfWholeWord applies to each occurrence).
bool isWholeWordAt(const QString& phrase, const QString& term, qsizetype at);

// The text with every case-insensitive occurrence of the term that is not followed by a letter or
// digit replaced by the replacement, both literal, in one pass.
QString replaceTermAtWordEnd(const QString& text, const QString& term, const QString& replacement);

// True when the piece holds a decimal digit.
bool hasDigit(const QString& piece);

// The row without the postal-code label in front of its code ("CEP 01310-100" gives "01310-100";
// "CEP:" and "CEP." likewise, case ignored); any other row as it is.
QString withoutPostalCodeLabel(const QString& row);

// A street text as one line or as two lines joined by a CR: a text with a CR stays as it is;
// else it is split at its first ",", else before its first word "suite", else before its first
// word "ste" (a blank before it), each side cleaned. A split that would leave an empty line is not
// made (a comma with nothing on one side is dropped). A null text gives null.
QString streetBuster(const QString& street);

} // namespace carvello::engine
