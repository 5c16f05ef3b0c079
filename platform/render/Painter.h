#pragma once

// Draws one root of a render tree into an ARGB32 surface. The painter keeps
// a stack of layers: the target itself at the bottom, and above it one
// offscreen surface per node being composited as a group (group opacity,
// destOut, or the part of a window that an erasing node in it can reach).
// Each layer covers only the device pixels its group can touch. A backdrop looks through every layer
// to see what lies beneath it.

#include "platform/render/CairoHandles.h"
#include "platform/render/Node.h"

#include <cairo.h>

#include <optional>
#include <vector>

namespace render {

class Painter {
public:
    Painter(cairo_surface_t* target, double scale);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    void paintRoot(const Node&);
    // Whether painting the root would set every pixel of the target to an
    // opaque colour of its own, whatever was there: its background, or that
    // of a first descendant reached through nodes that draw nothing else
    // first, covers the target, opaque and square, and nothing erases.
    bool coversTarget(const Node& root) const;
    // Whether a marquee that does not fit its bounds was drawn: its text moves
    // with time alone, so the next frame differs though nothing else changed.
    bool drewScrollingText() const { return m_drewScrollingText; }

    // A box in device pixels.
    struct Box {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool isEmpty() const { return !(x1 > x0 && y1 > y0); }
    };

    // Paints only within a box of whole device pixels: every other pixel of
    // the target stays as it is, and a leaf node that cannot reach the box
    // is not painted at all. Call before paintRoot.
    void clipTo(const Box&);

    // The geometry damage tracking shares with painting (Damage.h).
    // A node's matrix to device pixels; false when it draws nothing.
    static bool nodeMatrix(const Node&, const cairo_matrix_t& parent, cairo_matrix_t& out);
    // The device pixels a node (with its children) may touch, a pixel more
    // around; empty when it draws nothing.
    Box contentBox(const Node&, const cairo_matrix_t& parent) const;
    // The device pixels each backdrop in a root (itself included) reads.
    void backdropBoxes(const Node& root, std::vector<Box>&) const;
    Box targetBox() const;
    double scale() const { return m_scale; }

private:
    struct Layer {
        CairoSurface surface;
        CairoContext cr;
        int x, y;   // the layer's origin in device pixels
        bool drawnInto = false;   // anything painted into it yet
    };

    void paintNode(const Node&, const cairo_matrix_t& parent, bool isolate);
    void paintAroundErasers(const Node&, const cairo_matrix_t&, const cairo_matrix_t& parent, double alpha);
    void collectEraserBoxes(const Node&, const cairo_matrix_t&, Box& reach) const;
    void collectBackdropBoxes(const Node&, const cairo_matrix_t&, std::vector<Box>& boxes) const;
    void addBackdropBox(const Node&, const cairo_matrix_t&, std::vector<Box>& boxes) const;
    void paintContent(const Node&, const cairo_matrix_t&, double alpha);
    void paintBackground(const Node&, const cairo_matrix_t&, double alpha, cairo_operator_t);
    void paintBackdrop(const Node&, const cairo_matrix_t&, double alpha);
    void paintLabel(const Node&, const cairo_matrix_t&, double alpha);
    void paintImage(const Node&, const cairo_matrix_t&, double alpha);
    void paintBorder(const Node&, const cairo_matrix_t&, double alpha);

    Box clipBox() const;
    bool pushLayer(const Box&);
    void popLayer(cairo_operator_t, double alpha);
    cairo_t* cr() const { return m_layers.back().cr.get(); }
    // The context to paint into: the layer is no longer empty.
    cairo_t* paintingContext()
    {
        m_layers.back().drawnInto = true;
        return cr();
    }
    void setMatrix(const cairo_matrix_t&);

    std::vector<Layer> m_layers;
    double m_scale;
    int m_width, m_height;
    bool m_drewScrollingText { false };
    std::optional<Box> m_clip;
};

}
