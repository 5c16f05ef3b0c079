/*
 * Wraps decoded pixels with a scale and a rendering mode and registers its methods with the
 * runtime. Each public maker ends in imageWithRenderImage, which rejects null pixels and unusable
 * scales, so a failed load gives a null image. The scale comes from the file name through
 * imageScaleForPath. The size in points divides the pixel size by that scale, and copies with
 * another rendering mode share the same pixels.
 */
#include "UIImage.h"

#include "platform/foundation/DeviceRoot.h"
#include "platform/render/Image.h"

#include <cmath>

RT_DEFINE_CLASS(UIImage, NSObject)
{
    // The class method is registered on the metaclass, and the lambda drops the receiver and
    // selector before calling the static maker.
    rt::addMethod(meta, sel_imageWithContentsOfFile, [](rt::Object*, rt::SEL, std::string path) {
        return UIImage::imageWithContentsOfFile(path);
    });
    rt::addMethod(cls, sel_size, &UIImage::size);
    rt::addMethod(cls, sel_scale, &UIImage::scale);
    rt::addMethod(cls, sel_renderingMode, &UIImage::renderingMode);
    rt::addMethod(cls, sel_imageWithRenderingMode, &UIImage::imageWithRenderingMode);
}

UIImage::~UIImage() = default;

rt::Ref<UIImage> UIImage::imageWithContentsOfFile(const std::string& systemPath)
{
    // An empty optional means the path has no place under the device root, so no file is read.
    auto hostPath = platform::devicePath(systemPath);
    if (!hostPath)
        return nullptr;
    // The scale is taken from the device path rather than the host path.
    return imageWithRenderImage(render::loadPNG(*hostPath), platform::imageScaleForPath(systemPath));
}

rt::Ref<UIImage> UIImage::imageWithHostFile(const std::string& hostPath)
{
    return imageWithRenderImage(render::loadPNG(hostPath), platform::imageScaleForPath(hostPath));
}

rt::Ref<UIImage> UIImage::imageWithRenderImage(std::shared_ptr<const render::Image> image, double scale)
{
    // A NaN, infinite, zero or negative scale is refused, so size() never divides by zero.
    if (!image || !std::isfinite(scale) || scale <= 0)
        return nullptr;
    auto result = rt::make<UIImage>();
    result->m_image = std::move(image);
    result->m_scale = scale;
    return result;
}

CGSize UIImage::size() const
{
    if (!m_image)
        return CGSizeZero;
    render::Size pixels = render::imageSize(*m_image);
    // For example, 64 by 48 pixels at scale 2 give 32 by 24 points.
    return { pixels.width / m_scale, pixels.height / m_scale };
}

rt::Ref<UIImage> UIImage::imageWithRenderingMode(long mode) const
{
    auto copy = rt::make<UIImage>();
    copy->m_image = m_image;
    copy->m_scale = m_scale;
    copy->m_name = m_name;
    // A mode outside 0 to 2, such as 5, falls back to automatic.
    copy->m_renderingMode = (mode >= UIImageRenderingModeAutomatic && mode <= UIImageRenderingModeAlwaysTemplate) ? mode : UIImageRenderingModeAutomatic;
    return copy;
}

namespace platform {

double imageScaleForPath(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    if (auto dot = name.find_last_of('.'); dot != std::string::npos)
        name.resize(dot);
    auto endsWith = [&](const char* suffix) {
        std::string s(suffix);
        return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0;
    };
    if (endsWith("@2x"))
        return 2;
    if (endsWith("@3x"))
        return 3;
    return 1;
}

}
