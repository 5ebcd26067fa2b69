#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "world/GalaxyHologram.h"

class Planet;

// A small 3D model of one galaxy under a root scene node: a sun for every
// revealed star system of the galaxy at a fixed place of a map pattern (not
// its place in the game world), and its planets on a ring around it. The
// galaxy map shows it, and so do the stations' projectors.
class GalaxyModel : public GalaxyHologram
{
public:
    static inline const std::string kSunTemplate = "pu_GalaxyViewSun";
    static inline const std::string kPlanetMesh = "GalaxyViewPlanet.mesh";

    GalaxyModel(float scale, bool sunLights, bool intergalacticLines, bool alienPortals);
    // Scene objects must have been cleared, or gone with their scene manager.
    ~GalaxyModel() override;
    GalaxyModel(const GalaxyModel&) = delete;
    GalaxyModel& operator=(const GalaxyModel&) = delete;

    // The projectors' model: no sun lights, lines or portals.
    static std::unique_ptr<GalaxyHologram> MakeHologram(float scale);

    void Build(Ogre::SceneNode* root, const std::string& galaxy, Ogre::SceneManager* manager) override;
    void Clear() override;

    // Where the star system's sun takes its place on the map, by the order
    // in which the universe lists the galaxy's revealed systems.
    static Ogre::Vector3 GetStellarSlot(size_t index);

    Ogre::SceneNode* FindStellarNode(const std::string& stellar) const;
    Ogre::SceneNode* FindPlanetNode(const Planet* planet) const;
    const std::map<std::string, Ogre::SceneNode*>& GetStellarNodes() const { return m_stellarNodes; }
    const std::map<const Planet*, Ogre::SceneNode*>& GetPlanetNodes() const { return m_planetNodes; }
    float GetScale() const { return m_scale; }

private:
    void AddStellar(const std::string& stellar, const Ogre::Vector3& position);
    size_t AddPlanets(const std::string& stellar, const std::vector<Planet*>& planets);

    float m_scale = 1.0f;
    bool m_sunLights = false;
    // Wormhole lines out of the galaxy and the alien portals come with the
    // galaxy map's screens; the projectors show neither.
    bool m_intergalacticLines = false;
    bool m_alienPortals = false;
    Ogre::SceneManager* m_manager = nullptr;
    Ogre::SceneNode* m_root = nullptr;
    std::map<std::string, Ogre::SceneNode*> m_stellarNodes;
    std::map<const Planet*, Ogre::SceneNode*> m_planetNodes;
    // By name: the scene's end may have taken the effects already.
    std::vector<std::string> m_suns;
};
