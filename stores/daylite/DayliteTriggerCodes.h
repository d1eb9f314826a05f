#pragma once

#include "capture/CaptureSeams.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace carvello::platform {
class UserDefaults;
}

namespace carvello::stores::daylite {

// What the trigger codes read besides the text, the record and the settings.
struct TriggerInputs {
    QString augmentedEmailAddress;              // the citation's sender address, "" when none
    QList<capture::NoteFlag> triggerWords;      // the lexicon's trigger rows (DayLite modes 5 to 12)
    QStringList contactCategoryNamesArray;      // "- No Category -" and DayLite's contact categories
    QStringList organizationCategoryNamesArray; // the same for organisations
};

// Applies the DayLite trigger codes (the new-opportunity name, the extra text and date fields) and
// the trigger words (keywords and categories) of the captured text to the record; answers the
// text without what the codes cut out. Codes are found and cut only as whole words.
QString doDayliteSpecial(const QString& originalData, QVariantMap& record, const platform::UserDefaults& ud,
                         const TriggerInputs& inputs);

// The index of the occurrence of the piece in the text that stands as a whole word (no letter or
// digit joins it on a side where the piece itself begins or ends with one); -1 when none.
qsizetype indexOfWholeWord(const QString& text, const QString& piece, qsizetype from, Qt::CaseSensitivity cs);
// The text without every whole-word occurrence of the piece (letter case ignored).
QString cutWholeWord(const QString& text, const QString& piece);

} // namespace carvello::stores::daylite
