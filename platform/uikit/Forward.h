#pragma once

// Forward declarations of the UIKit classes, for headers that only pass them around.

class CALayer;
class UIApplication;
class UIButton;
class UIColor;
class UIControl;
class UIDevice;
class UIEvent;
class UIFont;
class UIGestureRecognizer;
class UIImage;
class UIImageView;
class UILabel;
class UIResponder;
class UIScreen;
class UISegmentedControl;
class UISlider;
class UISwitch;
class UITextField;
class UIView;
class UIViewController;
class UIWindow;
class _UIBackdropView;
class _UIBackdropViewSettings;

#include "platform/render/Forward.h"

namespace platform {
class LayoutEngine;
class ViewAnimator;
}
