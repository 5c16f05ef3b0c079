/*
 * Checks the pill container in the shared device set up by ContainerFixture: where it sits, which
 * pill it shows, how primary and temporary requests replace each other and are stored in the
 * config file, and its bounce, scale and minute timer. The geometry and colour tests call the
 * class directly, without a window. The expected numbers come from a 390-point-wide screen and a
 * default pill of 61.667 × 21.333 at 18.667, 8.667.
 */
#include "ContainerFixture.h"

#include "framework/TavrinSettingsKeys.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIScreen.h"

#include <cmath>

using namespace tavrin::test;

namespace {

// The tolerance is 0.001 because the expected values are written to three decimals.
void expectRect(CGRect rect, double x, double y, double w, double h)
{
    EXPECT_NEAR(rect.origin.x, x, 0.001);
    EXPECT_NEAR(rect.origin.y, y, 0.001);
    EXPECT_NEAR(rect.size.width, w, 0.001);
    EXPECT_NEAR(rect.size.height, h, 0.001);
}

}

TEST_F(ContainerTest, CreationRestoresThePrimaryPillAndPlacesTheContainerOnce)
{
    auto* container = makeContainer();
    EXPECT_EQ(container->primaryPillIdentifier(), timePill);
    EXPECT_FALSE(container->temporaryPillIdentifier());
    EXPECT_EQ(shownPills(), std::vector<std::string> { timePill });
    // The container is the pill frame grown by 5 on every side: 18.667 − 5 = 13.667 and 61.667 +
    // 10 = 71.667. The pill sits at 5, 5 inside it.
    expectRect(container->containerView()->frame(), 18.667 - 5, 8.667 - 5, 61.667 + 10, 21.333 + 10);
    expectRect(pillView(timePill)->frame(), 5, 5, 61.667, 21.333);

    // The extra "other" key shows that unrelated config keys do not disturb the restore.
    writeConfig({ { "activePill", Value(betaPill) }, { "other", Value(7) } });
    writeSettings({ { "pillPosition", Value(1) } });
    container = makeContainer();
    EXPECT_EQ(shownPills(), std::vector<std::string> { betaPill });
    // With position 1 the pill is measured from the right edge: 390 − 18.667 − 54.667 = 316.666,
    // less the 5-point margin gives 311.666.
    EXPECT_NEAR(container->containerView()->frame().origin.x, 390 - 18.667 - 54.667 - 5, 0.001);

    // A later change of position reaches pillFrame, but not the container's place.
    writeSettings({ { "pillPosition", Value(2) } });
    // Position 2 centres the pill: (390 − 61.667) / 2 = 164.1665. The settings are read again on
    // each pillFrame call, while the container keeps the place it got at creation.
    EXPECT_NEAR(container->pillFrame().origin.x, 164.1665, 0.001);
    EXPECT_NEAR(container->containerView()->frame().origin.x, 390 - 18.667 - 54.667 - 5, 0.001);
}

TEST_F(ContainerTest, AnUnknownStoredPillLeavesTheContainerEmpty)
{
    writeConfig({ { "activePill", Value("com.hollowmere.Tavrin.GonePill") } });
    auto* container = makeContainer();
    // No pill is shown for an identifier the registry does not know, yet the container still
    // accepts a later primary request.
    EXPECT_TRUE(shownPills().empty());
    container->requestPillForIdentifier(alphaPill, true);
    EXPECT_EQ(shownPills(), std::vector<std::string> { alphaPill });
}

TEST_F(ContainerTest, TemporaryPillsAreFirstComeFirstServed)
{
    auto* container = makeContainer();
    container->requestPillForIdentifier(alphaPill, false);
    container->requestPillForIdentifier(betaPill, false);
    EXPECT_EQ(container->temporaryPillIdentifier(), alphaPill);
    // The second temporary request is refused outright rather than queued, so beta never becomes
    // active.
    EXPECT_EQ(shownPills(), std::vector<std::string> { alphaPill });
    EXPECT_EQ(activations(betaPill), 0);

    container->sacrificePillForIdentifier(alphaPill);
    // Giving back the temporary place returns to the primary pill and does not bring in the
    // refused beta.
    EXPECT_EQ(shownPills(), std::vector<std::string> { timePill });
    EXPECT_EQ(activations(betaPill), 0);

    // A give-back by a module that does not hold the place still rebuilds.
    int before = activations(timePill);
    container->sacrificePillForIdentifier(gammaPill);
    EXPECT_EQ(activations(timePill), before + 1);
    EXPECT_EQ(container->activePillIdentifier(), timePill);
}

