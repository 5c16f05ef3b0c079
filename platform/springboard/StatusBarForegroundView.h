#pragma once

// The foreground views of the two status-bar generations: they hold the
// stock items (and the call capsule) and place the items at each layout pass.

#include "platform/uikit/UIView.h"

class _UIStatusBarForegroundView : public UIView {
    RT_DECLARE_CLASS(_UIStatusBarForegroundView)
public:
    void layoutSubviews();

    _UIStatusBarForegroundView() = default;
    ~_UIStatusBarForegroundView() override;
};

class UIStatusBarForegroundView : public UIView {
    RT_DECLARE_CLASS(UIStatusBarForegroundView)
public:
    void layoutSubviews();

    UIStatusBarForegroundView() = default;
    ~UIStatusBarForegroundView() override;
};
