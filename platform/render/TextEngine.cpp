/*
 * Finds the Inter font files on disk, builds one Pango context over a private fontconfig setup
 * that holds only those files, and lays text out through it. shared() builds the single engine on
 * first use, and that construction throws when no usable files are found. createLayout turns a
 * request into a PangoLayout through sanitizedText and buildLayout, and keeps recent results in a
 * list ordered from most to least recently used. Neither the cache nor the context is locked here,
 * so callers hold lock() around createLayout and around any use of the layout it returns.
 */
#include "platform/render/TextEngine.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace render {

namespace {

namespace fs = std::filesystem;

// The four weights of the system font, each accepted as .otf or .ttf.
constexpr std::array weightFiles { "Inter-Regular", "Inter-Medium", "Inter-SemiBold", "Inter-Bold" };

// Accepts a directory only when it holds all four weights, each as .otf or else .ttf; if one
// weight is missing the result is empty, so a partial set is never used.
std::vector<fs::path> staticFontFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    for (const char* stem : weightFiles) {
        bool found = false;
        for (const char* extension : { ".otf", ".ttf" }) {
            fs::path candidate = dir / (std::string(stem) + extension);
            std::error_code error;
            if (fs::is_regular_file(candidate, error)) {
                files.push_back(candidate);
                found = true;
                break;
            }
        }
        if (!found)
            return {};
    }
    return files;
}

// Newer packagings may ship only a variable font; fontconfig picks its named weights.
std::vector<fs::path> variableFontFiles(const fs::path& dir)
{
    std::vector<fs::path> files;
    std::error_code error;
    // Lists this directory only, not its subfolders; a read error ends the scan and keeps what was
    // found so far. The extension test is case-sensitive, so only lowercase .ttf and .otf pass.
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::string extension = it->path().extension().string();
        if (name.rfind("Inter", 0) == 0 && name.find("Display") == std::string::npos
            && name.find("Italic") == std::string::npos && (extension == ".ttf" || extension == ".otf"))
            files.push_back(it->path());
    }
    return files;
}

std::vector<fs::path> interFilesIn(const std::vector<fs::path>& directories, std::string& found)
{
    // Static sets are sought in every directory before any variable font, so a later directory
    // with the four static files wins over an earlier one holding only a variable font; found is
    // set to the directory that supplied the files.
    for (auto* pick : { &staticFontFiles, &variableFontFiles }) {
        for (const auto& dir : directories) {
            if (auto files = (*pick)(dir); !files.empty()) {
                found = dir.string();
                return files;
            }
        }
    }
    return {};
}

// Debian's place first; otherwise any folder under the system fonts whose name mentions Inter.
std::vector<fs::path> findInterFiles(std::string& found)
{
    if (auto files = interFilesIn({ "/usr/share/fonts/opentype/inter", "/usr/share/fonts/truetype/inter" }, found); !files.empty())
        return files;
    std::vector<fs::path> directories;
    std::error_code error;
    // Walks all of /usr/share/fonts, skipping folders it may not read, and keeps each directory
    // whose lowercased name contains inter, so Inter and fonts-inter both qualify; their order is
    // whatever the iteration yields.
    for (fs::recursive_directory_iterator it("/usr/share/fonts", fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        std::string name = it->path().filename().string();
        std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
        if (it->is_directory(error) && name.find("inter") != std::string::npos)
            directories.push_back(it->path());
    }
    return interFilesIn(directories, found);
}

// No system configuration is loaded: these rules are all there is.
constexpr const char* fontconfigRules = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <match target="pattern">
    <edit name="family" mode="assign" binding="strong"><string>Inter</string></edit>
  </match>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>false</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintnone</const></edit>
    <edit name="autohint" mode="assign"><bool>false</bool></edit>
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="embeddedbitmap" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
)";

PangoWeight pangoWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::Regular: return PANGO_WEIGHT_NORMAL;
    case FontWeight::Medium: return PANGO_WEIGHT_MEDIUM;
    case FontWeight::Semibold: return PANGO_WEIGHT_SEMIBOLD;
    case FontWeight::Bold: return PANGO_WEIGHT_BOLD;
    }
    // Reached only by a value outside the enumeration.
    return PANGO_WEIGHT_NORMAL;
}

