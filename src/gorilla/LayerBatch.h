#pragma once
#include <utility>
#include <vector>

#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;
class Shape;

// The layers that share one index, and their finished vertices. The batch
// remembers where each shape's vertices lie, so that a shape that changed
// without changing its vertex count is written in place; anything else
// (a shape made or destroyed, a layer shown, hidden or faded) rebuilds the
// whole batch.
class LayerBatch
{
public:
    struct Span
    {
        Shape* shape;
        Layer* layer;
        size_t first;
        size_t count;
    };

    std::vector<Layer*> layers;  // not owned
    VertexList vertices;
    bool redraw = false;
    // The spans no longer match the layers' shapes.
    bool structureChanged = true;
    std::vector<Span> spans;
    // What the last redraw changed: everything, or these vertex ranges.
    bool rebuilt = false;
    std::vector<std::pair<size_t, size_t>> patchedRanges;
};
}
