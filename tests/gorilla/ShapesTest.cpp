// Layers, batches and the four geometric shapes of the overlay layer, built
// on a screen renderable without a window.
#include <gtest/gtest.h>

#include <OgreCamera.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <functional>

#include "gorilla/Atlas.h"
#include "gorilla/AtlasFont.h"
#include "gorilla/Caption.h"
#include "support/GorillaTestWorld.h"
#include "gorilla/Layer.h"
#include "gorilla/LineList.h"
#include "gorilla/MarkupText.h"
#include "gorilla/Polygon.h"
#include "gorilla/QuadList.h"
#include "gorilla/Rectangle.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"

using namespace Gorilla;

namespace
{
// A screen renderable of 4 by 3 units with one layer.
struct Sign
{
    // The layer is made through the renderable, so the renderable must stay declared first:
    // members are initialised in the order of their declaration, not of this list. The sign
    // deletes neither of them.
    explicit Sign(GorillaTestWorld& world)
        : renderable(world.Silverback().CreateScreenRenderable(Ogre::Vector2(4.0f, 3.0f), "test")),
          layer(renderable->CreateLayer())
    {
    }

    // The vertices the renderable uploads now.
    const VertexList& Vertices()
    {
        // The update must come first, or the list would still show the last picture. A batch must
        // exist too, which the constructor's layer provides; once every layer is destroyed there
        // is none to follow. The result refers to the batch's own list, so a test that compares
        // two pictures has to copy the first.
        renderable->UpdateGeometry();
        return renderable->GetBatches().begin()->second->vertices;
    }

    ScreenRenderable* renderable;
    Layer* layer;
};

float MinX(const VertexList& vertices)
{
    // An empty list gives back this start value, which lies far to the right of any shape used
    // here.
    float x = 1e9f;
    for (const Vertex& v : vertices)
        x = std::min(x, v.position.x);
    return x;
}
}

TEST(GorillaShapes, ARectangleWithABorderDrawsItOutsideBeforeTheBackground)
{
    GorillaTestWorld world;
    Sign sign(world);
    Rectangle* rectangle = sign.layer->CreateRectangle(10.0f, 20.0f, 100.0f, 50.0f);
    rectangle->SetBorder(2.0f, Ogre::ColourValue::Red);
    rectangle->SetBackgroundColour(Ogre::ColourValue::Blue);
    // Redrawing the shape directly fills its own list, whose positions are still in pixels. The
    // positions uploaded by the renderable are in the sign's units instead.
    rectangle->Redraw();
    const VertexList& vertices = rectangle->GetVertices();
    // The four border sides take 6 vertices each and the background 6 more: 24 + 6 = 30. The
    // border's come first, so index 0 is red and index 29, the last, is blue.
    ASSERT_EQ(vertices.size(), 30u);
    EXPECT_FLOAT_EQ(MinX(vertices), 8.0f) << "two pixels outside";
    EXPECT_EQ(vertices[0].colour, Ogre::ColourValue::Red);
    EXPECT_EQ(vertices[29].colour, Ogre::ColourValue::Blue);
    EXPECT_EQ(vertices[0].uv, world.Atlas()->GetWhitePixel());

    // The top-left alpha alone decides on the background.
    rectangle->SetBackgroundGradient(Ogre::ColourValue(1, 1, 1, 0), Ogre::ColourValue::White);
    // The first colour has alpha 0, so the background's 6 vertices go although the second colour
    // is opaque: 30 - 6 = 24, the border alone.
    rectangle->Redraw();
    EXPECT_EQ(rectangle->GetVertices().size(), 24u);
}

TEST(GorillaShapes, BackgroundImagesComeFromSpritesAndCanBeMirrored)
{
    GorillaTestWorld world;
    Sign sign(world);
    Rectangle* rectangle = sign.layer->CreateRectangle(0.0f, 0.0f, 32.0f, 32.0f);
    rectangle->SetBackgroundImage(L"icon", true);
    rectangle->Redraw();
    const Gorilla::Sprite* icon = world.Atlas()->GetSprite(L"icon");
    // Corners in the order (L,B) (R,T) (L,T) (L,B) (R,B) (R,T); mirrored.
    EXPECT_FLOAT_EQ(rectangle->GetVertices()[2].uv.x, icon->right);
    EXPECT_FLOAT_EQ(rectangle->GetVertices()[1].uv.x, icon->left);

    // The update clears the pending redraw left by the calls above. Without it the check for an
    // unknown sprite would fail whatever the setter did.
    sign.Vertices();
    rectangle->SetBackgroundImage(L"no such sprite", false);
    EXPECT_FALSE(sign.renderable->IsRedrawNeeded()) << "an unknown sprite changes nothing";
    // Unlike an unknown name, "none" is understood: it takes the image away and the corners go
    // back to the white pixel.
    rectangle->SetBackgroundImage(L"none", false);
    rectangle->Redraw();
    EXPECT_EQ(rectangle->GetVertices()[1].uv, world.Atlas()->GetWhitePixel());
}

