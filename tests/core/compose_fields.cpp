// Composes the tag lines for five fields read from standard input, for tests in other languages: the
// first line says `utf8` or `ascii`, each of the next five holds one field as hexadecimal bytes (empty
// for an empty field). Writes each tag line followed by a line feed.

#include "core/tag_composer.h"

#include <array>
#include <iostream>
#include <string>

namespace {

std::string fromHex(const std::string &hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

} // namespace

int main()
{
    std::string mode;
    std::getline(std::cin, mode);
    std::array<std::string, 5> texts;
    for (std::string &text : texts) {
        std::string hex;
        std::getline(std::cin, hex);
        text = fromHex(hex);
    }
    const brisklet::TagFields fields{texts[0], texts[1], texts[2], texts[3], texts[4]};
    for (const std::string &line : brisklet::ComposeTags(fields, {.asciiOnly = mode == "ascii"}))
        std::cout << line << '\n';
    return 0;
}
