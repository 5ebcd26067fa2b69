/*
 * Gathers a layer's shapes into one run of vertices and reports changes to the container that owns
 * the layer. Making or destroying shapes and changing visibility or alpha mark the batch's
 * structure as changed, because its spans point at the shapes; that mark alone starts no redraw,
 * MarkDirty does. At a redraw the container calls Render, which updates the shapes kind by kind,
 * copies their vertices out and applies alpha and the surface's transform to the copies, so the
 * shapes' own vertices stay as they were.
 */
#include "gorilla/Layer.h"

#include <algorithm>

#include "gorilla/Atlas.h"
#include "gorilla/Caption.h"
#include "gorilla/LayerContainer.h"
#include "gorilla/LineList.h"
#include "gorilla/MarkupText.h"
#include "gorilla/Polygon.h"
#include "gorilla/QuadList.h"
#include "gorilla/Rectangle.h"

namespace Gorilla
{
namespace
{
// Update runs first, since GetVertices would otherwise hand out the shape as it was before its
// last change. Each span starts where the list ends at that moment: shapes of 6 and 12 vertices
// appended to an empty list give (0, 6) and (6, 12). A shape without vertices still gets a span,
// so a later patch notices when it gains some.
template <class Kind>
void AppendShapes(const std::vector<Kind*>& shapes, Layer* layer, VertexList& vertices,
                  std::vector<LayerBatch::Span>* spans)
{
    for (Kind* shape : shapes)
    {
        shape->Update();
        const VertexList& own = shape->GetVertices();
        if (spans)
            spans->push_back({shape, layer, vertices.size(), own.size()});
        vertices.insert(vertices.end(), own.begin(), own.end());
    }
}
}

Layer::Layer(unsigned index, LayerContainer* container) : m_index(index), m_container(container) {}

Layer::~Layer()
{
    for (auto* shape : m_rectangles)
        delete shape;
    for (auto* shape : m_polygons)
        delete shape;
    for (auto* shape : m_lineLists)
        delete shape;
    for (auto* shape : m_quadLists)
        delete shape;
    for (auto* shape : m_captions)
        delete shape;
    for (auto* shape : m_markupTexts)
        delete shape;
}

// The layer owns the new shape; the pointer stays valid until the shape or the layer is destroyed.
Rectangle* Layer::CreateRectangle(float left, float top, float width, float height)
{
    m_rectangles.push_back(new Rectangle(left, top, width, height, this));
    MarkStructureChanged();
    return m_rectangles.back();
}

Polygon* Layer::CreatePolygon(float centreX, float centreY, float radius, unsigned sides)
{
    m_polygons.push_back(new Polygon(centreX, centreY, radius, sides, this));
    MarkStructureChanged();
    return m_polygons.back();
}

LineList* Layer::CreateLineList()
{
    m_lineLists.push_back(new LineList(this));
    MarkStructureChanged();
    return m_lineLists.back();
}

QuadList* Layer::CreateQuadList()
{
    m_quadLists.push_back(new QuadList(this));
    MarkStructureChanged();
    return m_quadLists.back();
}

Caption* Layer::CreateCaption(unsigned fontIndex, float left, float top, const std::wstring& text)
{
    m_captions.push_back(new Caption(fontIndex, left, top, text, this));
    MarkStructureChanged();
    return m_captions.back();
}

MarkupText* Layer::CreateMarkupText(float left, float top, const std::wstring& text)
{
    m_markupTexts.push_back(new MarkupText(left, top, text, this));
    MarkStructureChanged();
    return m_markupTexts.back();
}

// The shape must belong to this layer. The structure mark is essential: the batch's spans hold raw
// pointers, and a patch would otherwise call into the deleted shape.
template <class Kind>
void Layer::Destroy(std::vector<Kind*>& shapes, Kind* shape)
{
    if (!shape)
        return;
    shapes.erase(std::remove(shapes.begin(), shapes.end(), shape), shapes.end());
    delete shape;
    MarkStructureChanged();
    MarkDirty();
}

template <class Kind>
void Layer::DestroyAll(std::vector<Kind*>& shapes)
{
    for (Kind* shape : shapes)
        delete shape;
    shapes.clear();
    // The batch must forget the deleted shapes' vertices: left unmarked, it
    // would go on drawing them until some other change marked it.
    MarkStructureChanged();
    MarkDirty();
}

void Layer::DestroyRectangle(Rectangle* shape)
{
    Destroy(m_rectangles, shape);
}

void Layer::DestroyPolygon(Polygon* shape)
{
    Destroy(m_polygons, shape);
}

void Layer::DestroyLineList(LineList* shape)
{
    Destroy(m_lineLists, shape);
}

void Layer::DestroyQuadList(QuadList* shape)
{
    Destroy(m_quadLists, shape);
}

void Layer::DestroyCaption(Caption* shape)
{
    Destroy(m_captions, shape);
}

void Layer::DestroyMarkupText(MarkupText* shape)
{
    Destroy(m_markupTexts, shape);
}

void Layer::DestroyAllRectangles()
{
    DestroyAll(m_rectangles);
}

void Layer::DestroyAllPolygons()
{
    DestroyAll(m_polygons);
}

void Layer::DestroyAllLineLists()
{
    DestroyAll(m_lineLists);
}

void Layer::DestroyAllQuadLists()
{
    DestroyAll(m_quadLists);
}

void Layer::DestroyAllCaptions()
{
    DestroyAll(m_captions);
}

void Layer::DestroyAllMarkupTexts()
{
    DestroyAll(m_markupTexts);
}

void Layer::MarkDirty()
{
    m_container->MarkIndexDirty(m_index);
}

void Layer::MarkStructureChanged()
{
    m_container->MarkIndexStructureChanged(m_index);
}

// Patching does not look at visibility, so it takes a whole rebuild to add or drop the layer's
// vertices.
void Layer::SetVisible(bool visible)
{
    m_visible = visible;
    MarkStructureChanged();
    MarkDirty();
}

// The old alpha is already multiplied into the batch's vertices, so a new one needs them gathered
// afresh from the shapes.
void Layer::SetAlpha(float alpha)
{
    m_alpha = alpha;
    MarkStructureChanged();
    MarkDirty();
}

void Layer::Render(VertexList& vertices, bool force, std::vector<LayerBatch::Span>* spans)
{
    // A fully faded layer adds neither vertices nor spans, and its shapes are not updated by this
    // pass.
    if (m_alpha == 0.0f)
        return;
    // Earlier layers of the batch are already finished and must not be treated twice: if they left
    // 30 vertices, this layer finishes from 30 on.
    const size_t first = vertices.size();
    // Each shape rebuilds itself only when dirty; force only re-gathers.
    AppendShapes(m_rectangles, this, vertices, spans);
    AppendShapes(m_polygons, this, vertices, spans);
    AppendShapes(m_lineLists, this, vertices, spans);
    AppendShapes(m_quadLists, this, vertices, spans);
    AppendShapes(m_captions, this, vertices, spans);
    AppendShapes(m_markupTexts, this, vertices, spans);
    FinishVertices(vertices, first, vertices.size());
}

// Expects vertices fresh from the shapes: with a layer alpha of 0.5, a colour alpha of 0.8 becomes
// 0.4, and a second pass would make it 0.2 and transform the position again.
void Layer::FinishVertices(VertexList& vertices, size_t first, size_t end)
{
    if (m_alpha != 1.0f)
        for (size_t i = first; i < end; ++i)
            vertices[i].colour.a *= m_alpha;
    m_container->TransformVertices(vertices, first, end);
}

const Ogre::Vector2& Layer::GetWhitePixel() const
{
    return m_container->GetAtlas()->GetWhitePixel();
}

Ogre::Vector2 Layer::GetTextureSize() const
{
    return m_container->GetAtlas()->GetTextureSize();
}

AtlasFont* Layer::GetFont(unsigned index) const
{
    return m_container->GetAtlas()->GetFont(index);
}

const Sprite* Layer::GetSprite(const std::wstring& name) const
{
    return m_container->GetAtlas()->GetSprite(name);
}

const Ogre::ColourValue& Layer::GetMarkupColour(int index) const
{
    return m_container->GetAtlas()->GetMarkupColour(index);
}

float Layer::GetTexelOffsetX() const
{
    return m_container->GetTexelOffsetX();
}

float Layer::GetTexelOffsetY() const
{
    return m_container->GetTexelOffsetY();
}
}
