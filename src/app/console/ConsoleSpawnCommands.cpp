// Making objects next to the player and removing them: piloted fighters of
// both sides, fliers, persons and ships from their templates; deleting and
// killing objects by selection, name or MID.
#include <cmath>
#include <iomanip>
#include <sstream>

#include <cctype>

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMath.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>

#include "ai/ActivityData.h"
#include "ai/IndoorPathSystem.h"
#include "app/console/ConsoleCommands.h"
#include "combat/DamageSystem.h"
#include "core/LogSystem.h"
#include "items/PossessionData.h"
#include "objects/FlierFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "objects/MountPoint.h"
#include "objects/MountedGunArray.h"
#include "objects/Flier.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "strategy/FactionSystem.h"
#include "travel/DropShipSystem.h"
#include "travel/TroopInvasionForce.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
// The activity a new pilot starts with: flying as a pilot of the AI.
constexpr int kPilotActivity = 4;

// Gives a whole number from low to high, both ends included. The span is high - low + 1, and the
// remainder folds the top end of the draw back into range: for 500 to 1000 the span is 501, and a
// draw of exactly 1.0 gives 501 % 501 = 0, so the result is 500 rather than 1001. High must not be
// below low, or the span could reach zero and the division would fail.
int RandomWhole(int low, int high)
{
    return low + static_cast<int>(Ogre::Math::UnitRandom() * static_cast<float>(high - low + 1)) % (high - low + 1);
}

// Seats a new pilot of the template in the ship.
Person* SeatPilot(Ship* ship, const std::string& pilotTemplate, const std::string& name)
{
    // Returns null when the person can't be made, before anything on the ship has changed, so
    // callers can report the failure.
    Person* pilot = PersonFactory::Get()->InstantiateNamed(pilotTemplate, name, -1);
    if (!pilot)
        return nullptr;
    // A person without activity data is still seated; he just starts no activity. The same goes
    // for possessions below.
    if (ActivityData* activity = pilot->GetActivityData())
        activity->StartActivity(kPilotActivity);
    if (PossessionData* possessions = pilot->GetPossessionData())
        possessions->SetShipMID(ship->GetMID());
    // The link is kept on both sides: the pilot's possessions name the ship, and the ship names
    // the pilot. SetFactionOfShipAndPilot later finds the pilot through this MID alone, so a ship
    // without it would change sides while its pilot did not.
    ship->SetPilotMID(pilot->GetMID());
    SceneSystem::Get()->EnterMobile(ship, pilot);
    return pilot;
}

// Makes one fighter with its pilot and puts both in the loaded scene. It prints its own message
// when the ship or the pilot can't be made, so callers need only test for null. The faction is
// left as the templates gave it; callers that want another side set it afterwards.
Ship* SpawnFighter(const Ogre::Vector3& position, const Ogre::Quaternion& orientation, bool alien)
{
    Scene* scene = console::LoadedScene();
    if (!scene)
        return nullptr;
    // The two kinds count separately, so the names run "Scary Alien 1", "Scary Alien 2" beside
    // "Friendly Human 1". The name follows the kind of fighter and not its side: an enemy spawned
    // for an alien player is also called "Friendly Human".
    const int number = ConsoleSystem::Get()->NextCounter(alien ? "scary alien" : "friendly human", 1);
    const std::string name = (alien ? "Scary Alien " : "Friendly Human ") + std::to_string(number);
    Ship* ship = ShipFactory::Get()->InstantiateNamed(alien ? "ostravine fighter" : "zozar ovizo fighter", name);
    if (!ship)
    {
        Print("Ship creation failed.");
        return nullptr;
    }
    // The ship enters the scene before its pilot is made, since SeatPilot puts the pilot into the
    // ship through the scene system.
    SceneSystem::Get()->EnterScene(ship, scene, position, orientation);
    if (!SeatPilot(ship, alien ? "zozar ovizo pilot" : "dade ruvizuz pilot", name + " Pilot"))
    {
        Print("Person creation failed.");
        return nullptr;
    }
    return ship;
}

// Ship and pilot carry a faction of their own, so both are set. The pilot is looked up by MID, and
// a ship whose pilot is not found changes alone.
void SetFactionOfShipAndPilot(Ship* ship, int faction)
{
    ship->SetFaction(faction);
    if (Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID()))
        pilot->SetFaction(faction);
}

// Shared body of "enemy" and "friend". It picks the kind of fighter from the player's faction,
// spawns it ahead of the player's ship and then sets the side explicitly, so the outcome does not
// hang on the faction in the templates.
void EnemyOrFriend(bool enemy)
{
    Ship* own = console::ControlledShip();
    if (!own)
    {
        Print("Failed - there is no player ship!");
        return;
    }
    // Forward is the negative Z axis turned by the ship's orientation. The whole-number draw puts
    // the newcomer 500 to 1000 units ahead of the nose.
    const Ogre::Vector3 spot = own->GetPosition() + own->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z *
                                                        static_cast<float>(RandomWhole(500, 1000));
    // Just this one faction counts as human. A player of some other faction is treated as an alien
    // here: his enemy is a human fighter of Faction_DadeRuvizuz, his friend an alien one.
    const bool human = own->GetFaction() == Faction_DadeRuvizuz;
    // An enemy of a human player is a scary alien; a friend is of his kind.
    const bool alien = enemy ? human : !human;
    Ship* ship = SpawnFighter(spot, Ogre::Quaternion::IDENTITY, alien);
    // A failed spawn has said so; there is no ship to set a faction on.
    if (!ship)
        return;
    if (enemy)
    {
        SetFactionOfShipAndPilot(ship, human ? Faction_ZozarOvizo : Faction_DadeRuvizuz);
        Print("Enemy created.");
    }
    else
    {
        // A friend takes the player's exact faction, which need not be the one its template
        // carries.
        SetFactionOfShipAndPilot(ship, own->GetFaction());
        Print("Friend created.");
    }
}

