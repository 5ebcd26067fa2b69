#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/vegetation/GrassLayer.h"
#include "platform/vegetation/PagedGeometry.h"

namespace vegetation
{
// Grows the blades of its grass layers on the pages of a paged geometry:
// per page and layer as many blades as the layer's density gives for the
// page's area, thinned by the density map, each placed on the ground by the
// height function, sized between the layer's minimum and maximum and tinted
// by its colour map. A page grows the same blades whenever it is loaded.
class GrassLoader : public PageLoader
{
public:
    GrassLoader() = default;
    ~GrassLoader() override;
    GrassLoader(const GrassLoader&) = delete;
    GrassLoader& operator=(const GrassLoader&) = delete;

    GrassLayer& AddLayer(const std::string& material);
    const std::vector<std::unique_ptr<GrassLayer>>& GetLayers() const { return m_layers; }
    void SetHeightFunction(HeightFunction function, void* userData = nullptr);

    // Grows the page's blades; a layer's material with a vertex program
    // gets the layer's sway ("swayLength" 0 when the layer is not animated,
    // "swaySpeed", "swayDistribution") where the program takes them.
    void LoadPage(PageInfo& info, Page& page) override;
    // Loads the layers' materials (their programs and pictures) and gives
    // them their sway now, so that the first page shown does not wait for it.
    void PrepareMaterials() const;

    // The name of the object a layer's blades of a page are drawn by.
    static std::string ObjectName(const Page& page, size_t layer);

private:
    struct Blade
    {
        Ogre::Vector3 position;
        float width;
        float height;
        float yaw;
        Ogre::ColourValue colour;
    };
    // The blades of a layer over the part of a page inside the bounds, in
    // place of what `blades` held.
    void Grow(const PageInfo& info, const PagedGeometry& geometry, size_t layer, std::vector<Blade>& blades) const;
    static void ApplySway(const GrassLayer& layer);
    Ogre::MovableObject* MakeQuads(Ogre::SceneManager* manager, const std::string& name, const GrassLayer& layer,
                                   const std::vector<Blade>& blades) const;
    Ogre::MovableObject* MakeSprites(Ogre::SceneManager* manager, const std::string& name, const GrassLayer& layer,
                                     const std::vector<Blade>& blades) const;

    std::vector<std::unique_ptr<GrassLayer>> m_layers;
    HeightFunction m_height;
    void* m_heightUserData = nullptr;
    // The blades of the page being grown, kept between pages so that their
    // memory is not asked for anew every time.
    std::vector<Blade> m_blades;
};
}
