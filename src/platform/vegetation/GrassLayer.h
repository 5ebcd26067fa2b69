#pragma once
#include <string>

#include <OgreColourValue.h>
#include <OgreImage.h>

namespace vegetation
{
class DensityMap;

// How grass near the edge of its range comes into view.
enum class FadeTechnique
{
    Alpha = 0,
    Grow = 1,
    AlphaGrow = 2
};

// How one blade is drawn: a quad, two crossed quads, or an upright sprite
// that turns about the vertical to face the camera.
enum class GrassTechnique
{
    Quad = 0,
    CrossQuads = 1,
    Sprite = 2
};

// One kind of grass of a grass loader: its material, blade sizes, how many
// blades grow per square unit (scaled by a density map), their tint (from a
// colour map) and how the wind sways them.
class GrassLayer
{
public:
    explicit GrassLayer(const std::string& material) : m_material(material) {}
    ~GrassLayer();
    GrassLayer(const GrassLayer&) = delete;
    GrassLayer& operator=(const GrassLayer&) = delete;

    const std::string& GetMaterialName() const { return m_material; }

    void SetMinimumSize(float width, float height);
    void SetMaximumSize(float width, float height);
    float GetMinWidth() const { return m_minWidth; }
    float GetMaxWidth() const { return m_maxWidth; }
    float GetMinHeight() const { return m_minHeight; }
    float GetMaxHeight() const { return m_maxHeight; }

    void SetAnimationEnabled(bool enabled) { m_animate = enabled; }
    void SetSwayLength(float length) { m_swayLength = length; }
    void SetSwaySpeed(float speed) { m_swaySpeed = speed; }
    void SetSwayDistribution(float distribution) { m_swayDistribution = distribution; }
    bool IsAnimationEnabled() const { return m_animate; }
    float GetSwayLength() const { return m_swayLength; }
    float GetSwaySpeed() const { return m_swaySpeed; }
    float GetSwayDistribution() const { return m_swayDistribution; }

    // Blades per square unit where the density map is white.
    void SetDensity(float density) { m_density = density; }
    float GetDensity() const { return m_density; }
    // A grey image of the resource groups over the map bounds; false (with
    // the reason in `error`) when it cannot be read, and the grass then
    // grows evenly.
    bool SetDensityMap(const std::string& image, std::string& error);
    bool HasDensityMap() const { return m_densityMap != nullptr; }
    // A tint image over the map bounds; false (with the reason) when it
    // cannot be read, and the blades stay white.
    bool SetColourMap(const std::string& image, std::string& error);
    bool HasColourMap() const { return m_hasColourMap; }
    // The world rectangle the two maps cover.
    void SetMapBounds(float left, float top, float right, float bottom);

    void SetFadeTechnique(FadeTechnique technique) { m_fade = technique; }
    FadeTechnique GetFadeTechnique() const { return m_fade; }
    void SetRenderTechnique(GrassTechnique technique, bool blendBase = false)
    {
        m_technique = technique;
        m_blendBase = blendBase;
    }
    GrassTechnique GetRenderTechnique() const { return m_technique; }
    bool GetBlendBase() const { return m_blendBase; }

    // The share of the full density growing at a world x and z: the density
    // map's brightness there (0 outside the map bounds), or 1 without a map.
    float GetDensityAt(float x, float z) const;
    // The tint at a world x and z; white without a colour map.
    Ogre::ColourValue GetColourAt(float x, float z) const;

private:
    std::string m_material;
    float m_minWidth = 1.0f;
    float m_maxWidth = 1.0f;
    float m_minHeight = 1.0f;
    float m_maxHeight = 1.0f;
    bool m_animate = false;
    float m_swayLength = 0.0f;
    float m_swaySpeed = 0.0f;
    float m_swayDistribution = 0.0f;
    float m_density = 1.0f;
    DensityMap* m_densityMap = nullptr;
    Ogre::Image m_colourMap;
    bool m_hasColourMap = false;
    float m_left = 0.0f;
    float m_top = 0.0f;
    float m_right = 0.0f;
    float m_bottom = 0.0f;
    FadeTechnique m_fade = FadeTechnique::Alpha;
    GrassTechnique m_technique = GrassTechnique::Quad;
    bool m_blendBase = false;
};
}
