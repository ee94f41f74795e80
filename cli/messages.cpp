#include "cli/messages.h"

#include "core/utf8.h"

namespace brisklet {

std::string shown(std::string_view text)
{
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.front());
        const std::size_t length = brisklet::wellFormedLength(text);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += text.substr(0, length);
            text.remove_prefix(length - 1);
        }
        text.remove_prefix(1);
    }
    return out;
}

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    out += shown(text);
    out += '"';
    return out;
}

std::string diffName(std::string_view path)
{
    const std::string plain = shown(path);
    return plain == path ? plain : quoted(path);
}

} // namespace brisklet