TEST_F(ContainerTest, RequestsAndResetsFollowTheStateTable)
{
    struct Case {
        const char* name;
        void (*act)(TavrinPillContainerViewController*);
        std::string primary;
        std::optional<std::string> temporary;
        std::string stored;
    };
    const Case cases[] = {
        { "primary request replaces both",
            [](auto* c) { c->requestPillForIdentifier(alphaPill, false); c->requestPillForIdentifier(betaPill, true); },
            betaPill, std::nullopt, betaPill },
        { "reset keeps the temporary pill",
            [](auto* c) { c->requestPillForIdentifier(betaPill, true); c->requestPillForIdentifier(alphaPill, false); c->resetActivePill(); },
            timePill, alphaPill, timePill },
        { "a temporary request while one is shown is refused",
            [](auto* c) { c->requestPillForIdentifier(alphaPill, false); c->requestPillForIdentifier(alphaPill, false); },
            timePill, alphaPill, "" },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // SetUp is run by hand for each case, so every case starts with empty settings, no config
        // file and cleared counts.
        SetUp();
        auto* container = makeContainer();
        test.act(container);
        EXPECT_EQ(container->primaryPillIdentifier(), test.primary);
        EXPECT_EQ(container->temporaryPillIdentifier(), test.temporary);
        // Whichever pill is temporary is shown; the primary one is shown only when there is none.
        EXPECT_EQ(shownPills(), std::vector<std::string> { test.temporary.value_or(test.primary) });
        auto stored = readConfig()["activePill"];
        // An empty expectation means activePill is missing or not a string. SetUp removed the
        // config file, and temporary requests alone do not write it.
        EXPECT_EQ(stored.isString() ? stored.asString() : std::string(), test.stored);
        // This lets the bounce of this case finish before the next case builds its container.
        advance(1.0);
    }
}

TEST_F(ContainerTest, DisabledDynamicPillsStillRebuildAndBounce)
{
    writeSettings({ { "enableDynamic", Value(false) } });
    auto* container = makeContainer();
    container->requestPillForIdentifier(alphaPill, false);
    EXPECT_FALSE(container->temporaryPillIdentifier());
    // The counts were cleared after makeContainer. The single time-pill activation therefore comes
    // from the refused request, which still rebuilds.
    EXPECT_EQ(activations(timePill), 1);
    EXPECT_EQ(activations(alphaPill), 0);

    // The bounce: 0.2 s down to the scale less 0.2, then 0.2 s back.
    UIView* view = container->containerView().get();
    advance(0.2);
    // The transform's a component is its horizontal scale, read from the presentation copy while
    // the animation runs.
    EXPECT_NEAR(view->presentation().transform.a, 0.8, 0.001);
    advance(0.2);
    EXPECT_NEAR(view->presentation().transform.a, 1.0, 0.001);
    EXPECT_NEAR(scaleOf(view->transform()), 1.0, 0.001);
}

TEST_F(ContainerTest, PillScaleScalesTheContainerAboutThePill)
{
    writeSettings({ { "pillScale", Value(1.5) } });
    auto* container = makeContainer();
    advance(0.5);
    EXPECT_NEAR(scaleOf(container->containerView()->transform()), 1.5, 0.001);
    CGPoint centre = container->containerView()->center();
    // The container is scaled about the pill's centre: 18.667 + 30.8335 = 49.5005 and 8.667 +
    // 10.6665 = 19.3335.
    EXPECT_NEAR(centre.x, 18.667 + 61.667 / 2, 0.001);
    EXPECT_NEAR(centre.y, 8.667 + 21.333 / 2, 0.001);
}

TEST_F(ContainerTest, WritingTheChoiceKeepsTheRestOfTheConfigFile)
{
    writeConfig({ { "activePill", Value(timePill) }, { "keep", Value("me") } });
    auto* container = makeContainer();
    container->requestPillForIdentifier(gammaPill, true);
    auto config = readConfig();
    // Only activePill is rewritten; "keep" survives because the rest of the dictionary is written
    // back with it.
    EXPECT_EQ(config["activePill"].asString(), gammaPill);
    EXPECT_EQ(config["keep"].asString(), "me");
}

