// The galaxy map's model on the real renderer (under Xvfb): the suns of a
// galaxy's charted star systems in their map pattern, the planets on rings,
// the wormhole lines and the ways out of the galaxy, the route arrows that
// show one after the other, the marks on planets, and the way the map finds
// a route over planets and wormholes.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreParticle.h>
#include <OgreParticleSystem.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "fleets/AlienInvasionSystem.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "platform/particles/ParticleManager.h"
#include "screens/GalaxyModel.h"
#include "support/GameWindow.h"
#include "app/LoadSaveSystem.h"
#include "support/ObjectWorld.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
const char* const kModelGates = "<wormholes><wormhole><template>gate</template><name>Gate</name>"
                                "<mesh>WormholeRing.mesh</mesh><stability>Stable</stability></wormhole>"
                                "<wormhole><template>wild gate</template><name>Wild Gate</name>"
                                "<mesh>WormholeRing.mesh</mesh><stability>Chaotic</stability></wormhole>"
                                "</wormholes>";

std::string StellarXml(const std::string& name, const std::string& galaxy)
{
    return "<stellar><name>" + name + "</name><galaxy>" + galaxy +
           "</galaxy><skybox>Sky/Test</skybox><allow_pirates>false</allow_pirates></stellar>";
}

// A galaxy of star systems with planets, the window to draw it in and a root
// node to build the model under.
class GalaxyModelWorld
{
public:
    explicit GalaxyModelWorld(const std::string& stellars)
    {
        UniverseSystem::Get()->LoadUniverse(m_files.Write("universe.xml", "<universe>" + stellars + "</universe>"));
        WormholeFactory::Get()->LoadXML(ParseElement(kModelGates));
        root = window.Scene()->getRootSceneNode()->createChildSceneNode();
    }
    ~GalaxyModelWorld()
    {
        model.Clear();
        LoadSaveSystem::Get()->DeleteAllMobiles();
    }
    GalaxyModelWorld(const GalaxyModelWorld&) = delete;
    GalaxyModelWorld& operator=(const GalaxyModelWorld&) = delete;

    static Stellar* Find(const std::string& name) { return UniverseSystem::Get()->GetStellar(name, false); }
    Planet* AddPlanet(const std::string& stellar, const std::string& name, float distance,
                      const std::string& moonOf = "")
    {
        auto* planet = new Planet();
        planet->LoadXML(ParseElement("<planet><MID>" + std::to_string(++m_nextMid) + "</MID><name>" + name + "</name>" +
                                     (moonOf.empty() ? "" : "<moon_of>" + moonOf + "</moon_of>") + "</planet>"));
        SceneSystem::Get()->EnterScene(planet, Find(stellar), Ogre::Vector3(distance, 0, 0));
        return planet;
    }
    // A gate in one system leading to one in another, naming the planets
    // at its two ends.
    Wormhole* AddGate(const std::string& from, const std::string& to, const std::string& planet1,
                      const std::string& planet2, const std::string& kind = "gate")
    {
        Wormhole* far = WormholeFactory::Get()->Instantiate(kind);
        SceneSystem::Get()->EnterScene(far, Find(to), Ogre::Vector3(0, 0, 500));
        Wormhole* near = WormholeFactory::Get()->Instantiate(kind);
        WormholeFactory::SetWormholeLink(near, far->GetMID(), planet1, planet2, "");
        WormholeFactory::SetWormholeLink(far, near->GetMID(), planet2, planet1, "");
        SceneSystem::Get()->EnterScene(near, Find(from), Ogre::Vector3(0, 0, -500));
        return near;
    }
    // A ship of that id in the star system, its hull the map's portal or
    // anything else.
    static Ship* AddShip(const std::string& stellar, MID mid)
    {
        auto* ship = new Ship();
        ship->LoadXML(ParseElement("<ship><MID>" + std::to_string(mid) + "</MID><name>Rift " + std::to_string(mid) +
                                   "</name><mesh>Debris.mesh</mesh></ship>"));
        SceneSystem::Get()->EnterScene(ship, Find(stellar), Ogre::Vector3(0, 5000, 0));
        return ship;
    }
    static void Hide(const std::string& stellar)
    {
        Find(stellar)->LoadState(
            ParseElement("<stellar><name>" + stellar + "</name><revealed>false</revealed></stellar>"));
    }
    void Build(const std::string& galaxy) { model.Build(root, galaxy, window.Scene()); }
    // The real clock, in frames of at most 50 ms.
    static void Advance(float seconds)
    {
        for (uint32_t left = static_cast<uint32_t>(seconds * 1000.0f + 0.5f); left > 0;)
        {
            const uint32_t step = std::min<uint32_t>(left, 50);
            TimeSystem::Get()->Advance(step);
            left -= step;
        }
    }

