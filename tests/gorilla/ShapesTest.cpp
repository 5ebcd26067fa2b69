// Layers, batches and the four geometric shapes of the overlay layer, built
// on a screen renderable without a window.
#include <gtest/gtest.h>

#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include <functional>

#include "gorilla/Atlas.h"
#include "gorilla/Caption.h"
#include "support/GorillaTestWorld.h"
#include "gorilla/Layer.h"
#include "gorilla/LineList.h"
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
    explicit Sign(GorillaTestWorld& world)
        : renderable(world.Silverback().CreateScreenRenderable(Ogre::Vector2(4.0f, 3.0f), "test")),
          layer(renderable->CreateLayer())
    {
    }

    // The vertices the renderable uploads now.
    const VertexList& Vertices()
    {
        renderable->UpdateGeometry();
        return renderable->GetBatches().begin()->second->vertices;
    }

    ScreenRenderable* renderable;
    Layer* layer;
};

float MinX(const VertexList& vertices)
{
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
    rectangle->Redraw();
    const VertexList& vertices = rectangle->GetVertices();
    ASSERT_EQ(vertices.size(), 30u);
    EXPECT_FLOAT_EQ(MinX(vertices), 8.0f) << "two pixels outside";
    EXPECT_EQ(vertices[0].colour, Ogre::ColourValue::Red);
    EXPECT_EQ(vertices[29].colour, Ogre::ColourValue::Blue);
    EXPECT_EQ(vertices[0].uv, world.Atlas()->GetWhitePixel());

    // The top-left alpha alone decides on the background.
    rectangle->SetBackgroundGradient(Ogre::ColourValue(1, 1, 1, 0), Ogre::ColourValue::White);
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

    sign.Vertices();
    rectangle->SetBackgroundImage(L"no such sprite", false);
    EXPECT_FALSE(sign.renderable->IsRedrawNeeded()) << "an unknown sprite changes nothing";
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
        EXPECT_EQ(polygon->GetVertices().size(), 9u) << sides;
    }
    Polygon* square = sign.layer->CreatePolygon(50.0f, 50.0f, 10.0f, 4);
    square->Redraw();
    const VertexList& fan = square->GetVertices();
    ASSERT_EQ(fan.size(), 12u);
    EXPECT_EQ(fan[0].position, Ogre::Vector3(50.0f, 50.0f, 0.0f)) << "the centre";
    EXPECT_NEAR(fan[2].position.x, 60.0f, 1e-4f) << "the first rim point";
    EXPECT_NEAR(fan[2].position.y, 50.0f, 1e-4f);
    EXPECT_NEAR(fan[1].position.x, 50.0f, 1e-4f) << "the second";
    EXPECT_NEAR(fan[1].position.y, 60.0f, 1e-4f);

    square->SetBorder(3.0f, Ogre::ColourValue::Green);
    square->Redraw();
    EXPECT_EQ(square->GetVertices().size(), 24u + 12u);
    EXPECT_NEAR(square->GetVertices()[2].position.x, 63.0f, 1e-4f) << "the rim's outer point";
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
    EXPECT_EQ(sign.Vertices().size(), 18u);
    EXPECT_FALSE(line->IsDirty()) << "a rebuilt line is not rebuilt again";
    EXPECT_FLOAT_EQ(line->GetVertices()[0].position.y, 1.0f) << "half the thickness to one side";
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
    quads->Gradient(0, 0, 10, 10, 5, first, second);
    quads->Glyph(14, 0, 0, L'A', Ogre::ColourValue::Green);
    quads->Glyph(14, 0, 0, wchar_t(300), Ogre::ColourValue::Green);
    quads->Border(0, 0, 10, 10, 1, Ogre::ColourValue::Red);
    quads->End();
    const auto& list = quads->GetQuads();
    ASSERT_EQ(list.size(), 7u) << "two gradients, one glyph, four border sides";
    const Ogre::ColourValue average(0.5f, 0, 0.5f, 1);
    EXPECT_EQ(list[0].colour[TopLeft], first);
    EXPECT_EQ(list[0].colour[TopRight], average);
    EXPECT_EQ(list[0].colour[BottomLeft], average);
    EXPECT_EQ(list[0].colour[BottomRight], second);
    EXPECT_EQ(list[1].colour[TopLeft], Ogre::ColourValue::White);
    EXPECT_FLOAT_EQ(list[2].position[TopLeft].y, 2.0f) << "the glyph's vertical offset";
    EXPECT_FLOAT_EQ(list[2].position[BottomRight].x, 8.0f);
    EXPECT_EQ(sign.Vertices().size(), 42u);
}

