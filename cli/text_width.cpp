/*
 * Measures text by having HarfBuzz shape it in Liberation Sans and adding up the glyphs' advances.
 * load() does the steps that can fail in a fixed order: open libharfbuzz, bind its functions, find
 * the font file, then build the face and font that TextWidth::Library keeps. pixels() relies on
 * all of that having succeeded and checks none of it again. Measures share the one font, while
 * each takes a buffer of its own from a pool behind a mutex.
 */
#include "cli/text_width.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <harfbuzz/hb.h>
#include <unistd.h>

#include <array>
#include <mutex>
#include <utility>
#include <vector>

namespace brisklet {

namespace {

// Debian's fonts-liberation puts the font here; fontconfig is asked only when it is not.
constexpr const char *DebianFontFile = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// `Function` is deduced from the pointer passed in, so the cast gives the symbol exactly that
// type. False means the library has no such symbol, and `to` is then null.
template <typename Function> bool bind(void *handle, const char *name, Function *&to)
{
    to = reinterpret_cast<Function *>(dlsym(handle, name));
    return to != nullptr;
}

// The regular Liberation Sans file that fontconfig knows of, if any. Only a match of that family
// counts: fontconfig's fallback would measure another font's widths.
std::string fontFileFromFontconfig()
{
    void *handle = dlopen("libfontconfig.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return {};
    decltype(&FcInitLoadConfigAndFonts) init;
    decltype(&FcNameParse) parse;
    decltype(&FcConfigSubstitute) substitute;
    decltype(&FcDefaultSubstitute) defaults;
    decltype(&FcFontMatch) match;
    decltype(&FcPatternGetString) getString;
    decltype(&FcPatternDestroy) destroyPattern;
    decltype(&FcConfigDestroy) destroyConfig;
    std::string file;
    // All eight symbols must be there before the first is called; when one is missing, `file`
    // stays empty and only the dlclose below runs.
    if (bind(handle, "FcInitLoadConfigAndFonts", init) && bind(handle, "FcNameParse", parse) &&
        bind(handle, "FcConfigSubstitute", substitute) && bind(handle, "FcDefaultSubstitute", defaults) &&
        bind(handle, "FcFontMatch", match) && bind(handle, "FcPatternGetString", getString) &&
        bind(handle, "FcPatternDestroy", destroyPattern) && bind(handle, "FcConfigDestroy", destroyConfig)) {
        FcConfig *config = init();
        FcPattern *pattern = parse(reinterpret_cast<const FcChar8 *>("Liberation Sans:style=Regular"));
        if (config && pattern && substitute(config, pattern, FcMatchPattern)) {
            defaults(pattern);
            FcResult result = FcResultNoMatch;
            if (FcPattern *found = match(config, pattern, &result)) {
                FcChar8 *family = nullptr;
                FcChar8 *path = nullptr;
                if (getString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
                    std::string_view(reinterpret_cast<const char *>(family)) == "Liberation Sans" &&
                    getString(found, FC_FILE, 0, &path) == FcResultMatch)
                    file = reinterpret_cast<const char *>(path);
                // `family` and `path` point into `found`, so the path has to be copied into `file`
                // before this frees them.
                destroyPattern(found);
            }
        }
        if (pattern)
            destroyPattern(pattern);
        if (config)
            destroyConfig(config);
    }
    // The patterns and the config must be gone by now: their destroy functions live in this
    // library and cannot be called once it is closed.
    dlclose(handle);
    return file;
}

} // namespace

struct TextWidth::Library
{
    void *handle = nullptr;
    decltype(&hb_blob_create_from_file_or_fail) blobFromFile = nullptr;
    decltype(&hb_blob_destroy) blobDestroy = nullptr;
    decltype(&hb_face_create) faceCreate = nullptr;
    decltype(&hb_face_destroy) faceDestroy = nullptr;
    decltype(&hb_face_get_upem) faceUpem = nullptr;
    decltype(&hb_font_create) fontCreate = nullptr;
    decltype(&hb_font_destroy) fontDestroy = nullptr;
    decltype(&hb_buffer_create) bufferCreate = nullptr;
    decltype(&hb_buffer_destroy) bufferDestroy = nullptr;
    decltype(&hb_buffer_clear_contents) bufferClear = nullptr;
    decltype(&hb_buffer_add_utf8) bufferAddUtf8 = nullptr;
    decltype(&hb_buffer_guess_segment_properties) guessProperties = nullptr;
    decltype(&hb_buffer_get_glyph_positions) glyphPositions = nullptr;
    decltype(&hb_shape) shape = nullptr;
    // Set by load() once the font file is open, and shared by all measures after that; still null
    // when load() gives up earlier, which the destructor allows for.
    hb_face_t *face = nullptr;
    hb_font_t *font = nullptr;
    unsigned upem = 0;
    // Buffers of measures done, for the next ones to reuse: a new buffer costs more than the
    // shaping of a title. One per thread measuring at most.
    std::mutex spareLock;
    std::vector<hb_buffer_t *> spare;

