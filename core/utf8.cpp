/*
 * Reads and writes UTF-8 without keeping state between calls. One decoder, takeCodePoint, consumes
 * the front of the caller's view; decodeUtf8 repeats it until the view is empty, and
 * wellFormedLength turns its result into the step by which firstIllFormedByte advances. Each
 * decoding removes at least one byte, even from ill-formed input, so these loops end. appendUtf8
 * and sequenceStart work on their own.
 */
#include "utf8.h"

#include <cstdint>

namespace brisklet {
namespace {
bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
} // namespace

// `in` must not be empty, since the lead byte is read unchecked.
char32_t takeCodePoint(std::string_view &in)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(in[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        in.remove_prefix(1);
        return lead;
    }

    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF can start no sequence, so each alone
        // becomes one U+FFFD.
        in.remove_prefix(1);
        return ReplacementCharacter;
    }

    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        if (i >= in.size() || byte(i) < lo || byte(i) > hi) {
            // Drops only the bytes that fitted; the offending one is read afresh. In E2 82 41 the
            // 41 fails at i = 2, giving U+FFFD and then `A`.
            in.remove_prefix(i);
            return ReplacementCharacter;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    in.remove_prefix(length);
    return value;
}

// Needs a non-empty view; 0 means ill-formed.
std::size_t wellFormedLength(std::string_view in)
{
    std::string_view rest = in;
    const char32_t cp = takeCodePoint(rest);
    const std::size_t length = in.size() - rest.size();
    // The decoder's stand-in for an ill-formed sequence is also a character of its own.
    if (cp == ReplacementCharacter && in.substr(0, length) != "\xEF\xBF\xBD")
        return 0;
    return length;
}

std::optional<std::size_t> firstIllFormedByte(std::string_view in)
{
    for (std::size_t i = 0; i < in.size();) {
        // ASCII runs are most of a page; skip them eight bytes at a time.
        while (i + 8 <= in.size()) {
            std::uint64_t word = 0;
            for (std::size_t k = 0; k < 8; ++k)
                word |= std::uint64_t{static_cast<unsigned char>(in[i + k])} << (8 * k);
            // A top bit set in some byte means non-ASCII, so the block is left to the decoder.
            if (word & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i >= in.size())
            break;
        const std::size_t length = wellFormedLength(in.substr(i));
        if (length == 0)
            return i;
        i += length;
    }
    return std::nullopt;
}

// Expects a valid code point, as the branches choose only the length: U+20AC becomes E2 82 AC.
void appendUtf8(std::string &out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::u32string decodeUtf8(std::string_view in)
{
    std::u32string out;
    // A code point takes at least one byte, so this is enough room.
    out.reserve(in.size());
    while (!in.empty())
        out += takeCodePoint(in);
    return out;
}

std::size_t sequenceStart(std::string_view bytes, std::size_t at)
{
    if (at >= bytes.size())
        return bytes.size();
    std::size_t start = at;
    // Three steps suffice, the longest sequence being four bytes.
    for (std::size_t back = 0; back < 3 && start > 0 && isContinuationByte(bytes[start]); ++back)
        --start;
    // With no lead byte in reach, `at` itself is the answer.
    return isContinuationByte(bytes[start]) ? at : start;
}

} // namespace brisklet
