/*
 * Scatters grass blades over a page and turns them into one drawable object per layer. LoadPage
 * runs each layer through the same path: Grow fills the shared blade list, ApplySway writes the
 * wind settings into the material, and MakeQuads or MakeSprites builds the object, which is handed
 * to the page. Blade positions come from a generator seeded by page and layer, so a page that was
 * dropped grows back alike as long as the bounds and the layer's settings stay the same.
 */
#include "platform/vegetation/GrassLoader.h"

#include <algorithm>
#include <cmath>

#include <OgreBillboard.h>
#include <OgreBillboardSet.h>
#include <OgreGpuProgramParams.h>
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

namespace vegetation
{
namespace
{
// A small generator of our own per page and layer, so that a page grows the
// same blades on every load whatever else draws random numbers.
class PageRandom
{
public:
    // The layer is counted from 1 here so that the first layer also stirs the seed. One number is
    // drawn and thrown away before the first use.
    PageRandom(int x, int z, size_t layer)
        : m_state(uint32_t(x) * 73856093u ^ uint32_t(z) * 19349663u ^ uint32_t(layer + 1) * 83492791u)
    {
        Next();
    }
    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) / 16777216.0f; }

private:
    uint32_t Next()
    {
        // The state advances by a plain multiply and add; the shifts and multiplications after it
        // only mix the returned copy, so they do not affect the sequence of states.
        m_state = m_state * 1664525u + 1013904223u;
        uint32_t x = m_state;
        x ^= x >> 15;
        x *= 2246822519u;
        x ^= x >> 13;
        return x;
    }
    uint32_t m_state;
};

float Between(float lo, float hi, float unit)
{
    return lo + (hi - lo) * unit;
}

// No page grows more blades than this of one layer.
constexpr float kMaxBladesPerPage = 100000.0f;
}

GrassLoader::~GrassLoader() = default;

GrassLayer& GrassLoader::AddLayer(const std::string& material)
{
    // Layers are held by pointer, so the returned reference stays valid when more are added. A
    // layer's place in the list feeds both its random seed and its object names, so adding layers
    // in another order changes the grass.
    m_layers.push_back(std::make_unique<GrassLayer>(material));
    return *m_layers.back();
}

void GrassLoader::SetHeightFunction(HeightFunction function, void* userData)
{
    m_height = std::move(function);
    m_heightUserData = userData;
}

std::string GrassLoader::ObjectName(const Page& page, size_t layer)
{
    return page.GetName() + " grass " + std::to_string(layer);
}

void GrassLoader::Grow(const PageInfo& info, const PagedGeometry& geometry, size_t index,
                       std::vector<Blade>& blades) const
{
    const GrassLayer& layer = *m_layers[index];
    blades.clear();
    // Only the part of the page inside the geometry's bounds is sown, so a page cut by the border
    // gets fewer blades, not denser ones.
    const float left = std::max(info.left, geometry.GetLeft());
    const float top = std::max(info.top, geometry.GetTop());
    const float right = std::min(info.right, geometry.GetRight());
    const float bottom = std::min(info.bottom, geometry.GetBottom());
    const float area = (right - left) * (bottom - top);
    if (!(right > left) || !(bottom > top))
        return;
    if (!(layer.GetDensity() > 0.0f) || !(area > 0.0f))
        return;
    // The count is rounded down: a density of 0.5 over 20 by 10 units gives 100 tries, while a
    // product below 1 gives none.
    const int tries = static_cast<int>(std::min(kMaxBladesPerPage, layer.GetDensity() * area));
    PageRandom random(info.xIndex, info.zIndex, index);
    blades.reserve(size_t(tries));
    for (int i = 0; i < tries; ++i)
    {
        // Every try draws the same numbers, kept or not.
        const float x = Between(left, right, random.Unit());
        const float z = Between(top, bottom, random.Unit());
        const float keep = random.Unit();
        const float size = random.Unit();
        const float yaw = random.Unit() * Ogre::Math::TWO_PI;
        // The draw lies in [0, 1), so a density of 1 keeps every try and 0 keeps none; at 0.25
        // about a quarter survive.
        if (layer.GetDensityAt(x, z) <= keep)
            continue;
        Blade blade;
        blade.position = Ogre::Vector3(x, m_height ? m_height(x, z, m_heightUserData) : 0.0f, z);
        // One draw sets both width and height, so blades keep their proportions: with widths 1 to
        // 3 and heights 2 to 4, a draw of 0.5 gives 2 by 3.
        blade.width = Between(layer.GetMinWidth(), layer.GetMaxWidth(), size);
        blade.height = Between(layer.GetMinHeight(), layer.GetMaxHeight(), size);
        blade.yaw = yaw;
        blade.colour = layer.GetColourAt(x, z);
        blades.push_back(blade);
    }
}

