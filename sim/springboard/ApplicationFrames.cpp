#include "sim/springboard/ApplicationFrames.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/NSRunLoop.h"
#include "platform/springboard/SpringBoard.h"
#include "platform/uikit/ViewAnimator.h"

#include <algorithm>

namespace sim {

namespace {

// One chain of pictures at a time: a touch during a slide starts none of its own.
bool followScheduled = false;

void showAndFollow()
{
    SpringBoard* springBoard = SpringBoard::sharedApplication();
    if (!springBoard || !springBoard->showApplicationFrame())
        return;
    double until = springBoard->applicationAnimatingUntil();
    double now = platform::now();
    if (until <= now || followScheduled)
        return;
    // SpringBoard's screen goes on drawing while the picture changes.
    platform::ViewAnimator::extendAnimatingUntil(until);
    followScheduled = true;
    NSRunLoop::mainRunLoop()->schedule(std::min(until, now + 1 / applicationFramesPerSecond), [] {
        followScheduled = false;
        showAndFollow();
    });
}

}

void followApplicationFrames()
{
    if (NSRunLoop::mainRunLoop()->usesManualClock())
        return;
    showAndFollow();
}

}