TEST(GorillaShapes, PolygonsHaveAtLeastThreeSidesAndStartAtTheirAngle)
{
    GorillaTestWorld world;
    Sign sign(world);
    for (unsigned sides : {0u, 1u, 2u})
    {
        Polygon* polygon = sign.layer->CreatePolygon(0.0f, 0.0f, 10.0f, sides);
        polygon->Redraw();
        // Fewer than three sides are raised to three, and each side is a triangle of 3 vertices: 3
        // * 3 = 9.
        EXPECT_EQ(polygon->GetVertices().size(), 9u) << sides;
    }
    Polygon* square = sign.layer->CreatePolygon(50.0f, 50.0f, 10.0f, 4);
    square->Redraw();
    // Each triangle is stored as the centre, the next rim point and then the current one. For the
    // first triangle that puts angle 0 at index 2 and the quarter turn at index 1.
    const VertexList& fan = square->GetVertices();
    ASSERT_EQ(fan.size(), 12u);
    EXPECT_EQ(fan[0].position, Ogre::Vector3(50.0f, 50.0f, 0.0f)) << "the centre";
    EXPECT_NEAR(fan[2].position.x, 60.0f, 1e-4f) << "the first rim point";
    EXPECT_NEAR(fan[2].position.y, 50.0f, 1e-4f);
    EXPECT_NEAR(fan[1].position.x, 50.0f, 1e-4f) << "the second";
    EXPECT_NEAR(fan[1].position.y, 60.0f, 1e-4f);

    square->SetBorder(3.0f, Ogre::ColourValue::Green);
    square->Redraw();
    // Each side of the border is a quad of 6 vertices, and these 24 stand before the 12 of the
    // fan. Index 2 is therefore a border vertex now, at radius 10 + 3 = 13 from the centre at 50.
    EXPECT_EQ(square->GetVertices().size(), 24u + 12u);
    EXPECT_NEAR(square->GetVertices()[2].position.x, 63.0f, 1e-4f) << "the rim's outer point";

    // Turned a quarter, the first corner lies below the centre.
    square->SetBorder(0.0f, Ogre::ColourValue::Green);
    // With the border back at width 0 the fan is first in the list again, so index 2 is the first
    // rim point: x = 50 + 10 * cos(90°) = 50 and y = 50 + 10 * sin(90°) = 60. Pixel y grows
    // downwards.
    square->SetAngle(Ogre::Math::HALF_PI);
    square->Redraw();
    EXPECT_NEAR(square->GetVertices()[2].position.x, 50.0f, 1e-4f);
    EXPECT_NEAR(square->GetVertices()[2].position.y, 60.0f, 1e-4f);
}

TEST(GorillaShapes, APolygonSpriteIsMappedAsAnInscribedEllipse)
{
    GorillaTestWorld world;
    Sign sign(world);
    Polygon* polygon = sign.layer->CreatePolygon(0.0f, 0.0f, 10.0f, 4);
    polygon->SetSprite(L"icon");
    polygon->Redraw();
    const VertexList& fan = polygon->GetVertices();
    // The icon is 32 pixels square at (100, 0) of a 256 by 128 texture.
    EXPECT_FLOAT_EQ(fan[0].uv.x, 116.0f / 256.0f);
    EXPECT_FLOAT_EQ(fan[0].uv.y, 16.0f / 128.0f);
    EXPECT_NEAR(fan[2].uv.x, 132.0f / 256.0f, 1e-5f) << "angle 0 lies on the right edge";
}

TEST(GorillaShapes, LineListsNeedTwoPointsAndCloseOnRequest)
{
    GorillaTestWorld world;
    Sign sign(world);
    LineList* line = sign.layer->CreateLineList();
    line->Begin(2.0f, Ogre::ColourValue::White);
    line->Position(5.0f, 5.0f);
    // One point makes no segment, so the finished line draws nothing.
    line->End(false);
    line->Redraw();
    EXPECT_TRUE(line->GetVertices().empty());

    sign.Vertices();
    line->Begin(2.0f, Ogre::ColourValue::White);
    line->Position(0.0f, 0.0f);
    line->Position(10.0f, 0.0f);
    line->Position(10.0f, 10.0f);
    line->End(true);
    EXPECT_TRUE(sign.renderable->IsRedrawNeeded()) << "a finished line shows at the next redraw";
    // Three points closed give three segments, the last one back to the start, at 6 vertices each:
    // 18. Left open they would give two.
    EXPECT_EQ(sign.Vertices().size(), 18u);
    EXPECT_FLOAT_EQ(line->GetVertices()[0].position.y, 1.0f) << "half the thickness to one side";

    // A finished line is rebuilt at every redraw of its layer: a point added
    // after End shows as soon as anything else on the layer changes.
    line->Position(0.0f, 10.0f);
    // Position alone does not ask for a redraw, so the fourth point stays out of the picture until
    // the rectangle below marks the layer.
    EXPECT_EQ(sign.Vertices().size(), 18u) << "nothing marked the layer yet";
    sign.layer->CreateRectangle(50, 50, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Red);
    EXPECT_EQ(sign.Vertices().size(), 24u + 6u) << "four closed sides and the rectangle";

    // A new line keeps the old one on show until it is finished.
    line->Begin(4.0f, Ogre::ColourValue::Red);
    line->Position(0.0f, 0.0f);
    sign.layer->CreateRectangle(60, 50, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Red);
    // Begin has started a new line of one point, but the 24 vertices of the closed line are still
    // drawn, beside two rectangles of 6 each.
    EXPECT_EQ(sign.Vertices().size(), 24u + 12u);
    line->Position(20.0f, 0.0f);
    line->End(false);
    // End swaps the lines: one open segment of 6 vertices replaces the 24. Its edge lies at half
    // of the thickness of 4, which gives y = 2.
    EXPECT_EQ(sign.Vertices().size(), 6u + 12u);
    EXPECT_FLOAT_EQ(line->GetVertices()[0].position.y, 2.0f) << "the new thickness";
    EXPECT_EQ(line->GetVertices()[0].colour, Ogre::ColourValue::Red);
}