    GameWindow window;
    TempDir m_files;
    Ogre::SceneNode* root = nullptr;
    GalaxyModel model{1.0f, true, true, true};

private:
    int m_nextMid = 7000;
};

Ogre::Vector3 Local(const Ogre::SceneNode* node)
{
    return node ? node->getPosition() : Ogre::Vector3(-999, -999, -999);
}
}

TEST(GalaxyModel, SunsTakeTheMapPatternAndPlanetsTheirRings)
{
    std::string stellars;
    for (int i = 1; i <= 9; ++i)
        stellars += StellarXml("System " + std::to_string(i), "Virgo");
    stellars += StellarXml("Elsewhere", "Orion");
    GalaxyModelWorld galaxy(stellars);
    galaxy.AddPlanet("System 1", "Near", 100);
    galaxy.AddPlanet("System 1", "Middle", 200);
    galaxy.AddPlanet("System 1", "Far", 300);
    galaxy.AddPlanet("System 1", "Pebble", 110, "Near");
    galaxy.AddPlanet("System 2", "Lonely", 100);
    galaxy.Build("Virgo");

    ASSERT_EQ(galaxy.model.GetStellarNodes().size(), 9u) << "only the galaxy's systems";
    EXPECT_EQ(galaxy.model.FindStellarNode("Elsewhere"), nullptr);
    const struct
    {
        const char* stellar;
        Ogre::Vector3 at;
    } suns[] = {{"System 1", {-18, 0, -18}},
                {"System 2", {18, 0, 18}},
                {"System 5", {45, 0, 0}},
                {"System 8", {0, 0, -45}},
                {"System 9", {-18, 30, -18}}};
    for (const auto& sun : suns)
        EXPECT_TRUE(Local(galaxy.model.FindStellarNode(sun.stellar)).positionEquals(sun.at, 1e-3f)) << sun.stellar;

    // Nearest first, moons left out: radii 6, 8 and 10 at a third of a turn
    // apart, the last on +x; a single planet sits on +x at 6.
    const auto ring = [](float radius, float degrees) {
        return Ogre::Quaternion(Ogre::Degree(degrees), Ogre::Vector3::UNIT_Y) * Ogre::Vector3(radius, 0, 0);
    };
    const struct
    {
        const char* planet;
        Ogre::Vector3 at;
    } planets[] = {{"Near", ring(6, 120)}, {"Middle", ring(8, 240)}, {"Far", ring(10, 360)}, {"Lonely", {6, 0, 0}}};
    for (const auto& planet : planets)
        EXPECT_TRUE(Local(galaxy.model.FindPlanetNodeByName(planet.planet)).positionEquals(planet.at, 1e-3f))
            << planet.planet;
    EXPECT_EQ(galaxy.model.FindPlanetNodeByName("Pebble"), nullptr);
    EXPECT_EQ(galaxy.model.GetPlanetNodes().size(), 4u);
}

