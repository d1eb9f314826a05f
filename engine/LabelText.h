#pragma once

#include "engine/VocabularyIndex.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Text operations on field labels and anchors that need no engine. Positions are UTF-16 code
// units. Anchor searches are exact (case-sensitive), label searches ignore case.
namespace carvello::engine {

// Keys of the anchor splits.
namespace AnchorKey {
inline const QString value = QStringLiteral("value");
inline const QString pre = QStringLiteral("pre");
inline const QString post = QStringLiteral("post");
} // namespace AnchorKey

// The greatest position at which one of the labels last occurs in the text (case ignored);
// -1 when none occurs, the list is empty or the text is null. Empty labels never occur.
qsizetype maxPosForAnyLabel(const QString& text, const QStringList& labels);

// The text cut in front of every label occurrence, last piece first; the text in front of the
// first label is not in the result. Empty for a null text or when no label occurs.
QStringList arrayForLabels(const QString& text, const QStringList& labels);

// arrayForLabels with the labels' occurrences found by an index over them: the labels are the
// index's words at positions 0, stride, 2 * stride and so on; the other words are passed over.
QStringList arrayForLabels(const QString& text, const VocabularyIndex& labels, qsizetype stride);

// Split at the first occurrence of the anchor: "value" the word right after it, "post" the rest
// after that word's space. Anchor absent (or null/empty): "value" "", "post" the whole text.
// A null text gives "" for both.
QVariantMap textAfterAnchor(const QString& text, const QString& anchor);

// Split at the first occurrence of the anchor: "value" the word right before it, "pre" the text
// before that word's space. Anchor absent (or null/empty): "value" "", "pre" the whole text;
// anchor at position 0: both "". A null text gives "" for both.
QVariantMap textBeforeAnchor(const QString& text, const QString& anchor);

} // namespace carvello::engine
