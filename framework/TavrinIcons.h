#pragma once

// The product's icon files: template images named "<name>@<scale>x.png" in
// the icons folder, the scale being the main screen's as the text of a
// number (2.0 gives "2"). They are tinted by the image views that show them.

#include "platform/foundation/Value.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIScreen.h"

#include <string>

namespace tavrin {

inline constexpr const char* iconsFolder = "/var/LIY/Application Support/Tavrin/Icons/";

// The icon as a template image, or null when its file is missing or unreadable.
inline rt::Ref<UIImage> templateIcon(const std::string& name)
{
    std::string path = iconsFolder + name + "@" + platform::realText(UIScreen::mainScreen()->scale()) + "x.png";
    rt::Ref<UIImage> image = UIImage::imageWithContentsOfFile(path);
    return rt::send(image.get(), UIImage::sel_imageWithRenderingMode, long(UIImageRenderingModeAlwaysTemplate));
}

}