void Enemy(const ConsoleArgs&)
{
    EnemyOrFriend(true);
}

void Friend(const ConsoleArgs&)
{
    EnemyOrFriend(false);
}

// 50 ahead of the watched object along its facing, raised by 2.
Ogre::Vector3 SpotAhead(const Mobile* watched)
{
    // The facing is used with its pitch, so a target looking up or down moves the spot in height
    // too. The 2 is added along the world's Y axis, whatever the tilt. On a landscape the caller
    // replaces this height by that of the terrain.
    return watched->GetPosition() + watched->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * 50.0f +
           Ogre::Vector3(0.0f, 2.0f, 0.0f);
}

// Shared body of "flier" and "person". The object is made first and placed second, because its
// standing height is needed to choose the spot. The upgrade level comes last and applies to
// persons alone; a refused level leaves the person in the scene as his template made him.
void FlierOrPerson(const ConsoleArgs& words, bool flier)
{
    Mobile* watched = console::CameraTarget();
    if (!watched)
    {
        Print("Can't retrieve watched person.");
        return;
    }
    if (words.size() < 2)
    {
        Print(flier ? "What flier do you want to create?" : "Bad format.\nperson <template> [upgrade level]\n");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return;
    Mobile* made = nullptr;
    if (flier)
    {
        made = FlierFactory::Get()->Instantiate(words[1]);
        if (!made)
        {
            Print("That Flier template does not exist.");
            return;
        }
    }
    else
    {
        // The template is checked before the counter is drawn, so a mistyped name uses up no
        // number.
        if (!PersonFactory::Get()->FindTemplate(words[1]))
        {
            Print("That person template does not exist.");
            return;
        }
        const int number = ConsoleSystem::Get()->NextCounter("person", 1);
        // Template and number are joined without a space: template "guard" with number 3 gives
        // "guard3". That leaves one word, which "delete" and "kill" can take as a name.
        made = PersonFactory::Get()->InstantiateNamed(words[1], words[1] + std::to_string(number), -1);
        if (!made)
        {
            Print("That person template does not exist.");
            return;
        }
    }
    Ogre::Vector3 spot = SpotAhead(watched);
    if (scene->IsLandscape())
    {
        // The cast relies on the IsLandscape test just above. The projection changes the spot in
        // place, and the height offset must come after it or it would be overwritten.
        static_cast<Landscape*>(scene)->ProjectOntoTerrain(spot, false);
        // A flier starts 15 above the ground. A person is raised by three quarters of his height,
        // so one who is 2 tall is placed 1.5 above the terrain.
        spot.y += flier ? 15.0f : 0.75f * made->GetHeight();
    }
    else if (scene->IsStation() && !flier)
    {
        // The rooms of a station are narrow: 50 ahead is mostly beyond a
        // wall, where the person would fall through the void under the
        // rooms. He stands on the walking graph's point nearest to it.
        Ogre::Vector3 floor;
        // When no walkable point is found the spot 50 ahead is kept, and the person is placed
        // there. A flier in a station skips this search and uses the spot as it is.
        if (IndoorPathSystem::Get()->FindNearestWalkablePoint(spot, floor))
            spot = floor + Ogre::Vector3(0.0f, 0.75f * made->GetHeight(), 0.0f);
    }
    SceneSystem::Get()->EnterScene(made, scene, spot, Ogre::Quaternion::IDENTITY);
    // From here on the object is a person, which makes the cast below valid.
    if (flier || words.size() < 3)
        return;
    Person* person = static_cast<Person*>(made);
    if (!person->IsTroop())
    {
        Print("Can't upgrade non-troops.  Ignoring.");
        return;
    }
    const int level = ConsoleInt(words[2]);
    // Levels 2 to 7 are accepted; 1 is refused like 0 or 8.
    if (level < 2 || level > 7)
    {
        Print("Bad upgrade level.  Ignoring.");
        return;
    }
    CommandSystem::Get()->ApplyTroopUpgrade(person, level);
}

void FlierCommand(const ConsoleArgs& words)
{
    FlierOrPerson(words, true);
}

void PersonCommand(const ConsoleArgs& words)
{
    FlierOrPerson(words, false);
}

// Makes a ship ahead of the watched ship and, when asked with a third word "pilot", seats a pilot
// that suits the new ship's faction and class. Unlike the other makers here it checks the scene
// itself, because it also demands open space.
void ShipCommand(const ConsoleArgs& words)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive() || !scene->IsStellar())
    {
        Print("This command is only usable in space.");
        return;
    }
    Mobile* watched = console::CameraTarget();
    if (!watched || !watched->IsMobileType(MobileType_Ship))
    {
        Print("Can't retrieve watched ship.");
        return;
    }
    if (words.size() < 2)
    {
        Print("Command syntax:\nship <template> [pilot]");
        return;
    }
    const int number = ConsoleSystem::Get()->NextCounter("ship", 1);
    Ship* ship = ShipFactory::Get()->InstantiateNamed(words[1], words[1] + " #" + std::to_string(number));
    if (!ship)
    {
        Print("That ship template does not exist.");
        return;
    }
    // A battleship is set four times as far off as a smaller ship, 2000 against 500, which leaves
    // room for its size.
    const float distance = ship->IsBattleship() ? 2000.0f : 500.0f;
    SceneSystem::Get()->EnterScene(
        ship, scene, watched->GetPosition() + watched->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z * distance,
        Ogre::Quaternion::IDENTITY);
    // The ship is already in the scene at this point. Without the pilot word, or when a later step
    // fails, it stays there without a pilot.
    if (words.size() < 3 || !MatchesWord("pilot", words[2]))
        return;
    // The faction is the one the new ship got from its template, not that of the watched ship, so
    // the pilot matches the ship he flies.
    const Faction* faction = FactionSystem::Get()->GetFaction(ship->GetFaction(), false);
    if (!faction)
    {
        Print("Failed to lookup faction, cannot create pilot.");
        return;
    }
    const std::string& pilotTemplate =
        ship->IsBattleship() ? faction->GetNewBattleshipPilotTemplate() : faction->GetNewPilotTemplate();
    if (!SeatPilot(ship, pilotTemplate, ship->GetName() + " Pilot"))
        Print("Failed to create pilot.");
}