TEST(GorillaShapes, QuadListGradientsAndGlyphs)
{
    GorillaTestWorld world;
    Sign sign(world);
    QuadList* quads = sign.layer->CreateQuadList();
    const Ogre::ColourValue first(1, 0, 0, 1);
    const Ogre::ColourValue second(0, 0, 1, 1);
    quads->Begin();
    quads->Gradient(0, 0, 10, 10, QuadList::Gradient_Diagonal, first, second);
    // The direction 5 is none of the known gradients. The quad is still added, but with white
    // corners, so it counts towards the list and shifts the indices after it.
    quads->Gradient(0, 0, 10, 10, 5, first, second);
    quads->Glyph(14, 0, 0, L'A', Ogre::ColourValue::Green);
    // Code 300 is outside the font's range, so no quad is added for it.
    quads->Glyph(14, 0, 0, wchar_t(300), Ogre::ColourValue::Green);
    quads->Border(0, 0, 10, 10, 1, Ogre::ColourValue::Red);
    quads->End();
    const auto& list = quads->GetQuads();
    ASSERT_EQ(list.size(), 7u) << "two gradients, one glyph, four border sides";
    // On the diagonal gradient the two corners off the diagonal take the mean of both colours: (1
    // + 0) / 2 = 0.5 for red and for blue, with alpha 1.
    const Ogre::ColourValue average(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(list[0].colour[TopLeft], first);
    EXPECT_EQ(list[0].colour[TopRight], average);
    EXPECT_EQ(list[0].colour[BottomLeft], average);
    EXPECT_EQ(list[0].colour[BottomRight], second);
    EXPECT_EQ(list[1].colour[TopLeft], Ogre::ColourValue::White);
    EXPECT_FLOAT_EQ(list[2].position[TopLeft].y, 2.0f) << "the glyph's vertical offset";
    EXPECT_FLOAT_EQ(list[2].position[BottomRight].x, 8.0f);
    // Each of the 7 quads becomes two triangles: 7 * 6 = 42.
    EXPECT_EQ(sign.Vertices().size(), 42u);
}

TEST(GorillaShapes, QuadListSpritesBordersAndSizedGlyphs)
{
    GorillaTestWorld world;
    Sign sign(world);
    QuadList* quads = sign.layer->CreateQuadList();
    const Gorilla::Sprite* icon = world.Atlas()->GetSprite(L"icon");
    const Ogre::ColourValue top(1, 0, 0, 1);
    const Ogre::ColourValue right(0, 1, 0, 1);
    const Ogre::ColourValue bottom(0, 0, 1, 1);
    const Ogre::ColourValue left(1, 1, 0, 1);
    quads->Begin();
    quads->Sprite(10, 10, 32, 32, icon);
    // A null sprite is skipped without a quad. The list then holds the sprite at 0, the border at
    // 1 to 4 and the glyph at 5, and the checks below depend on these indices.
    quads->Sprite(10, 10, 32, 32, nullptr);
    quads->Border(100, 50, 20, 10, 2, top, right, bottom, left);
    quads->Glyph(14, 200, 0, 20, 30, L'A', Ogre::ColourValue::Green);
    quads->End();
    const auto& list = quads->GetQuads();
    ASSERT_EQ(list.size(), 6u) << "no sprite, no quad";
    for (int corner = 0; corner < 4; ++corner)
    {
        EXPECT_EQ(list[0].uv[corner], icon->texCoords[corner]) << corner;
        EXPECT_EQ(list[0].colour[corner], Ogre::ColourValue::White) << corner;
    }
    EXPECT_EQ(list[0].position[BottomRight], Ogre::Vector2(42, 42));

    // The four sides lie outside the rectangle, each in its own colour.
    using V = Ogre::Vector2;
    // The rectangle spans 100 to 120 by 50 to 60, and a border of 2 takes the outer edge to 98 to
    // 122 by 48 to 62. Neighbouring sides meet along the slanted line from an inner to an outer
    // corner, so they neither overlap nor leave a gap. Corners are listed clockwise from the top
    // left, in the order of the quad's corner indices.
    const struct
    {
        const char* side;
        V corners[4];
        Ogre::ColourValue colour;
    } sides[] = {
        {"top", {V(98, 48), V(122, 48), V(120, 50), V(100, 50)}, top},
        {"right", {V(120, 50), V(122, 48), V(122, 62), V(120, 60)}, right},
        {"bottom", {V(100, 60), V(120, 60), V(122, 62), V(98, 62)}, bottom},
        {"left", {V(98, 48), V(100, 50), V(100, 60), V(98, 62)}, left},
    };
    for (size_t i = 0; i < 4; ++i)
        for (int corner = 0; corner < 4; ++corner)
        {
            EXPECT_EQ(list[1 + i].position[corner], sides[i].corners[corner]) << sides[i].side << " " << corner;
            EXPECT_EQ(list[1 + i].colour[corner], sides[i].colour) << sides[i].side;
            EXPECT_EQ(list[1 + i].uv[corner], world.Atlas()->GetWhitePixel()) << sides[i].side;
        }

    // A glyph stretched to the size asked, below its vertical offset.
    const Gorilla::Glyph* a = world.Atlas()->GetFont(14)->GetGlyph('A');
    // The vertical offset of 2 is added unscaled to the y of 0, and the height asked for counts
    // from there: 2 + 30 = 32.
    EXPECT_EQ(list[5].position[TopLeft], V(200, 2));
    EXPECT_EQ(list[5].position[BottomRight], V(220, 32));
    EXPECT_EQ(list[5].uv[TopRight], a->texCoords[TopRight]);

    // Each quad is two triangles, corners 3 1 0 and 3 2 1.
    const VertexList& vertices = sign.Vertices();
    ASSERT_EQ(vertices.size(), 36u);
    quads->Redraw();
    // The two triangles share the edge from bottom left to top right. The sprite is the first
    // quad, so vertices 0 to 5 are its own.
    const int order[6] = {BottomLeft, TopRight, TopLeft, BottomLeft, BottomRight, TopRight};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(quads->GetVertices()[i].uv, icon->texCoords[order[i]]) << i;
}

TEST(GorillaShapes, LayerAlphaAndVisibility)
{
    GorillaTestWorld world;
    Sign sign(world);
    Rectangle* rectangle = sign.layer->CreateRectangle(0, 0, 10, 10);
    rectangle->SetBackgroundColour(Ogre::ColourValue(1, 1, 1, 0.8f));
    sign.layer->SetAlpha(0.5f);
    // The layer's alpha multiplies the shape's: 0.8 * 0.5 = 0.4. At a layer alpha of 0 no vertices
    // are made at all.
    EXPECT_FLOAT_EQ(sign.Vertices()[0].colour.a, 0.4f);
    sign.layer->SetAlpha(0.0f);
    EXPECT_TRUE(sign.Vertices().empty());
    sign.layer->SetAlpha(1.0f);
    sign.layer->SetVisible(false);
    // The colour changes while the layer is hidden. The shape must stay marked dirty, since that
    // mark is what records that its vertices are out of date.
    rectangle->SetBackgroundColour(Ogre::ColourValue::Red);
    EXPECT_TRUE(sign.Vertices().empty());
    EXPECT_TRUE(rectangle->IsDirty()) << "its shapes wait, still dirty";
}

namespace
{
// One shape of each kind that draws something at once, and that kind's two
// ways out of the layer.
struct ShapeKind
{
    const char* name;
    // Makes one shape at the pixel x given, finished and ready to draw. The tests tell two shapes
    // of a kind apart by their x, so each maker must use it.
    std::function<Shape*(Layer*, float)> make;
    // Takes the base type so that one signature fits every kind, and casts down without a check.
    // It may only be given null or a shape from the same entry's make.
    std::function<void(Layer*, Shape*)> destroy;
    std::function<void(Layer*)> destroyAll;
    std::function<size_t(Layer*)> count;
};

std::vector<ShapeKind> ShapeKinds()
{
    return {
        {"rectangle",
         [](Layer* layer, float x) {
             Rectangle* shape = layer->CreateRectangle(x, 0, 5, 5);
             shape->SetBackgroundColour(Ogre::ColourValue::Red);
             return shape;
         },
         [](Layer* layer, Shape* shape) { layer->DestroyRectangle(static_cast<Rectangle*>(shape)); },
         [](Layer* layer) { layer->DestroyAllRectangles(); },
         [](Layer* layer) { return layer->GetRectangles().size(); }},
        {"polygon", [](Layer* layer, float x) { return layer->CreatePolygon(x, 10, 5, 4); },
         [](Layer* layer, Shape* shape) { layer->DestroyPolygon(static_cast<Polygon*>(shape)); },
         [](Layer* layer) { layer->DestroyAllPolygons(); }, [](Layer* layer) { return layer->GetPolygons().size(); }},
        {"line list",
         [](Layer* layer, float x) {
             LineList* shape = layer->CreateLineList();
             shape->Begin(2.0f, Ogre::ColourValue::Green);
             shape->Position(x, 0);
             shape->Position(x + 5, 5);
             // A line list draws nothing until End, so a maker that left it out would give a shape
             // without vertices. The quad list below is closed for the same reason.
             shape->End(false);
             return shape;
         },
         [](Layer* layer, Shape* shape) { layer->DestroyLineList(static_cast<LineList*>(shape)); },
         [](Layer* layer) { layer->DestroyAllLineLists(); }, [](Layer* layer) { return layer->GetLineLists().size(); }},
        {"quad list",
         [](Layer* layer, float x) {
             QuadList* shape = layer->CreateQuadList();
             shape->Begin();
             // Two quads instead of one, so that removing the shape has to take away more than a
             // single quad.
             shape->Rectangle(x, 0, 5, 5, Ogre::ColourValue::Blue);
             shape->Rectangle(x, 10, 5, 5, Ogre::ColourValue::Blue);
             shape->End();
             return shape;
         },
         [](Layer* layer, Shape* shape) { layer->DestroyQuadList(static_cast<QuadList*>(shape)); },
         [](Layer* layer) { layer->DestroyAllQuadLists(); }, [](Layer* layer) { return layer->GetQuadLists().size(); }},
        {"caption", [](Layer* layer, float x) { return layer->CreateCaption(14, x, 0, L"AB"); },
         [](Layer* layer, Shape* shape) { layer->DestroyCaption(static_cast<Caption*>(shape)); },
         [](Layer* layer) { layer->DestroyAllCaptions(); }, [](Layer* layer) { return layer->GetCaptions().size(); }},
        {"markup text", [](Layer* layer, float x) { return layer->CreateMarkupText(x, 0, L"ABA"); },
         [](Layer* layer, Shape* shape) { layer->DestroyMarkupText(static_cast<MarkupText*>(shape)); },
         [](Layer* layer) { layer->DestroyAllMarkupTexts(); },
         [](Layer* layer) { return layer->GetMarkupTexts().size(); }},
    };
}

bool SamePositions(const VertexList& a, const VertexList& b)
{
    // The sizes are compared first because the loop indexes both lists by the length of one.
    // Colours and texture coordinates are not looked at, and positions must match exactly.
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].position != b[i].position)
            return false;
    return true;
}
}

