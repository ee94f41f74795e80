#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brisklet {

/// What stands for an ill-formed UTF-8 sequence.
inline constexpr char32_t ReplacementCharacter = 0xFFFD;

/// U+FEFF in UTF-8, as editors write it at the start of a file to mark it UTF-8.
inline constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

/// Reads one code point from the front of `in`, which must not be empty, and drops the bytes it used.
/// Only well-formed UTF-8 decodes: no overlong forms, no surrogates, nothing past U+10FFFF. An
/// ill-formed sequence gives ReplacementCharacter and drops its maximal well-formed start (at least
/// one byte), as Unicode recommends, so every invalid byte run costs the reader exactly one character.
char32_t takeCodePoint(std::string_view &in);

/// The length of the well-formed UTF-8 sequence at the front of `in`, which must not be empty, or 0
/// when it starts with an ill-formed one.
std::size_t wellFormedLength(std::string_view in);

/// The offset of the first byte of `in` that is not part of well-formed UTF-8, if there is one.
std::optional<std::size_t> firstIllFormedByte(std::string_view in);

/// The offset at or before `at` where a cut splits no UTF-8 sequence: `at` itself when the byte there
/// starts a character (or `at` is the end), otherwise the lead of the sequence `at` falls inside, at
/// most three bytes back. Where no lead stands that near, the bytes are ill-formed anyway and `at` is
/// kept. `at` must not pass the end.
std::size_t sequenceStart(std::string_view bytes, std::size_t at);

/// Appends `cp`, a Unicode scalar value, in UTF-8.
void appendUtf8(std::string &out, char32_t cp);

/// `in` as code points, decoded by takeCodePoint.
std::u32string decodeUtf8(std::string_view in);

} // namespace brisklet
