#pragma once

// Images. A PNG file is read through the device's file system root; a name
// ending in "@2x" or "@3x" (before ".png") gives the scale, so the size in
// points is the pixel size divided by it. A missing, unreadable or corrupt
// file gives no image. Immutable once its maker has named it; imageWithRenderingMode: makes a copy that
// shares the pixels.

#include "platform/runtime/NSObject.h"
#include "platform/uikit/Geometry.h"

#include <memory>
#include <string>

enum UIImageRenderingMode : long {
    UIImageRenderingModeAutomatic = 0,
    UIImageRenderingModeAlwaysOriginal = 1,
    UIImageRenderingModeAlwaysTemplate = 2,
};

namespace render {
struct Image;
}

class UIImage : public NSObject {
    RT_DECLARE_CLASS(UIImage)
public:
    static inline const rt::Sel<rt::Ref<UIImage>(std::string)> sel_imageWithContentsOfFile { "imageWithContentsOfFile:" };
    static inline const rt::Sel<CGSize()> sel_size { "size" };
    static inline const rt::Sel<double()> sel_scale { "scale" };
    static inline const rt::Sel<long()> sel_renderingMode { "renderingMode" };
    static inline const rt::Sel<rt::Ref<UIImage>(long)> sel_imageWithRenderingMode { "imageWithRenderingMode:" };

    // A path of the device (e.g. "/var/LIY/Application Support/Tavrin/Icons/up@2x.png").
    static rt::Ref<UIImage> imageWithContentsOfFile(const std::string& systemPath);
    // A file of the host, for tests and tools.
    static rt::Ref<UIImage> imageWithHostFile(const std::string& hostPath);
    // Pixels already decoded; null pixels or a non-positive scale give null.
    static rt::Ref<UIImage> imageWithRenderImage(std::shared_ptr<const render::Image>, double scale);

    // In points.
    CGSize size() const;
    double scale() const { return m_scale; }
    long renderingMode() const { return m_renderingMode; }
    bool isTemplate() const { return m_renderingMode == UIImageRenderingModeAlwaysTemplate; }
    rt::Ref<UIImage> imageWithRenderingMode(long mode) const;
    const std::shared_ptr<const render::Image>& renderImage() const { return m_image; }
    // The name the image was made under, for images the platform draws
    // itself ("condition-32"); empty otherwise. Copies keep it.
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }

    UIImage() = default;
    ~UIImage() override;

private:
    std::shared_ptr<const render::Image> m_image;
    double m_scale { 1 };
    long m_renderingMode { UIImageRenderingModeAutomatic };
    std::string m_name;
};

namespace platform {

// The scale a file name implies: 2 or 3 for a "@2x"/"@3x" suffix, else 1.
double imageScaleForPath(const std::string& path);

}