TEST(GorillaShapes, DestroyingOneShapeTakesOnlyItsVerticesAway)
{
    GorillaTestWorld world;
    for (const ShapeKind& kind : ShapeKinds())
    {
        // Each kind gets a fresh sign, so the totals hold just the two shapes made here.
        Sign sign(world);
        Shape* first = kind.make(sign.layer, 0.0f);
        Shape* second = kind.make(sign.layer, 100.0f);
        const size_t both = sign.Vertices().size();
        // Without this check a kind that drew nothing would pass every count below.
        ASSERT_GT(second->GetVertices().size(), 0u) << kind.name;
        const size_t secondCount = second->GetVertices().size();
        ASSERT_EQ(both, first->GetVertices().size() + secondCount) << kind.name;

        // Destroying null must leave the picture as it is, so the total is compared with the one
        // before.
        kind.destroy(sign.layer, nullptr);
        EXPECT_EQ(sign.Vertices().size(), both) << kind.name << ": none is ignored";
        kind.destroy(sign.layer, first);
        EXPECT_EQ(kind.count(sign.layer), 1u) << kind.name;
        const VertexList left = sign.Vertices();
        ASSERT_EQ(left.size(), secondCount) << kind.name;
        // A sign shows 100 pixels to the unit and starts at x = -2, so pixel 100 is at -1 and
        // pixel 0 at -2. The limit of -1.5 lies between them and leaves room for a polygon, whose
        // x is its centre: 5 pixels to the left of it is -1.05.
        EXPECT_GT(MinX(left), -1.5f) << kind.name << ": what is left is the second shape (pixel 100 on)";
        EXPECT_EQ(sign.renderable->GetVertexCount(), secondCount) << kind.name;
    }
}

