/*
 * Runs work on run loops. async and after put blocks on the main run loop. The perform-selector
 * calls send a selector to a retained target, either later on the current thread's loop, on the
 * main thread, or at once. Each delayed perform is recorded in a shared, mutex-guarded list of
 * requests, so cancelPreviousPerformRequests can find it by target, selector and argument and
 * cancel its work item. The work item removes its own record just before it sends the message.
 * sendWithOptionalArgument is the common last step, choosing between a one-argument and a
 * no-argument method.
 */
#include "Dispatch.h"

#include "NSRunLoop.h"

#include "platform/runtime/Class.h"
#include "platform/runtime/Message.h"

#include <algorithm>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

namespace dispatch {

void async(std::function<void()> block)
{
    if (!block)
        return;
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    loop->schedule(loop->now(), std::move(block));
}

void after(double delaySeconds, std::function<void()> block)
{
    if (!block)
        return;
    NSRunLoop* loop = NSRunLoop::mainRunLoop();
    loop->schedule(loop->now() + std::max(delaySeconds, 0.0), std::move(block));
}

bool isMainThread()
{
    return NSRunLoop::isMainThread();
}

}

namespace {

// One delayed perform as cancel matching sees it. Target and argument are raw pointers used only
// for comparison, while the scheduled block holds its own references. Loop and id together name
// the work item to cancel.
struct PerformRequest {
    const rt::Object* target;
    rt::SEL selector;
    const rt::Object* argument;
    NSRunLoop* loop;
    NSRunLoop::WorkID id;
};

std::mutex s_requestsMutex;
std::vector<PerformRequest> s_requests;

// Called from inside the work item, so a request that has run is no longer found by a cancel. The
// id is read here, after schedule has stored it.
void forget(NSRunLoop* loop, const std::shared_ptr<NSRunLoop::WorkID>& id)
{
    std::lock_guard lock(s_requestsMutex);
    std::erase_if(s_requests, [&](const PerformRequest& r) { return r.loop == loop && r.id == *id; });
}

template<typename Match>
void cancelMatching(Match match)
{
    std::vector<PerformRequest> cancelled;
    {
        std::lock_guard lock(s_requestsMutex);
        // stable_partition moves the matches to the tail and keeps the rest in order, so one pass
        // can copy them out and erase them.
        auto it = std::stable_partition(s_requests.begin(), s_requests.end(), [&](const PerformRequest& r) { return !match(r); });
        cancelled.assign(it, s_requests.end());
        s_requests.erase(it, s_requests.end());
    }
    // Dropping a request may release its target; do it outside the lock.
    for (const auto& request : cancelled)
        request.loop->cancel(request.id);
}

}

bool sendWithOptionalArgument(rt::Object* target, rt::SEL selector, rt::Object* argument)
{
    if (!target || !selector)
        return false;
    rt::IMP imp = target->isa()->lookup(selector);
    if (!imp)
        return false;
    // A method taking one object is tried before one taking none; any other signature sends
    // nothing and returns false.
    if (imp->accepts(typeid(void(rt::Object*)))) {
        rt::invoke<void, rt::Object*>(imp, target, selector, argument);
        return true;
    }
    if (imp->accepts(typeid(void()))) {
        rt::invoke<void>(imp, target, selector);
        return true;
    }
    return false;
}

void performSelectorAfterDelay(rt::Object* target, rt::SEL selector, rt::Object* argument, double delay)
{
    if (!target || !selector)
        return;
    NSRunLoop* loop = NSRunLoop::currentRunLoop();
    rt::Ref<rt::Object> heldTarget(target);
    rt::Ref<rt::Object> heldArgument(argument);
    // The lock is held across schedule and push_back, so a forget from a block that runs on
    // another thread waits until the record exists and then finds it.
    std::lock_guard lock(s_requestsMutex);
    // Shared, so the block can read the id that schedule returns after the block itself was built.
    auto id = std::make_shared<NSRunLoop::WorkID>(0);
    *id = loop->schedule(loop->now() + std::max(delay, 0.0), [heldTarget, heldArgument, selector, loop, id] {
        forget(loop, id);
        sendWithOptionalArgument(heldTarget.get(), selector, heldArgument.get());
    });
    s_requests.push_back({ target, selector, argument, loop, *id });
}

void cancelPreviousPerformRequests(rt::Object* target)
{
    if (!target)
        return;
    cancelMatching([&](const PerformRequest& r) { return r.target == target; });
}

void cancelPreviousPerformRequests(rt::Object* target, rt::SEL selector, rt::Object* argument)
{
    if (!target)
        return;
    cancelMatching([&](const PerformRequest& r) { return r.target == target && r.selector == selector && r.argument == argument; });
}

void performSelectorOnMainThread(rt::Object* target, rt::SEL selector, rt::Object* argument, bool waitUntilDone)
{
    if (!target || !selector)
        return;
    // Waiting on the main thread would block the very run loop that must run the block, so the
    // message is sent directly.
    if (waitUntilDone && NSRunLoop::isMainThread()) {
        sendWithOptionalArgument(target, selector, argument);
        return;
    }
    rt::Ref<rt::Object> heldTarget(target);
    rt::Ref<rt::Object> heldArgument(argument);
    if (!waitUntilDone) {
        dispatch::async([heldTarget, heldArgument, selector] { sendWithOptionalArgument(heldTarget.get(), selector, heldArgument.get()); });
        return;
    }
    // The promise is shared with the block; the caller blocks on its future until the main thread
    // has sent the message.
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    dispatch::async([heldTarget, heldArgument, selector, done] {
        sendWithOptionalArgument(heldTarget.get(), selector, heldArgument.get());
        done->set_value();
    });
    finished.wait();
}

}
