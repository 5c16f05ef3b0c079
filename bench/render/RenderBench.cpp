// Frame costs on a 390x844 screen at scale 3: the whole screen (home screen,
// status bar, pill), the status-bar band alone redrawn over the last frame,
// the frame after the time label alone changed, a frame of the selection
// mode, and, as the floor, clearing the framebuffer.

#include "platform/render/Render.h"
#include "render/NodeBuilders.h"
#include "render/PhoneScene.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace render;
using rendertest::box;
using rendertest::homeScreen;
using rendertest::phone;
using rendertest::statusBar;

namespace {

void BM_ClearFramebuffer(benchmark::State& state)
{
    Framebuffer framebuffer(phone);
    for (auto _ : state) {
        framebuffer.clear();
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_ClearFramebuffer)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_StatusBarBand(benchmark::State& state)
{
    Framebuffer framebuffer(phone);
    framebuffer.draw(homeScreen());
    Node bar = statusBar();
    for (auto _ : state) {
        framebuffer.draw(bar);
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_StatusBarBand)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A minute passes: the frame is drawn again from trees in which only the
// time label's text changed, over the last frame.
void BM_StatusBarTimeLabelChange(benchmark::State& state)
{
    Framebuffer framebuffer(phone);
    std::vector<Node> frames[2] = { { homeScreen(), statusBar("9:41") }, { homeScreen(), statusBar("9:42") } };
    framebuffer.drawFrame(frames[0]);
    int shown = 0;
    for (auto _ : state) {
        framebuffer.redrawFrame(frames[shown], frames[1 - shown]);
        shown = 1 - shown;
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_StatusBarTimeLabelChange)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_ScreenWithStatusBarAndPill(benchmark::State& state)
{
    Framebuffer framebuffer(phone);
    Node home = homeScreen();
    Node bar = statusBar();
    for (auto _ : state) {
        framebuffer.clear();
        framebuffer.draw(home);
        framebuffer.draw(bar);
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_ScreenWithStatusBarAndPill)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The selection mode as it closes: the status bar window dims the screen
// and shows eight pills, each fading (a group of its own) over a blurred
// backdrop of what lies beneath.
void BM_SelectionModeFrame(benchmark::State& state)
{
    Framebuffer framebuffer(phone);
    Node home = homeScreen();
    Node bar = statusBar();
    Node dim = box(0, 0, phone.width, phone.height, Color { 0, 0, 0, 0.5 });
    for (int i = 0; i < 8; ++i) {
        Node pill = statusBar().children.back();
        pill.centerY = 70 + i * 34;
        pill.alpha = 0.9;
        dim.children.push_back(pill);
    }
    bar.children.push_back(dim);
    for (auto _ : state) {
        framebuffer.drawFirst(home);
        framebuffer.draw(bar);
        benchmark::DoNotOptimize(framebuffer.pixels());
    }
}
BENCHMARK(BM_SelectionModeFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MeasureLabel(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(measureText("9:05", { 14, FontWeight::Semibold }));
}
BENCHMARK(BM_MeasureLabel);

}