TEST(GorillaShapes, DestroyingEveryShapeOfAKindRemovesThemFromThePicture)
{
    GorillaTestWorld world;
    const std::vector<ShapeKind> kinds = ShapeKinds();
    for (size_t k = 0; k < kinds.size(); ++k)
    {
        const ShapeKind& kind = kinds[k];
        Sign sign(world);
        // A shape of another kind stays.
        const Shape* other = kinds[k == 0 ? 1 : 0].make(sign.layer, 300.0f);
        // The other shape was made first, so its vertices come from a polygon when rectangles are
        // tested and from a rectangle for the remaining kinds.
        for (int i = 0; i < 3; ++i)
            kind.make(sign.layer, i * 10.0f);
        // Drawing once clears the pending redraw, so the one found after destroyAll can only come
        // from destroyAll itself.
        sign.Vertices();
        const size_t otherCount = other->GetVertices().size();
        // Shows that the three shapes really are in the picture before they are removed.
        ASSERT_GT(sign.Vertices().size(), otherCount) << kind.name;

        kind.destroyAll(sign.layer);
        EXPECT_EQ(kind.count(sign.layer), 0u) << kind.name;
        // The picture loses them at once, not only when something else on the
        // layer changes.
        EXPECT_TRUE(sign.renderable->IsRedrawNeeded()) << kind.name;
        EXPECT_EQ(sign.Vertices().size(), otherCount) << kind.name << ": only the other shape is left";
        EXPECT_EQ(sign.renderable->GetVertexCount(), otherCount) << kind.name;
    }
}

TEST(GorillaShapes, ALayerDestroyedTakesItsShapesAndItsBatchAway)
{
    GorillaTestWorld world;
    Sign sign(world);
    sign.layer->CreateRectangle(0, 0, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Red);
    sign.layer->CreateCaption(14, 0, 20, L"A");
    Layer* second = sign.renderable->CreateLayer();
    second->CreateRectangle(100, 0, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Blue);
    // Both layers have the same index and so share one batch. Its 18 vertices are 6 for each
    // rectangle and 6 for the caption's single letter.
    EXPECT_EQ(sign.renderable->GetBatches().size(), 1u) << "every layer is made with index 0";
    EXPECT_EQ(sign.Vertices().size(), 18u);

    sign.renderable->DestroyLayer(nullptr);
    EXPECT_EQ(sign.renderable->GetLayers().size(), 2u);
    sign.renderable->DestroyLayer(sign.layer);
    // An assert, not an expectation: if the wrong number of layers were left, the batch read below
    // might not exist.
    ASSERT_EQ(sign.renderable->GetLayers().size(), 1u);
    const VertexList& left = sign.Vertices();
    ASSERT_EQ(left.size(), 6u);
    EXPECT_EQ(left[0].colour, Ogre::ColourValue::Blue);

    sign.renderable->DestroyLayer(second);
    EXPECT_TRUE(sign.renderable->GetBatches().empty()) << "a batch without layers is deleted";
    // The geometry is updated directly here, because Vertices() would follow the first batch and
    // there is none any more.
    sign.renderable->UpdateGeometry();
    EXPECT_EQ(sign.renderable->GetVertexCount(), 0u) << "the sign is blank";
}

