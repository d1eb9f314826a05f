#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace carvello::utilities {

// Installed font families, read from the font files themselves (no font service needed).
namespace FontFamilies {

// The folders fonts are installed in: $XDG_DATA_HOME/fonts, ~/.fonts, each $XDG_DATA_DIRS/fonts.
QStringList fontFolders();

// The family names of the TrueType/OpenType files (.ttf, .otf, .ttc) below the folders, each once,
// sorted without regard to case.
QStringList familiesInFolders(const QStringList& folders);

// The family name in a font file's "name" table (typographic family first, then family); the null
// text when the data is not a font or holds no readable name. Never reads outside the data.
QString familyNameOfFontData(const QByteArray& data);

} // namespace FontFamilies
} // namespace carvello::utilities
