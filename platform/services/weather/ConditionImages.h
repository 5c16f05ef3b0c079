#pragma once

// The weather framework's condition images: one template image for every
// condition code, drawn by the framework itself and named "condition-N" for
// code N. Codes the framework has no picture for (outside 0 to 47) get the
// "not available" picture under their own name. Images are made once per
// code and shared.

#include "platform/runtime/Ref.h"

#include <string>

class UIImage;

namespace platform::weather {

rt::Ref<UIImage> conditionImage(int conditionCode);
std::string conditionImageName(int conditionCode);

// The framework's own description of a condition ("Sunny", "Partly Cloudy");
// "Not Available" outside 0 to 47.
std::string conditionDescription(int conditionCode);

}
