#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreVector.h>

#include "gorilla/LayerBatch.h"
#include "gorilla/Vertex.h"

namespace Gorilla
{
class AtlasFont;
class Caption;
class LayerContainer;
class LineList;
class MarkupText;
class Polygon;
class QuadList;
class Rectangle;
struct Sprite;

// A layer of a surface: it owns shapes of six kinds and draws them in that
// order (rectangles, polygons, line lists, quad lists, captions, markup
// texts), multiplying their alpha by its own.
class Layer
{
public:
    Layer(unsigned index, LayerContainer* container);
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    Rectangle* CreateRectangle(float left, float top, float width, float height);
    Polygon* CreatePolygon(float centreX, float centreY, float radius, unsigned sides);
    LineList* CreateLineList();
    QuadList* CreateQuadList();
    Caption* CreateCaption(unsigned fontIndex, float left, float top, const std::wstring& text);
    MarkupText* CreateMarkupText(float left, float top, const std::wstring& text);

    void DestroyRectangle(Rectangle* shape);
    void DestroyPolygon(Polygon* shape);
    void DestroyLineList(LineList* shape);
    void DestroyQuadList(QuadList* shape);
    void DestroyCaption(Caption* shape);
    void DestroyMarkupText(MarkupText* shape);
    // Each empties one list, and the shapes leave the picture at the next
    // redraw.
    void DestroyAllRectangles();
    void DestroyAllPolygons();
    void DestroyAllLineLists();
    void DestroyAllQuadLists();
    void DestroyAllCaptions();
    void DestroyAllMarkupTexts();

    void MarkDirty();
    // A shape was made or destroyed, or the layer's look changed: its batch
    // is rebuilt whole at its next redraw.
    void MarkStructureChanged();
    // Appends the layer's vertices, transformed for its surface, and notes
    // where each shape's vertices lie.
    void Render(VertexList& vertices, bool force, std::vector<LayerBatch::Span>* spans = nullptr);
    // Applies the layer's alpha and the surface's transform to [first, end).
    void FinishVertices(VertexList& vertices, size_t first, size_t end);

    unsigned GetIndex() const { return m_index; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible);
    float GetAlpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    LayerContainer* GetContainer() const { return m_container; }

    // What the shapes need of the atlas and the surface.
    const Ogre::Vector2& GetWhitePixel() const;
    Ogre::Vector2 GetTextureSize() const;
    AtlasFont* GetFont(unsigned index) const;
    const Sprite* GetSprite(const std::wstring& name) const;
    const Ogre::ColourValue& GetMarkupColour(int index) const;
    float GetTexelOffsetX() const;
    float GetTexelOffsetY() const;

    const std::vector<Rectangle*>& GetRectangles() const { return m_rectangles; }
    const std::vector<Polygon*>& GetPolygons() const { return m_polygons; }
    const std::vector<LineList*>& GetLineLists() const { return m_lineLists; }
    const std::vector<QuadList*>& GetQuadLists() const { return m_quadLists; }
    const std::vector<Caption*>& GetCaptions() const { return m_captions; }
    const std::vector<MarkupText*>& GetMarkupTexts() const { return m_markupTexts; }

private:
    template <class Kind>
    void Destroy(std::vector<Kind*>& shapes, Kind* shape);
    template <class Kind>
    void DestroyAll(std::vector<Kind*>& shapes);

    unsigned m_index;
    std::vector<Rectangle*> m_rectangles;
    std::vector<Polygon*> m_polygons;
    std::vector<LineList*> m_lineLists;
    std::vector<QuadList*> m_quadLists;
    std::vector<Caption*> m_captions;
    std::vector<MarkupText*> m_markupTexts;
    LayerContainer* m_container;
    bool m_visible = true;
    float m_alpha = 1.0f;
};
}