// Twice the distance straight ahead of the camera target; the origin, with
// an assertion, without one.
Ogre::Vector3 SpawnPointAhead(float distance)
{
    // Doubling leaves room for the object itself: when a caller passes an object's radius, its
    // near edge ends up about one radius away from the target instead of touching it. "turret"
    // passes a fixed 20 and so places its turret 40 ahead.
    const Mobile* watched = console::CameraTarget();
    if (!watched)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    return watched->GetPosition() + watched->GetOrientation() * Ogre::Vector3(0.0f, 0.0f, -2.0f * distance);
}

float RandomReal(float low, float high)
{
    return Ogre::Math::RangeRandom(low, high);
}

// An axis of a random turn: the base axis deviated by up to a full turn.
Ogre::Vector3 RandomAxis(const Ogre::Vector3& base, const Ogre::Vector3& up)
{
    // The callers pass a base and an up that are perpendicular unit axes. Ogre first turns up
    // about the base by a random amount and then turns the base about the result, so the axis can
    // point in many directions. Normalising removes rounding drift, as the quaternions built from
    // it expect a unit axis.
    return base.randomDeviant(Ogre::Degree(RandomReal(0.0f, 360.0f)), up).normalisedCopy();
}

// The farthest the rocks are strewn; beyond it their places lose all
// precision and the engine's bounds fail.
constexpr float kMaxAsteroidRadius = 1000000.0f;
const char* const kAsteroidsFormat = "Bad format.\nasteroids [radius]  (radius 1 to 1000000, 10000 when left out)";

// Strews up to 50 rocks in a hollow shell around the player's ship. They are plain scene nodes and
// entities, not mobiles, so "delete" and "kill" can't reach them.
void Asteroids(const ConsoleArgs& words)
{
    // A bare "asteroids" has one word and takes 10000. With more than two words the default is
    // filled in as well, but the count test below refuses the command.
    const float radius = words.size() == 2 ? ConsoleReal(words[1]) : 10000.0f;
    // The range test is written as a negated "inside" so that a NaN is refused too: comparisons
    // with NaN are false, and "radius < 1 || radius > max" would let it through.
    if (words.size() > 2 || !(radius >= 1.0f && radius <= kMaxAsteroidRadius))
    {
        Print(kAsteroidsFormat);
        return;
    }
    Ship* ship = console::ControlledShip();
    if (!ship)
    {
        Print("Failed - there is no player ship!");
        return;
    }
    Scene* scene = console::LoadedScene();
    if (!scene || !scene->GetSceneManager())
        return;
    static const char* const kMeshes[] = {"Asteroid01.mesh", "Asteroid02.mesh", "Asteroid03.mesh",
                                          "Asteroid04.mesh", "Asteroid06.mesh", "Asteroid07.mesh",
                                          "Asteroid08.mesh", "Asteroid09.mesh", "Asteroid10.mesh"};
    Ogre::SceneManager* manager = scene->GetSceneManager();
    // The nine meshes are taken in turn. As 50 is five rounds of nine and five more, the first
    // five meshes come up six times and the other four five times.
    for (int i = 0; i < 50; ++i)
    {
        const float scale = RandomReal(1.0f, 30.0f);
        // Ogre demands unique names for entities and nodes within a scene manager, so the counter
        // supplies a fresh one for each rock and for repeated calls. A rock whose mesh is missing
        // still uses up its number.
        const std::string name = "Created asteroid " + std::to_string(ConsoleSystem::Get()->NextCounter("asteroid", 0));
        // The lower bound of a quarter of the radius keeps the middle free around the ship: with
        // the default the rocks lie between 2500 and 10000 away.
        const float distance = std::trunc(RandomReal(radius / 4.0f, radius));
        Ogre::Vector3 offset(0.0f, 0.0f, -distance);
        // Two turns about random axes swing the offset to some direction. Turns keep the length,
        // so the distance drawn above still holds afterwards.
        offset = Ogre::Quaternion(Ogre::Degree(float(RandomWhole(0, 359))),
                                  RandomAxis(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y)) *
                 offset;
        offset = Ogre::Quaternion(Ogre::Degree(float(RandomWhole(0, 359))),
                                  RandomAxis(Ogre::Vector3::UNIT_Y, Ogre::Vector3::UNIT_X)) *
                 offset;
        const Ogre::Quaternion turn(Ogre::Degree(float(RandomWhole(0, 359))),
                                    RandomAxis(Ogre::Vector3::UNIT_X, Ogre::Vector3::UNIT_Y));
        // A rock the media lack is left out rather than thrown over.
        if (!Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(kMeshes[i % 9]))
            continue;
        // The node hangs on the root and takes the ship's position as it is now, so the rocks stay
        // put when the ship flies on.
        Ogre::SceneNode* node =
            manager->getRootSceneNode()->createChildSceneNode(name + " node", ship->GetPosition() + offset, turn);
        node->attachObject(manager->createEntity(name, kMeshes[i % 9]));
        node->setScale(Ogre::Vector3(scale));
    }
}

