// Frame costs on a 390x844 screen at scale 3: the whole screen (home screen,
// status bar, pill), the status-bar band alone redrawn over the last frame,
// a frame of the selection mode, and, as the floor, clearing the framebuffer.

#include "platform/render/Render.h"
#include "render/NodeBuilders.h"

#include <benchmark/benchmark.h>

using namespace render;
using rendertest::box;
using rendertest::label;

namespace {

constexpr Screen phone { 390, 844, 3 };

// A home screen: a wallpaper and a grid of rounded icons with names.
Node homeScreen()
{
    Node window = box(0, 0, phone.width, phone.height, Color { 0.18, 0.32, 0.55, 1 });
    window.children.push_back(box(0, 300, 390, 544, Color { 0.55, 0.3, 0.45, 1 }));
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            double x = 27 + column * 90, y = 70 + row * 100;
            Node icon = box(x, y, 60, 60, Color { 0.2 + 0.1 * column, 0.8 - 0.1 * row, 0.4, 1 });
            icon.cornerRadius = 13;
            icon.continuousCorners = true;
            window.children.push_back(icon);
            window.children.push_back(label("App", x - 10, y + 64, 80, 16, { 12 }, { 1, 1, 1, 1 }, TextAlignment::Center));
        }
    }
    return window;
}

// The status bar window: time, signal, battery, the erasing band that hides
// stock items, and the pill (backdrop with a label).
Node statusBar()
{
    Node window = box(0, 0, phone.width, phone.height);
    Node bar = box(0, 0, 390, 47);
    bar.children.push_back(label("9:41", 24, 14, 54, 21, { 17, FontWeight::Semibold }, { 1, 1, 1, 1 }, TextAlignment::Center));
    for (int i = 0; i < 4; ++i)
        bar.children.push_back(box(293 + i * 5, 26 - i * 3, 3, 4 + i * 3, Color { 1, 1, 1, 1 }));
    Node battery = box(335, 18, 25, 12);
    battery.cornerRadius = 3.5;
    battery.borderWidth = 1;
    battery.borderColor = { 1, 1, 1, 0.4 };
    battery.children.push_back(box(2, 2, 18, 8, Color { 1, 1, 1, 1 }));
    bar.children.push_back(battery);
    window.children.push_back(bar);

    Node eraser = box(280, 10, 40, 27, Color { 0, 0, 0, 1 });
    eraser.destOut = true;
    window.children.push_back(eraser);

    Node pill = box(140, 11, 110, 26);
    Node backdrop = box(0, 0, 110, 26);
    backdrop.kind = Node::Kind::Backdrop;
    backdrop.backdropStyle = 2030;
    backdrop.blurRadius = 22;
    backdrop.cornerRadius = 13;
    pill.children.push_back(backdrop);
    pill.children.push_back(label("Tue 12 Mar", 0, 0, 110, 26, { 14, FontWeight::Semibold }, { 1, 1, 1, 1 }, TextAlignment::Center));
    pill.cornerRadius = 13;
    pill.clipsToBounds = true;
    window.children.push_back(pill);
    return window;
}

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
