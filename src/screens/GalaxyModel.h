#pragma once
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <OgreVector.h>

#include "core/XML.h"
#include "world/GalaxyHologram.h"

namespace Ogre
{
class Entity;
class ParticleSystem;
}
class Planet;
class Stellar;
class Wormhole;

// A small 3D model of one galaxy under a root scene node: a sun for every
// revealed star system of the galaxy at a fixed place of a map pattern (not
// its place in the game world), its planets on a ring around it, lines for
// the wormholes between them and out of the galaxy, and on request arrows
// along a route and pulsing markers on targets. The galaxy map shows it, and
// so do the stations' projectors.
class GalaxyModel : public GalaxyHologram
{
public:
    static inline const std::string kSunTemplate = "pu_GalaxyViewSun";
    static inline const std::string kPlanetMesh = "GalaxyViewPlanet.mesh";
    static inline const std::string kOrbitGridMesh = "Plane1x1.mesh";
    static inline const std::string kOrbitGridMaterial = "GalaxyViewOrbitGrid";
    static inline const std::string kLineMesh = "GalaxyViewWormhole.mesh";
    static inline const std::string kLineMaterial = "GalaxyViewWormhole";
    static inline const std::string kChaoticLineMaterial = "GalaxyViewWormholeChaotic";
    static inline const std::string kArrowMesh = "GalaxyViewArrow.mesh";
    static inline const std::string kPortalMesh = "AlienSpacePortal.mesh";
    static inline const std::string kPortalGlow = "AlienPortal";
    // The far end of a wormhole out of the galaxy into a system nobody has
    // charted yet.
    static inline const std::string kUnstableWormhole = "Unstable Wormhole";
    // How far a line out of the galaxy reaches.
    static constexpr float kIntergalacticLength = 25.0f;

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
    Ogre::SceneNode* FindPlanetNodeByName(const std::string& planet) const;
    Ogre::SceneNode* FindPortalNode(MID portal) const;
    Ogre::SceneNode* FindGalaxyExitNode(const std::string& name) const;
    const std::map<std::string, Ogre::SceneNode*>& GetStellarNodes() const { return m_stellarNodes; }
    const std::map<const Planet*, Ogre::SceneNode*>& GetPlanetNodes() const { return m_planetNodes; }
    const std::map<MID, Ogre::SceneNode*>& GetPortalNodes() const { return m_portalNodes; }
    const std::map<std::string, Ogre::SceneNode*>& GetGalaxyExitNodes() const { return m_galaxyExitNodes; }
    bool HasPortals() const { return !m_portalNodes.empty(); }
    std::vector<Ogre::Entity*> GetWormholeLines() const { return m_wormholeLines; }
    const std::vector<Ogre::Entity*>& GetPathArrows() const { return m_pathArrows; }
    float GetScale() const { return m_scale; }

    // Marks: the planet's entity is remembered and a ping pulses on it. A
    // planet marked as the enemy gets no friendly ping as well.
    void MarkEnemyPlanet(const std::string& planet);
    void ClearEnemyMark();
    void MarkFriendlyPlanet(const std::string& planet);
    void ClearFriendlyMark();
    const Ogre::Entity* GetEnemyMarkedEntity() const { return m_enemyMarked; }
    const Ogre::Entity* GetFriendlyMarkedEntity() const { return m_friendlyMarked; }
    const Ogre::ParticleSystem* GetEnemyPing() const { return m_enemyPing; }
    const Ogre::ParticleSystem* GetFriendlyPing() const { return m_friendlyPing; }
    void PingMobile(MID portal);
    void ClearEnemyPing();

    // Route arrows from one planet to another (kind 1: a planet name),
    // leaving the galaxy through its exits where the route does. The arrows
    // show one by one (UpdateArrows) over about three seconds. galaxyShown
    // is the galaxy the map shows; planets of other galaxies are reached
    // through the exit towards theirs.
    void ShowPathArrows(int startKind, const std::string& start, int endKind, const std::string& end,
                        const std::string& galaxyShown);
    // Arrows every 2 units along the straight way from one point to the
    // other, keeping 2 units clear at both ends.
    void AddArrowsBetween(const Ogre::Vector3& to, const Ogre::Vector3& from);
    void ClearPathArrows();
    void UpdateArrows();

    // The way from one planet to another over the planets of each system and
    // the wormholes between them; from start to end, both included, or empty.
    static std::list<std::string> FindPath(const std::string& start, const std::string& end);
    static std::list<std::string> GetPathNeighbours(const std::string& planet);
    static std::string GetPlanetGalaxy(const std::string& planet);

    // The material of a line of that length: the line's material with its
    // streaks scaled to the length, made once per length.
    static std::string GetScaledLineMaterial(const std::string& material, float length);

private:
    void AddStellar(const std::string& stellar, const Ogre::Vector3& position);
    size_t AddPlanets(const std::string& stellar, const std::vector<Planet*>& planets);
    void AddPlanet(Ogre::SceneNode* stellarNode, const Planet* planet, const Ogre::Vector3& position);
    // The invasion's portals in the star system, beside its planets.
    void AddAlienPortals(const Stellar& stellar, size_t planets);
    void AddAlienPortal(const std::string& stellar, MID portal, size_t planets);
    void AddWormholes(const std::list<Wormhole*>& wormholes);
    void AddWormholeLine(Ogre::SceneNode* endA, Ogre::SceneNode* endB, int stability);
    void AddIntergalacticLine(Ogre::SceneNode* endA, const std::string& destination, int stability);
    Ogre::Entity* MakeLineEntity(Ogre::SceneNode* node, int stability);
    void AddArrow(const Ogre::Vector3& position, const Ogre::Vector3& direction);
    Ogre::Entity* FindPlanetEntity(const std::string& planet) const;
    void PlaceEnemyPing(Ogre::SceneNode* node, float size);
    void PlaceFriendlyPing(Ogre::SceneNode* node, float size);
    void PlacePing(Ogre::ParticleSystem*& ping, const std::string& name, Ogre::SceneNode* node, float size);
    void DestroyPing(Ogre::ParticleSystem*& ping);
    // A point of the world in the root's frame.
    Ogre::Vector3 ToModel(const Ogre::Vector3& world) const;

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
    std::map<MID, Ogre::SceneNode*> m_portalNodes;
    std::map<std::string, Ogre::SceneNode*> m_galaxyExitNodes;
    std::vector<Ogre::Entity*> m_wormholeLines;
    std::vector<Ogre::Entity*> m_pathArrows;
    float m_arrowRevealTime = -1.0f;
    Ogre::Entity* m_enemyMarked = nullptr;
    Ogre::Entity* m_friendlyMarked = nullptr;
    Ogre::ParticleSystem* m_enemyPing = nullptr;
    Ogre::ParticleSystem* m_friendlyPing = nullptr;
    // By name: the scene's end may have taken the effects already.
    std::vector<std::string> m_suns;
    std::vector<std::string> m_portalGlows;
};