// Finds the node of a mesh made by "create" from the number printed then. The name must be built
// just as Create builds it: number 3 gives "Created mesh 3 node". Returns null without a scene, a
// manager or such a node; the manager is asked first because getSceneNode throws on an unknown
// name.
Ogre::SceneNode* FindCreatedMesh(Scene* scene, const std::string& number)
{
    Ogre::SceneManager* manager = scene ? scene->GetSceneManager() : nullptr;
    const std::string name = "Created mesh " + std::to_string(ConsoleInt(number)) + " node";
    return manager && manager->hasSceneNode(name) ? manager->getSceneNode(name) : nullptr;
}

// Handles three forms: a mesh name makes an object, while "pos" and "orient" change one made
// earlier. These two words are tested first, so they are not looked up as mesh names.
void Create(const ConsoleArgs& words)
{
    static const char* const kFormat = "Bad format.\ncreate <mesh> [scale]\ncreate pos <mesh number> <x y z>\ncreate "
                                       "orient <mesh_num> <axis x y z> <degrees>\n";
    if (words.size() < 2)
    {
        Print(kFormat);
        return;
    }
    // The scene may be null here. FindCreatedMesh copes with that for the two changing forms, and
    // the making form checks it before use.
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (words[1] == "pos" || words[1] == "orient")
    {
        const bool pos = words[1] == "pos";
        // The command word counts as well: "create pos 3 10 0 5" is 6 words, and "orient" needs
        // one more for the degrees. Words beyond these are ignored.
        if (words.size() < (pos ? 6u : 7u))
        {
            Print(kFormat);
            return;
        }
        Ogre::SceneNode* node = FindCreatedMesh(scene, words[2]);
        if (!node)
        {
            Print("Failed lookup on that created mesh.");
            return;
        }
        // The three numbers are a position for "pos" and a rotation axis for "orient".
        const Ogre::Vector3 v(ConsoleReal(words[3]), ConsoleReal(words[4]), ConsoleReal(words[5]));
        const std::string n = std::to_string(ConsoleInt(words[2]));
        const std::string xyz = " x=" + Ogre::StringConverter::toString(v.x) +
                                " y=" + Ogre::StringConverter::toString(v.y) +
                                " z=" + Ogre::StringConverter::toString(v.z);
        if (pos)
        {
            node->setPosition(v);
            Print("Moved mesh #" + n + " to position" + xyz + "\n");
            return;
        }
        const float degrees = ConsoleReal(words[6]);
        // A zero axis has no direction to turn about, so the node keeps its orientation. Other
        // lengths are accepted because the axis is normalised first.
        if (!v.isZeroLength())
            node->setOrientation(Ogre::Quaternion(Ogre::Degree(degrees), v.normalisedCopy()));
        Print("Oriented mesh #" + n + " to axis" + xyz + " degrees=" + Ogre::StringConverter::toString(degrees) + "\n");
        return;
    }
    const std::string& mesh = words[1];
    if (!Ogre::ResourceGroupManager::getSingleton().resourceExists("General", mesh))
    {
        Print("That mesh doesn't exist");
        return;
    }
    // The end of the name is put in lower case before the comparison, so "Rock.MESH" passes as
    // well.
    if (!Ogre::StringUtil::endsWith(mesh, ".mesh", true))
    {
        Print("That is not a mesh file.\nYour filename must end in \".mesh\"");
        return;
    }
    if (!scene || !scene->GetSceneManager())
        return;
    float scale = 1.0f;
    // "noshadow" stands in the place of the scale, so such a mesh has scale 1.
    const bool noShadow = words.size() > 2 && words[2] == "noshadow";
    if (words.size() > 2 && !noShadow)
        scale = ConsoleReal(words[2]);
    Ogre::SceneManager* manager = scene->GetSceneManager();
    // The number is drawn before the mesh is loaded, so a mesh that Ogre refuses leaves a gap in
    // the numbering.
    const int number = ConsoleSystem::Get()->NextCounter("created mesh", 1);
    const std::string name = "Created mesh " + std::to_string(number);
    Ogre::Entity* entity = nullptr;
    try
    {
        entity = manager->createEntity(name, mesh);
    }
    catch (const Ogre::Exception& e)
    {
        // A file by that name that Ogre cannot read as a mesh: refused here,
        // the game goes on.
        Print("That mesh could not be loaded: " + e.getDescription());
        return;
    }
    // Besides casting no shadow, such a mesh is no longer drawn from beyond 1000 units.
    if (noShadow)
    {
        entity->setCastShadows(false);
        entity->setRenderingDistance(1000.0f);
    }
    // The entity hangs on no node yet, so its radius doesn't include the scale and is multiplied
    // here. A radius of 10 at scale 2 gives 20, which SpawnPointAhead doubles to 40.
    Ogre::Vector3 spot = SpawnPointAhead(entity->getBoundingRadius() * scale);
    if (scene->IsLandscape())
    {
        static_cast<Landscape*>(scene)->ProjectOntoTerrain(spot, false);
        const Ogre::AxisAlignedBox& box = entity->getBoundingBox();
        // Raises the mesh from its origin towards its lowest point, but a little less than fully,
        // so that it sits slightly in the ground instead of hovering on a slope. With a lowest
        // point of -11, a height of 20 and scale 2 the lift is 11 / 1.1 * 2 - 0.05 * 20 = 19,
        // where 22 would just touch.
        spot.y += -box.getMinimum().y / 1.1f * scale - 0.05f * box.getSize().y;
    }
    else if (scene->IsStation())
    {
        // Inside a station there is no terrain to project on. The mesh takes the height of the
        // watched object's node, so a tilted view does not put it above or below that level.
        if (const Mobile* watched = console::CameraTarget())
            if (Ogre::SceneNode* node = watched->GetSceneNode())
                spot.y = node->_getDerivedPosition().y;
    }
    // The node's name is the key by which "create pos" and "create orient" find the mesh again
    // through FindCreatedMesh; change both places together.
    Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(name + " node", spot);
    node->setScale(Ogre::Vector3(scale));
    node->attachObject(entity);
    std::ostringstream text;
    text << "Created mesh #" << number << " (" << mesh << ") at position: " << spot << "\n";
    Print(text.str());
}

