/*
 * Writes the command's messages and output through C stdio, and escapes untrusted text byte by
 * byte; the quoting functions all build on one escaper.
 */
#include "cli/messages.h"

#include "core/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace brisklet {

// The message goes out unescaped, so a line end in it would split the line.
void writeMessage(std::string_view message)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(ProgramName.size()), ProgramName.data(),
                 static_cast<int>(message.size()), message.data());
}

bool writeOutput(std::string_view text, const std::function<void(std::string_view)> &report)
{
    errno = 0;
    // fwrite may only fill the buffer, so a full disk can first show at the flush.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        report(std::string("cannot write the output: ") + std::strerror(errno));
        return false;
    }
    return true;
}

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
            // An ill-formed sequence loses one byte per turn: 0xFF becomes \xff and reading
            // resumes at the next byte.
            out += "\\t";
        } else if (length == 0 || byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += Hex[byte >> 4];
            out += Hex[byte & 0xF];
        } else {
            out += text.substr(0, length);
            // A three-byte character drops two bytes here and its last below.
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
    // Every escape changes the text, so equality means none was needed.
    return plain == path ? plain : quoted(path);
}

} // namespace brisklet
