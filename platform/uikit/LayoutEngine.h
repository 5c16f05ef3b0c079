#pragma once

// The layout and commit engine. Views mark themselves (UIView.h says when);
// a mark travels up the tree so that each ancestor knows some descendant
// needs a pass, and the root of a marked tree is queued. At each commit of
// the main run loop the queued roots that are visible windows are laid out,
// walking only the marked branches, parents before children, until nothing
// is marked (with a bound, so a layoutSubviews that always marks again cannot
// hang the run loop). With nothing queued a commit does no work.
//
// Main thread only.

#include "platform/uikit/Forward.h"

#include <cstdint>

namespace platform {

class LayoutEngine {
public:
    // Lays out every marked view of the visible windows and finishes pending
    // appearance calls; what the run loop's commit observer runs.
    static void commit();
    // Lays out the marked views of one tree, visible or not.
    static void layoutTree(UIView* root);

    static void markNeedsLayout(UIView*);
    // A subview was added to or removed from the view: it needs a pass,
    // unless the change comes from its own pass running now.
    static void subviewsChanged(UIView*);
    // A marked tree was attached to a new parent, or a window became visible.
    static void treeAttached(UIView*);
    static void forget(UIView*);
    static void ensureObserver();

    // A view controller began to appear or disappear; it ends at the commit.
    static void appearanceBegan(UIViewController*);
    static void marqueeStarted();
    static void marqueeStopped();

    // Every layoutSubviews this engine has sent, for tests.
    static uint64_t passCount();

private:
    static void enqueueRoot(UIView*);
    static void propagateUp(UIView*);
    static void performLayout(UIView*);
    static void layoutSubtree(UIView*);
};

// Runs a commit now: layout passes and pending appearance calls.
void commitNow();

// Bumped by every change that alters what is drawn; a screen whose counter
// has not moved and that has no running animation or marquee need not be
// drawn again.
uint64_t displayGeneration();
void setNeedsDisplay();
// True while some view animates or some marquee scrolls.
bool screenIsAnimating();

}