TEST(GalaxyModel, WormholeLinesJoinTheirPlanetsOnceAndWaysOutNameTheirGalaxy)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo") + StellarXml("Next", "Virgo") + StellarXml("Charted", "Orion") +
                            StellarXml("Uncharted", "Orion"));
    galaxy.AddPlanet("Home", "Home Prime", 100);
    galaxy.AddPlanet("Next", "Next Prime", 100);
    galaxy.AddPlanet("Charted", "Charted Prime", 100);
    galaxy.AddPlanet("Uncharted", "Uncharted Prime", 100);
    // Both ends of one tunnel name the two planets, in swapped order.
    galaxy.AddGate("Home", "Next", "Home Prime", "Next Prime");
    galaxy.AddGate("Next", "Home", "Next Prime", "Home Prime", "wild gate");
    galaxy.AddGate("Home", "Charted", "Home Prime", "Charted Prime");
    galaxy.AddGate("Next", "Uncharted", "Next Prime", "Uncharted Prime");
    galaxy.Hide("Uncharted");
    galaxy.Build("Virgo");

    const std::vector<Ogre::Entity*> lines = galaxy.model.GetWormholeLines();
    ASSERT_EQ(lines.size(), 3u) << "one line between the planets, two out of the galaxy";
    // The line between the planets reaches from one to the other.
    const Ogre::SceneNode* home = galaxy.model.FindPlanetNodeByName("Home Prime");
    const Ogre::SceneNode* next = galaxy.model.FindPlanetNodeByName("Next Prime");
    ASSERT_TRUE(home && next);
    const Ogre::SceneNode* between = lines[0]->getParentSceneNode();
    EXPECT_EQ(between->getParent(), home);
    const float length = home->_getDerivedPosition().distance(next->_getDerivedPosition());
    EXPECT_NEAR(between->getScale().z, length, 1e-3f);
    const Ogre::Vector3 along = between->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    EXPECT_TRUE(
        along.positionEquals((next->_getDerivedPosition() - home->_getDerivedPosition()).normalisedCopy(), 1e-3f));
    // Its streaks keep their size: the clone's V scale is divided by the
    // length, and the clone is shared by lines of that length.
    const Ogre::MaterialPtr& scaled = lines[0]->getSubEntity(0)->getMaterial();
    EXPECT_EQ(scaled->getName().find("GalaxyViewWormhole scale: "), 0u) << scaled->getName();
    EXPECT_NEAR(scaled->getBestTechnique()->getPass(0)->getTextureUnitState(0)->getTextureVScale(), 1.0f / length,
                1e-4f);
    EXPECT_EQ(GalaxyModel::GetScaledLineMaterial("GalaxyViewWormhole", length), scaled->getName());

    // The ways out: to a charted system its galaxy's name, else the
    // unstable wormhole, 25 units out from the middle of the map.
    const Ogre::SceneNode* orion = galaxy.model.FindGalaxyExitNode("Orion");
    const Ogre::SceneNode* unknown = galaxy.model.FindGalaxyExitNode("Unstable Wormhole");
    ASSERT_TRUE(orion && unknown);
    EXPECT_EQ(galaxy.model.GetGalaxyExitNodes().size(), 2u);
    const Ogre::Vector3 out = orion->_getDerivedPosition() - home->_getDerivedPosition();
    EXPECT_NEAR(out.length(), 25.0f, 1e-3f);
    EXPECT_GT(out.dotProduct(home->_getDerivedPosition()), 0.0f) << "away from the middle";
}

TEST(GalaxyModel, ArrowsKeepTwoUnitsClearAndShowOneAfterTheOther)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo"));
    galaxy.Build("Virgo");
    const struct
    {
        float distance;
        size_t arrows;
    } segments[] = {{4.0f, 0}, {4.5f, 1}, {7.0f, 2}, {12.0f, 4}};
    for (const auto& segment : segments)
    {
        galaxy.model.ClearPathArrows();
        galaxy.model.AddArrowsBetween(Ogre::Vector3(segment.distance, 0, 0), Ogre::Vector3::ZERO);
        ASSERT_EQ(galaxy.model.GetPathArrows().size(), segment.arrows) << segment.distance << " units";
        if (segment.arrows > 0)
        {
            const Ogre::SceneNode* first = galaxy.model.GetPathArrows()[0]->getParentSceneNode();
            EXPECT_TRUE(first->_getDerivedPosition().positionEquals(Ogre::Vector3(2, 0, 0), 1e-3f));
            EXPECT_TRUE((first->_getDerivedOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z)
                            .positionEquals(Ogre::Vector3::UNIT_X, 1e-3f));
        }
    }

    // Ten arrows show 0.3 s apart, four 0.5 s apart, all hidden at first.
    const struct
    {
        float distance;
        float interval;
    } reveals[] = {{24.0f, 0.3f}, {12.0f, 0.5f}};
    for (const auto& reveal : reveals)
    {
        galaxy.model.ClearPathArrows();
        galaxy.model.AddArrowsBetween(Ogre::Vector3(0, 0, reveal.distance), Ogre::Vector3::ZERO);
        const auto& arrows = galaxy.model.GetPathArrows();
        auto shown = [&] {
            return std::count_if(arrows.begin(), arrows.end(), [](const Ogre::Entity* a) { return a->getVisible(); });
        };
        EXPECT_EQ(shown(), 0);
        galaxy.Advance(reveal.interval - 0.05f);
        galaxy.model.UpdateArrows();
        EXPECT_EQ(shown(), 0) << "before the interval";
        galaxy.Advance(0.06f);
        galaxy.model.UpdateArrows();
        EXPECT_EQ(shown(), 1) << "after " << reveal.interval;
        for (size_t i = 1; i < arrows.size(); ++i)
        {
            galaxy.Advance(reveal.interval + 0.001f);
            galaxy.model.UpdateArrows();
        }
        EXPECT_EQ(shown(), static_cast<long>(arrows.size()));
        EXPECT_TRUE(arrows[0]->getVisible()) << "in the order of the route";
    }
}