// Fills the space ahead of the watched ship with 35 fighters: 15 of its own kind and 20 of the
// other.
void Battle(const ConsoleArgs&)
{
    Mobile* watched = console::CameraTarget();
    if (!watched || !watched->IsMobileType(MobileType_Ship))
    {
        Print("Failed - there is no player ship!");
        return;
    }
    const Ogre::Vector3 centre = watched->GetPosition() + watched->GetOrientation() * Ogre::Vector3(0, 0, -1) * 500.0f;
    const Faction* faction = FactionSystem::Get()->GetFaction(watched->GetFaction(), false);
    if (!faction)
        return;
    const bool human = faction->GetRace() == 1;
    const int factionId = watched->GetFaction();
    // Draws a new place on each call: 500 to 2500 from the centre, first tilted about X and then
    // swung about Y. The order matters, since the swing has to act on the already tilted offset to
    // spread the fighters around the centre.
    const auto place = [&] {
        const Ogre::Vector3 offset(0.0f, 0.0f, -static_cast<float>(500 + RandomWhole(0, 2000)));
        const Ogre::Quaternion aboutX(Ogre::Degree(float(RandomWhole(0, 359))), Ogre::Vector3::UNIT_X);
        const Ogre::Quaternion aboutY(Ogre::Degree(float(RandomWhole(0, 359))), Ogre::Vector3::UNIT_Y);
        return centre + aboutY * (aboutX * offset);
    };
    // The watched ship's side is outnumbered: for a human ship 20 aliens meet 15 humans, for an
    // alien ship 15 aliens meet 20 humans.
    const int aliens = human ? 20 : 15;
    const int humans = human ? 15 : 20;
    // Fighters of the watched ship's kind take its faction; those of the other kind keep the
    // faction of their template. A failed spawn is skipped and the loop goes on.
    for (int i = 0; i < aliens; ++i)
        if (Ship* ship = SpawnFighter(place(), Ogre::Quaternion::IDENTITY, true); ship && !human)
            SetFactionOfShipAndPilot(ship, factionId);
    for (int i = 0; i < humans; ++i)
        if (Ship* ship = SpawnFighter(place(), Ogre::Quaternion::IDENTITY, false); ship && human)
            SetFactionOfShipAndPilot(ship, factionId);
}

// Lists or changes the mount points of the selected ship's guns. The selection may be the ship
// itself or one of its space turrets.
void SpaceTurretCommand(const ConsoleArgs& words)
{
    static const char* const kFormat =
        "Invalid format.\nspaceturret list\nTo set the ith space turret position:  spaceturret <i> <x y z>\nTo set the "
        "ith space turret position and rotation:  spaceturret <i> <x y z> <x y z>\n";
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsStellar())
    {
        Print("This command must be used in space.");
        return;
    }
    Mobile* selected = scene->GetMobile(console::SelectedMID());
    // A selected turret stands for the ship that carries it, so the lookup goes on to its parent.
    // The ship test below then covers a parent that is gone or is something else.
    if (selected && selected->IsMobileType(MobileType_SpaceTurret))
        selected = UniverseSystem::Get()->GetMobile(selected->GetParentMobileMID());
    if (!selected || !selected->IsMobileType(MobileType_Ship))
    {
        Print("You must select a space station or battleship");
        return;
    }
    Ship* ship = static_cast<Ship*>(selected);
    MountedGunArray* guns = ship->GetMountedGunArray();
    if (!guns)
    {
        Print("The selected ship does not have a MountedGunArray component.");
        return;
    }
    // Taken by reference: the changes below go straight into the ship's own list, and adding a
    // mount may move the others in memory, so keep no pointer to one across it.
    std::vector<MountPoint>& mounts = guns->GetMountPoints();
    if (words.size() == 2 && MatchesWord("list", words[1]))
    {
        std::ostringstream text;
        text << "Mount Points on " << ship->GetName() << ":\n";
        for (size_t i = 0; i < mounts.size(); ++i)
            text << i << ".  pos=" << mounts[i].GetPosition() << "  rot=" << mounts[i].GetOrientation()
                 << "  MID=" << mounts[i].GetSpaceTurret() << "\n";
        Print(text.str());
        return;
    }
    // A mount point's number counts from 0; a negative one names none.
    const int index = words.size() >= 5 ? ConsoleInt(words[1]) : -1;
    // A command with fewer than five words gets index -1 above, so missing words and negative
    // numbers end in the same message.
    if (index < 0)
    {
        Print(kFormat);
        return;
    }
    const Ogre::Vector3 position(ConsoleReal(words[2]), ConsoleReal(words[3]), ConsoleReal(words[4]));
    // Without three further numbers the mount faces forward. With six or seven words the
    // incomplete facing is ignored.
    Ogre::Vector3 facing = Ogre::Vector3::NEGATIVE_UNIT_Z;
    if (words.size() >= 8)
        facing = Ogre::Vector3(ConsoleReal(words[5]), ConsoleReal(words[6]), ConsoleReal(words[7]));
    size_t i = static_cast<size_t>(index);
    // A number past the end adds one mount, whatever the number: with 4 mounts both 4 and 9 create
    // mount 4. No gap can arise in the list.
    if (i >= mounts.size())
    {
        mounts.emplace_back();
        i = mounts.size() - 1;
    }
    mounts[i].SetPosition(position);
    // The last three numbers are a direction to face, not angles. The rotation carries forward, 0
    // 0 -1, onto that direction, so "1 0 0" faces right. A zero vector has no direction and gives
    // the identity.
    mounts[i].SetOrientation(facing.isZeroLength() ? Ogre::Quaternion::IDENTITY
                                                   : Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(facing));
    Print("SpaceTurret updated.");
}

