/*
 * Builds a miniature map of one galaxy under a scene node the caller supplies, then marks targets
 * and lays route arrows on it. Build places suns, planets and portals first and the wormhole lines
 * last, because a line hangs between nodes that must already exist. The nodes are kept in maps by
 * name, pointer or MID; marks, pings and arrows look them up there, so they need Build to have
 * run. Arrows start hidden and appear only as UpdateArrows is called again and again. Clear
 * destroys what hangs under the root and empties the lookups, which would otherwise point at
 * destroyed objects.
 */
#include "screens/GalaxyModel.h"

#include <deque>
#include <iomanip>
#include <set>
#include <sstream>

#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "core/MobileType.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// Suns are numbered across the run, so that every model's are named apart.
int s_sunCounter = 0;

// Entities stay out of the map's shadows, and the map's lines and arrows are
// drawn over the suns' glow.
Ogre::Entity* MakeEntity(Ogre::SceneManager* manager, const std::string& mesh)
{
    // Ogre throws when the mesh cannot be loaded. Null lets the caller leave out this one object
    // and go on with the rest of the model.
    try
    {
        Ogre::Entity* entity = manager->createEntity(mesh);
        entity->setCastShadows(false);
        return entity;
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("Galaxy model: no " + mesh + ": " + error.getDescription(), 2);
        return nullptr;
    }
}

// A node turned so that its -z axis points along the direction.
void PointAlong(Ogre::SceneNode* node, const Ogre::Vector3& direction)
{
    // A direction shorter than 0.0001 has no usable heading to normalise, so the node keeps the
    // orientation it has.
    if (direction.squaredLength() < 1e-8f)
        return;
    node->setOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy()));
}

// Destroys the objects attached to the node and to every node below it.
void DestroyAttachedObjectsBelow(Ogre::SceneManager* manager, Ogre::SceneNode* node)
{
    // Each detach shortens the list, so index 0 is the next object until none is left. The objects
    // are destroyed by their own type, which covers entities, lights and particle systems alike.
    while (node->numAttachedObjects() > 0)
        manager->destroyMovableObject(node->detachObject(static_cast<unsigned short>(0)));
    // Only the objects go; the nodes themselves stay for the caller to remove.
    for (Ogre::Node* child : node->getChildren())
        DestroyAttachedObjectsBelow(manager, static_cast<Ogre::SceneNode*>(child));
}
}

GalaxyModel::GalaxyModel(float scale, bool sunLights, bool intergalacticLines, bool alienPortals)
    : m_scale(scale), m_sunLights(sunLights), m_intergalacticLines(intergalacticLines), m_alienPortals(alienPortals)
{
}

GalaxyModel::~GalaxyModel() = default;

std::unique_ptr<GalaxyHologram> GalaxyModel::MakeHologram(float scale)
{
    return std::make_unique<GalaxyModel>(scale, false, false, false);
}

Ogre::Vector3 GalaxyModel::GetStellarSlot(size_t index)
{
    // The pairs are x and z: four corners about 25 units from the middle, then four places 45
    // units out on the axes. From the ninth system on the pattern repeats 30 units higher, so
    // index 9 takes the second pair and lands at (18, 30, 18).
    static const Ogre::Vector2 kPattern[] = {{-18, -18}, {18, 18}, {18, -18}, {-18, 18},
                                             {45, 0},    {-45, 0}, {0, 45},   {0, -45}};
    const Ogre::Vector2& slot = kPattern[index % 8];
    return Ogre::Vector3(slot.x, 30.0f * float(index / 8), slot.y);
}