void GrassLoader::ApplySway(const GrassLayer& layer)
{
    Ogre::MaterialPtr material =
        Ogre::MaterialManager::getSingleton().getByName(layer.GetMaterialName(), Ogre::RGN_AUTODETECT);
    if (!material)
        return;
    // The best technique is only known once the material is loaded. The values go into the
    // material's own pass, so layers that share a material also share its sway, and the last one
    // applied wins.
    material->load();
    Ogre::Technique* technique = material->getBestTechnique();
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    if (!pass || !pass->hasVertexProgram())
        return;
    Ogre::GpuProgramParametersSharedPtr params = pass->getVertexProgramParameters();
    const auto set = [&](const char* name, float value) {
        // A program need not declare all three names, and setting a missing one would throw.
        if (params->_findNamedConstantDefinition(name))
            params->setNamedConstant(name, value);
    };
    set("swayLength", layer.IsAnimationEnabled() ? layer.GetSwayLength() : 0.0f);
    set("swaySpeed", layer.GetSwaySpeed());
    set("swayDistribution", layer.GetSwayDistribution());
}

void GrassLoader::PrepareMaterials() const
{
    for (const std::unique_ptr<GrassLayer>& layer : m_layers)
        ApplySway(*layer);
}

Ogre::MovableObject* GrassLoader::MakeQuads(Ogre::SceneManager* manager, const std::string& name,
                                            const GrassLayer& layer, const std::vector<Blade>& blades) const
{
    Ogre::ManualObject* object = manager->createManualObject(name);
    object->setCastShadows(false);
    const int faces = layer.GetRenderTechnique() == GrassTechnique::CrossQuads ? 2 : 1;
    object->estimateVertexCount(blades.size() * size_t(faces) * 4);
    object->estimateIndexCount(blades.size() * size_t(faces) * 6);
    object->begin(layer.GetMaterialName(), Ogre::RenderOperation::OT_TRIANGLE_LIST, Ogre::RGN_AUTODETECT);
    uint32_t vertex = 0;
    for (const Blade& blade : blades)
        for (int face = 0; face < faces; ++face)
        {
            // The second face stands at a right angle to the first: with yaw 0 and width 2, one
            // runs from -1 to 1 along x and the other from -1 to 1 along z.
            const float angle = blade.yaw + float(face) * Ogre::Math::HALF_PI;
            const Ogre::Vector3 half(std::cos(angle) * blade.width * 0.5f, 0.0f, std::sin(angle) * blade.width * 0.5f);
            const Ogre::Vector3 up(0.0f, blade.height, 0.0f);
            // Top left, top right, bottom right, bottom left; the picture's
            // top row is v 0.
            const Ogre::Vector3 corners[4] = {blade.position - half + up, blade.position + half + up,
                                              blade.position + half, blade.position - half};
            const Ogre::Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
            for (int c = 0; c < 4; ++c)
            {
                object->position(corners[c]);
                // The normal points up whatever the yaw, so the lighting does not differ between
                // blades turned different ways.
                object->normal(Ogre::Vector3::UNIT_Y);
                object->colour(blade.colour);
                object->textureCoord(uvs[c]);
            }
            // Indices count on through the whole section, four vertices to a quad, so the second
            // quad uses 4 to 7.
            object->quad(vertex, vertex + 1, vertex + 2, vertex + 3);
            vertex += 4;
        }
    object->end();
    return object;
}

Ogre::MovableObject* GrassLoader::MakeSprites(Ogre::SceneManager* manager, const std::string& name,
                                              const GrassLayer& layer, const std::vector<Blade>& blades) const
{
    Ogre::BillboardSet* set = manager->createBillboardSet(name, unsigned(blades.size()));
    set->setMaterialName(layer.GetMaterialName(), Ogre::RGN_AUTODETECT);
    set->setCastShadows(false);
    // Upright blades standing on the ground, turning about the vertical.
    set->setBillboardType(Ogre::BBT_ORIENTED_COMMON);
    set->setCommonDirection(Ogre::Vector3::UNIT_Y);
    set->setBillboardOrigin(Ogre::BBO_BOTTOM_CENTER);
    // The set is created with room for exactly these blades. With extension off, createBillboard
    // returns null once the room is used up, so the size given above must not be less than the
    // number of blades.
    set->setAutoextend(false);
    for (const Blade& blade : blades)
        set->createBillboard(blade.position, blade.colour)->setDimensions(blade.width, blade.height);
    return set;
}

void GrassLoader::LoadPage(PageInfo& info, Page& page)
{
    Ogre::SceneManager* manager = page.GetOwner().GetSceneManager();
    for (size_t index = 0; index < m_layers.size(); ++index)
    {
        std::vector<Blade>& blades = m_blades;
        // Grow clears the list first, so nothing of the previous layer or page remains. A layer
        // without blades here gets no object at all.
        Grow(info, page.GetOwner(), index, blades);
        if (blades.empty())
            continue;
        const GrassLayer& layer = *m_layers[index];
        ApplySway(layer);
        const std::string name = ObjectName(page, index);
        Ogre::MovableObject* object = layer.GetRenderTechnique() == GrassTechnique::Sprite
                                          ? MakeSprites(manager, name, layer, blades)
                                          : MakeQuads(manager, name, layer, blades);
        // From here the page owns the object and destroys it with itself. The page's node sits at
        // the origin, so the blades' world positions are used as they are.
        page.AddObject(object);
        for (const Blade& blade : blades)
        {
            // Foot and tip are both merged, so the page's bounds take in the height of the blades
            // and not just the ground.
            info.bounds.merge(blade.position);
            info.bounds.merge(blade.position + Ogre::Vector3(0.0f, blade.height, 0.0f));
        }
    }
}
}
