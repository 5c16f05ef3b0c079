#pragma once

// TavrinPillContainerViewController: the one view controller that shows the
// pill.
//
// It decides which module's pill is on screen — the primary pill the user
// chose, or for a while a temporary pill an event module asked for — keeps
// the choice in the config file, rebuilds the pill whenever the choice
// changes, asks the active pill to refresh every minute, presents platters and
// runs the selection mode. Modules reach it by class name through its class
// method `sharedInstance` (see framework/TavrinPillContainer.h for the
// messages it answers). Main thread only; nothing here locks.
//
// View tree of its view, back to front: `platterView` (with the platter
// backdrop and, while open, the platter's view), then during the selection
// mode the candidate pills, then `containerView` with the active pill's view.

#include "framework/TavrinPillContainer.h"
#include "platform/foundation/NSMutableArray.h"
#include "platform/foundation/Value.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIViewController.h"

#include <optional>
#include <string>
#include <vector>

class NSTimer;
class UIColor;
class UIView;
class _UIBackdropView;

class TavrinPillContainerViewController : public UIViewController {
    RT_DECLARE_CLASS(TavrinPillContainerViewController)
public:
    static constexpr const char* timePillIdentifier = "com.hollowmere.Tavrin.TimePill";

    static TavrinPillContainerViewController* sharedInstance();

    TavrinPillContainerViewController();
    ~TavrinPillContainerViewController() override;

    rt::Object* init();
    void viewWillAppear(bool) { }
    void viewDidLayoutSubviews() { }

    // Which pill is shown.
    std::string activePillIdentifier() const { return m_temporaryPillIdentifier.value_or(m_primaryPillIdentifier); }
    const std::string& primaryPillIdentifier() const { return m_primaryPillIdentifier; }
    void setPrimaryPillIdentifier(std::string identifier) { m_primaryPillIdentifier = std::move(identifier); }
    const std::optional<std::string>& temporaryPillIdentifier() const { return m_temporaryPillIdentifier; }
    void setTemporaryPillIdentifier(std::optional<std::string> identifier) { m_temporaryPillIdentifier = std::move(identifier); }
    void requestPillForIdentifier(std::string identifier, bool primary);
    void sacrificePillForIdentifier(std::string identifier);
    void resetActivePill();
    void updatePillForChangeOfIdentifier();
    void updateTimerFired();

    // Geometry and colours.
    CGRect pillFrame() const;
    // The pill frame from settings read a moment ago: readers that need
    // several keys at one moment read the file once.
    static CGRect pillFrameFrom(const Dictionary& settings);
    rt::Ref<UIColor> textColor() const;
    static rt::Ref<UIColor> colorFromHexString(const std::string& string);

    // Platters.
    void presentPlatterViewController(UIViewController* platter, double height);
    void dismissPlatterViewControllerAnimated(bool animated);
    void dismissOverlay();

    // Selection mode.
    void presentPillsForSelection();
    void dismissEditingMode();
    void swipeUpGestureFired(UIGestureRecognizer* recognizer);

    // Visibility.
    void unhide();
    void frontMostApplicationChanged();
    bool canShowWhileLocked() const { return true; }

    rt::Ref<UIView> containerView() const;
    rt::Ref<UIView> platterView() const;
    rt::Ref<_UIBackdropView> platterBackdropView() const;
    rt::Ref<UIColor> foregroundColor() const;
    void setForegroundColor(UIColor* color);
    // Accessory identifiers announced at their present battery level.
    rt::Ref<NSMutableArray> bluetoothIdentifiers() const { return m_bluetoothIdentifiers; }
    bool editing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    bool presentingPlatter() const { return m_presentingPlatter; }
    void setPresentingPlatter(bool presenting) { m_presentingPlatter = presenting; }

    // Read from the settings file once, when a container is created.
    static float pillScale();
    static bool dimming();

    std::optional<std::string> choiceNotice() const;

private:
    void storeActivePill(const std::string& identifier);
    // Says, where the pill was chosen, that the choice lasts only until the
    // next restart.
    void showChoiceNotStored(const std::string& identifier);

    std::string m_primaryPillIdentifier;
    std::optional<std::string> m_temporaryPillIdentifier;
    rt::Ref<UIView> m_containerView;
    rt::Ref<UIView> m_platterView;
    rt::Ref<_UIBackdropView> m_platterBackdropView;
    rt::Ref<UIColor> m_foregroundColor;
    rt::Ref<NSTimer> m_updateTimer;
    rt::Ref<NSMutableArray> m_bluetoothIdentifiers;
    rt::Ref<UILabel> m_choiceNoticeLabel;
    uint64_t m_choiceNoticeShowing { 0 };
    bool m_editing { false };
    bool m_presentingPlatter { false };
};
