#pragma once
#include <string>
#include <vector>

#include "objects/Mobile.h"

namespace Ogre
{
class Billboard;
class BillboardSet;
}

// A planet or moon in a star system: a large sphere with an optional glow of
// atmosphere, a solid body and a landing sphere around it. The player's ship
// flying into the landing sphere is handed to the planet's surface, the
// landscape of the same name.
class Planet : public Mobile
{
public:
    enum Type
    {
        TypeNone = 0,
        Rocky = 1,
        GasGiant = 2
    };
    enum SizeType
    {
        SizeNone = 0,
        TinyMoon = 1,
        SmallMoon = 2,
        MediumMoon = 3,
        LargeMoon = 4,
        TinyPlanet = 5,
        SmallPlanet = 6,
        MediumPlanet = 7,
        LargePlanet = 8,
        HugePlanet = 9
    };
    // The render queue group of the atmosphere's glow.
    static constexpr unsigned char kAtmosphereRenderQueue = 60;
    // The landing sphere's radius in planet sizes.
    static constexpr float kLandingRadiusFactor = 1.6f;

    Planet() : Mobile(MobileType_Planet, false) {}
    // A copy of a planet's data; the copy is not in a scene and has no
    // glow. Planets have no templates: each is read whole from its element.
    Planet(const Planet& other);
    Planet& operator=(const Planet&) = delete;

    template <class Io>
    void Fields(Io& io);
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The sphere in its space material, the atmosphere's glow, the solid body
    // and, for a planet of a size class, the landing sphere.
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;
    // Keeps the atmosphere's glow between the planet and the camera.
    void Update(float dt) override;
    // The sphere of the planet's size class; a planet without a class keeps
    // a mesh of its own if it names one.
    std::string GetMeshName() const override;
    // Hands the player's ship entering the landing sphere to the surface.
    void OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData) override;

    // The radius of the planet's size class in world units, and the mesh of
    // that size; an unknown class gives 1 and the smallest sphere.
    static float SizeOf(int sizeType);
    static std::string MeshOf(int sizeType);
    float GetSize() const { return SizeOf(m_planetSizeType); }
    float GetLandingRadius() const { return kLandingRadiusFactor * GetSize(); }
    // Where a ship taking off from the surface appears: two sizes from the
    // planet towards the star system's centre, facing that way.
    Ogre::Vector3 GetLaunchPosition() const;
    Ogre::Quaternion GetLaunchOrientation() const;
    // Places and sizes the glow for the camera's position: on the surface
    // towards the camera, growing from nothing at three quarters of the
    // radius to 2.5 sizes far away.
    void UpdateAtmosphere();

    int GetPlanetType() const { return m_planetType; }
    int GetPlanetSizeType() const { return m_planetSizeType; }
    // A moon names the planet it circles.
    bool IsMoon() const { return !m_moonOf.empty(); }
    const std::string& GetMoonOf() const { return m_moonOf; }
    const std::vector<int>& GetSurfaceTraits() const { return m_surfaceTraits; }
    bool HasSurfaceTrait(int trait) const;
    const std::string& GetSpaceMaterial() const { return m_spaceMaterial; }
    // The material the planet is drawn with on the galaxy map and in scene
    // images.
    const std::string& GetGalaxyViewMaterial() const { return m_galaxyViewMaterial; }
    float GetResourceExtractionRate() const { return m_resourceExtractionRate; }
    float GetSurfaceGravity() const { return m_surfaceGravity; }
    float GetSurfaceTemp() const { return m_surfaceTemp; }
    const std::string& GetAtmosphereMaterial() const { return m_atmosphereMaterial; }
    Ogre::Billboard* GetAtmosphereBillboard() const { return m_atmosphereBillboard; }

private:
    void DestroyAtmosphere();

    int m_planetType = TypeNone;
    int m_planetSizeType = SizeNone;
    std::string m_moonOf;
    std::vector<int> m_surfaceTraits;
    std::string m_spaceMaterial;
    std::string m_galaxyViewMaterial;
    float m_resourceExtractionRate = 0.0f;
    float m_surfaceGravity = 1.0f;
    float m_surfaceTemp = 0.0f;
    std::string m_atmosphereMaterial;
    // The glow while the planet is in the current scene.
    Ogre::BillboardSet* m_atmosphereSet = nullptr;
    Ogre::Billboard* m_atmosphereBillboard = nullptr;
};
