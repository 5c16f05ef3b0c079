#pragma once

// The status bar's band as the home screen draws it on its own: signal and
// battery at the right. The clock at the left is left out, because the pill
// takes its place.

#include "platform/uikit/UIView.h"

namespace platform {

// The band's height on this screen: 44 points on tall phones, 20 on others, 24 on a pad.
double statusBarHeight();
rt::Ref<UIView> makeStatusBarBand();

}
