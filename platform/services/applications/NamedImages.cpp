/*
 * Caches images by name in a mutex-guarded map, so a name always yields the same UIImage object.
 * named() creates an image on first request from the caller's maker. If there is no maker, or it
 * returns null, it draws a rounded square coloured from the name's hash. nameOf maps an image back
 * to its name by pointer.
 */
#include "NamedImages.h"

#include "platform/render/Image.h"
#include "platform/uikit/UIImage.h"

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <vector>

namespace platform::images {

namespace {

constexpr int pixelSide = 40;
constexpr double imageScale = 2.0;

std::mutex s_mutex;
std::map<std::string, rt::Ref<UIImage>>& table()
{
    static std::map<std::string, rt::Ref<UIImage>> images;
    return images;
}

rt::Ref<UIImage> draw(const std::string& name)
{
    size_t hash = std::hash<std::string> {}(name);
    // Each channel is 64 + (a byte range of the hash % 160), so it lies in 64..223, neither black
    // nor white, and fits in uint8_t.
    uint8_t red = 64 + hash % 160, green = 64 + (hash >> 8) % 160, blue = 64 + (hash >> 16) % 160;
    std::vector<uint8_t> rgba(pixelSide * pixelSide * 4, 0);
    constexpr int corner = 9;
    for (int y = 0; y < pixelSide; ++y) {
        for (int x = 0; x < pixelSide; ++x) {
            // dx and dy measure how far a pixel lies past the corner squares. For example, pixel
            // (0,0) gives dx = dy = 9, 81 + 81 > 81, so it stays transparent; any x from 9 to 30
            // gives dx = 0.
            int dx = std::max({ corner - x, x - (pixelSide - 1 - corner), 0 });
            int dy = std::max({ corner - y, y - (pixelSide - 1 - corner), 0 });
            if (dx * dx + dy * dy > corner * corner)
                continue;
            uint8_t* pixel = &rgba[(y * pixelSide + x) * 4];
            pixel[0] = red;
            pixel[1] = green;
            pixel[2] = blue;
            pixel[3] = 255;
        }
    }
    // 40 pixels at scale 2 make a 20-point image.
    return UIImage::imageWithRenderImage(render::imageFromRGBA(pixelSide, pixelSide, rgba.data()), imageScale);
}

}

rt::Ref<UIImage> named(const std::string& name, const std::function<rt::Ref<UIImage>()>& make)
{
    if (name.empty())
        return nullptr;
    std::lock_guard lock(s_mutex);
    auto& images = table();
    auto it = images.find(name);
    if (it == images.end()) {
        // `make` runs while the lock is held, so it must not call named() or nameOf().
        rt::Ref<UIImage> image = make ? make() : nullptr;
        it = images.emplace(name, image ? image : draw(name)).first;
        // A name is set only on images that have none.
        if (it->second && it->second->name().empty())
            it->second->setName(name);
    }
    return it->second;
}

std::optional<std::string> nameOf(const UIImage* image)
{
    if (!image)
        return std::nullopt;
    std::lock_guard lock(s_mutex);
    // Linear scan, comparing pointers, under the same lock as named().
    for (const auto& [name, candidate] : table()) {
        if (candidate.get() == image)
            return name;
    }
    return std::nullopt;
}

}
