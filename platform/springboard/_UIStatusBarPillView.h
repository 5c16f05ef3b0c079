#pragma once

#include "platform/uikit/UIView.h"

// The system's capsule, shown during a call or a screen recording.
class _UIStatusBarPillView : public UIView {
    RT_DECLARE_CLASS(_UIStatusBarPillView)
public:
    // Where the capsule sits in a foreground view of these bounds.
    static CGRect callFrame(CGRect foregroundBounds);
    void layoutSubviews() { }

    _UIStatusBarPillView() = default;
    ~_UIStatusBarPillView() override;
};
