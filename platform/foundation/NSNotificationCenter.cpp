/*
 * Keeps a mutex-guarded list of shared registrations, each either a weakly held observer plus
 * selector or a block owned through a token, with optional name and sender filters. Posting copies
 * the name-matching registrations under the lock and calls them after releasing it, so observers
 * may add or remove registrations during delivery. Removal marks a registration as removed before
 * erasing it, and delivery checks that mark to skip registrations removed mid-post. Registrations
 * whose observer has died are pruned when a new one is added.
 */
#include "NSNotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace {

// The token of a block registration.
class NotificationObserverToken : public NSObject {
    RT_DECLARE_CLASS(NotificationObserverToken)
};

}

// The token class has no methods; its address serves as the registration's identity.
RT_DEFINE_CLASS_NAMED(NotificationObserverToken, "__NSObserver", NSObject::classObject()) { }

RT_DEFINE_CLASS(NSNotificationCenter, NSObject) { }

struct NSNotificationCenter::Registration {
    // Identity for removal, which must work even from the observer's destructor.
    const rt::Object* identity { nullptr };
    rt::Weak<rt::Object> observer;
    rt::SEL selector { nullptr };
    std::function<void(NSNotification*)> block;
    rt::Ref<rt::Object> token;

    std::optional<std::string> name;
    bool filtersSender { false };
    // Used only by the removeObserver sender filter, as an address; delivery matches through the
    // weak sender instead.
    const rt::Object* senderIdentity { nullptr };
    rt::Weak<rt::Object> sender;

    // Set under the lock by removeObserver and read without it during delivery, so a registration
    // already copied into a post's targets is skipped once removed.
    std::atomic<bool> removed { false };

    // A block registration holds its token until erased, so it stays alive until removed; an
    // observer registration dies when its observer can no longer be locked.
    bool isAlive() const { return token || observer.lock(); }
    bool matches(const NSNotification& notification) const
    {
        if (name && *name != notification.name())
            return false;
        if (!filtersSender)
            return true;
        // When the filter sender has been destroyed, lock fails and the registration matches
        // nothing, not even a notification with a null object.
        auto alive = sender.lock();
        return alive && alive.get() == notification.object();
    }
};

NSNotificationCenter* NSNotificationCenter::defaultCenter()
{
    // Created once under the local static's thread-safe initialisation and never released, so the
    // pointer stays valid for the whole process.
    static NSNotificationCenter* const s_center = rt::make<NSNotificationCenter>().leak();
    return s_center;
}

void NSNotificationCenter::add(std::shared_ptr<Registration> registration)
{
    std::lock_guard lock(m_mutex);
    // Dead registrations are pruned here, under the same lock, since nothing else erases
    // registrations whose observer died.
    std::erase_if(m_registrations, [](const auto& r) { return !r->isAlive(); });
    m_registrations.push_back(std::move(registration));
}

void NSNotificationCenter::addObserver(rt::Object* observer, rt::SEL selector, std::optional<std::string> name, rt::Object* object)
{
    if (!observer || !selector)
        return;
    auto registration = std::make_shared<Registration>();
    // Both identity and the weak reference are the observer, so removeObserver(observer) finds
    // every registration it made.
    registration->identity = observer;
    registration->observer = observer;
    registration->selector = selector;
    registration->name = std::move(name);
    if (object) {
        registration->filtersSender = true;
        registration->senderIdentity = object;
        registration->sender = object;
    }
    add(std::move(registration));
}

rt::Ref<rt::Object> NSNotificationCenter::addObserverForName(std::optional<std::string> name, rt::Object* object, std::function<void(NSNotification*)> block)
{
    if (!block)
        return nullptr;
    auto registration = std::make_shared<Registration>();
    registration->token = rt::make<NotificationObserverToken>();
    // The token's address is the identity, so removeObserver(token) ends exactly this
    // registration.
    registration->identity = registration->token.get();
    registration->block = std::move(block);
    registration->name = std::move(name);
    if (object) {
        registration->filtersSender = true;
        registration->senderIdentity = object;
        registration->sender = object;
    }
    // Copied out before the registration is moved into the list.
    rt::Ref<rt::Object> token = registration->token;
    add(std::move(registration));
    return token;
}

void NSNotificationCenter::postNotificationName(const std::string& name, rt::Object* object, Dictionary userInfo)
{
    auto notification = NSNotification::notificationWithName(name, object, std::move(userInfo));
    postNotification(notification.get());
}

void NSNotificationCenter::postNotification(NSNotification* notification)
{
    if (!notification)
        return;
    // The strong reference keeps the notification alive if an observer drops the last other
    // reference during delivery.
    rt::Ref<NSNotification> keep(notification);
    std::vector<std::shared_ptr<Registration>> targets;
    {
        std::lock_guard lock(m_mutex);
        // Only the name is checked under the lock; removal and the sender filter are checked per
        // target after unlocking.
        for (const auto& registration : m_registrations) {
            if (!registration->name || *registration->name == notification->name())
                targets.push_back(registration);
        }
    }
    for (const auto& registration : targets) {
        if (registration->removed.load(std::memory_order_acquire) || !registration->matches(*notification))
            continue;
        if (registration->block) {
            registration->block(notification);
            continue;
        }
        // Locking holds the observer for the whole call so it cannot be destroyed mid-message.
        rt::Ref<rt::Object> observer = registration->observer.lock();
        if (!observer)
            continue;
        rt::IMP imp = observer->isa()->lookup(registration->selector);
        if (!imp)
            continue;
        // The call form follows the method's registered signature; a method with any other
        // signature is not called.
        if (imp->accepts(typeid(void(NSNotification*))))
            rt::invoke<void, NSNotification*>(imp, observer.get(), registration->selector, notification);
        else if (imp->accepts(typeid(void(rt::Object*))))
            rt::invoke<void, rt::Object*>(imp, observer.get(), registration->selector, notification);
        else if (imp->accepts(typeid(void())))
            rt::invoke<void>(imp, observer.get(), registration->selector);
    }
}

void NSNotificationCenter::removeObserver(rt::Object* observerOrToken)
{
    if (!observerOrToken)
        return;
    std::lock_guard lock(m_mutex);
    // Erases every registration with this identity, marking each removed first so an in-progress
    // post skips it.
    std::erase_if(m_registrations, [&](const auto& r) {
        if (r->identity != observerOrToken)
            return false;
        r->removed.store(true, std::memory_order_release);
        return true;
    });
}

void NSNotificationCenter::removeObserver(rt::Object* observer, const std::optional<std::string>& name, rt::Object* object)
{
    if (!observer)
        return;
    std::lock_guard lock(m_mutex);
    std::erase_if(m_registrations, [&](const auto& r) {
        if (r->identity != observer)
            return false;
        // Optionals are compared as a whole: a registration for any name (nullopt) differs from a
        // given name, so removing by name leaves it in place.
        if (name && r->name != name)
            return false;
        // Compared by address, so a sender already destroyed can still be matched for removal.
        if (object && r->senderIdentity != object)
            return false;
        r->removed.store(true, std::memory_order_release);
        return true;
    });
}
