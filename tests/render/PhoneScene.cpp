/*
 * Builds the render trees of the phone scene from the box and label helpers: a wallpaper with a
 * grid of named icons, and a full-screen status-bar window. Each function returns a new Node by
 * value. Child order is part of the contract: the header points tests at the status bar's first
 * descendant's first child (the time) and at the window's last child (the pill).
 */
#include "PhoneScene.h"

#include "NodeBuilders.h"

namespace rendertest {

using namespace render;

Node homeScreen()
{
    Node window = box(0, 0, phone.width, phone.height, Color { 0.18, 0.32, 0.55, 1 });
    window.children.push_back(box(0, 300, 390, 544, Color { 0.55, 0.3, 0.45, 1 }));
    // Six rows of four icons, 24 in all, stepping 90 points across and 100 down; column 3 starts
    // at x 297 and ends at 357, inside the 390-point width.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 4; ++column) {
            double x = 27 + column * 90, y = 70 + row * 100;
            // Red rises from 0.2 to 0.5 across the columns and green falls from 0.8 to 0.3 down
            // the rows, so every icon gets a different colour.
            Node icon = box(x, y, 60, 60, Color { 0.2 + 0.1 * column, 0.8 - 0.1 * row, 0.4, 1 });
            icon.cornerRadius = 13;
            icon.continuousCorners = true;
            window.children.push_back(icon);
            // The 80-point label starts 10 points left of the 60-point icon, so it is centred
            // under it, 4 points below.
            window.children.push_back(label("App", x - 10, y + 64, 80, 16, { 12 }, { 1, 1, 1, 1 }, TextAlignment::Center));
        }
    }
    return window;
}

Node statusBar(const std::string& time)
{
    Node window = box(0, 0, phone.width, phone.height);
    Node bar = box(0, 0, 390, 47);
    bar.children.push_back(label(time, 24, 14, 54, 21, { 17, FontWeight::Semibold }, { 1, 1, 1, 1 }, TextAlignment::Center));
    for (int i = 0; i < 4; ++i)
        bar.children.push_back(box(293 + i * 5, 26 - i * 3, 3, 4 + i * 3, Color { 1, 1, 1, 1 }));
    Node battery = box(335, 18, 25, 12);
    battery.cornerRadius = 3.5;
    battery.borderWidth = 1;
    battery.borderColor = { 1, 1, 1, 0.4 };
    // The fill sits 2 points inside the 25x12 battery outline.
    battery.children.push_back(box(2, 2, 18, 8, Color { 1, 1, 1, 1 }));
    bar.children.push_back(battery);
    window.children.push_back(bar);

    Node eraser = box(280, 10, 40, 27, Color { 0, 0, 0, 1 });
    eraser.destOut = true;
    window.children.push_back(eraser);

    // At x 140 with width 110, the pill is centred on the 390-point width; its children use its
    // own coordinates.
    Node pill = box(140, 11, 110, 26);
    Node backdrop = box(0, 0, 110, 26);
    backdrop.kind = Node::Kind::Backdrop;
    backdrop.backdropStyle = 2030;
    backdrop.blurRadius = 22;
    backdrop.cornerRadius = 13;
    pill.children.push_back(backdrop);
    pill.children.push_back(label("Tue 12 Mar", 0, 0, 110, 26, { 14, FontWeight::Semibold }, { 1, 1, 1, 1 }, TextAlignment::Center));
    // A radius of 13 is half the 26-point height, which rounds the ends fully; with clipping, the
    // backdrop and label stay inside that shape.
    pill.cornerRadius = 13;
    pill.clipsToBounds = true;
    window.children.push_back(pill);
    return window;
}

}
