#pragma once

// Owning handles for Cairo's objects. Each gives back its one reference when
// it goes, so an early return cannot leak a surface or leave a context
// behind; `.get()` lends the raw pointer to Cairo's calls.

#include <cairo.h>

#include <memory>

namespace render {

struct CairoRelease {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
    void operator()(cairo_pattern_t* pattern) const { cairo_pattern_destroy(pattern); }
};

using CairoContext = std::unique_ptr<cairo_t, CairoRelease>;
using CairoSurface = std::unique_ptr<cairo_surface_t, CairoRelease>;
using CairoPattern = std::unique_ptr<cairo_pattern_t, CairoRelease>;

}