TEST(GalaxyModel, ARouteFollowsPlanetsAndWormholesAndLeavesThroughTheWayOut)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo") + StellarXml("Next", "Virgo") + StellarXml("Beyond", "Orion"));
    galaxy.AddPlanet("Home", "Start", 100);
    galaxy.AddPlanet("Home", "Gateway", 200);
    galaxy.AddPlanet("Next", "Landing", 100);
    galaxy.AddPlanet("Next", "Goal", 200);
    galaxy.AddPlanet("Beyond", "Far Goal", 100);
    galaxy.AddGate("Home", "Next", "Gateway", "Landing");
    galaxy.AddGate("Next", "Beyond", "Goal", "Far Goal");
    // Ships share the star systems with the planets and gates: the route
    // passes them by.
    GalaxyModelWorld::AddShip("Home", 7101);
    GalaxyModelWorld::AddShip("Next", 7102);
    galaxy.Build("Virgo");
    const int asserts = LogSystem::Get()->GetCountedAssertTotal();

    EXPECT_EQ(GalaxyModel::FindPath("Start", "Landing"), (std::list<std::string>{"Start", "Gateway", "Landing"}));
    EXPECT_EQ(GalaxyModel::FindPath("Start", "Far Goal"),
              (std::list<std::string>{"Start", "Gateway", "Landing", "Goal", "Far Goal"}));
    EXPECT_EQ(GalaxyModel::GetPlanetGalaxy("Far Goal"), "Orion");
    EXPECT_EQ(LogSystem::Get()->GetCountedAssertTotal(), asserts) << "nothing but planets and gates is asked";

    // Across the galaxy and out towards the other one: every leg gets its
    // arrows, the last one towards the way out to Orion.
    galaxy.model.ShowPathArrows(1, "Start", 1, "Far Goal", "Virgo");
    const auto& arrows = galaxy.model.GetPathArrows();
    ASSERT_FALSE(arrows.empty());
    const Ogre::Vector3 exit = galaxy.model.FindGalaxyExitNode("Orion")->_getDerivedPosition();
    const Ogre::Vector3 goal = galaxy.model.FindPlanetNodeByName("Goal")->_getDerivedPosition();
    const Ogre::Vector3 last = arrows.back()->getParentSceneNode()->_getDerivedPosition();
    EXPECT_LT(last.distance(exit), goal.distance(exit)) << "the last arrow lies on the way out";
}

TEST(GalaxyModel, AMarkedEnemyGetsNoFriendlyPingAndAClearTakesThePing)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo"));
    galaxy.AddPlanet("Home", "Target", 100);
    galaxy.AddPlanet("Home", "Base", 200);
    galaxy.Build("Virgo");
    const Ogre::SceneNode* target = galaxy.model.FindPlanetNodeByName("Target");
    const Ogre::SceneNode* base = galaxy.model.FindPlanetNodeByName("Base");

    galaxy.model.MarkEnemyPlanet("Target");
    ASSERT_NE(galaxy.model.GetEnemyPing(), nullptr);
    EXPECT_EQ(galaxy.model.GetEnemyPing()->getParentSceneNode(), target);
    EXPECT_FLOAT_EQ(galaxy.model.GetEnemyPing()->getDefaultWidth(), 2.0f) << "size 2 by 2";
    EXPECT_FLOAT_EQ(galaxy.model.GetEnemyPing()->getDefaultHeight(), 2.0f);
    EXPECT_GT(galaxy.model.GetEnemyPing()->getNumParticles(), 0u) << "formed at once";
    galaxy.model.MarkFriendlyPlanet("Target");
    EXPECT_EQ(galaxy.model.GetFriendlyPing(), nullptr);
    EXPECT_EQ(galaxy.model.GetFriendlyMarkedEntity(), galaxy.model.GetEnemyMarkedEntity());

    galaxy.model.MarkFriendlyPlanet("Base");
    ASSERT_NE(galaxy.model.GetFriendlyPing(), nullptr);
    EXPECT_EQ(galaxy.model.GetFriendlyPing()->getParentSceneNode(), base);
    galaxy.model.MarkEnemyPlanet("Base");
    EXPECT_EQ(galaxy.model.GetEnemyPing()->getParentSceneNode(), base) << "one enemy ping, moved";
    galaxy.model.ClearEnemyMark();
    EXPECT_EQ(galaxy.model.GetEnemyPing(), nullptr);
    EXPECT_EQ(galaxy.model.GetEnemyMarkedEntity(), nullptr);
    EXPECT_NE(galaxy.model.GetFriendlyPing(), nullptr);

    // Another galaxy and back: the model is whole again.
    galaxy.model.Clear();
    EXPECT_EQ(galaxy.model.GetFriendlyPing(), nullptr);
    galaxy.Build("Orion");
    EXPECT_TRUE(galaxy.model.GetStellarNodes().empty());
    galaxy.model.Clear();
    galaxy.Build("Virgo");
    EXPECT_EQ(galaxy.model.GetPlanetNodes().size(), 2u);
}

