#pragma once

// Images the device draws for itself and knows by name: application icons,
// accessory glyphs, device images. The same name always gives the same
// image object, so what an image view shows can be told by name. Main thread
// or any thread; the table is locked.

#include "platform/runtime/Ref.h"

#include <functional>
#include <optional>
#include <string>

class UIImage;

namespace platform::images {

// The image of that name, made on first use by `draw` or, without it (or
// when it makes nothing), drawn as a rounded square in a colour of its own.
// An empty name gives null.
rt::Ref<UIImage> named(const std::string& name, const std::function<rt::Ref<UIImage>()>& draw = {});
// The name of an image made by named(), or nullopt for any other image.
std::optional<std::string> nameOf(const UIImage*);

}
