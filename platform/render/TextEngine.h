#pragma once

// The one text engine of the renderer: a Pango font map over a private
// fontconfig setup that holds only the Inter files, with hinting off and
// glyph positions left unrounded, so that layout is linear in the font size
// and the same on every machine. Measurement and drawing both build their
// layouts here. Callers hold lock() while they use a layout.

#include "platform/render/Types.h"

#include <list>
#include <mutex>
#include <string>

typedef struct _PangoContext PangoContext;
typedef struct _PangoLayout PangoLayout;

namespace render {

struct LayoutRequest {
    std::string text;
    Font font;
    double width = 0;           // <= 0: no width, one line unless the text wraps by itself
    int numberOfLines = 1;      // 0: unlimited; 1: a single line, line breaks read as spaces.
                                // With a width, the last line that fits ends in an ellipsis.
    TextAlignment alignment = TextAlignment::Left;
    double maxHeight = 0;       // > 0 with a width: only the lines that fit, the last one truncated
    bool operator==(const LayoutRequest&) const = default;
};

class TextEngine {
public:
    // Throws std::runtime_error when the font files cannot be found.
    static TextEngine& shared();

    std::unique_lock<std::mutex> lock() { return std::unique_lock(m_mutex); }

    // Returns a reference to a layout (the caller unrefs it and leaves it
    // unchanged) or null for empty text. Recent layouts are kept and reused,
    // so redrawing the same labels frame after frame shapes nothing anew.
    PangoLayout* createLayout(const LayoutRequest&);
    static Size logicalSize(PangoLayout*);

    const std::string& fontDirectory() const { return m_fontDirectory; }

private:
    struct CacheEntry {
        LayoutRequest request;
        PangoLayout* layout;
    };
    static constexpr std::size_t cacheCapacity = 64;

    TextEngine();
    PangoLayout* buildLayout(const LayoutRequest&);
    std::mutex m_mutex;
    PangoContext* m_context { nullptr };
    std::list<CacheEntry> m_cache;
    std::string m_fontDirectory;
};

// Makes text safe for Pango: invalid UTF-8 replaced, NULs dropped, and for a
// single line every line break turned into a space.
std::string sanitizedText(const std::string& text, bool singleLine);

}