// The place in this list is the type number handed to BuildBuilding, so the order must not change.
// Place 0 stands for no type.
const char* const kBuildingTypes[] = {"None",     "Extractor",     "Refinery",   "Observatory",
                                      "Barracks", "TurretFactory", "AirSupport", "MechFactory"};

void BuildingCommand(const ConsoleArgs& words)
{
    Mobile* controlled = console::Controlled();
    if (!controlled || !controlled->IsMobileType(MobileType_Person))
    {
        Print("Failed - there is no player!");
        return;
    }
    Scene* scene = controlled->GetScene();
    if (!scene || !scene->IsLandscape())
    {
        Print("You can only use this command on a Landscape");
        return;
    }
    if (words.size() < 2)
    {
        Print("Bad format.\nbuilding <type> [faction]");
        return;
    }
    int type = 0;
    // Starts at 1 so that "None" can't be chosen; the first matching name wins.
    for (int t = 1; t < 8; ++t)
        if (MatchesWord(kBuildingTypes[t], words[1]))
        {
            type = t;
            break;
        }
    if (type == 0)
    {
        Print("Unrecognized building type.");
        return;
    }
    // Without a third word the building goes to the faction of the controlled person. A faction of
    // 0 means none and is refused, whether typed or his own.
    const int faction = words.size() > 2 ? console::FactionByName(words[2]) : controlled->GetFaction();
    if (faction == 0)
    {
        Print("Unrecognized faction type.");
        return;
    }
    ColonySystem::Get()->BuildBuilding(static_cast<Landscape*>(scene), faction, type);
    Print("Building created.");
}

// Builds one building of each type 1 to 7 for a faction and prints the ground position of the
// buildings as xml lines to paste into the landscape file.
void ColonyCommand(const ConsoleArgs& words)
{
    Print("To determine new building spots, remember to nuke any <building_spot> xml data from the landscape file "
          "first.");
    const Mobile* watched = console::CameraTarget();
    // The default is the watched object's faction. It is replaced when exactly one word follows
    // the command.
    int faction = watched ? watched->GetFaction() : Faction_DadeRuvizuz;
    if (words.size() == 2)
    {
        faction = console::FactionByName(words[1]);
        // Without a faction the buildings would belong to nobody: stop.
        if (faction == 0)
        {
            Print("Unrecognized faction.\ncolony [faction]");
            return;
        }
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->IsActive() || !scene->IsLandscape())
    {
        Print("Only usable on a landscape.");
        return;
    }
    Landscape* landscape = static_cast<Landscape*>(scene);
    for (int type = 1; type <= 7; ++type)
        ColonySystem::Get()->BuildBuilding(landscape, faction, type);
    // Goes through the scene's mobiles, not just the new buildings, so those that stood there
    // before are listed too.
    for (const auto& entry : scene->GetMobiles())
    {
        if (!entry.second->IsMobileType(MobileType_Building))
            continue;
        // A copy is projected onto the terrain; the building itself does not move.
        Ogre::Vector3 spot = entry.second->GetPosition();
        landscape->ProjectOntoTerrain(spot, false);
        Print("<building_spot>" + Ogre::StringConverter::toString(spot) + "</building_spot>\n");
    }
}

// The last turret "turret" made, and its barrel marker: kept by MID and by
// name, so that a turret or marker deleted since is found gone, not used.
MID g_lastTurret = 0;
std::string g_lastMarker;

// Looks the turret up afresh on each call and gives null when none has been made yet, which is MID
// 0, or when it is gone. The type test guards the cast.
Turret* LastTurret()
{
    Mobile* mobile = g_lastTurret != 0 ? UniverseSystem::Get()->GetMobile(g_lastTurret) : nullptr;
    return mobile && mobile->IsMobileType(MobileType_Turret) ? static_cast<Turret*>(mobile) : nullptr;
}

// Makes a named turret and puts it in the loaded scene; null when the template, the scene or the
// turret is lacking. The template is tested before the counter is drawn, so a wrong name uses up
// no number.
Turret* SpawnTurret(const std::string& templateName, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    TurretFactory* factory = TurretFactory::Get();
    if (!factory->FindTemplate(templateName))
    {
        Print("That turret doesn't exist");
        return nullptr;
    }
    Scene* scene = console::LoadedScene();
    if (!scene)
        return nullptr;
    const std::string name = "Created Turret " + std::to_string(ConsoleSystem::Get()->NextCounter("turret", 0));
    Turret* turret = factory->InstantiateNamed(templateName, name);
    if (turret)
        SceneSystem::Get()->EnterScene(turret, scene, position, orientation);
    return turret;
}

// The barrel a piece word names by its last character, 0 to 2; -1 for none.
int BarrelOf(const std::string& word)
{
    // The word must not be empty. TurretCommand calls this after matching the first letter, which
    // ensures it. "barrel2" gives 2, while "barrel" and "barrel3" give -1; since just the last
    // character is read, "barrel12" also gives 2.
    const char last = word.back();
    return last >= '0' && last <= '2' ? last - '0' : -1;
}

