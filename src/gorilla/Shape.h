#pragma once
#include "gorilla/Vertex.h"

namespace Gorilla
{
// Base of everything a layer draws: a shape keeps its own vertices, in
// pixels and untransformed, and rebuilds them only when it has changed.
class Shape
{
public:
    explicit Shape(bool dirty) : m_dirty(dirty) {}
    virtual ~Shape() = default;
    Shape(const Shape&) = delete;
    Shape& operator=(const Shape&) = delete;

    // Rebuilds the vertices when the shape is dirty.
    virtual void Redraw() = 0;
    // Brings the vertices up to date (a text lays itself out first).
    virtual void Update() { Redraw(); }
    virtual bool NeedsUpdate() const { return m_dirty; }

    const VertexList& GetVertices() const { return m_vertices; }
    bool IsDirty() const { return m_dirty; }

protected:
    bool m_dirty;
    VertexList m_vertices;
};
}
