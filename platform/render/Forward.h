/*
 * Forward declarations of the render types, for headers that only name them.
 */
#pragma once

namespace render {

struct Affine;
struct Color;
struct Font;
struct Image;
struct Node;
struct Rect;
struct Screen;
struct Size;
class Framebuffer;

}
