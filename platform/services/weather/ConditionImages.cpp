/*
 * Draws the weather condition pictures with cairo and keeps them per code. glyphFor sorts each
 * code from 0 to 47 into a glyph and every other code into NotAvailable. draw paints the glyph in
 * opaque black on a transparent 60-pixel square through the shape helpers, and drawImage wraps the
 * pixels as a scale-2 template UIImage named after its code. conditionImage caches those images,
 * and conditionDescription maps the same codes to text.
 */
#include "platform/services/weather/ConditionImages.h"

#include "platform/render/CairoHandles.h"
#include "platform/render/Image.h"
#include "platform/uikit/UIImage.h"

#include <array>
#include <cairo.h>
#include <cmath>
#include <map>
#include <numbers>

namespace platform::weather {

namespace {

// Drawn at twice the size in points.
constexpr int imagePixels = 60;
// 60 pixels at scale 2 give a 30-point image. All drawing coordinates below are in pixels.
constexpr double imageScale = 2.0;

enum class Glyph { Sun, Moon, PartlyCloudyDay, PartlyCloudyNight, Cloud, Rain, Snow, Thunder, Hail, Fog, Wind, Storm, Cold, NotAvailable };

// Every code from 0 to 47 has a case, so NotAvailable means exactly a code outside that range.
// conditionImage relies on this to decide what it caches.
Glyph glyphFor(int code)
{
    switch (code) {
    case 0: case 1: case 2:
        return Glyph::Storm;
    case 3: case 4: case 37: case 38: case 39: case 45: case 47:
        return Glyph::Thunder;
    case 5: case 6: case 7: case 13: case 14: case 15: case 16: case 18: case 41: case 42: case 43: case 46:
        return Glyph::Snow;
    case 8: case 9: case 10: case 11: case 12: case 40:
        return Glyph::Rain;
    case 17: case 35:
        return Glyph::Hail;
    case 19: case 20: case 21: case 22:
        return Glyph::Fog;
    case 23: case 24:
        return Glyph::Wind;
    case 25:
        return Glyph::Cold;
    case 26:
        return Glyph::Cloud;
    case 27: case 29:
        return Glyph::PartlyCloudyNight;
    case 28: case 30: case 44:
        return Glyph::PartlyCloudyDay;
    case 31: case 33:
        return Glyph::Moon;
    case 32: case 34: case 36:
        return Glyph::Sun;
    default:
        return Glyph::NotAvailable;
    }
}

// Draws a disc and eight rays pi/4 apart, running from 1.4r to 1.9r out, all stroked in one go.
// For r 10, the rays run from 14 to 19 pixels from the centre and are 2.5 wide.
void sun(cairo_t* cr, double x, double y, double r)
{
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_set_line_width(cr, r * 0.25);
    for (int i = 0; i < 8; ++i) {
        double angle = i * std::numbers::pi / 4;
        cairo_move_to(cr, x + std::cos(angle) * r * 1.4, y + std::sin(angle) * r * 1.4);
        cairo_line_to(cr, x + std::cos(angle) * r * 1.9, y + std::sin(angle) * r * 1.9);
    }
    cairo_stroke(cr);
}

void moon(cairo_t* cr, double x, double y, double r)
{
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // The CLEAR pass erases an offset disc from the filled one, leaving a crescent. It would also
    // erase anything already drawn beneath, so each glyph draws the moon before anything else.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, x + r * 0.6, y - r * 0.4, r * 0.85, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    // Back to OVER, or the cloud drawn after a moon would erase instead of paint.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// Draws three puffs over a flat base 32 wide. top moves the cloud vertically, and the base ends at
// top + 23; for top 8 it ends at 31, above the drops and flakes that start near 40.
void cloud(cairo_t* cr, double top)
{
    cairo_arc(cr, 20, top + 14, 9, 0, 2 * std::numbers::pi);
    cairo_arc(cr, 32, top + 9, 12, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_arc(cr, 43, top + 15, 8, 0, 2 * std::numbers::pi);
    cairo_fill(cr);
    cairo_rectangle(cr, 12, top + 14, 32, 9);
    cairo_fill(cr);
}

// Draws three drops at x 18, 29 and 40. Round ones are filled dots, each filled as it is made, so
// the closing stroke only draws the slanted streaks from y 40 to 52.
void drops(cairo_t* cr, bool round)
{
    cairo_set_line_width(cr, 3);
    for (int i = 0; i < 3; ++i) {
        double x = 18 + i * 11;
        if (round) {
            cairo_arc(cr, x, 46, 3.5, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        } else {
            cairo_move_to(cr, x + 3, 40);
            cairo_line_to(cr, x - 2, 52);
        }
    }
    cairo_stroke(cr);
}

// Draws two staggered rows of three flakes. The second row sits 5 right and 9 down, so the first
// column has flakes at (18, 42) and (23, 51).
void flakes(cairo_t* cr)
{
    for (int i = 0; i < 3; ++i) {
        for (int row = 0; row < 2; ++row) {
            cairo_arc(cr, 18 + i * 11 + row * 5, 42 + row * 9, 2.5, 0, 2 * std::numbers::pi);
            cairo_fill(cr);
        }
    }
}

// A closed zigzag from y 36 to 58, below the base of the thunder glyph's cloud at top 6, which
// ends at 29.
void bolt(cairo_t* cr)
{
    cairo_move_to(cr, 33, 36);
    cairo_line_to(cr, 24, 48);
    cairo_line_to(cr, 30, 48);
    cairo_line_to(cr, 26, 58);
    cairo_line_to(cr, 38, 44);
    cairo_line_to(cr, 32, 44);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Each span holds the start x, end x and y of one round-capped horizontal bar, and all the bars
// are stroked together.
void lines(cairo_t* cr, const std::array<std::array<double, 3>, 4>& spans)
{
    cairo_set_line_width(cr, 4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (const auto& span : spans) {
        cairo_move_to(cr, span[0], span[2]);
        cairo_line_to(cr, span[1], span[2]);
    }
    cairo_stroke(cr);
}

void draw(cairo_t* cr, Glyph glyph)
{
    // Opaque black is enough, since the images become template images, which UIKit tints by their
    // alpha.
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    switch (glyph) {
    case Glyph::Sun:
        sun(cr, 30, 30, 10);
        break;
    case Glyph::Moon:
        moon(cr, 28, 32, 16);
        break;
    case Glyph::PartlyCloudyDay:
        sun(cr, 22, 20, 7);
        cloud(cr, 24);
        break;
    case Glyph::PartlyCloudyNight:
        moon(cr, 22, 20, 10);
        cloud(cr, 24);
        break;
    case Glyph::Cloud:
        cloud(cr, 16);
        break;
    case Glyph::Rain:
        cloud(cr, 8);
        drops(cr, false);
        break;
    case Glyph::Snow:
        cloud(cr, 8);
        flakes(cr);
        break;
    case Glyph::Thunder:
        cloud(cr, 6);
        bolt(cr);
        break;
    case Glyph::Hail:
        cloud(cr, 8);
        drops(cr, true);
        break;
    case Glyph::Fog:
        lines(cr, { { { 10, 50, 16 }, { 14, 46, 26 }, { 10, 50, 36 }, { 16, 44, 46 } } });
        break;
    case Glyph::Wind:
        lines(cr, { { { 8, 44, 18 }, { 14, 52, 28 }, { 8, 40, 38 }, { 18, 48, 48 } } });
        break;
    case Glyph::Storm:
        lines(cr, { { { 8, 52, 12 }, { 14, 46, 24 }, { 20, 40, 36 }, { 26, 34, 48 } } });
        break;
    // A thermometer: a round-capped stem above a filled bulb.
    case Glyph::Cold:
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, 30, 10);
        cairo_line_to(cr, 30, 38);
        cairo_stroke(cr);
        cairo_arc(cr, 30, 45, 8, 0, 2 * std::numbers::pi);
        cairo_fill(cr);
        break;
    // A ring with a slash from lower left to upper right.
    case Glyph::NotAvailable:
        cairo_set_line_width(cr, 4);
        cairo_arc(cr, 30, 30, 18, 0, 2 * std::numbers::pi);
        cairo_stroke(cr);
        cairo_move_to(cr, 18, 42);
        cairo_line_to(cr, 42, 18);
        cairo_stroke(cr);
        break;
    }
}

rt::Ref<UIImage> drawImage(int code)
{
    // Cairo image surfaces start fully transparent, so only the glyph carries alpha.
    render::CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, imagePixels, imagePixels));
    {
        // The context is scoped so that it is gone before the surface is flushed and handed on.
        render::CairoContext cr(cairo_create(surface.get()));
        draw(cr.get(), glyphFor(code));
    }
    // Flushing puts all the drawing into the pixel data before the pixels are wrapped.
    cairo_surface_flush(surface.get());
    auto image = UIImage::imageWithRenderImage(std::make_shared<const render::Image>(surface.release()), imageScale);
    // A failed image answers null, and conditionImage then tries again on its next call.
    if (!image)
        return nullptr;
    auto templated = image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    // For the shared fallback this runs with -1, so that picture is named "condition--1".
    // conditionImage gives each use of it the caller's name instead.
    templated->setName(conditionImageName(code));
    return templated;
}

}

rt::Ref<UIImage> conditionImage(int conditionCode)
{
    // Pictures are kept per known code; every other code shares the pixels
    // of one "not available" picture under a name of its own, so that a
    // source cycling through odd codes cannot grow the cache.
    static std::map<int, rt::Ref<UIImage>> s_images;
    // Known codes are cached under themselves, and every other code uses key -1, so the map holds
    // at most 49 slots.
    bool known = glyphFor(conditionCode) != Glyph::NotAvailable;
    int key = known ? conditionCode : -1;
    // operator[] inserts a null slot on first use, which the null check then fills. A slot left
    // null by a failed draw is drawn again next time.
    auto& image = s_images[key];
    if (!image)
        image = drawImage(key);
    // A known code answers the cached image itself. An unknown one gets a new template image from
    // the -1 picture on each call; for example, code 99 gets one named "condition-99".
    if (known || !image)
        return image;
    auto named = image->imageWithRenderingMode(UIImageRenderingModeAlwaysTemplate);
    named->setName(conditionImageName(conditionCode));
    return named;
}

std::string conditionImageName(int conditionCode)
{
    return "condition-" + std::to_string(conditionCode);
}

std::string conditionDescription(int conditionCode)
{
    static const std::array<const char*, 48> descriptions {
        "Tornado", "Tropical Storm", "Hurricane", "Severe Thunderstorms", "Thunderstorms", "Rain and Snow",
        "Rain and Sleet", "Snow and Sleet", "Freezing Drizzle", "Drizzle", "Freezing Rain", "Showers", "Rain",
        "Flurries", "Snow Showers", "Blowing Snow", "Snow", "Hail", "Sleet", "Dust", "Fog", "Haze", "Smoke",
        "Blustery", "Windy", "Cold", "Cloudy", "Mostly Cloudy", "Mostly Cloudy", "Partly Cloudy", "Partly Cloudy",
        "Clear", "Sunny", "Mostly Clear", "Mostly Sunny", "Rain and Hail", "Hot", "Isolated Thunderstorms",
        "Scattered Thunderstorms", "Scattered Thunderstorms", "Scattered Showers", "Heavy Snow",
        "Scattered Snow Showers", "Heavy Snow", "Partly Cloudy", "Thundershowers", "Snow Showers",
        "Isolated Thundershowers",
    };
    // The range is checked before the cast so negative codes never index the table. For example,
    // 32 answers "Sunny", while 48 and -1 answer "Not Available".
    if (conditionCode < 0 || conditionCode >= static_cast<int>(descriptions.size()))
        return "Not Available";
    return descriptions[static_cast<size_t>(conditionCode)];
}

}
