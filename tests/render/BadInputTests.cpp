/*
 * Checks that the render library refuses broken input instead of crashing or drawing garbage.
 * TempDir gives each test a scratch folder whose files are written from byte vectors, so spoiled
 * copies of a valid PNG or pixel file can be handed to loadPNG and loadPixels. The geometry, text,
 * image, backdrop and screen tests feed NaN, infinite, negative, zero and huge values into Node,
 * Font and Screen. Most of them only draw, so surviving the draw is the check, and a few compare
 * pixels with a fresh framebuffer.
 */
#include "platform/render/Render.h"

#include "RenderTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>

using namespace render;
using rendertest::box;
using rendertest::label;

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

class TempDir {
public:
    // The folder name uses the process id, so test runs in different processes do not share a
    // folder.
    TempDir()
        : m_path(std::filesystem::temp_directory_path() / ("render-tests-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    // remove_all deletes the folder and every file the test wrote into it.
    ~TempDir() { std::filesystem::remove_all(m_path); }
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        std::string path = (m_path / name).string();
        // The ofstream is a temporary, so it is flushed and closed at the end of this statement
        // and the file is complete before its path is returned.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::string path(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

std::vector<std::uint8_t> validPNG()
{
    // At scale 1 the 6x4 screen is also 6x4 device pixels, which is the size the loaders must
    // report.
    Framebuffer framebuffer({ 6, 4, 1 });
    framebuffer.clear({ 0, 1, 0, 1 });
    return framebuffer.encodePNG();
}

TEST(BadInput, ImagesThatCannotBeReadGiveNoImage)
{
    TempDir dir;
    auto good = validPNG();
    auto loaded = loadPNG(dir.file("good.png", good));
    // If the valid file fails here, the failures below would not be caused by the spoiled bytes,
    // so the test stops.
    ASSERT_TRUE(loaded);
    EXPECT_EQ(imageSize(*loaded), (Size { 6, 4 }));

    auto truncated = good;
    truncated.resize(good.size() / 2);
    auto corrupt = good;
    // Bytes 0 to 39 (the PNG signature and the IHDR chunk) and the last 12 bytes (the IEND chunk)
    // are left alone, so the file still looks like a PNG and only the data between them is broken.
    for (std::size_t i = 40; i < corrupt.size() - 12; ++i)
        corrupt[i] ^= 0x5a;
    auto huge = good; // IHDR claims 100000 x 100000
    // In the PNG layout, bytes 16 to 19 and 20 to 23 are the width and height fields of IHDR.
    huge[16] = 0, huge[17] = 0x01, huge[18] = 0x86, huge[19] = 0xa0;
    huge[20] = 0, huge[21] = 0x01, huge[22] = 0x86, huge[23] = 0xa0;
    // The path exists but is a folder, so opening it as a file must fail.
    std::filesystem::create_directories(dir.path("folder.png"));

    EXPECT_FALSE(loadPNG(dir.path("missing.png")));
    EXPECT_FALSE(loadPNG(""));
    EXPECT_FALSE(loadPNG(dir.path("folder.png")));
    EXPECT_FALSE(loadPNG(dir.file("empty.png", {})));
    EXPECT_FALSE(loadPNG(dir.file("text.png", { 'h', 'e', 'l', 'l', 'o' })));
    EXPECT_FALSE(loadPNG(dir.file("truncated.png", truncated)));
    EXPECT_FALSE(loadPNG(dir.file("corrupt.png", corrupt)));
    EXPECT_FALSE(loadPNG(dir.file("huge.png", huge)));
    // A non-zero length with a null buffer must be refused without reading it.
    EXPECT_FALSE(decodePNG(nullptr, 10));
    // The data is valid but the width is zero.
    EXPECT_FALSE(imageFromRGBA(0, 5, good.data()));
    EXPECT_FALSE(imageFromRGBA(5, 5, nullptr));
}

// Raw pixels from another process come back as written, and a file that is
// not whole or not what its header says gives no image.
TEST(BadInput, PixelFilesThatCannotBeReadGiveNoImage)
{
    TempDir dir;
    Framebuffer framebuffer({ 6, 4, 1 });
    framebuffer.clear({ 0, 1, 0, 1 });
    ASSERT_TRUE(framebuffer.writePixels(dir.path("good.pixels")));
    auto loaded = loadPixels(dir.path("good.pixels"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(imageSize(*loaded), (Size { 6, 4 }));

    std::ifstream in(dir.path("good.pixels"), std::ios::binary);
    std::vector<std::uint8_t> good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is a 16-byte header followed by 4 bytes for each of the 6x4 pixels. If that layout
    // changes, this check fails first, before the offsets used below point at the wrong bytes.
    ASSERT_EQ(good.size(), 16u + 6 * 4 * 4);
    // One byte short of the last pixel.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 1);
    auto longer = good;
    // One byte too many must be refused as well, so the file size has to match the header exactly.
    longer.push_back(0);
    auto huge = good; // a width of 100000 pixels
    huge[4] = 0xa0, huge[5] = 0x86, huge[6] = 0x01, huge[7] = 0;
    auto badStride = good;
    // The test treats byte 12 as the stride. A 6-pixel row takes 24 bytes, so 4 contradicts the
    // width.
    badStride[12] = 4;
    auto png = validPNG();

    EXPECT_FALSE(loadPixels(dir.path("missing.pixels")));
    EXPECT_FALSE(loadPixels(dir.file("empty.pixels", {})));
    // A valid PNG that lacks the pixel file's header.
    EXPECT_FALSE(loadPixels(dir.file("png.pixels", png)));
    EXPECT_FALSE(loadPixels(dir.file("truncated.pixels", truncated)));
    EXPECT_FALSE(loadPixels(dir.file("longer.pixels", longer)));
    EXPECT_FALSE(loadPixels(dir.file("huge.pixels", huge)));
    EXPECT_FALSE(loadPixels(dir.file("stride.pixels", badStride)));
}

// Each case spoils one value of a visible white box inside a window; the
// picture must stay black and nothing may crash.
TEST(BadInput, UnusableGeometryDrawsNothing)
{
    // Each lambda spoils one field of the node after it has been built, so every other value stays
    // valid.
    const std::pair<const char*, std::function<void(Node&)>> cases[] = {
        { "nan centre", [](Node& n) { n.centerX = nan; } },
        { "inf centre", [](Node& n) { n.centerY = inf; } },
        { "nan width", [](Node& n) { n.bounds.width = nan; } },
        { "inf height", [](Node& n) { n.bounds.height = inf; } },
        { "nan origin", [](Node& n) { n.bounds.x = nan; } },
        { "negative width", [](Node& n) { n.bounds.width = -10; } },
        { "zero size", [](Node& n) { n.bounds.width = n.bounds.height = 0; } },
        { "huge", [](Node& n) { n.bounds.width = 1e300; } },
        { "nan transform", [](Node& n) { n.transform.a = nan; } },
        { "inf translation", [](Node& n) { n.transform.tx = -inf; } },
        { "singular transform", [](Node& n) { n.transform = { 0, 0, 0, 0, 0, 0 }; } },
        { "flattened transform", [](Node& n) { n.transform.d = 0; } },
        { "nan alpha", [](Node& n) { n.alpha = nan; } },
        { "negative alpha", [](Node& n) { n.alpha = -1; } },
        { "nan colours", [](Node& n) { n.backgroundColor = n.borderColor = Color { nan, nan, nan, nan }; } },
    };
    for (const auto& [name, spoil] : cases) {
        // Scale 2 makes the check cover fractional device-pixel edges as well.
        Framebuffer framebuffer({ 40, 40, 2 });
        Node root = rendertest::window(framebuffer);
        // The white fill and red border both lie inside the 40x40 window, so a fill or a border
        // drawn in any case would change a pixel.
        Node node = box(10, 10, 20, 20, Color { 1, 1, 1, 1 });
        node.borderWidth = 2;
        node.borderColor = { 1, 0, 0, 1 };
        spoil(node);
        root.children.push_back(node);
        framebuffer.draw(root);
        // A framebuffer that was never drawn is the reference, so the empty window itself must
        // also leave every pixel as a fresh buffer has it.
        Framebuffer untouched({ 40, 40, 2 });
        EXPECT_TRUE(rendertest::samePixels(framebuffer, untouched)) << name;
    }
}

TEST(BadInput, ZeroSizedParentsStillShowTheirChildrenUnlessClipping)
{
    for (bool clips : { false, true }) {
        Framebuffer framebuffer({ 40, 40, 1 });
        // The parent's centre is at (20, 20). Its zero-sized bounds put its origin there too.
        Node parent = box(20, 20, 0, 0, Color { 1, 0, 0, 1 });
        parent.clipsToBounds = clips;
        // The child covers screen points 10 to 30 on both axes, so (15, 15) is white unless the
        // parent's zero area clips it away.
        parent.children.push_back(box(-10, -10, 20, 20, Color { 1, 1, 1, 1 }));
        framebuffer.draw(parent);
        EXPECT_EQ(framebuffer.pixelAt(15, 15).r, clips ? 0 : 1);
    }
}

TEST(BadInput, OddTextsAndValuesDoNotCrash)
{
    // The long text has no spaces, so wrapping cannot break it at a word.
    const std::string longText(200000, 'W');
    std::string words;
    // 20000 copies of "word " give 100000 characters with a break point every five.
    for (int i = 0; i < 20000; ++i)
        words += "word ";
    const std::string invalidUTF8 = "ab\xff\xfe\xc3("
                                    "cd\xe2\x82";
    // The length argument keeps the embedded NUL, which a plain const char* constructor would stop
    // at.
    const std::string withNul = std::string("a\0b", 3);

    for (const std::string& text : { std::string(), longText, words, invalidUTF8, withNul, std::string("\n\n\n") }) {
        Size single = measureText(text, {});
        Size wrapped = measureText(text, {}, 100);
        EXPECT_TRUE(std::isfinite(single.width) && std::isfinite(single.height));
        // The 0.01 slack allows for rounding, while a wrapped line must never be wider than the
        // 100-point limit.
        EXPECT_LE(wrapped.width, 100.01);
        // Zero and negative line counts are tried alongside ordinary ones, and each is drawn with
        // and without a marquee.
        for (int lines : { 1, 0, 3, -2 }) {
            for (bool marquee : { false, true }) {
                Framebuffer framebuffer({ 60, 40, 2 });
                Node node = label(text, 0, 0, 60, 40);
                node.numberOfLines = lines;
                node.marquee = marquee;
                // An offset of 1e12 is far beyond any text's cycle length.
                node.marqueeOffset = marquee ? 1e12 : 0;
                framebuffer.draw(node);
            }
        }
    }
    // Text that is not valid UTF-8 still measures as one line of ordinary height.
    EXPECT_EQ(measureText(invalidUTF8, {}).height, measureText("x", {}).height);

    for (double size : { 0.0, -5.0, nan, inf, 1e9 }) {
        Framebuffer framebuffer({ 60, 40, 1 });
        // The size is the Font's first member, so every other font setting keeps its default.
        Font font { size };
        Size measured = measureText("Hello", font);
        EXPECT_TRUE(std::isfinite(measured.width)) << size;
        Node node = label("Hello", 0, 0, 60, 40, font);
        node.marquee = true;
        // A NaN scroll offset is combined with each odd font size.
        node.marqueeOffset = nan;
        framebuffer.draw(node);
    }
    for (double maxWidth : { -1.0, nan, inf, 1e-9 })
        EXPECT_GT(measureText("Hello there", {}, maxWidth).width, 0) << maxWidth;
}

TEST(BadInput, OddImagesAndBackdropsDoNotCrash)
{
    std::vector<std::uint8_t> pixel { 255, 255, 255, 255 };
    auto image = imageFromRGBA(1, 1, pixel.data());
    for (double scale : { 0.0, -1.0, nan, inf, 1e-300 }) {
        // Modes 4 and -7 are outside the ones the other tests use. Only the negative one also
        // turns on template drawing.
        for (int mode : { 0, 1, 2, 4, -7 }) {
            Framebuffer framebuffer({ 20, 20, 1 });
            Node node = box(0, 0, 20, 20);
            node.kind = Node::Kind::Image;
            node.image = image;
            node.imageScale = scale;
            node.contentMode = mode;
            node.templateImage = mode < 0;
            framebuffer.draw(node);
            // The same node is drawn again without an image, keeping its odd scale and mode.
            node.image = nullptr;
            framebuffer.draw(node);
        }
    }
    for (double radius : { 0.0, -3.0, nan, inf, 1e9 }) {
        Framebuffer framebuffer({ 40, 40, 3 });
        Node root = rendertest::window(framebuffer);
        // The white box covers the left half, so the blur mixes white and black at the edge.
        root.children.push_back(box(0, 0, 20, 40, Color { 1, 1, 1, 1 }));
        // Reaching past the screen's edges.
        Node backdrop = box(-10, -10, 60, 30);
        backdrop.kind = Node::Kind::Backdrop;
        backdrop.blurRadius = radius;
        // A style number outside any known style.
        backdrop.backdropStyle = -1;
        root.children.push_back(backdrop);
        framebuffer.draw(root);
        // Point (5, 5) lies under both the white box and the backdrop, so a NaN or infinite blur
        // result would show there.
        EXPECT_TRUE(std::isfinite(framebuffer.pixelAt(5, 5).r)) << radius;
    }
}

TEST(BadInput, OddScreensAndPaths)
{
    // The screens have a NaN width, a negative height, an infinite scale and a width of a billion
    // points.
    for (Screen screen : { Screen { nan, 10, 2 }, Screen { 10, -4, 2 }, Screen { 10, 10, inf }, Screen { 1e9, 10, 3 } }) {
        Framebuffer framebuffer(screen);
        // Each of these screens must still give at least one device pixel.
        EXPECT_GE(framebuffer.pixelWidth(), 1);
        framebuffer.draw(box(0, 0, 10, 10, Color { 1, 1, 1, 1 }));
    }
    Framebuffer framebuffer({ 10, 10, 1 });
    EXPECT_FALSE(framebuffer.writePNG("/nonexistent-folder/x.png"));
    // A NaN coordinate reads as the default colour, the same value that points outside the screen
    // give.
    EXPECT_EQ(framebuffer.pixelAt(nan, 0), Color {});
}

}