// Tells its two forms apart by the number of words: two make a turret, five shift a piece of the
// last one made.
void TurretCommand(const ConsoleArgs& words)
{
    if (words.size() == 2)
    {
        Turret* turret = SpawnTurret(words[1], SpawnPointAhead(20.0f), Ogre::Quaternion::IDENTITY);
        if (!turret)
        {
            Print("Turret creation failed");
            return;
        }
        g_lastTurret = turret->GetMID();
        Print("Turret created");
        return;
    }
    if (words.size() != 5)
    {
        Print("Bad format.\nturret <template>\nturret <piece> <x> <y> <z>");
        return;
    }
    Turret* turret = LastTurret();
    if (!turret)
    {
        Print("You must create a Turret before you adjust it's piece offsets");
        return;
    }
    const Ogre::Vector3 offset(ConsoleReal(words[2]), ConsoleReal(words[3]), ConsoleReal(words[4]));
    // The first letter alone decides the piece, so "s" and "Swivel" mean the same. The cast to
    // unsigned char is needed because tolower is undefined for negative values other than EOF.
    const char piece = static_cast<char>(std::tolower(static_cast<unsigned char>(words[1][0])));
    // Stays null for the barrel marker, which places itself; the last step then moves nothing.
    Ogre::SceneNode* node = nullptr;
    if (piece == 's')
    {
        Print("Adjusting swivel offset.");
        node = turret->GetSwivelNode();
    }
    else if (piece == 'l')
    {
        Print("Adjusting lift offset.");
        node = turret->GetLiftNode();
    }
    else if (piece == 'b' || piece == 'm')
    {
        const int barrel = BarrelOf(words[1]);
        // A word without a digit from 0 to 2 and a barrel the turret doesn't have both leave this
        // null and share one message.
        Ogre::SceneNode* barrelNode = barrel >= 0 ? turret->GetBarrelNode(static_cast<size_t>(barrel)) : nullptr;
        if (!barrelNode)
        {
            Print(piece == 'b' ? "You must indicate which barrel you want to offset.\ne.g. \"barrel0\""
                               : "You must indicate which barrel marker you want to offset.\ne.g. \"marker0\"");
            return;
        }
        if (piece == 'b')
        {
            Print("Adjusting barrel offset.");
            node = barrelNode;
        }
        else
        {
            Ogre::SceneManager* manager = turret->GetScene() ? turret->GetScene()->GetSceneManager() : nullptr;
            if (!manager)
                return;
            // The marker has one fixed name, and Ogre refuses a second billboard set of the same
            // name in a manager. The old one must therefore go first. It is asked for by name
            // because it may have vanished with its scene.
            if (!g_lastMarker.empty() && manager->hasBillboardSet(g_lastMarker))
                manager->destroyBillboardSet(g_lastMarker);
            g_lastMarker = "Cannon Head Marker";
            Ogre::BillboardSet* marker = manager->createBillboardSet(g_lastMarker, 1);
            marker->setMaterialName("pathnode");
            marker->setDefaultDimensions(5.0f, 5.0f);
            // The offset goes into the billboard, not the node, so the marker is placed relative
            // to the barrel and the barrel stays where it is.
            marker->createBillboard(offset, Ogre::ColourValue::White);
            barrelNode->attachObject(marker);
        }
    }
    else
    {
        Print("Unknown turret piece.  Specify <s>wivel, <l>ift, <b>arrel, or barrel head <m>arker.");
        return;
    }
    if (node)
        node->setPosition(offset);
}

// Gives the mobile's name, or the caller's text for MID 0 and for a mobile that can't be found.
std::string NameOf(MID mid, const char* unknown)
{
    const Mobile* mobile = mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
    return mobile ? mobile->GetName() : std::string(unknown);
}

// Without an id, or with "list", prints one line for each invasion force; with an id, prints that
// force in detail along with the MIDs of its troops.
void Troops(const ConsoleArgs& words)
{
    const DropShipSystem* drops = DropShipSystem::Get();
    if (words.size() < 2 || MatchesWord("list", words[1]))
    {
        std::ostringstream text;
        text << std::left;
        for (const auto& entry : drops->GetForces())
        {
            const TroopInvasionForce& force = *entry.second;
            // The first drop ship stands for the force. With none left the MID is 0, which NameOf
            // turns into "unknown".
            const MID ship = force.GetDropShips().empty() ? 0 : *force.GetDropShips().begin();
            // A width holds for just the next value written, so it is repeated before each column,
            // whereas the left alignment set above lasts.
            text << std::setw(5) << force.GetId() << std::setw(20) << NameOf(ship, "unknown") << " num=" << std::setw(2)
                 << force.GetNumTroops() << " disembark=" << std::setw(4) << force.GetDisembarkTime();
            if (force.GetTargetPlanetMID() != 0)
                text << " target=" << NameOf(force.GetTargetPlanetMID(), "unknown");
            text << "\n";
        }
        Print(text.str());
        return;
    }
    // An id typed without a force is the developer's slip, refused here
    // rather than reported as a fault by the force lookup.
    const int id = ConsoleInt(words[1]);
    // An id of 0 and an unknown id both end as the end iterator, so one null test below covers
    // them.
    const auto found = id != 0 ? drops->GetForces().find(id) : drops->GetForces().end();
    const TroopInvasionForce* force = found != drops->GetForces().end() ? found->second.get() : nullptr;
    if (!force)
    {
        Print("Invalid TroopInvasionForceID\nCommand syntax:\ntroops list\ntroops <TroopInvasionForceID>");
        return;
    }
    std::ostringstream text;
    text << std::left << "\nTID " << force->GetId();
    if (!force->GetDropShips().empty())
        text << ":  " << NameOf(*force->GetDropShips().begin(), "unknown");
    text << "  Disembark Time: " << static_cast<int>(force->GetDisembarkTime()) << std::setw(18)
         << "  Target MID:" << std::setw(5) << force->GetTargetPlanetMID();
    // The target may no longer exist. Its MID has been printed by then, and just the name and
    // scene are left out.
    if (const Mobile* target = UniverseSystem::Get()->GetMobile(force->GetTargetPlanetMID()))
    {
        text << target->GetName();
        if (const Scene* scene = target->GetScene())
            text << " . " << scene->GetName();
    }
    text << "  Members: " << force->GetNumTroops() << "\n";
    std::string members;
    // The comma goes before each troop except the first, so 12 and 15 read "12, 15" without a
    // trailing comma.
    for (MID troop : force->GetTroopSet())
        members += (members.empty() ? "" : ", ") + std::to_string(troop);
    Print(text.str() + members);
}