PangoAlignment pangoAlignment(TextAlignment alignment)
{
    switch (alignment) {
    case TextAlignment::Center: return PANGO_ALIGN_CENTER;
    case TextAlignment::Right: return PANGO_ALIGN_RIGHT;
    case TextAlignment::Left: break;
    }
    return PANGO_ALIGN_LEFT;
}

// Pango works in 1/1024 units within a 32-bit integer; stay well inside it.
constexpr double maxLayoutPoints = 1.0e6;
// A size below minFontSize produces no layout; a size above maxFontSize is drawn at maxFontSize.
constexpr double minFontSize = 0.01;
constexpr double maxFontSize = 10000;

}

TextEngine& TextEngine::shared()
{
    // A function-local static is built once even when first calls race; if the constructor throws,
    // the next call tries again.
    static TextEngine engine;
    return engine;
}

TextEngine::TextEngine()
{
    // Also records in m_fontDirectory the directory the files came from.
    std::vector<fs::path> files = findInterFiles(m_fontDirectory);
    if (files.empty())
        throw std::runtime_error("render: the system font Inter is missing (looked for Inter-Regular.otf and its weights under "
                                 "/usr/share/fonts); install the Debian package fonts-inter");

    FcConfig* config = FcConfigCreate();
    // Only the rules above are loaded; FcTrue makes fontconfig report errors in them.
    if (!config || !FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(fontconfigRules), FcTrue))
        throw std::runtime_error("render: cannot set up fontconfig for the Inter font");
    for (const auto& file : files) {
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())))
            throw std::runtime_error("render: fontconfig cannot read the font file " + file.string());
    }

    // Only a fontconfig-based font map accepts a private configuration, hence the FreeType font
    // type and the check.
    PangoFontMap* fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!fontMap || !PANGO_IS_FC_FONT_MAP(fontMap))
        throw std::runtime_error("render: Pango has no FreeType font map");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
    // The font map holds its own reference to the config, so the local one is released here.
    FcConfigDestroy(config);

    m_context = pango_font_map_create_context(fontMap);
    // The context keeps the font map alive; this drops the creator's reference.
    g_object_unref(fontMap);

    // Hinting is off for outlines and metrics, matching the fontconfig rules, so advances scale
    // linearly with the size.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_subpixel_order(options, CAIRO_SUBPIXEL_ORDER_DEFAULT);
    pango_cairo_context_set_font_options(m_context, options);
    cairo_font_options_destroy(options);
    // At 72 dpi one point is one unit of user space, the unit logicalSize reports.
    pango_cairo_context_set_resolution(m_context, 72);
    pango_context_set_round_glyph_positions(m_context, FALSE);
    // A fixed language and left-to-right base direction keep shaping independent of the process
    // locale.
    pango_context_set_language(m_context, pango_language_from_string("en-us"));
    pango_context_set_base_dir(m_context, PANGO_DIRECTION_LTR);
}

std::string sanitizedText(const std::string& text, bool singleLine)
{
    // Invalid UTF-8 comes back replaced, so the loop below can step by character; the copy is
    // freed at the end.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result;
    result.reserve(text.size());
    bool afterCarriageReturn = false;
    // Pango takes time that grows with the square of a word's length to wrap
    // a word wider than the line. Within a run this long without a break, a
    // zero-width break opportunity every few characters keeps wrapping fast;
    // the run still breaks within a few characters of where it would.
    constexpr size_t longRun = 64;
    constexpr size_t breakEvery = 8;
    size_t run = 0;
    for (const gchar* p = valid; *p; p = g_utf8_next_char(p)) {
        gunichar c = g_utf8_get_char(p);
        // Line feed, carriage return, vertical tab, form feed, next line, line separator and
        // paragraph separator all count as breaks.
        bool isBreak = c == '\n' || c == '\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (singleLine && isBreak) {
            // A CR LF pair is one break, so one space.
            if (!(c == '\n' && afterCarriageReturn))
                result.push_back(' ');
        } else {
            result.append(p, std::size_t(g_utf8_next_char(p) - p));
        }
        // Example for a single line: a, CR, LF, b gives a, one space for the CR, nothing for the
        // LF, then b.
        afterCarriageReturn = c == '\r';
        // run counts characters since the last space or break; in multi-line text a zero-width
        // space follows the 64th, 72nd, 80th and every eighth later character of a run, while
        // single lines never wrap and get none.
        run = (isBreak || g_unichar_isspace(c)) ? 0 : run + 1;
        if (!singleLine && run >= longRun && run % breakEvery == 0)
            result.append("\u200B");
    }
    g_free(valid);
    return result;
}

