#pragma once

#include <QString>
#include <QStringList>

namespace carvello::engine {

// A country's names in its own languages (those of the platform's locales of its code) and in the
// thirteen lexicon languages, as ICU writes them: each once (compared case-folded), without the
// English name and without names shorter than four characters. Made once per code and kept for
// the life of the process (ICU's data does not change meanwhile). Empty for an unknown code.
const QStringList& countryNamesInOtherLanguages(const QString& isoCode);

} // namespace carvello::engine