// The first person of that exact name that is neither a troop nor
// destroyed, in MID order.
Mobile* FindPersonNamed(const std::string& name)
{
    for (const auto& entry : UniverseSystem::Get()->GetMobiles())
    {
        Mobile* mobile = entry.second;
        if (mobile->IsMobileType(MobileType_Person) && mobile->GetName() == name && !mobile->IsDestroyed() &&
            !static_cast<Person*>(mobile)->IsTroop())
            return mobile;
    }
    return nullptr;
}

// Chooses the mobile by selection, MID or name and hands it to the scene system for deletion. When
// nothing is found, or there are more than two words, it falls through to the help text.
void Delete(const ConsoleArgs& words)
{
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* mobile = nullptr;
    if (words.size() == 1)
    {
        const MID selected = console::SelectedMID();
        mobile = selected != 0 ? universe->GetMobile(selected) : nullptr;
    }
    else if (words.size() == 2 && Ogre::StringConverter::isNumber(words[1]))
    {
        // A word that reads as a number is taken as a MID and not tried as a name, unlike in Kill.
        // The deletion by MID also reaches things that are not persons.
        const MID mid = static_cast<MID>(ConsoleInt(words[1]));
        mobile = mid != 0 ? universe->GetMobile(mid) : nullptr;
        if (!mobile)
            Print("That MID does not exist.");
    }
    else if (words.size() == 2)
    {
        mobile = FindPersonNamed(words[1]);
        if (!mobile)
            Print("That person does not exist.");
    }
    if (mobile)
    {
        Print("Deleting " + mobile->GetName());
        SceneSystem::Get()->QueueDelete(mobile, 0.0f);
        return;
    }
    Print("Supported commands:");
    Print("'delete':  delete selected mobile");
    Print("'delete <name>':  delete PERSON with <name>");
    Print("'delete <MID>':  delete mobile with <MID>");
}

// Kills through the damage system, with the controlled mobile as the attacker, rather than
// removing the victim directly as Delete does. That is why it can't run without a controlled
// mobile.
void Kill(const ConsoleArgs& words)
{
    Mobile* attacker = console::Controlled();
    if (!attacker)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    UniverseSystem* universe = UniverseSystem::Get();
    Mobile* victim = nullptr;
    if (words.size() >= 2)
    {
        // A name is tried before a MID: a person called "12" is chosen ahead of the mobile with
        // MID 12. Troops are skipped by the name search, so they have to be given by MID or
        // selected.
        victim = FindPersonNamed(words[1]);
        if (!victim)
        {
            const MID mid = static_cast<MID>(ConsoleInt(words[1]));
            if (mid == 0)
            {
                Print("Invalid Name or MID.");
                return;
            }
            victim = universe->GetMobile(mid);
            if (!victim)
            {
                Print("Failed lookup on MID:" + std::to_string(mid));
                return;
            }
        }
    }
    else
    {
        const MID selected = console::SelectedMID();
        if (selected == 0)
        {
            Print("Type the name or MID of the mobile to kill.\nOr else select something.");
            return;
        }
        victim = universe->GetMobile(selected);
        if (!victim)
        {
            Print("Invalid kill selection.");
            return;
        }
    }
    constexpr int kEnergyDamage = 2;
    // The damage carries the attacker's MID, type and faction, so the blow counts as his.
    DamageSystem::Get()->ApplyDamage(victim, 100000.0f, kEnergyDamage, attacker->GetMID(), attacker->GetMobileType(),
                                     attacker->GetFaction(), false, Ogre::Vector3::ZERO, Ogre::ColourValue::Red,
                                     nullptr);
    Print(victim->GetName() + " has been killed.");
}
}

// Ties the typed words to the handlers above. The handlers count the command word itself as
// words[0], so a bare command arrives with one word. "troop" and "troops" share a handler.
void RegisterSpawnCommands(ConsoleSystem& console)
{
    console.RegisterCommand("enemy", Enemy);
    console.RegisterCommand("friend", Friend);
    console.RegisterCommand("flier", FlierCommand);
    console.RegisterCommand("person", PersonCommand);
    console.RegisterCommand("ship", ShipCommand);
    console.RegisterCommand("asteroids", Asteroids);
    console.RegisterCommand("create", Create);
    console.RegisterCommand("battle", Battle);
    console.RegisterCommand("spaceturret", SpaceTurretCommand);
    console.RegisterCommand("turret", TurretCommand);
    console.RegisterCommand("building", BuildingCommand);
    console.RegisterCommand("colony", ColonyCommand);
    console.RegisterCommand("troop", Troops);
    console.RegisterCommand("troops", Troops);
    console.RegisterCommand("delete", Delete);
    console.RegisterCommand("kill", Kill);
}