// A ping starts as wide as the planet it marks, which hides what lies behind
// it: each kind's rings must grow out beyond the planet while they still hold
// most of their colour, or the map shows no mark at all.
TEST(GalaxyModel, APlanetsPingShowsBeyondThePlanetInItsColour)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo"));
    galaxy.AddPlanet("Home", "Target", 100);
    galaxy.AddPlanet("Home", "Base", 200);
    galaxy.Build("Virgo");
    galaxy.model.MarkEnemyPlanet("Target");
    galaxy.model.MarkFriendlyPlanet("Base");

    struct Row
    {
        const char* kind;
        const Ogre::ParticleSystem* ping;
        const Ogre::Entity* planet;
        int channel;  // 0 red, 1 green
    };
    const Row rows[] = {
        {"enemy", galaxy.model.GetEnemyPing(), galaxy.model.GetEnemyMarkedEntity(), 0},
        {"friendly", galaxy.model.GetFriendlyPing(), galaxy.model.GetFriendlyMarkedEntity(), 1},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        ASSERT_NE(row.ping, nullptr);
        ASSERT_NE(row.planet, nullptr);
        const float diameter = 2.0f * row.planet->getBoundingRadius();
        auto* ping = const_cast<Ogre::ParticleSystem*>(row.ping);
        bool showing = false;
        for (size_t i = 0; i < ping->getNumParticles() && !showing; ++i)
        {
            const Ogre::Particle* ring = ping->getParticle(i);
            const float width = ring->hasOwnDimensions() ? ring->getOwnWidth() : ping->getDefaultWidth();
            showing = width >= 1.5f * diameter && ring->mColour[row.channel] >= 0.6f;
        }
        EXPECT_TRUE(showing) << "no ring half again as wide as the planet (" << diameter << ") keeps its colour";
    }
}

namespace
{
// The invasion's portals, for the time of one test.
class InvasionPortals
{
public:
    InvasionPortals()
    {
        if (!AlienInvasionSystem::Get())
        {
            AlienInvasionSystem::Create();
            m_own = true;
        }
        AlienInvasionSystem::Get()->Reset();
    }
    ~InvasionPortals()
    {
        AlienInvasionSystem::Get()->Reset();
        if (m_own)
            AlienInvasionSystem::Destroy();
    }
    InvasionPortals(const InvasionPortals&) = delete;
    InvasionPortals& operator=(const InvasionPortals&) = delete;
    void Open(MID portal) const { AlienInvasionSystem::Get()->CreateAlienFleet(portal); }
    void Close(MID portal) const { AlienInvasionSystem::Get()->OnPortalScriptDestroyed(portal); }

private:
    bool m_own = false;
};

std::string PortalGlow(MID portal)
{
    return "Alien Space Portal Particles MID:" + std::to_string(portal);
}
}

