/*
 * Times the UI stack's per-frame work against one shared scene: a home window of 24 rounded tiles
 * under a status-bar window holding a battery label and a blurred pill with a time. scene() builds
 * that scene on first use, on a manual clock and a 390 by 844 screen at scale 3, and runs the loop
 * until idle before returning it. The benchmarks cover an idle commit, an idle run-loop turn, a
 * framebuffer clear, a render of the whole screen, a render of the status bar alone, and building
 * the render trees without drawing. The render benchmarks set the home window's hidden flag before
 * timing, and the status-bar one restores it afterwards.
 */
#include "platform/foundation/NSRunLoop.h"
#include "platform/render/Render.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/LayoutEngine.h"
#include "platform/uikit/ScreenRenderer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/_UIBackdropView.h"
#include "platform/uikit/_UIBackdropViewSettings.h"

#include <benchmark/benchmark.h>

namespace {

// Holds the two windows so they stay alive for as long as the scene does.
struct Scene {
    rt::Ref<UIWindow> home;
    rt::Ref<UIWindow> statusBar;
};

rt::Ref<UILabel> label(const char* text, CGRect frame, double size, double weight)
{
    auto result = createWithFrame<UILabel>(frame);
    result->setText(text);
    result->setFont(UIFont::systemFontOfSize(size, weight));
    result->setTextColor(UIColor::whiteColor());
    result->setTextAlignment(NSTextAlignmentCenter);
    return result;
}

// A home screen of coloured tiles under a status-bar window holding the
// stock items and a pill: a dark backdrop capsule with the time.
Scene& scene()
{
    // The lambda runs once, on the first call; the Scene is never deleted, so its windows outlive
    // every benchmark.
    static Scene* s_scene = [] {
        // A manual clock at 1,000,000 keeps the loop's time from following the wall clock.
        NSRunLoop::mainRunLoop()->useManualClock(1'000'000);
        platform::configureScreen(390, 844, 3);
        auto* scene = new Scene;
        scene->home = createWithFrame<UIWindow>(CGRectMake(0, 0, 390, 844));
        scene->home->setBackgroundColor(UIColor::colorWithRed(0.1, 0.2, 0.4, 1));
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Columns on a 90-point pitch from x 27 and rows on a 100-point pitch from y 20;
                // the last tile spans 297 to 357 across and 520 to 580 down.
                auto tile = createWithFrame<UIView>(CGRectMake(27 + column * 90, 20 + row * 100, 60, 60));
                // Red rises 0.2 per column (0 to 0.6) and green 0.15 per row (0 to 0.75), so each
                // tile has its own colour.
                tile->setBackgroundColor(UIColor::colorWithRed(0.2 * column, 0.15 * row, 0.6, 1));
                tile->layer()->setCornerRadius(13);
                tile->layer()->setCornerCurve("continuous");
                scene->home->addSubview(tile);
            }
        }
        scene->home->makeKeyAndVisible();

        scene->statusBar = createWithFrame<UIWindow>(CGRectMake(0, 0, 390, 50));
        scene->statusBar->setWindowLevel(UIWindowLevelStatusBar);
        scene->statusBar->addSubview(label("100%", CGRectMake(320, 14, 50, 18), 15, UIFontWeightSemibold));
        auto container = createWithFrame<UIView>(CGRectMake(13.667, 3.667, 71.667, 31.333));
        // Inset 5 points inside the 71.667 by 31.333 container; a radius of half its 21.333
        // height, with clipping, makes a capsule.
        auto pill = createWithFrame<UIView>(CGRectMake(5, 5, 61.667, 21.333));
        pill->layer()->setCornerRadius(21.333 / 2);
        pill->setClipsToBounds(true);
        // Quality 100 and a 22-point blur, the values TavrinContentModule::backdropSettings gives
        // every pill.
        auto settings = _UIBackdropViewSettings::settingsForStyle(2030, 100);
        settings->setBlurRadius(22);
        auto backdrop = _UIBackdropView::initWithSettings(settings);
        backdrop->setFrame(pill->bounds());
        pill->addSubview(backdrop);
        pill->addSubview(label("12:34", pill->bounds(), 14, UIFontWeightSemibold));
        container->addSubview(pill);
        scene->statusBar->addSubview(container);
        scene->statusBar->setHidden(false);
        // One idle run before returning, so setting up the scene is not counted in any benchmark.
        NSRunLoop::mainRunLoop()->runUntilIdle();
        return scene;
    }();
    return *s_scene;
}

void BM_IdleCommit(benchmark::State& state)
{
    scene();
    // Nothing changes between iterations, so this times a commit of an unchanged tree.
    for (auto _ : state)
        platform::commitNow();
}
BENCHMARK(BM_IdleCommit);

// A whole run-loop turn with nothing due: the loop's own bookkeeping and the commit.
void BM_IdleRunLoopTurn(benchmark::State& state)
{
    scene();
    for (auto _ : state)
        NSRunLoop::mainRunLoop()->runUntilIdle();
}
BENCHMARK(BM_IdleRunLoopTurn);

void BM_ClearFramebuffer(benchmark::State& state)
{
    // Same screen as scene() configures; clearing needs no scene.
    render::Framebuffer framebuffer(render::Screen { 390, 844, 3 });
    for (auto _ : state) {
        framebuffer.clear();
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
// Ten repetitions with only their aggregates reported, to show spread across repetitions.
BENCHMARK(BM_ClearFramebuffer)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

void BM_RenderScreenWithPill(benchmark::State& state)
{
    // Unhides the home window in case an earlier benchmark left it hidden.
    scene().home->setHidden(false);
    render::Framebuffer framebuffer(render::Screen { 390, 844, 3 });
    for (auto _ : state) {
        platform::renderScreen(framebuffer);
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_RenderScreenWithPill)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// The status-bar window alone (clear included): the band with its pill.
void BM_RenderStatusBarBand(benchmark::State& state)
{
    // Hiding the home window leaves only the status-bar window to draw.
    scene().home->setHidden(true);
    render::Framebuffer framebuffer(render::Screen { 390, 844, 3 });
    for (auto _ : state) {
        platform::renderScreen(framebuffer);
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
    // Restores the home window for the benchmarks that follow.
    scene().home->setHidden(false);
}
BENCHMARK(BM_RenderStatusBarBand)->Unit(benchmark::kMillisecond)->Repetitions(10)->ReportAggregatesOnly(true);

// Building the render tree alone, without drawing.
void BM_BuildRenderTree(benchmark::State& state)
{
    scene().home->setHidden(false);
    for (auto _ : state) {
        // The visible windows are fetched again on every iteration, and each window's render node
        // is built without drawing.
        for (UIWindow* window : UIWindow::visibleWindows())
            benchmark::DoNotOptimize(window->renderNode());
    }
}
BENCHMARK(BM_BuildRenderTree)->Unit(benchmark::kMicrosecond);

}