TEST_F(ContainerTest, RefreshTimerFiresEveryMinuteFromCreation)
{
    // Containers of earlier tests keep their timers; count this one's only.
    static rt::Object* counted = nullptr;
    // These are statics because the capture-less lambda handed to rt::implementation can reach no
    // locals. The comparison with counted turns true into 1 only for this test's container.
    static int fired = 0;
    static rt::IMP original = nullptr;
    auto* cls = TavrinPillContainerViewController::classObject();
    original = cls->replaceMethod(TavrinPillContainer::sel_updateTimerFired,
        rt::implementation(TavrinPillContainer::sel_updateTimerFired, [](rt::Object* self, rt::SEL sel) {
            fired += self == counted;
            rt::invoke<void>(original, self, sel);
        }));
    counted = makeContainer();
    // makeContainer has already advanced 0.5 s, so 59.4 more reaches 59.9 s after creation and 0.1
    // more reaches 60 s. The first fire lands at exactly one minute.
    advance(59.4);
    EXPECT_EQ(fired, 0);
    advance(0.1);
    EXPECT_EQ(fired, 1);
    advance(120);
    // Another 120 s reaches 180 s, adding fires at 120 and 180 for three in all.
    EXPECT_EQ(fired, 3);
    // This restores the original implementation so later tests' containers are not wrapped.
    cls->replaceMethod(TavrinPillContainer::sel_updateTimerFired, original);
}

TEST(PillGeometry, FrameFollowsPositionAndInsets)
{
    struct Case {
        Dictionary settings;
        double x, y, w;
    };
    const Case cases[] = {
        { {}, 18.6669998, 8.6669998, 61.667 },
        { { { "pillPosition", Value(1) } }, 390 - 18.6669998 - 54.667, 8.6669998, 54.667 },
        { { { "pillPosition", Value(2) }, { "xInset", Value(40.0) } }, 164.1665, 8.6669998, 61.667 },
        { { { "pillPosition", Value(9) } }, 164.1665, 8.6669998, 61.667 },
        { { { "xInset", Value("30") }, { "yInset", Value(2) } }, 30, 2, 61.667 },
    };
    auto container = rt::make<TavrinPillContainerViewController>();
    for (const auto& test : cases) {
        ASSERT_TRUE(platform::writeDictionary(tavrin::settingsPath, test.settings));
        CGRect frame = container->pillFrame();
        EXPECT_NEAR(frame.origin.x, test.x, 0.0001);
        EXPECT_NEAR(frame.origin.y, test.y, 0.0001);
        EXPECT_NEAR(frame.size.width, test.w, 0.0001);
        EXPECT_NEAR(frame.size.height, 21.333, 0.0001);
    }
}

TEST(PillColours, HexStringsReadAsTheScannerDoes)
{
    struct Case {
        const char* text;
        double r, g, b;
    };
    const Case cases[] = {
        { "#FF8000", 1.0, 128 / 255.0, 0 },
        { "#0xFF", 0, 0, 1 },
        { "#FFFFFFFF", 1, 1, 1 },
        { "#12", 0, 0, 18 / 255.0 },
        { "#FFFFFFFFFF", 1, 1, 1 },
        { "# 00ff00", 0, 1, 0 },
        { "#zz", 0, 0, 0 },
        { "", 0, 0, 0 },
        { "#", 0, 0, 0 },
        { "x12", 0, 0, 18 / 255.0 },
        { "\u00e912", 0, 0, 18 / 255.0 },
        { "\u20ac12", 0, 0, 18 / 255.0 },
        { "\U0001F600" "12", 0, 0, 0 },
        { "#\t\u00a0\u3000\n12", 0, 0, 18 / 255.0 },
        { "#\u200b12", 0, 0, 0 },
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        double r, g, b, a;
        TavrinPillContainerViewController::colorFromHexString(test.text)->getRed(&r, &g, &b, &a);
        EXPECT_NEAR(r, test.r, 1e-9);
        EXPECT_NEAR(g, test.g, 1e-9);
        EXPECT_NEAR(b, test.b, 1e-9);
        // Alpha is always 1, whatever the string.
        EXPECT_EQ(a, 1.0);
    }
}
