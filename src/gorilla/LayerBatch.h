#pragma once
#include <vector>

#include "gorilla/Vertex.h"

namespace Gorilla
{
class Layer;

// The layers that share one index, and their finished vertices.
class LayerBatch
{
public:
    std::vector<Layer*> layers;  // not owned
    VertexList vertices;
    bool redraw = false;
};
}