PangoLayout* TextEngine::createLayout(const LayoutRequest& request)
{
    // Empty text yields null and is not cached.
    if (request.text.empty())
        return nullptr;
    // Linear search from the most recent entry; a hit moves to the front and the caller gets a new
    // reference while the cache keeps its own.
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->request == request) {
            m_cache.splice(m_cache.begin(), m_cache, it);
            return it->layout ? PANGO_LAYOUT(g_object_ref(it->layout)) : nullptr;
        }
    }
    PangoLayout* layout = buildLayout(request);
    // The cache stores its own reference, and null results too, so a request that gives no layout
    // is not rebuilt on each call either.
    m_cache.push_front({ request, layout ? PANGO_LAYOUT(g_object_ref(layout)) : nullptr });
    // Past capacity the least recently used entry is dropped with its reference; a caller still
    // holding that layout keeps it alive.
    if (m_cache.size() > cacheCapacity) {
        if (m_cache.back().layout)
            g_object_unref(m_cache.back().layout);
        m_cache.pop_back();
    }
    return layout;
}

PangoLayout* TextEngine::buildLayout(const LayoutRequest& request)
{
    double size = request.font.size;
    // Non-finite or tiny sizes give no layout at all.
    if (!std::isfinite(size) || size < minFontSize)
        return nullptr;
    size = std::min(size, maxFontSize);

    // Only a limit of exactly one line folds breaks into spaces; 0 or several lines keep them.
    bool singleLine = request.numberOfLines == 1;
    std::string text = sanitizedText(request.text, singleLine);
    if (text.empty())
        return nullptr;

    PangoLayout* layout = pango_layout_new(m_context);
    PangoFontDescription* description = pango_font_description_new();
    pango_font_description_set_family_static(description, "Inter");
    pango_font_description_set_weight(description, pangoWeight(request.font.weight));
    // An absolute size in Pango units: 17 points becomes 17 * PANGO_SCALE = 17408.
    pango_font_description_set_absolute_size(description, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    pango_layout_set_alignment(layout, pangoAlignment(request.alignment));

    double width = request.width;
    // Without a usable width the layout is neither wrapped nor limited, so numberOfLines and
    // maxHeight act only through the break folding above.
    if (!std::isfinite(width) || width <= 0)
        return layout;
    // A hair of slack, so a label framed to its own measured width never wraps or truncates.
    pango_layout_set_width(layout, static_cast<int>(std::min(width, maxLayoutPoints) * PANGO_SCALE) + 4);
    // Breaks between words, and inside a word only when that word alone is wider than the line.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // A label truncates the tail of its last line when its lines run out,
    // whether by their number or by the height they have.
    if (request.numberOfLines > 0) {
        // A negative height counts lines: -2 allows two, the second ending in an ellipsis if text
        // remains.
        pango_layout_set_height(layout, -request.numberOfLines);
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    double maxHeight = request.maxHeight;
    if (std::isfinite(maxHeight) && maxHeight > 0 && logicalSize(layout).height > maxHeight + 0.5) {
        pango_layout_set_height(layout, static_cast<int>(std::min(maxHeight, maxLayoutPoints) * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    }
    return layout;
}

Size TextEngine::logicalSize(PangoLayout* layout)
{
    if (!layout)
        return {};
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    // Logical extents include line spacing rather than inked pixels; Pango units are divided back
    // into points.
    return { double(logical.width) / PANGO_SCALE, double(logical.height) / PANGO_SCALE };
}

}
