#include "platform/render/Damage.h"
#include "platform/render/Render.h"

#include "PhoneScene.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace render;
using rendertest::box;
using rendertest::phone;

namespace {

using Frame = std::vector<Node>;

Frame phoneFrame()
{
    return { rendertest::homeScreen(), rendertest::statusBar() };
}

// Where two pictures differ, in device pixels, for a failure's message.
std::string differences(const Framebuffer& a, const Framebuffer& b)
{
    int count = 0, x0 = a.pixelWidth(), y0 = a.pixelHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(a.pixels() + std::size_t(y) * a.stride());
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(b.pixels() + std::size_t(y) * b.stride());
        for (int x = 0; x < a.pixelWidth(); ++x) {
            if (rowA[x] == rowB[x])
                continue;
            ++count;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    return std::to_string(count) + " pixels differ within x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".."
        + std::to_string(y1);
}

Node& timeLabel(Frame& frame)
{
    return frame[1].children[0].children[0];
}

Node& pill(Frame& frame)
{
    return frame[1].children.back();
}

// A frame redrawn over the last one where it changed is the frame drawn from
// the start, pixel for pixel.
TEST(Damage, RedrawingTheDamageGivesTheWholeFramesPixels)
{
    struct Case {
        const char* name;
        std::function<void(Frame&)> change;
    };
    const Case cases[] = {
        { "the time label's text", [](Frame& f) { timeLabel(f).text = "10:08"; } },
        { "the time label moved", [](Frame& f) { timeLabel(f).centerX += 7.3; } },
        { "the pill moved", [](Frame& f) { pill(f).centerX -= 31; } },
        { "the pill faded", [](Frame& f) { pill(f).alpha = 0.6; } },
        // Into the pill's blur, though not beneath the pill.
        { "an icon moved up near the pill", [](Frame& f) { f[0].children[3].centerY -= 20; } },
        { "the eraser moved", [](Frame& f) { f[1].children[1].centerX -= 50; } },
        { "a node added", [](Frame& f) { f[1].children[0].children.push_back(box(100, 5, 20, 20, Color { 0, 1, 0, 0.5 })); } },
        { "a window gone", [](Frame& f) { f.pop_back(); } },
        { "nothing", [](Frame&) {} },
    };
    for (const auto& c : cases) {
        Frame before = phoneFrame(), after = phoneFrame();
        c.change(after);
        Framebuffer redrawn(phone), drawn(phone);
        redrawn.drawFrame(before);
        redrawn.redrawFrame(before, after);
        drawn.drawFrame(after);
        EXPECT_TRUE(rendertest::samePixels(redrawn, drawn)) << c.name << ": " << differences(redrawn, drawn);
    }
}

// A changed time label damages its own place, not the pill beside it (whose
// blur would make the frame cost as much as one drawn from the start).
TEST(Damage, ATimeLabelDamagesItsOwnPlaceOnly)
{
    Framebuffer framebuffer(phone);
    Painter painter(framebuffer.surface(), phone.scale);
    Frame before = phoneFrame(), after = phoneFrame();
    timeLabel(after).text = "9:42";
    Painter::Box damage = damagedPixels(painter, before, after);
    EXPECT_FALSE(damage.isEmpty());
    EXPECT_LT(damage.x1, 140 * phone.scale);
    EXPECT_TRUE(damagedPixels(painter, before, phoneFrame()).isEmpty());
}

}
