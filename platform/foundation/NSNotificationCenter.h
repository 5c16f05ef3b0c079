#pragma once

// The process's notification centre.
//
// Observers register for a name (or every name, with nullopt) and optionally
// for one sender object; posting delivers synchronously on the posting
// thread, in registration order. The list may change during delivery: an
// observer added while a notification is being delivered does not receive
// that notification, and one removed is not called afterwards.
//
// Observer objects are held weakly: a destroyed observer is simply no longer
// called. A block registration is kept until its token is removed. The sender
// filter is held weakly too; once the filter object is gone its registration
// matches nothing. Thread-safe.

#include "NSNotification.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class NSNotificationCenter : public NSObject {
    RT_DECLARE_CLASS(NSNotificationCenter)
public:
    static NSNotificationCenter* defaultCenter();

    // Sends `selector` to the observer for each matching notification: with
    // the notification as argument when the observer's method takes one
    // (void(NSNotification*) or void(rt::Object*)), else without arguments.
    void addObserver(rt::Object* observer, rt::SEL selector, std::optional<std::string> name, rt::Object* object = nullptr);
    // Calls the block for each matching notification; answers the token that
    // removeObserver takes to end the registration.
    rt::Ref<rt::Object> addObserverForName(std::optional<std::string> name, rt::Object* object, std::function<void(NSNotification*)> block);

    void postNotificationName(const std::string& name, rt::Object* object = nullptr, Dictionary userInfo = {});
    void postNotification(NSNotification*);

    // Ends every registration of an observer, or the one of a block token.
    void removeObserver(rt::Object* observerOrToken);
    // Ends the registrations of an observer for a name (nullopt: any name)
    // and a sender (null: any sender).
    void removeObserver(rt::Object* observer, const std::optional<std::string>& name, rt::Object* object = nullptr);

private:
    struct Registration;
    void add(std::shared_ptr<Registration>);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Registration>> m_registrations;
};
