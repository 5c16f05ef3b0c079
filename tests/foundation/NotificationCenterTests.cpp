/*
 * Checks a notification centre that calls observers through runtime selectors or blocks. A test
 * Listener class registers its methods under selectors and writes each delivery to a shared log,
 * which the fixture clears before every test. Each test uses a centre of its own. The tests cover
 * delivery order, filtering by name and sender, registrations changed during a post, weakly held
 * observers, and removal by object, name or block token.
 */
#include "platform/foundation/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Deliveries arrive through the runtime with no reference to the running test, so they record into
// this global log.
std::vector<std::string> g_log;

class Listener : public NSObject {
    RT_DECLARE_CLASS(Listener)
public:
    static inline const rt::Sel<void(NSNotification*)> sel_withNote { "noteWith:" };
    static inline const rt::Sel<void()> sel_withoutNote { "noteWithout" };
    static inline const rt::Sel<int()> sel_wrongShape { "wrongShape" };

    // Logs the tag, the name and "+info" when userInfo has entries, then runs m_onNote so a test
    // can act from inside a delivery.
    void noteWith(NSNotification* note)
    {
        g_log.push_back(m_tag + ":" + note->name() + (note->userInfo().empty() ? "" : "+info"));
        if (m_onNote)
            m_onNote();
    }
    void noteWithout() { g_log.push_back(m_tag + ":none"); }

    std::string m_tag;
    std::function<void()> m_onNote;
};

// Registers three selectors. The wrongShape one returns int, and a registration under it delivers
// nothing.
RT_DEFINE_CLASS(Listener, NSObject)
{
    rt::addMethod(cls, sel_withNote, &Listener::noteWith);
    rt::addMethod(cls, sel_withoutNote, &Listener::noteWithout);
    rt::addMethod(cls, sel_wrongShape, [](rt::Object*, rt::SEL) { return 1; });
}

rt::Ref<Listener> listener(std::string tag)
{
    auto object = create<Listener>();
    object->m_tag = std::move(tag);
    return object;
}

class NotificationCenter : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
    // A centre of its own, so that no test sees another's registrations.
    rt::Ref<NSNotificationCenter> m_center = rt::make<NSNotificationCenter>();
};

TEST_F(NotificationCenter, DeliversInRegistrationOrderWithTheMethodsShape)
{
    auto a = listener("a");
    auto b = listener("b");
    auto c = listener("c");
    m_center->addObserver(a, Listener::sel_withNote, "N");
    m_center->addObserver(b, Listener::sel_withoutNote, "N");
    // A nullopt name subscribes c to every name, which is why only c logs "Other".
    m_center->addObserver(c, Listener::sel_withNote, std::nullopt);
    m_center->addObserver(c, Listener::sel_wrongShape, "N");
    m_center->addObserverForName("N", nullptr, [](NSNotification* note) { g_log.push_back("block:" + note->name()); });

    m_center->postNotificationName("N", nullptr, { { "key", 1 } });
    m_center->postNotificationName("Other");
    // Deliveries follow registration order: a, b, c's all-names entry, then the block. c's
    // wrong-shape entry adds nothing.
    EXPECT_EQ(g_log, (std::vector<std::string> { "a:N+info", "b:none", "c:N+info", "block:N", "c:Other" }));
}

TEST_F(NotificationCenter, FiltersBySenderObject)
{
    auto sender = create<NSObject>();
    auto other = create<NSObject>();
    auto a = listener("a");
    m_center->addObserver(a, Listener::sel_withNote, "N", sender);
    // A sender-filtered observer ignores both a different sender and a post with no sender.
    m_center->postNotificationName("N", other);
    m_center->postNotificationName("N");
    m_center->postNotificationName("N", sender);
    EXPECT_EQ(g_log, (std::vector<std::string> { "a:N" }));
}

TEST_F(NotificationCenter, ObserversAddedOrRemovedDuringDeliveryTakeEffectAfterwards)
{
    auto first = listener("first");
    auto second = listener("second");
    auto late = listener("late");
    // A removal takes effect at once, so second is skipped in the same post. late is added only
    // for later posts. The hook clears itself so the next post does not add late again.
    first->m_onNote = [&] {
        // Removed before its turn: not called. Added now: not called for this post.
        m_center->removeObserver(second);
        m_center->addObserver(late, Listener::sel_withNote, "N");
        first->m_onNote = nullptr;
    };
    m_center->addObserver(first, Listener::sel_withNote, "N");
    m_center->addObserver(second, Listener::sel_withNote, "N");

    m_center->postNotificationName("N");
    EXPECT_EQ(g_log, (std::vector<std::string> { "first:N" }));
    g_log.clear();
    m_center->postNotificationName("N");
    EXPECT_EQ(g_log, (std::vector<std::string> { "first:N", "late:N" }));
}

TEST_F(NotificationCenter, AnObserverMayRemoveItselfAndBlocksEndWithTheirToken)
{
    auto self = listener("self");
    self->m_onNote = [&] { m_center->removeObserver(self); };
    m_center->addObserver(self, Listener::sel_withNote, "N");
    rt::Ref<rt::Object> token;
    // The block captures token by reference, so it sees the value assigned after
    // addObserverForName returns and removes itself on its first call.
    token = m_center->addObserverForName("N", nullptr, [&](NSNotification*) {
        g_log.push_back("block");
        m_center->removeObserver(token);
    });
    m_center->postNotificationName("N");
    m_center->postNotificationName("N");
    EXPECT_EQ(g_log, (std::vector<std::string> { "self:N", "block" }));
}

TEST_F(NotificationCenter, ObserversAreHeldWeaklyAndRemovalCanBeByName)
{
    auto kept = listener("kept");
    {
        // gone is released at the end of this scope, after which its registration delivers
        // nothing.
        auto gone = listener("gone");
        m_center->addObserver(gone, Listener::sel_withNote, "N");
    }
    m_center->addObserver(kept, Listener::sel_withNote, "N");
    m_center->addObserver(kept, Listener::sel_withNote, "M");
    // Removing by name drops only kept's "M" registration.
    m_center->removeObserver(kept, std::string("M"));
    m_center->postNotificationName("N");
    m_center->postNotificationName("M");
    EXPECT_EQ(g_log, (std::vector<std::string> { "kept:N" }));
}

TEST_F(NotificationCenter, DefaultCenterIsOneObject)
{
    EXPECT_EQ(NSNotificationCenter::defaultCenter(), NSNotificationCenter::defaultCenter());
}

}
