#pragma once

#include <QString>
#include <QStringView>

// The program counts text in characters (Unicode code points), while QString counts UTF-16 units:
// a character beyond the Basic Multilingual Plane, an emoji say, is a surrogate pair of two units.
// These are the one place that steps over such a pair as a whole.

namespace toolkit {
/// The number of UTF-16 units of the character that starts at `index`: 2 for a surrogate pair,
/// otherwise 1 (a lone surrogate is a character of its own).
qsizetype characterLength(QStringView text, qsizetype index);

/// The number of characters in `text`.
int characterCount(QStringView text);

/// `text` cut to its first `count` characters.
QString leftCharacters(const QString &text, int count);

/// `text` cut to at most `units` UTF-16 units, never between the halves of a surrogate pair.
QString leftUnits(const QString &text, qsizetype units);
} // namespace toolkit