    hb_buffer_t *takeBuffer()
    {
        {
            const std::lock_guard lock(spareLock);
            if (!spare.empty()) {
                hb_buffer_t *buffer = spare.back();
                spare.pop_back();
                return buffer;
            }
        }
        return bufferCreate();
    }

    void giveBack(hb_buffer_t *buffer)
    {
        // Clearing also unsets direction, script and language. guessProperties fills in only what
        // is unset, so without this a text would be shaped with the previous text's direction.
        bufferClear(buffer);
        const std::lock_guard lock(spareLock);
        spare.push_back(buffer);
    }

    bool bindAll()
    {
        return bind(handle, "hb_blob_create_from_file_or_fail", blobFromFile) &&
               bind(handle, "hb_blob_destroy", blobDestroy) && bind(handle, "hb_face_create", faceCreate) &&
               bind(handle, "hb_face_destroy", faceDestroy) && bind(handle, "hb_face_get_upem", faceUpem) &&
               bind(handle, "hb_font_create", fontCreate) && bind(handle, "hb_font_destroy", fontDestroy) &&
               bind(handle, "hb_buffer_create", bufferCreate) &&
               bind(handle, "hb_buffer_destroy", bufferDestroy) &&
               bind(handle, "hb_buffer_clear_contents", bufferClear) &&
               bind(handle, "hb_buffer_add_utf8", bufferAddUtf8) &&
               bind(handle, "hb_buffer_guess_segment_properties", guessProperties) &&
               bind(handle, "hb_buffer_get_glyph_positions", glyphPositions) &&
               bind(handle, "hb_shape", shape);
    }

    ~Library()
    {
        // HarfBuzz's own destroy functions run first and dlclose last, since they are code inside
        // the library being closed.
        for (hb_buffer_t *buffer : spare)
            bufferDestroy(buffer);
        if (font)
            fontDestroy(font);
        if (face)
            faceDestroy(face);
        if (handle)
            dlclose(handle);
    }
};

std::unique_ptr<TextWidth> TextWidth::load(std::string &whyNot)
{
    // The constructor is private, so std::make_unique cannot be used. Each early return below
    // destroys `width`, and with it whatever Library holds so far.
    std::unique_ptr<TextWidth> width(new TextWidth);
    width->library_ = std::make_unique<Library>();
    Library &lib = *width->library_;
    lib.handle = dlopen("libharfbuzz.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle) {
        whyNot = "HarfBuzz (libharfbuzz.so.0) cannot be loaded";
        return nullptr;
    }
    if (!lib.bindAll()) {
        whyNot = "the HarfBuzz found is too old";
        return nullptr;
    }
    width->fontFile_ = access(DebianFontFile, R_OK) == 0 ? DebianFontFile : fontFileFromFontconfig();
    hb_blob_t *blob = width->fontFile_.empty() ? nullptr : lib.blobFromFile(width->fontFile_.c_str());
    if (!blob) {
        whyNot = "the font Liberation Sans (Debian package fonts-liberation) is not installed";
        return nullptr;
    }
    lib.face = lib.faceCreate(blob, 0);
    // The face holds its own reference to the blob, so this gives up only the one made here and
    // the font data stays.
    lib.blobDestroy(blob);
    lib.upem = lib.faceUpem(lib.face);
    lib.font = lib.fontCreate(lib.face);
    if (lib.upem == 0) {
        whyNot = "the font " + width->fontFile_ + " cannot be read";
        return nullptr;
    }
    return width;
}

TextWidth::~TextWidth() = default;

// Advances are summed in whole font units and scaled once at the end, so no rounding builds up
// glyph by glyph. In a font of 2048 units per em, glyphs that add up to 4096 units give 4096 * 20
// / 2048 = 40 at 20 pixels. An empty text has no glyphs and gives 0.
double TextWidth::pixels(std::string_view utf8, double pixelSize) const
{
    Library &lib = *library_;
    hb_buffer_t *buffer = lib.takeBuffer();
    lib.bufferAddUtf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    lib.guessProperties(buffer);
    lib.shape(lib.font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t *positions = lib.glyphPositions(buffer, &count);
    long long advance = 0;
    for (unsigned i = 0; i < count; ++i)
        advance += positions[i].x_advance;
    // `positions` points into the buffer, so the sum must be complete before another thread can
    // take it.
    lib.giveBack(buffer);
    // The font's scale is its units per em unless set, so advances are in font units.
    return static_cast<double>(advance) * pixelSize / lib.upem;
}

} // namespace brisklet