void GalaxyModel::Build(Ogre::SceneNode* root, const std::string& galaxy, Ogre::SceneManager* manager)
{
    if (!root || !manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Manager and root are remembered for the later calls and stay set after Clear. The root
    // remains the caller's: its scale is set here, but it is never destroyed by the model.
    m_manager = manager;
    m_root = root;
    m_root->setScale(m_scale, m_scale, m_scale);
    // Only the lookups are emptied here. Destroying the objects of an earlier build is the work of
    // Clear, which has to run before the same root is built on again.
    m_stellarNodes.clear();
    m_planetNodes.clear();
    m_galaxyExitNodes.clear();
    m_wormholeLines.clear();
    size_t slot = 0;
    std::list<Wormhole*> wormholes;
    for (const Stellar* stellar : UniverseSystem::Get()->GetStellars())
    {
        // Skipped systems use up no slot. A system revealed later therefore moves those listed
        // after it one slot on at the next Build.
        if (stellar->GetGalaxy() != galaxy || !stellar->IsRevealed())
            continue;
        AddStellar(stellar->GetName(), GetStellarSlot(slot++));
        std::vector<Planet*> planets;
        // Moons get no node of their own, and they are left out of the count that spaces the
        // planets around the sun.
        for (Planet* planet : stellar->GetPlanetsByDistanceFromSun())
            if (planet->GetMoonOf().empty())
                planets.push_back(planet);
        // AddPlanets runs first, as its result is the argument: the portals' angle depends on the
        // number of planets.
        AddAlienPortals(*stellar, AddPlanets(stellar->GetName(), planets));
        wormholes.splice(wormholes.end(), stellar->GetWormholes());
    }
    // The lines wait until the loop is over, since a wormhole may lead to a system that was added
    // after its own.
    AddWormholes(wormholes);
}

void GalaxyModel::AddStellar(const std::string& stellar, const Ogre::Vector3& position)
{
    // The name is the key of the star's node, so a second star of the same name is refused instead
    // of replacing the first.
    if (!m_manager || !m_root || m_stellarNodes.count(stellar))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The model's nodes and objects go unnamed: a scene may hold several
    // models of one galaxy (two projectors in a station).
    Ogre::SceneNode* node = m_root->createChildSceneNode(position);
    m_stellarNodes[stellar] = node;
    // Particle effects are the exception and need a name. The counter makes it unique: a star
    // shown by two models gets, say, ":1" in one and ":2" in the other, and each model's Clear
    // finds only its own.
    const std::string sunName = stellar + ":" + std::to_string(++s_sunCounter);
    if (particles::ParticleEffect* sun =
            particles::ParticleManager::Instance().Create(m_manager, sunName, kSunTemplate))
    {
        sun->Start();
        sun->SetScale(m_scale);
        sun->AttachToNode(node);
        m_suns.push_back(sunName);
    }
    if (m_sunLights)
    {
        Ogre::Light* light = m_manager->createLight();
        light->setType(Ogre::Light::LT_POINT);
        light->setDiffuseColour(Ogre::ColourValue::White);
        light->setCastShadows(false);
        // With a constant term of 1 and no linear or quadratic term, the light does not weaken
        // with distance inside its range of 20.
        light->setAttenuation(20.0f, 1.0f, 0.0f, 0.0f);
        node->attachObject(light);
    }
    if (Ogre::Entity* grid = MakeEntity(m_manager, kOrbitGridMesh))
    {
        // This undoes what MakeEntity has just set: the grid is the one entity of the model that
        // casts shadows.
        grid->setCastShadows(true);
        grid->setMaterialName(kOrbitGridMaterial, Ogre::RGN_AUTODETECT);
        // Group 49 comes just before Ogre's main group, 50, where entities go by default, so the
        // grid is drawn before the planets.
        grid->setRenderQueueGroup(49);
        Ogre::SceneNode* gridNode = node->createChildSceneNode();
        // The grid has a node to itself so that the factor of 24 does not reach the planets, which
        // hang from the star's node.
        gridNode->setScale(24.0f, 24.0f, 24.0f);
        gridNode->attachObject(grid);
    }
}

size_t GalaxyModel::AddPlanets(const std::string& stellar, const std::vector<Planet*>& planets)
{
    // The count is the star's planets even when none of them can be placed:
    // the star's portals take their places from it.
    const size_t count = planets.size();
    const auto found = m_stellarNodes.find(stellar);
    if (!m_manager || !m_root || found == m_stellarNodes.end())
    {
        GAME_ASSERT_FAIL();
        return count;
    }
    for (size_t k = 1; k <= count; ++k)
    {
        const Planet* planet = planets[k - 1];
        // The planets are spread evenly by angle while the radius grows by 2 for each. Of four
        // planets the first stands at 90 degrees and radius 6, at (0, 0, -6), and the last at 360
        // degrees and radius 12, at (12, 0, 0). As k starts at 1, an empty list never reaches the
        // division.
        const Ogre::Quaternion around(Ogre::Degree(360.0f * float(k) / float(count)), Ogre::Vector3::UNIT_Y);
        AddPlanet(found->second, planet, around * Ogre::Vector3(2.0f * float(k) + 4.0f, 0, 0));
    }
    return count;
}

void GalaxyModel::AddPlanet(Ogre::SceneNode* stellarNode, const Planet* planet, const Ogre::Vector3& position)
{
    if (!m_manager || !m_root || !stellarNode || m_planetNodes.count(planet))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::SceneNode* node = stellarNode->createChildSceneNode(position);
    // The node is registered before the mesh is tried. If the mesh fails, lines and arrows can
    // still end at the planet; only the marks, which need its entity, cannot.
    m_planetNodes[planet] = node;
    try
    {
        Ogre::Entity* entity = m_manager->createEntity(kPlanetMesh);
        // With no material named, the entity keeps the one its mesh brings along.
        if (!planet->GetGalaxyViewMaterial().empty())
            entity->setMaterialName(planet->GetGalaxyViewMaterial(), Ogre::RGN_AUTODETECT);
        entity->setCastShadows(false);
        node->attachObject(entity);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("Galaxy model: no planet " + planet->GetName() + ": " + error.getDescription(), 2);
    }
}

void GalaxyModel::AddAlienPortals(const Stellar& stellar, size_t planets)
{
    const AlienInvasionSystem* invasion = AlienInvasionSystem::Get();
    // Without an invasion system there are no portals to ask for.
    if (!m_alienPortals || !invasion)
        return;
    for (MID portal : invasion->GetAlienSpacePortals())
    {
        // The invasion lists its portals for the whole universe; one that is not in this star
        // system is not found here and is passed over.
        const Mobile* mobile = stellar.GetMobile(portal);
        if (mobile && mobile->IsMobileType(MobileType_Ship))
            AddAlienPortal(stellar.GetName(), portal, planets);
    }
}

void GalaxyModel::AddAlienPortal(const std::string& stellar, MID portal, size_t planets)
{
    const auto found = m_stellarNodes.find(stellar);
    if (!m_manager || found == m_stellarNodes.end() || m_portalNodes.count(portal))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string name = "Alien Space Portal MID:" + std::to_string(portal);
    // Portal nodes are named by MID, unlike the others, and Ogre throws on a second node of the
    // same name. One left over in this scene manager has to go first, along with everything
    // attached below it.
    if (m_manager->hasSceneNode(name))
    {
        Ogre::SceneNode* old = m_manager->getSceneNode(name);
        DestroyAttachedObjectsBelow(m_manager, old);
        m_manager->destroySceneNode(old);
    }
    // Half a planet step round from the first planet's place, just outside
    // the ring of the nearest planets.
    const float degrees = planets == 0 ? 0.0f : 180.0f / float(planets);
    // With four planets the portal stands at 45 degrees, midway between the last planet at 360 and
    // the first at 90. With no planets it stands at 0 degrees.
    const Ogre::Quaternion around(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y);
    Ogre::SceneNode* node = found->second->createChildSceneNode(name, around * Ogre::Vector3(8.0f, 0, 0));
    node->setScale(0.01f, 0.01f, 0.01f);
    // An entity of this name can outlive its node, since destroying a node does not destroy what
    // was attached to it. It would make the creation below throw.
    if (m_manager->hasEntity(name))
        m_manager->destroyEntity(name);
    try
    {
        Ogre::Entity* entity = m_manager->createEntity(name, kPortalMesh);
        entity->setCastShadows(false);
        // Being above the main group, 50, the portal is drawn after the planets and the grid.
        entity->setRenderQueueGroup(71);
        node->attachObject(entity);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("Galaxy model: no " + kPortalMesh + ": " + error.getDescription(), 2);
    }
    // Without its glow the portal stays on the map but is not offered.
    const std::string glowName = "Alien Space Portal Particles MID:" + std::to_string(portal);
    particles::ParticleEffect* glow = particles::ParticleManager::Instance().Create(m_manager, glowName, kPortalGlow);
    if (!glow)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    glow->Start();
    glow->SetScale(0.03f * m_scale);
    glow->AttachToNode(node);
    // Clear finds the glow again by this name.
    m_portalGlows.push_back(glowName);
    // Registered last, so that HasPortals, FindPortalNode and PingMobile know only portals that
    // have their glow.
    m_portalNodes[portal] = node;
}

void GalaxyModel::Clear()
{
    // Before the first Build there is nothing to take down. A second Clear in a row is harmless,
    // as it finds the lists and the root empty.
    if (!m_manager || !m_root)
        return;
    // Only the model's own suns go: the scene manager may be a station's,
    // whose other particle effects stay.
    particles::ParticleManager& effects = particles::ParticleManager::Instance();
    // The effects go while the nodes they are attached to still exist, ahead of the sweep through
    // the nodes below.
    for (const std::string& sun : m_suns)
        if (particles::ParticleEffect* effect = effects.Find(sun))
            effects.Destroy(effect);
    m_suns.clear();
    for (const std::string& glow : m_portalGlows)
        if (particles::ParticleEffect* effect = effects.Find(glow))
            effects.Destroy(effect);
    m_portalGlows.clear();
    // Removing child nodes does not destroy the objects attached to them, so these have to be
    // destroyed first, while the nodes can still be walked.
    DestroyAttachedObjectsBelow(m_manager, m_root);
    m_root->removeAndDestroyAllChildren();
    // From here on the members hold pointers to destroyed nodes and entities, so all of them are
    // emptied or nulled together. A new member that points into the scene belongs in this list.
    m_stellarNodes.clear();
    m_planetNodes.clear();
    m_portalNodes.clear();
    m_galaxyExitNodes.clear();
    m_wormholeLines.clear();
    m_pathArrows.clear();
    m_arrowRevealTime = -1.0f;
    m_enemyMarked = nullptr;
    m_friendlyMarked = nullptr;
    // The pings were hung on the model's nodes and went with their objects.
    m_enemyPing = nullptr;
    m_friendlyPing = nullptr;
}

Ogre::SceneNode* GalaxyModel::FindStellarNode(const std::string& stellar) const
{
    const auto found = m_stellarNodes.find(stellar);
    return found == m_stellarNodes.end() ? nullptr : found->second;
}

Ogre::SceneNode* GalaxyModel::FindPlanetNode(const Planet* planet) const
{
    const auto found = m_planetNodes.find(planet);
    return found == m_planetNodes.end() ? nullptr : found->second;
}

Ogre::SceneNode* GalaxyModel::FindPlanetNodeByName(const std::string& planet) const
{
    // The map is keyed by pointer, so a name takes a search through all planets. Null means that
    // the model shows no planet of that name.
    for (const auto& entry : m_planetNodes)
        if (entry.first->GetName() == planet)
            return entry.second;
    return nullptr;
}

Ogre::SceneNode* GalaxyModel::FindPortalNode(MID portal) const
{
    const auto found = m_portalNodes.find(portal);
    return found == m_portalNodes.end() ? nullptr : found->second;
}

Ogre::SceneNode* GalaxyModel::FindGalaxyExitNode(const std::string& name) const
{
    const auto found = m_galaxyExitNodes.find(name);
    return found == m_galaxyExitNodes.end() ? nullptr : found->second;
}

Ogre::Vector3 GalaxyModel::ToModel(const Ogre::Vector3& world) const
{
    // The root's position and rotation are taken off, but not its scale, so the result is still in
    // world lengths. With an unturned root at (10, 0, 0) and a scale of 0.5, the star in slot (18,
    // 0, 18) is at (19, 0, 9) in the world and comes out as (9, 0, 9). A caller that needs model
    // units divides by m_scale.
    return m_root->_getDerivedOrientation().Inverse() * (world - m_root->_getDerivedPosition());
}

void GalaxyModel::AddWormholes(const std::list<Wormhole*>& wormholes)
{
    // A wormhole and its other end name the same two planets: one line.
    std::vector<const Wormhole*> kept;
    for (const Wormhole* wormhole : wormholes)
    {
        bool twin = false;
        // The names are compared both ways round: after (A, B) has been kept, neither (B, A) nor
        // another (A, B) gets a line.
        for (const Wormhole* other : kept)
            if ((other->GetPlanet1() == wormhole->GetPlanet1() && other->GetPlanet2() == wormhole->GetPlanet2()) ||
                (other->GetPlanet1() == wormhole->GetPlanet2() && other->GetPlanet2() == wormhole->GetPlanet1()))
                twin = true;
        if (!twin)
            kept.push_back(wormhole);
    }
    for (const Wormhole* wormhole : kept)
    {
        const Scene* scene = wormhole->GetScene();
        // The link is only a MID, so its mobile may be missing or of another type. The type is
        // checked before the mobile is used as a wormhole.
        const Mobile* linkedMobile = UniverseSystem::Get()->GetMobile(wormhole->GetLinkedWormholeMID());
        const Wormhole* linked =
            linkedMobile && linkedMobile->IsMobileType(MobileType_Wormhole) ? linkedMobile->AsWormhole() : nullptr;
        const Scene* linkedScene = linked ? linked->GetScene() : nullptr;
        // Both scenes are needed: an end that names no planet is drawn from its star, which is
        // looked up by the scene's name.
        if (!scene || !linkedScene)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ogre::SceneNode* endA = wormhole->GetPlanet1().empty() ? FindStellarNode(scene->GetName())
                                                               : FindPlanetNodeByName(wormhole->GetPlanet1());
        // A line inside the galaxy unless the wormhole leads to another
        // galaxy: the test is the wormhole's other-galaxy one (a link to
        // another star of this galaxy is drawn as a line).
        if (!wormhole->IsLinkedToOtherGalaxy())
        {
            Ogre::SceneNode* endB = wormhole->GetPlanet2().empty() ? FindStellarNode(linkedScene->GetName())
                                                                   : FindPlanetNodeByName(wormhole->GetPlanet2());
            AddWormholeLine(endA, endB, wormhole->GetStability());
        }
        else if (m_intergalacticLines)
        {
            // The scene must be known to be a star system before the cast to Stellar below.
            if (!linkedScene->IsStellar())
            {
                GAME_ASSERT_FAIL();
                continue;
            }
            const Stellar* far = static_cast<const Stellar*>(linkedScene);
            // A system that has not been revealed does not give away its galaxy: its exit is filed
            // under the common name, so looking up the galaxy's own name does not find it.
            AddIntergalacticLine(endA, far->IsRevealed() ? far->GetGalaxy() : kUnstableWormhole,
                                 wormhole->GetStability());
        }
    }
}

Ogre::Entity* GalaxyModel::MakeLineEntity(Ogre::SceneNode* node, int stability)
{
    Ogre::Entity* line = MakeEntity(m_manager, kLineMesh);
    if (!line)
        return nullptr;
    // Chaotic is the one stability with a material of its own. The callers then replace either
    // material with a copy scaled to the line's length.
    line->setMaterialName(stability == Wormhole::Chaotic ? kChaoticLineMaterial : kLineMaterial, Ogre::RGN_AUTODETECT);
    node->attachObject(line);
    m_wormholeLines.push_back(line);
    return line;
}

void GalaxyModel::AddWormholeLine(Ogre::SceneNode* endA, Ogre::SceneNode* endB, int stability)
{
    // An end in a system the player has not found has no node: no line.
    if (!m_manager || !m_root || !endA || !endB)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A wormhole whose two ends name one planet (a tunnel that comes back
    // out where it went in) has no line to draw.
    if (endA == endB)
        return;
    const Ogre::Vector3 from = ToModel(endA->_getDerivedPosition());
    const Ogre::Vector3 to = ToModel(endB->_getDerivedPosition());
    const float length = from.distance(to);
    // The line hangs from end A and takes the model's scale from the root;
    // the nodes between do not turn, so the root's frame is the line's.
    Ogre::SceneNode* node = endA->createChildSceneNode();
    // The mesh counts as one unit long, and the root's scale multiplies the node's. For ends 20
    // apart in the world and a model scale of 0.5, the node gets 40, which the root brings back to
    // 20.
    node->setScale(1.0f, 1.0f, length / m_scale);
    PointAlong(node, to - from);
    // The name is read back from the entity, so the choice between the plain and the chaotic
    // material carries over to the scaled copy.
    if (Ogre::Entity* line = MakeLineEntity(node, stability))
        line->setMaterialName(GetScaledLineMaterial(line->getSubEntity(0)->getMaterialName(), length),
                              Ogre::RGN_AUTODETECT);
}

void GalaxyModel::AddIntergalacticLine(Ogre::SceneNode* endA, const std::string& destination, int stability)
{
    if (!m_manager || !m_root || !endA)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Out of the galaxy: away from the map's middle.
    Ogre::Vector3 outwards = ToModel(endA->_getDerivedPosition());
    // An end at the very middle has no outward direction, so the line runs along +x.
    if (outwards.squaredLength() < 1e-8f)
        outwards = Ogre::Vector3::UNIT_X;
    Ogre::SceneNode* node = endA->createChildSceneNode();
    // This length is in model units and is not divided by m_scale: in the world the line reaches
    // 25 times the model's scale.
    node->setScale(1.0f, 1.0f, kIntergalacticLength);
    PointAlong(node, outwards);
    Ogre::Entity* line = MakeLineEntity(node, stability);
    if (line)
        line->setMaterialName(GetScaledLineMaterial(line->getSubEntity(0)->getMaterialName(), kIntergalacticLength),
                              Ogre::RGN_AUTODETECT);
    // The far end, where the map names the galaxy the line leads to.
    Ogre::SceneNode* exit = node->createChildSceneNode(Ogre::Vector3(0, 0, -1));
    // The node's stretch puts its local -1 at the tip of the line, 25 model units out. There is
    // one exit per destination: a later line to the same galaxy replaces the earlier exit here,
    // while both lines stay on the map.
    m_galaxyExitNodes[destination] = exit;
}

std::string GalaxyModel::GetScaledLineMaterial(const std::string& material, float length)
{
    std::ostringstream name;
    // The name is the key under which the copy is found again. Lengths that agree to six
    // significant digits share one copy, and a length of 25 gives "GalaxyViewWormhole scale: 25".
    // The copies belong to Ogre's material manager, so they outlast Clear and serve every model.
    name << material << " scale: " << std::setprecision(6) << length;
    Ogre::MaterialManager& materials = Ogre::MaterialManager::getSingleton();
    if (materials.resourceExists(name.str(), Ogre::RGN_AUTODETECT))
        return name.str();
    const Ogre::MaterialPtr original = materials.getByName(material, Ogre::RGN_AUTODETECT);
    // The length is divided by below, so zero and negative values are turned away and the unscaled
    // material is used.
    if (!original || length <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return material;
    }
    const Ogre::MaterialPtr clone = original->clone(name.str());
    // Ogre knows which techniques the hardware supports only once the material is loaded, so this
    // has to come before the best one is asked for.
    clone->load();
    Ogre::Technique* technique = clone->getBestTechnique();
    if (!technique)
    {
        GAME_ASSERT_FAIL();
        return material;
    }
    for (Ogre::Pass* pass : technique->getPasses())
    {
        if (pass->getNumTextureUnitStates() == 0)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        Ogre::TextureUnitState* unit = pass->getTextureUnitState(0);
        // A smaller scale makes the texture repeat more often. At length 25 a scale of 1 becomes
        // 0.04 and the texture repeats 25 times as often, which offsets the stretching of the
        // mesh.
        unit->setTextureVScale(unit->getTextureVScale() / length);
    }
    return name.str();
}

Ogre::Entity* GalaxyModel::FindPlanetEntity(const std::string& planet) const
{
    Ogre::SceneNode* node = FindPlanetNodeByName(planet);
    if (!node)
        return nullptr;
    // Pings hang on the same node, so the type has to be checked before the cast. A planet that is
    // not in the model gives null quietly; a node without an entity is reported.
    for (Ogre::MovableObject* object : node->getAttachedObjects())
        if (object->getMovableType() == "Entity")
            return static_cast<Ogre::Entity*>(object);
    GAME_ASSERT_FAIL();
    return nullptr;
}

void GalaxyModel::MarkEnemyPlanet(const std::string& planet)
{
    Ogre::Entity* entity = FindPlanetEntity(planet);
    // A planet that is not in the model leaves the earlier mark and its ping as they are.
    if (!entity)
        return;
    m_enemyMarked = entity;
    PlaceEnemyPing(entity->getParentSceneNode(), 2.0f);
}

void GalaxyModel::ClearEnemyMark()
{
    m_enemyMarked = nullptr;
    // PingMobile uses the same ping, so one placed on a portal goes too.
    DestroyPing(m_enemyPing);
}

void GalaxyModel::MarkFriendlyPlanet(const std::string& planet)
{
    Ogre::Entity* entity = FindPlanetEntity(planet);
    if (!entity)
        return;
    m_friendlyMarked = entity;
    // The test sees only the enemy mark set so far. When both marks may fall on one planet, the
    // enemy's has to be set first.
    if (entity != m_enemyMarked)
        PlaceFriendlyPing(entity->getParentSceneNode(), 2.0f);
}

void GalaxyModel::ClearFriendlyMark()
{
    m_friendlyMarked = nullptr;
    DestroyPing(m_friendlyPing);
}

void GalaxyModel::PingMobile(MID portal)
{
    // There is one enemy ping in the model, so this takes it away from a marked planet. The planet
    // stays remembered as marked.
    if (Ogre::SceneNode* node = FindPortalNode(portal))
        PlaceEnemyPing(node, 2.0f);
}

void GalaxyModel::ClearEnemyPing()
{
    // Only the ping goes; GetEnemyMarkedEntity still returns the marked planet.
    DestroyPing(m_enemyPing);
}

void GalaxyModel::PlaceEnemyPing(Ogre::SceneNode* node, float size)
{
    PlacePing(m_enemyPing, "EnemyPing", node, size);
}

void GalaxyModel::PlaceFriendlyPing(Ogre::SceneNode* node, float size)
{
    PlacePing(m_friendlyPing, "FriendlyPing", node, size);
}

void GalaxyModel::DestroyPing(Ogre::ParticleSystem*& ping)
{
    if (ping && m_manager)
        m_manager->destroyParticleSystem(ping);
    // The pointer is passed by reference, so this nulls the member itself and a second call does
    // nothing.
    ping = nullptr;
}

void GalaxyModel::PlacePing(Ogre::ParticleSystem*& ping, const std::string& name, Ogre::SceneNode* node, float size)
{
    if (!node || !m_manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A ping already on this node is left running, so repeated calls do not restart it.
    if (ping && ping->getParentSceneNode() == node)
        return;
    // The old ping must go before the new one is made: both bear the same name, and Ogre throws on
    // a duplicate. The name is also that of the particle template.
    DestroyPing(ping);
    try
    {
        ping = m_manager->createParticleSystem(name, name);
    }
    catch (const Ogre::Exception& error)
    {
        GAME_ASSERT_FAIL();
        LogErr("Galaxy model: no " + name + ": " + error.getDescription(), 2);
        ping = nullptr;
        return;
    }
    ping->setDefaultDimensions(size, size);
    node->attachObject(ping);
    // Formed in full from the first frame.
    ping->fastForward(1.0f, 0.1f);
}

void GalaxyModel::ShowPathArrows(int startKind, const std::string& start, int endKind, const std::string& end,
                                 const std::string& galaxyShown)
{
    if (startKind != 1 || endKind != 1)
        GAME_ASSERT_FAIL();
    // FindPath treats equal ends as an error, so the case is settled here: no way to go, no
    // arrows.
    if (startKind == endKind && start == end)
        return;
    const std::list<std::string> route = FindPath(start, end);
    if (route.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A planet of the galaxy shown is its own node; one of another galaxy
    // is reached through the exit towards that galaxy.
    auto nodeOf = [&](const std::string& planet) {
        const std::string galaxy = GetPlanetGalaxy(planet);
        return galaxy == galaxyShown ? FindPlanetNodeByName(planet) : FindGalaxyExitNode(galaxy);
    };
    // Each pair of neighbours on the route is one leg. The ends differ, so the route has at least
    // two planets. New arrows join those already shown; ClearPathArrows removes the old ones.
    for (auto p = route.begin(), q = std::next(route.begin()); q != route.end(); ++p, ++q)
    {
        Ogre::SceneNode* from = nodeOf(*p);
        Ogre::SceneNode* to = nodeOf(*q);
        // Two planets of one foreign galaxy both stand for the same exit. On a route A, B, C, D
        // with C and D abroad, arrows run from A to B and from B to the exit, and the leg from C
        // to D adds none.
        if (from && from == to)
            continue;
        if (!from || !to)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        AddArrowsBetween(to->_getDerivedPosition(), from->_getDerivedPosition());
    }
}

void GalaxyModel::AddArrowsBetween(const Ogre::Vector3& to, const Ogre::Vector3& from)
{
    const float distance = from.distance(to);
    const Ogre::Vector3 direction = (to - from).normalisedCopy();
    // For points 10 apart the arrows stand at 2, 4 and 6, as 8 is no longer below the limit. A
    // distance of 4 or less gets none.
    if (distance - 2.0f > 2.0f)
        for (float along = 2.0f; along < distance - 2.0f; along += 2.0f)
            AddArrow(from + direction * along, direction);
    // Every leg restarts the clock, so the first arrow shows one interval after the last leg was
    // laid.
    m_arrowRevealTime = RealNow();
}

void GalaxyModel::AddArrow(const Ogre::Vector3& position, const Ogre::Vector3& direction)
{
    if (!m_manager || !m_root)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Entity* arrow = MakeEntity(m_manager, kArrowMesh);
    if (!arrow)
        return;
    // The arrows lie in the root's frame, placed by world points.
    Ogre::SceneNode* node = m_root->createChildSceneNode(ToModel(position) / m_scale);
    // A direction needs only the root's rotation taken off, neither its position nor its scale.
    PointAlong(node, m_root->_getDerivedOrientation().Inverse() * direction);
    arrow->setVisible(false);
    node->attachObject(arrow);
    // The order of this list is the order of appearance, from the start of the route to its end.
    m_pathArrows.push_back(arrow);
}

void GalaxyModel::ClearPathArrows()
{
    for (Ogre::Entity* arrow : m_pathArrows)
    {
        // The node has to be read before the entity is destroyed. Each arrow has a node to itself,
        // so nothing else is lost with it.
        Ogre::SceneNode* node = arrow->getParentSceneNode();
        m_manager->destroyEntity(arrow);
        if (node)
            m_manager->destroySceneNode(node);
    }
    m_pathArrows.clear();
    m_arrowRevealTime = -1.0f;
}

void GalaxyModel::UpdateArrows()
{
    if (m_pathArrows.empty() || m_arrowRevealTime < 0.0f)
        return;
    // Twelve arrows come 0.25 seconds apart and take three seconds in all. Four would be 0.75
    // apart but are held to 0.5, so a short route is done sooner.
    const float interval = std::min(0.5f, 3.0f / float(m_pathArrows.size()));
    const float now = RealNow();
    if (now < m_arrowRevealTime + interval)
        return;
    // The next interval counts from this moment, so a long frame brings out one arrow and not
    // several at once.
    m_arrowRevealTime = now;
    for (Ogre::Entity* arrow : m_pathArrows)
        if (!arrow->getVisible())
        {
            arrow->setVisible(true);
            return;
        }
    // No hidden arrow is left, so the clock stops and later calls return at once.
    m_arrowRevealTime = -1.0f;
}

std::list<std::string> GalaxyModel::FindPath(const std::string& start, const std::string& end)
{
    if (start == end)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    // Maps each planet to the one it was first reached from, and doubles as the record of planets
    // already seen. The value for the start itself is a placeholder: the walk back stops before
    // reading it.
    std::map<std::string, std::string> before{{start, "start"}};
    std::deque<std::string> queue{start};
    int expansions = 0;
    while (true)
    {
        // An empty queue means that no route exists. The count ends the search after 1000 planets
        // have been taken from the queue.
        if (queue.empty() || ++expansions > 1000)
        {
            GAME_ASSERT_FAIL();
            return {};
        }
        const std::string name = queue.front();
        queue.pop_front();
        if (name == end)
            break;
        // The search spreads breadth first, so the route found has the fewest steps, whatever the
        // distances. A planet seen before is not inserted again and so is not queued twice.
        for (const std::string& next : GetPathNeighbours(name))
            if (before.emplace(next, name).second)
                queue.push_back(next);
    }
    // The route is put together backwards. If D was reached from B and B from A, it grows from D
    // to B, D and then A, B, D.
    std::list<std::string> route{end};
    while (route.front() != start)
    {
        const auto found = before.find(route.front());
        if (found == before.end())
        {
            GAME_ASSERT_FAIL();
            return {};
        }
        route.push_front(found->second);
    }
    return route;
}

std::list<std::string> GalaxyModel::GetPathNeighbours(const std::string& planet)
{
    const Mobile* found = UniverseSystem::Get()->FindMobileByTypeAndName(MobileType_Planet, planet);
    const Scene* scene = found ? found->GetScene() : nullptr;
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    std::list<std::string> neighbours;
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        if (mobile == found)
            continue;
        // Every other planet in the same scene is one step away, so a route crosses a system
        // directly.
        if (mobile->IsMobileType(MobileType_Planet))
            neighbours.push_back(mobile->GetName());
        else if (const Wormhole* wormhole = mobile->IsMobileType(MobileType_Wormhole) ? mobile->AsWormhole() : nullptr;
                 wormhole && wormhole->HasBothPlanets())
        {
            // Either name may be this planet's, as a wormhole can list it first or second; the
            // neighbour is the other one.
            if (wormhole->GetPlanet1() == planet)
                neighbours.push_back(wormhole->GetPlanet2());
            else if (wormhole->GetPlanet2() == planet)
                neighbours.push_back(wormhole->GetPlanet1());
        }
    }
    return neighbours;
}

std::string GalaxyModel::GetPlanetGalaxy(const std::string& planet)
{
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        const Planet* found = entry.second->IsMobileType(MobileType_Planet) ? entry.second->AsPlanet() : nullptr;
        // A destroyed planet is passed over so that its name does not decide the galaxy for a
        // living one.
        if (!found || found->IsDestroyed() || found->GetName() != planet)
            continue;
        const Scene* scene = found->GetScene();
        if (scene && scene->IsStellar())
            return static_cast<const Stellar*>(scene)->GetGalaxy();
        // The first living planet of that name settles it; if it is not in a star system, the
        // search ends as a failure.
        break;
    }
    GAME_ASSERT_FAIL();
    return "";
}