TEST(GorillaShapes, RegroupingRebuildsTheBatchesFromTheLayerList)
{
    GorillaTestWorld world;
    Sign sign(world);
    Layer* second = sign.renderable->CreateLayer();
    second->CreateRectangle(100, 0, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Blue);
    Rectangle* first = sign.layer->CreateRectangle(0, 0, 5, 5);
    first->SetBackgroundColour(Ogre::ColourValue::Red);
    // A copy, since regrouping rebuilds the batch that owns the list.
    const VertexList before = sign.Vertices();

    sign.renderable->RegroupLayers();
    ASSERT_EQ(sign.renderable->GetBatches().size(), 1u);
    const std::vector<Layer*>& grouped = sign.renderable->GetBatches().begin()->second->layers;
    EXPECT_EQ(grouped, sign.renderable->GetLayers()) << "in the order the layers were made";
    // Passing true redraws everything, whether marked or not, so the new batch's list is filled
    // from its layers and can be compared with the old picture.
    sign.renderable->RenderVertices(true);
    EXPECT_TRUE(SamePositions(sign.renderable->GetBatches().begin()->second->vertices, before));

    // The regrouped batch still follows its shapes.
    first->SetBackgroundColour(Ogre::ColourValue::Green);
    // The sign's own layer was made before the second one and comes first in the batch, so vertex
    // 0 belongs to this rectangle although the other was created earlier.
    EXPECT_EQ(sign.Vertices()[0].colour, Ogre::ColourValue::Green);
}

TEST(GorillaShapes, EverySetterShowsAtTheNextUpdate)
{
    GorillaTestWorld world;
    Sign sign(world);
    Rectangle* rectangle = sign.layer->CreateRectangle(0, 0, 40, 40);
    rectangle->SetBackgroundColour(Ogre::ColourValue::Red);
    Polygon* polygon = sign.layer->CreatePolygon(100, 100, 10, 4);
    Caption* caption = sign.layer->CreateCaption(14, 200, 0, L"AB");
    // The background and the size are there so that the caption's setters have something to show:
    // a larger box changes the background's corners, and the alignment moves the text inside it.
    caption->SetBackgroundColour(Ogre::ColourValue(0, 0, 0, 0.5f));
    caption->SetSize(30, 20);
    MarkupText* markup = sign.layer->CreateMarkupText(0, 200, L"AB");
    sign.Vertices();
    const Ogre::ColourValue grey(0.5f, 0.5f, 0.5f, 1.0f);
    // The cases run in this order on the same shapes, and each starts from what the ones before it
    // left. A new case must differ from that state, or it changes nothing and fails: the gradient,
    // for example, follows a plain grey and needs its second colour.
    const struct
    {
        const char* setter;
        std::function<void()> apply;
    } cases[] = {
        {"Rectangle::SetBackgroundColour", [&] { rectangle->SetBackgroundColour(grey); }},
        {"Rectangle::SetBackgroundGradient", [&] { rectangle->SetBackgroundGradient(grey, Ogre::ColourValue::Red); }},
        {"Rectangle::SetBorder", [&] { rectangle->SetBorder(3, grey); }},
        {"Rectangle::SetBackgroundImage", [&] { rectangle->SetBackgroundImage(L"icon", false); }},
        {"Polygon::SetBackgroundColour", [&] { polygon->SetBackgroundColour(grey); }},
        {"Polygon::SetBorder", [&] { polygon->SetBorder(2, grey); }},
        {"Polygon::SetAngle", [&] { polygon->SetAngle(0.3f); }},
        {"Polygon::SetSprite", [&] { polygon->SetSprite(L"icon"); }},
        {"Caption::SetSize", [&] { caption->SetSize(60, 20); }},
        {"Caption::SetAlignment", [&] { caption->SetAlignment(Caption::Align_Right, Caption::Align_Bottom); }},
        {"Caption::SetColour", [&] { caption->SetColour(grey); }},
        {"Caption::SetBackgroundColour", [&] { caption->SetBackgroundColour(grey); }},
        {"Caption::SetText", [&] { caption->SetText(L"BA"); }},
        {"MarkupText::SetText", [&] { markup->SetText(L"%3AB"); }},
    };
    for (const auto& c : cases)
    {
        // Taking the copy also updates the geometry, which clears the redraw asked for by the case
        // before.
        const VertexList before = sign.Vertices();
        c.apply();
        EXPECT_TRUE(sign.renderable->IsRedrawNeeded()) << c.setter;
        const VertexList after = sign.Vertices();
        bool changed = after.size() != before.size();
        // Runs only while no difference is found. A change in size has already set the flag, so
        // both lists are equally long whenever the loop indexes them.
        for (size_t i = 0; !changed && i < after.size(); ++i)
            changed = after[i].position != before[i].position || after[i].colour != before[i].colour ||
                      after[i].uv != before[i].uv;
        EXPECT_TRUE(changed) << c.setter << " left the picture as it was";
    }
}