TEST(GalaxyModel, ThePortalsOfTheInvasionStandBesideTheirSystemsPlanetsAndComeBackWithTheGalaxy)
{
    GalaxyModelWorld galaxy(StellarXml("Home", "Virgo") + StellarXml("Bare", "Virgo") + StellarXml("Far", "Orion"));
    galaxy.AddPlanet("Home", "Inner", 100);
    galaxy.AddPlanet("Home", "Middle", 200);
    galaxy.AddPlanet("Home", "Outer", 300);
    InvasionPortals invasion;
    galaxy.AddShip("Home", 8001);
    galaxy.AddShip("Bare", 8002);
    galaxy.AddShip("Far", 8004);
    // A ship of no portal, and a portal whose ship is gone.
    galaxy.AddShip("Home", 8005);
    for (MID portal : {8001, 8002, 8003, 8004})
        invasion.Open(portal);
    galaxy.Build("Virgo");

    ASSERT_EQ(galaxy.model.GetPortalNodes().size(), 2u) << "the two portals of the galaxy that exist";
    EXPECT_TRUE(galaxy.model.HasPortals());
    EXPECT_EQ(galaxy.model.FindPortalNode(8003), nullptr);
    EXPECT_EQ(galaxy.model.FindPortalNode(8004), nullptr) << "another galaxy's";
    EXPECT_EQ(galaxy.model.FindPortalNode(8005), nullptr);
    // Half a planet step round from the first planet (a third of a turn for
    // three planets), on the ring just outside the nearest; with no planets
    // on +x.
    const struct
    {
        MID portal;
        const char* stellar;
        Ogre::Vector3 at;
    } portals[] = {{8001, "Home", Ogre::Quaternion(Ogre::Degree(60), Ogre::Vector3::UNIT_Y) * Ogre::Vector3(8, 0, 0)},
                   {8002, "Bare", {8, 0, 0}}};
    for (const auto& portal : portals)
    {
        SCOPED_TRACE(portal.portal);
        const Ogre::SceneNode* node = galaxy.model.FindPortalNode(portal.portal);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getParent(), galaxy.model.FindStellarNode(portal.stellar));
        EXPECT_TRUE(node->getPosition().positionEquals(portal.at, 1e-3f));
        const Ogre::Entity* entity = nullptr;
        const Ogre::ParticleSystem* glow = nullptr;
        for (Ogre::MovableObject* object : node->getAttachedObjects())
        {
            if (object->getMovableType() == "Entity")
                entity = static_cast<const Ogre::Entity*>(object);
            else if (object->getMovableType() == "ParticleSystem")
                glow = static_cast<const Ogre::ParticleSystem*>(object);
        }
        ASSERT_NE(entity, nullptr);
        EXPECT_EQ(entity->getMesh()->getName(), "AlienSpacePortal.mesh");
        EXPECT_EQ(entity->getRenderQueueGroup(), 71);
        EXPECT_FALSE(entity->getCastShadows());
        // The generated portal, scaled down, is a marker about the size of
        // the map's planets.
        const float radius = entity->getBoundingRadius() * node->_getDerivedScale().x;
        EXPECT_GT(radius, 0.8f);
        EXPECT_LT(radius, 3.0f);
        ASSERT_NE(glow, nullptr) << "the portal glows";
        EXPECT_NE(particles::ParticleManager::Instance().Find(PortalGlow(portal.portal)), nullptr);
    }

    // Another galaxy and back: its own portal there, then both again. A
    // portal that has closed in between is gone from the map.
    galaxy.model.Clear();
    EXPECT_FALSE(galaxy.model.HasPortals());
    EXPECT_EQ(particles::ParticleManager::Instance().Find(PortalGlow(8001)), nullptr) << "the glow goes with it";
    galaxy.Build("Orion");
    ASSERT_EQ(galaxy.model.GetPortalNodes().size(), 1u);
    EXPECT_NE(galaxy.model.FindPortalNode(8004), nullptr);
    galaxy.model.Clear();
    galaxy.Build("Virgo");
    EXPECT_NE(galaxy.model.FindPortalNode(8001), nullptr);
    EXPECT_NE(galaxy.model.FindPortalNode(8002), nullptr);
    invasion.Close(8002);
    galaxy.model.Clear();
    galaxy.Build("Virgo");
    EXPECT_NE(galaxy.model.FindPortalNode(8001), nullptr);
    EXPECT_EQ(galaxy.model.FindPortalNode(8002), nullptr);

    // The stations' projectors show no portals.
    galaxy.model.Clear();
    GalaxyModel projector(0.1f, false, false, false);
    projector.Build(galaxy.root, "Virgo", galaxy.window.Scene());
    EXPECT_FALSE(projector.HasPortals());
    EXPECT_EQ(projector.GetStellarNodes().size(), 2u);
    projector.Clear();
}
