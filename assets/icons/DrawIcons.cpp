// Draws the product's icons into a folder: "watch", "volume", "up" and
// "down", each at 2x and 3x, as template images (opaque black shapes on a
// transparent background).
//
//   tavrin-draw-icons FOLDER

#include "platform/render/CairoHandles.h"

#include <cairo.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <string>

namespace {

struct Icon {
    const char* name;
    // Size in points.
    double width;
    double height;
    std::function<void(cairo_t*)> draw;
};

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -std::numbers::pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, std::numbers::pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, std::numbers::pi / 2, std::numbers::pi);
    cairo_arc(cr, x + r, y + r, r, std::numbers::pi, 3 * std::numbers::pi / 2);
    cairo_close_path(cr);
}

// An arrow in a 6 × 8 box, pointing down (or up when flipped).
void arrow(cairo_t* cr, bool up)
{
    if (up) {
        cairo_translate(cr, 0, 8);
        cairo_scale(cr, 1, -1);
    }
    cairo_rectangle(cr, 2.1, 0.5, 1.8, 4.2);
    cairo_fill(cr);
    cairo_move_to(cr, 0.2, 4.0);
    cairo_line_to(cr, 5.8, 4.0);
    cairo_line_to(cr, 3.0, 7.6);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// A speaker with two sound waves in a 16 × 16 box.
void speaker(cairo_t* cr)
{
    cairo_move_to(cr, 1.5, 5.5);
    cairo_line_to(cr, 4.5, 5.5);
    cairo_line_to(cr, 8.5, 2.0);
    cairo_line_to(cr, 8.5, 14.0);
    cairo_line_to(cr, 4.5, 10.5);
    cairo_line_to(cr, 1.5, 10.5);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double radius : { 3.0, 5.5 }) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 9.0, 8.0, radius, -std::numbers::pi / 4, std::numbers::pi / 4);
        cairo_stroke(cr);
    }
}

// A watch: a rounded face with its straps and crown, in a 16 × 16 box.
void watch(cairo_t* cr)
{
    cairo_rectangle(cr, 5.0, 0.5, 6.0, 3.0);
    cairo_rectangle(cr, 5.0, 12.5, 6.0, 3.0);
    cairo_fill(cr);
    roundedRect(cr, 3.0, 3.0, 10.0, 10.0, 2.6);
    cairo_fill(cr);
    cairo_rectangle(cr, 13.0, 6.5, 1.3, 3.0);
    cairo_fill(cr);
    // The dial: hands cut out of the face.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_move_to(cr, 8.0, 8.0);
    cairo_line_to(cr, 8.0, 5.2);
    cairo_move_to(cr, 8.0, 8.0);
    cairo_line_to(cr, 10.0, 9.0);
    cairo_stroke(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

bool write(const std::string& folder, const Icon& icon, int scale)
{
    int width = int(std::lround(icon.width * scale));
    int height = int(std::lround(icon.height * scale));
    render::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    {
        render::CairoContext cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        cairo_set_source_rgba(cr.get(), 0, 0, 0, 1);
        icon.draw(cr.get());
    }
    std::string path = folder + "/" + icon.name + "@" + std::to_string(scale) + "x.png";
    bool written = cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
    if (!written)
        std::fprintf(stderr, "tavrin-draw-icons: cannot write %s\n", path.c_str());
    return written;
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrin-draw-icons FOLDER\n");
        return 2;
    }
    const Icon icons[] = {
        { "watch", 16, 16, watch },
        { "volume", 16, 16, speaker },
        { "up", 6, 8, [](cairo_t* cr) { arrow(cr, true); } },
        { "down", 6, 8, [](cairo_t* cr) { arrow(cr, false); } },
    };
    bool ok = true;
    for (const auto& icon : icons) {
        for (int scale : { 2, 3 })
            ok = write(argv[1], icon, scale) && ok;
    }
    return ok ? 0 : 1;
}