TEST(GorillaShapes, LayerAlphaAndVisibility)
{
    GorillaTestWorld world;
    Sign sign(world);
    Rectangle* rectangle = sign.layer->CreateRectangle(0, 0, 10, 10);
    rectangle->SetBackgroundColour(Ogre::ColourValue(1, 1, 1, 0.8f));
    sign.layer->SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(sign.Vertices()[0].colour.a, 0.4f);
    sign.layer->SetAlpha(0.0f);
    EXPECT_TRUE(sign.Vertices().empty());
    sign.layer->SetAlpha(1.0f);
    sign.layer->SetVisible(false);
    rectangle->SetBackgroundColour(Ogre::ColourValue::Red);
    EXPECT_TRUE(sign.Vertices().empty());
    EXPECT_TRUE(rectangle->IsDirty()) << "its shapes wait, still dirty";
}

TEST(GorillaShapes, DestroyingEveryShapeOfAKindRemovesThemFromThePicture)
{
    GorillaTestWorld world;
    Sign sign(world);
    for (int i = 0; i < 3; ++i)
        sign.layer->CreateRectangle(i * 10.0f, 0, 5, 5)->SetBackgroundColour(Ogre::ColourValue::Red);
    EXPECT_EQ(sign.Vertices().size(), 18u);
    sign.layer->DestroyAllRectangles();
    EXPECT_TRUE(sign.Vertices().empty());
    sign.layer->CreateQuadList()->End();
    sign.Vertices();
    sign.layer->DestroyAllQuadLists();
    EXPECT_TRUE(sign.renderable->IsRedrawNeeded());
}

TEST(GorillaShapes, AChangedShapeIsWrittenInPlaceAsAWholeRedrawWouldWriteIt)
{
    GorillaTestWorld world;
    Sign sign(world);
    std::vector<Rectangle*> rectangles;
    for (int i = 0; i < 3; ++i)
    {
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
        c.apply();
        const VertexList changed = sign.Vertices();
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
    EXPECT_EQ(other.renderable->GetVertexBufferCapacity(), 256u);
}

TEST(GorillaShapes, SignPixelsMapOntoTheWorldCentredWithYUp)
{
    GorillaTestWorld world;
    Sign sign(world);
    sign.layer->CreateRectangle(0, 0, 400, 300)->SetBackgroundColour(Ogre::ColourValue::Red);
    const VertexList& vertices = sign.Vertices();
    // (L,B) (R,T) (L,T): pixel (0, 0) is the top-left corner.
    EXPECT_EQ(vertices[2].position, Ogre::Vector3(-2.0f, 1.5f, 0.0f));
    EXPECT_EQ(vertices[1].position, Ogre::Vector3(2.0f, 1.5f, 0.0f));
    EXPECT_EQ(vertices[0].position, Ogre::Vector3(-2.0f, -1.5f, 0.0f));
    const Ogre::AxisAlignedBox& box = sign.renderable->getBoundingBox();
    EXPECT_EQ(box.getMaximum(), Ogre::Vector3(2.0f, 1.5f, 0.25f));
    EXPECT_FLOAT_EQ(sign.renderable->getBoundingRadius(), Ogre::Vector3(2.0f, 1.5f, 0.25f).length())
        << "a length, not its square";
}

TEST(GorillaShapes, NearerSignsDrawWithHigherPriorityAndNeverWrap)
{
    GorillaTestWorld world;
    std::vector<ScreenRenderable*> signs;
    for (float distance : {3.0f, 1.0f, 2.0f})
    {
        ScreenRenderable* sign = world.Silverback().CreateScreenRenderable(Ogre::Vector2(1, 1), "test");
        world.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(distance, 0, 0))->attachObject(sign);
        signs.push_back(sign);
    }
    world.Silverback().frameStarted(Ogre::FrameEvent());
    EXPECT_EQ(signs[1]->GetRenderQueuePriority(), 255);
    EXPECT_EQ(signs[2]->GetRenderQueuePriority(), 254);
    EXPECT_EQ(signs[0]->GetRenderQueuePriority(), 253);
    EXPECT_EQ(signs[0]->getRenderQueueGroup(), 60);

    for (int i = 0; i < 260; ++i)
    {
        ScreenRenderable* far = world.Silverback().CreateScreenRenderable(Ogre::Vector2(1, 1), "test");
        world.Scene()->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(10.0f + i, 0, 0))->attachObject(far);
        signs.push_back(far);
    }
    world.Silverback().frameStarted(Ogre::FrameEvent());
    EXPECT_EQ(signs.back()->GetRenderQueuePriority(), 0) << "the farthest stay at the lowest priority";
    EXPECT_EQ(signs[signs.size() - 2]->GetRenderQueuePriority(), 0);
}
