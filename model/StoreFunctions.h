#pragma once

#include <QString>

struct sqlite3;

namespace carvello::model {

// The comparison the store's word templates use: without "*" the word equals the pattern apart
// from case; with "*", each "*" stands for any run of characters (case ignored as well). False for
// an absent word or pattern. Case is compared by Unicode simple case folding (Qt::CaseInsensitive).
bool matchesWordPattern(const QString& word, const QString& pattern);

// Registers on a connection the collation CARVELLO_NOCASE (Unicode case-insensitive order, the
// same folding as above) and the function carvello_match(word, pattern) (matchesWordPattern).
// False when SQLite refuses either.
bool registerStoreFunctions(sqlite3* db);

} // namespace carvello::model