TEST(GorillaShapes, AChangedShapeIsWrittenInPlaceAsAWholeRedrawWouldWriteIt)
{
    GorillaTestWorld world;
    Sign sign(world);
    std::vector<Rectangle*> rectangles;
    for (int i = 0; i < 3; ++i)
    {
        // Three rectangles, so that the one in the middle has neighbours on both sides. A change
        // written at the wrong offset would damage one of them.
        rectangles.push_back(sign.layer->CreateRectangle(i * 10.0f, 0, 5, 5));
        rectangles.back()->SetBackgroundColour(Ogre::ColourValue::Red);
    }
    Caption* caption = sign.layer->CreateCaption(14, 0, 50, L"AB");
    sign.Vertices();
    const struct
    {
        const char* change;
        std::function<void()> apply;
    } cases[] = {
        {"a colour", [&] { rectangles[1]->SetBackgroundColour(Ogre::ColourValue::Green); }},
        {"a text of the same length", [&] { caption->SetText(L"BA"); }},
        {"a border (more vertices)", [&] { rectangles[0]->SetBorder(1.0f, Ogre::ColourValue::Blue); }},
        {"a new shape", [&] { sign.layer->CreatePolygon(50, 50, 5, 3)->SetBackgroundColour(Ogre::ColourValue::Red); }},
        {"the layer's alpha", [&] { sign.layer->SetAlpha(0.5f); }},
    };
    for (const auto& c : cases)
    {
        // The changes add up from case to case. The first two can keep the vertex count, while the
        // border adds 24 vertices ahead of other shapes and so moves all that follow.
        c.apply();
        const VertexList changed = sign.Vertices();
        // The first copy holds what the update made of the change alone; this call then redraws
        // all of it. Both must agree, or the picture would depend on how it was reached.
        sign.renderable->RenderVertices(true);
        const VertexList whole = sign.renderable->GetBatches().begin()->second->vertices;
        ASSERT_EQ(changed.size(), whole.size()) << c.change;
        for (size_t i = 0; i < whole.size(); ++i)
        {
            EXPECT_EQ(changed[i].position, whole[i].position) << c.change << " at " << i;
            EXPECT_EQ(changed[i].colour, whole[i].colour) << c.change << " at " << i;
        }
        EXPECT_EQ(sign.renderable->GetVertexCount(), whole.size()) << c.change;
    }
}

TEST(GorillaShapes, TheVertexBufferGrowsToPowersOfTwo)
{
    GorillaTestWorld world;
    Sign sign(world);
    EXPECT_EQ(sign.renderable->GetVertexBufferCapacity(), 192u);
    // The cases share one buffer and depend on their order. 192 fits the starting size, which is
    // no power of two; 193 goes up to 256, 300 to 512 and 1000 to 1024. The last shows that a
    // small count after a large one does not shrink the buffer.
    const struct
    {
        size_t count;
        size_t capacity;
    } cases[] = {{192, 192}, {193, 256}, {300, 512}, {1000, 1024}, {10, 1024}};
    for (const auto& c : cases)
    {
        sign.renderable->ResizeVertexBuffer(c.count);
        EXPECT_EQ(sign.renderable->GetVertexBufferCapacity(), c.capacity) << c.count;
    }
    // Forty rectangles need 240 vertices.
    Sign other(world);
    for (int i = 0; i < 40; ++i)
        other.layer->CreateRectangle(0, 0, 1, 1)->SetBackgroundColour(Ogre::ColourValue::Red);
    other.Vertices();
    EXPECT_EQ(other.renderable->GetVertexCount(), 240u);
    // 40 * 6 = 240 vertices no longer fit in 192, and the next power of two is 256. Here the
    // growth comes from an ordinary update, not from a direct call.
    EXPECT_EQ(other.renderable->GetVertexBufferCapacity(), 256u);
}

TEST(GorillaShapes, SignPixelsMapOntoTheWorldCentredWithYUp)
{
    GorillaTestWorld world;
    Sign sign(world);
    // 400 by 300 pixels cover the sign of 4 by 3 units exactly, so a unit is 100 pixels: x becomes
    // x / 100 - 2 and y becomes 1.5 - y / 100.
    sign.layer->CreateRectangle(0, 0, 400, 300)->SetBackgroundColour(Ogre::ColourValue::Red);
    const VertexList& vertices = sign.Vertices();
    // (L,B) (R,T) (L,T): pixel (0, 0) is the top-left corner.
    EXPECT_EQ(vertices[2].position, Ogre::Vector3(-2.0f, 1.5f, 0.0f));
    EXPECT_EQ(vertices[1].position, Ogre::Vector3(2.0f, 1.5f, 0.0f));
    EXPECT_EQ(vertices[0].position, Ogre::Vector3(-2.0f, -1.5f, 0.0f));
    const Ogre::AxisAlignedBox& box = sign.renderable->getBoundingBox();
    EXPECT_EQ(box.getMaximum(), Ogre::Vector3(2.0f, 1.5f, 0.25f));
    // The square of the length is 4 + 2.25 + 0.0625 = 6.3125, so the radius is about 2.51.
    EXPECT_FLOAT_EQ(sign.renderable->getBoundingRadius(), Ogre::Vector3(2.0f, 1.5f, 0.25f).length())
        << "a length, not its square";
}

