#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace brisklet {

/// The width of a text as a search result draws it: in Liberation Sans (which has Arial's metrics),
/// shaped by HarfBuzz. Both are loaded at run time, only by the commands that measure, so that the
/// program's other calls do not pay for loading them; brisklet-tags links neither.
class TextWidth
{
public:
    /// Loads HarfBuzz and the font, or gives null and sets `whyNot` to the reason, one line.
    static std::unique_ptr<TextWidth> load(std::string &whyNot);

    ~TextWidth();
    TextWidth(const TextWidth &) = delete;
    TextWidth &operator=(const TextWidth &) = delete;

    /// The advance width of `utf8` set at `pixelSize` pixels, in pixels. Safe to call from several
    /// threads at once.
    double pixels(std::string_view utf8, double pixelSize) const;

    /// Where the font was found.
    const std::string &fontFile() const { return fontFile_; }

private:
    struct Library;
    TextWidth() = default;

    std::unique_ptr<Library> library_;
    std::string fontFile_;
};

} // namespace brisklet