TEST(GorillaShapes, TheSignsBoxIsRefittedToItsShapesAtEachUpdate)
{
    GorillaTestWorld world;
    Sign sign(world);
    EXPECT_TRUE(sign.renderable->getBoundingBox().isInfinite()) << "until the first update";
    Rectangle* rectangle = sign.layer->CreateRectangle(0, 0, 100, 100);
    rectangle->SetBackgroundColour(Ogre::ColourValue::Red);
    // The border lies outside the rectangle, so the shape reaches from -50 to 150 both ways. That
    // gives x from -2.5 to -0.5 and y from 0 to 2. The box still ends at x = 0, because the origin
    // is always merged in.
    rectangle->SetBorder(50.0f, Ogre::ColourValue::Red);
    sign.Vertices();
    // Pixels (-50, -50) to (150, 150) on a sign of 4 by 3.
    EXPECT_TRUE(sign.renderable->getBoundingBox().getMinimum().positionEquals(Ogre::Vector3(-2.5f, 0.0f, -0.25f)));
    EXPECT_TRUE(sign.renderable->getBoundingBox().getMaximum().positionEquals(Ogre::Vector3(0.0f, 2.0f, 0.25f)))
        << "it holds the origin";

    // A thinner border keeps the vertex count, and the box shrinks with it.
    rectangle->SetBorder(10.0f, Ogre::ColourValue::Red);
    sign.Vertices();
    const Ogre::AxisAlignedBox& box = sign.renderable->getBoundingBox();
    // The border of 10 gives pixels -10 to 110: x from -2.1 to -0.9 and y from 0.4 to 1.6. The
    // origin again stretches the box to x = 0 and y = 0. A box that could only grow would keep the
    // old -2.5 and 2.
    EXPECT_TRUE(box.getMinimum().positionEquals(Ogre::Vector3(-2.1f, 0.0f, -0.25f))) << box.getMinimum();
    EXPECT_TRUE(box.getMaximum().positionEquals(Ogre::Vector3(0.0f, 1.6f, 0.25f))) << box.getMaximum();
}

// The engine sorts transparent objects by this depth: it is measured from
// the camera to the sign's centre where the sign stands in the world, not to
// the centre in the sign's own coordinates.
TEST(GorillaShapes, ASignsViewDepthIsMeasuredInTheWorld)
{
    GorillaTestWorld world;
    Sign sign(world);
    // Only the left half of the sign is filled, which puts the box's centre at (-1, 0, 0) and not
    // at the origin. A depth measured from the node's position alone would then give a different
    // number.
    sign.layer->CreateRectangle(0, 0, 200, 300)->SetBackgroundColour(Ogre::ColourValue::Red);
    Ogre::SceneNode* node = world.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(3, 0, -4));
    node->attachObject(sign.renderable);
    sign.Vertices();
    // No frame is rendered here, so the node's place in the world has to be worked out by hand
    // before the depth is read. The same holds after the move below.
    node->_update(true, false);
    Ogre::Camera* camera = world.Scene()->createCamera("Viewer");
    world.Scene()->getRootSceneNode()->attachObject(camera);
    // The sign's box runs from x -2 to 0, so its centre stands at (2, 0, -4).
    EXPECT_NEAR(sign.renderable->getSquaredViewDepth(camera), 20.0f, 1e-4f);
    node->setPosition(0, 0, -10);
    node->_update(true, false);
    // The centre now stands at (-1, 0, -10): 1 + 100 = 101. In the sign's own coordinates the
    // result would be 1 both times.
    EXPECT_NEAR(sign.renderable->getSquaredViewDepth(camera), 101.0f, 1e-4f);
}

TEST(GorillaShapes, NearerSignsDrawWithHigherPriorityAndNeverWrap)
{
    GorillaTestWorld world;
    // A sign on no node is in no scene: it comes after those that are.
    ScreenRenderable* loose = world.Silverback().CreateScreenRenderable(Ogre::Vector2(1, 1), "test");
    std::vector<ScreenRenderable*> signs;
    // The distances are out of order on purpose: the priorities must follow the distance and not
    // the order of creation.
    for (float distance : {3.0f, 1.0f, 2.0f})
    {
        ScreenRenderable* sign = world.Silverback().CreateScreenRenderable(Ogre::Vector2(1, 1), "test");
        world.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(distance, 0, 0))->attachObject(sign);
        signs.push_back(sign);
    }
    // The priorities are handed out at the start of a frame, so the test calls the listener
    // itself. The nearest sign gets 255 and each further one 1 less, down to the loose sign at
    // 252.
    world.Silverback().frameStarted(Ogre::FrameEvent());
    EXPECT_EQ(signs[1]->GetRenderQueuePriority(), 255);
    EXPECT_EQ(signs[2]->GetRenderQueuePriority(), 254);
    EXPECT_EQ(signs[0]->GetRenderQueuePriority(), 253);
    EXPECT_EQ(loose->GetRenderQueuePriority(), 252);
    EXPECT_EQ(signs[0]->getRenderQueueGroup(), 60);

    // The three near signs take 255 to 253, so far sign i would get 252 - i. That reaches 0 at i =
    // 252, and the last seven would fall below it. Wrapped round as an unsigned number they would
    // draw with a high priority, so they must stay at 0.
    for (int i = 0; i < 260; ++i)
    {
        ScreenRenderable* far = world.Silverback().CreateScreenRenderable(Ogre::Vector2(1, 1), "test");
        world.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10.0f + i, 0, 0))->attachObject(far);
        signs.push_back(far);
    }
    world.Silverback().frameStarted(Ogre::FrameEvent());
    EXPECT_EQ(signs.back()->GetRenderQueuePriority(), 0) << "the farthest stay at the lowest priority";
    // The last two signs are both past the end of the range and share the lowest priority, so
    // their order is no longer told apart by it.
    EXPECT_EQ(signs[signs.size() - 2]->GetRenderQueuePriority(), 0);
}
