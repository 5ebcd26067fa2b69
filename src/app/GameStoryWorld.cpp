/*
 * Carries out the story's wishes on the running game: it spawns, moves and removes mobiles,
 * switches scenes, drives particles, lights and materials, and answers questions about what stands
 * where. Mobiles are mostly named by MID and looked up afresh on each call, because they may have
 * gone since the story last saw them; scenes come in as pointers. A failed query gives null, 0,
 * false or an empty value, while an order that ought to have worked commonly asserts and returns.
 * Methods that delete from a collection gather their targets first and remove them in a second
 * pass.
 */
#include "app/GameStoryWorld.h"

#include <cmath>

#include <OgreBillboard.h>
#include <OgreEntity.h>
#include <OgreGpuProgramParams.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSceneNode.h>
#include <OgreSubEntity.h>
#include <OgreTechnique.h>

#include "ai/ActivityData.h"
#include "ai/PathSystem.h"
#include "combat/BulletSystem.h"
#include "combat/CombatSystem.h"
#include "combat/CombatData.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "items/Effect.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "objects/Device.h"
#include "objects/Turret.h"
#include "physics/PhysicsSystem.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/UsageData.h"
#include "objects/UsageSystem.h"
#include "objects/Wormhole.h"
#include "physics/Trigger.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "objects/WormholeFactory.h"
#include "render/CameraSystem.h"
#include "story/IntroSystem.h"
#include "platform/physics/Actor.h"
#include "world/AsteroidField.h"
#include "world/DecorMovable.h"
#include "world/EffectArea.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneGraph.h"
#include "world/SceneParticleRecords.h"
#include "world/SceneSoundtrack.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"
#include "app/MobileLookup.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "core/UIText.h"
#include "ui/UIHint.h"
#include "ui/UISystem.h"

void GameStoryWorld::Install()
{
    // Static storage keeps the world alive after Install() returns; later calls find it already
    // constructed and do nothing.
    static GameStoryWorld world;
}

Wormhole* GameStoryWorld::MakeWormhole(const std::string& templateName)
{
    return WormholeFactory::Get()->Instantiate(templateName);
}

void GameStoryWorld::LinkWormhole(Wormhole* wormhole, MID linkedWormhole, const std::string& planet1,
                                  const std::string& planet2, const std::string& passageStellar)
{
    WormholeFactory::SetWormholeLink(wormhole, linkedWormhole, planet1, planet2, passageStellar);
}

Person* GameStoryWorld::MakePerson(const std::string& templateName, const std::string& name, int variant)
{
    return PersonFactory::Get()->InstantiateNamed(templateName, name, variant);
}

Mobile* GameStoryWorld::MakeDevice(const std::string& templateName, const std::string& name)
{
    return DeviceFactory::Get()->InstantiateNamed(templateName, name);
}

std::string GameStoryWorld::GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const
{
    // An empty name covers both a null stellar and a stellar in which no planet was found.
    const Planet* planet = stellar ? UniverseSystem::Get()->GetNearestPlanet(stellar, position) : nullptr;
    return planet ? planet->GetName() : std::string();
}

// The factors multiply the present values, so repeated calls add up: 100 maximum health at factor
// 1.5 becomes 150, then 225. Health is rounded down, so 75 at 1.5 gives 112 and not 112.5, while
// melee damage keeps its fraction. The person must not be null; missing combat or health data is
// skipped.
void GameStoryWorld::StrengthenPerson(Person* person, float damageFactor, float healthFactor)
{
    if (CombatData* combat = person->GetCombatData())
        combat->SetMeleeDamage(combat->GetMeleeDamage() * damageFactor);
    if (HealthData* health = person->GetHealthData())
        health->SetMaxHealth(std::floor(healthFactor * health->GetMaxHealth()));
}

bool GameStoryWorld::GetStationShipOfPerson(MID person, MID& stationShip) const
{
    // Cleared before the first exit, so a false result cannot leave an old MID with the caller.
    // The result and the MID answer different questions: a station without a ship of its own gives
    // true with stationShip 0.
    stationShip = 0;
    Person* found = UniverseSystem::Get()->GetPerson(person);
    Scene* scene = found ? found->GetScene() : nullptr;
    Station* station = scene && scene->GetKind() == Scene::KindStation ? scene->AsStation() : nullptr;
    if (!station)
        return false;
    if (const Ship* ship = station->GetAssociatedShip())
        stationShip = ship->GetMID();
    return true;
}

MID GameStoryWorld::GetEnteredWormhole(const Mobile* ship) const
{
    return ship && ship->IsMobileType(MobileType_Ship) ? ship->AsShip()->GetEnteredWormholeMID() : 0;
}

int GameStoryWorld::GetTunnelStability(Scene* scene) const
{
    return scene && scene->GetKind() == Scene::KindStellar ? scene->AsStellar()->GetWormholeStability() : 0;
}

// Velocities are zeroed once, which stops the mobiles but does not freeze them: a later push or
// steering can set them moving again. The turret's steering sound is ended explicitly, not left to
// follow from the lost speed.
void GameStoryWorld::StillSceneObjects(Scene* scene, MID except)
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    for (const auto& [mid, mobile] : scene->GetMobiles())
    {
        if (!mobile)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        if (mid == except)
            continue;
        physics->SetMobileLinearVelocity(Ogre::Vector3::ZERO, mobile);
        physics->SetMobileAngularVelocity(Ogre::Vector3::ZERO, mobile);
        if (mobile->IsMobileType(MobileType_Turret))
            mobile->AsTurret()->StopSteeringSound();
    }
}

float GameStoryWorld::GetEffectDuration(const std::string& effect) const
{
    const Effect* found = EffectSystem::Get()->FindTemplate(effect);
    return found ? found->m_duration : 0.0f;
}

bool GameStoryWorld::ShowBlackAndWhite()
{
    CameraSystem* camera = CameraSystem::Get();
    // The compositor is attached to a viewport, so without one nothing is done, and false lets the
    // caller try again later.
    if (!camera->GetViewport())
        return false;
    camera->AddViewportCompositor("B&W");
    return true;
}

Scene* GameStoryWorld::GetCurrentScene() const
{
    return SceneSystem::Get()->GetCurrentScene();
}

bool GameStoryWorld::IsSceneSwitchUnderway() const
{
    const SceneSystem* scenes = SceneSystem::Get();
    // Either half of a switch is enough: the current scene has been asked to go, or a next one is
    // already named. RequestSceneSwitch() asks for both.
    return scenes->IsDeactivateRequested() || scenes->GetRequestedScene() != nullptr;
}

void GameStoryWorld::SetBulletsVisible(bool visible)
{
    BulletSystem::Get()->SetBulletsVisible(visible);
}

void GameStoryWorld::FollowCameraWithSky(Scene* scene)
{
    Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    if (!landscape)
        return;
    landscape->UpdateSkyDomePosition();
    landscape->UpdateMistPosition();
}

void GameStoryWorld::SetAsteroidFieldsHidden(Scene* scene, bool hidden)
{
    Stellar* stellar = scene && scene->IsStellar() ? scene->AsStellar() : nullptr;
    if (!stellar)
        return;
    // A stellar may lack either field, so each is checked on its own. What is hidden is the dust,
    // through SetDustHidden().
    for (AsteroidField* field : {stellar->GetAsteroidField(), stellar->GetSmallAsteroidField()})
        if (field)
            field->SetDustHidden(hidden);
}

void GameStoryWorld::ClearEffectAreas(Scene* scene)
{
    if (scene)
        scene->DestroyEffectAreaParticles();
}

bool GameStoryWorld::IsWatchable(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    // Being in the current scene is not enough: the mobile also needs a scene node, without which
    // the camera has nothing to follow.
    return mobile && mobile->GetSceneNode() && SceneSystem::Get()->IsMobileInCurrentScene(mobile);
}

MID GameStoryWorld::GetPlayerPersonMID() const
{
    const MID player = IntroSystem::Get()->GetPlayerMID();
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(player);
    // A player MID without a live mobile gives 0 quietly, since the player may simply not be
    // there. A MID that leads to something other than a person is treated as an error and asserts.
    if (!mobile)
        return 0;
    if (!mobile->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return player;
}

MID GameStoryWorld::GetMID(const Mobile* mobile) const
{
    return mobile ? mobile->GetMID() : 0;
}

int GameStoryWorld::GetTriggerFunction(const Trigger* trigger) const
{
    return trigger ? trigger->GetFunction() : 0;
}

bool GameStoryWorld::HasTriggers(Scene* scene) const
{
    return scene && !scene->GetTriggers().empty();
}

bool GameStoryWorld::IsInsideTrigger(Scene* scene, int function, MID mid) const
{
    if (!scene)
        return false;
    // Several triggers can carry the same function, so the search goes on past a matching trigger
    // that the mobile is not in and ends at the first one that holds it.
    for (const auto& [id, trigger] : scene->GetTriggers())
        if (trigger && trigger->GetFunction() == function && trigger->HasOccupant(mid))
            return true;
    return false;
}

MID GameStoryWorld::FindPersonNamed(Scene* scene, const std::string& name) const
{
    if (!scene)
        return 0;
    // With duplicate names, the first match in the order of the scene's mobiles wins.
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile && mobile->IsMobileType(MobileType_Person) && mobile->GetName() == name)
            return mid;
    return 0;
}

MID GameStoryWorld::SpawnPerson(const std::string& templateName, const std::string& name, Scene* scene,
                                const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    // The scene and the template are checked before anything is made, so a null scene leaves no
    // person without a place, and both failures end in the one error branch below. A person made
    // here joins the scene through EnterScene().
    PersonFactory* persons = PersonFactory::Get();
    Person* person =
        scene && persons->FindTemplate(templateName) ? persons->InstantiateNamed(templateName, name, -1) : nullptr;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("No person \"" + name + "\" from the template \"" + templateName + "\"", 2);
        return 0;
    }
    SceneSystem::Get()->EnterScene(person, scene, position, orientation);
    return person->GetMID();
}

void GameStoryWorld::PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    if (Mobile* mobile = UniverseSystem::Get()->GetMobile(mid))
        PhysicsSystem::Get()->SetMobilePositionAndOrientation(mobile, position, orientation);
    else
        GAME_ASSERT_FAIL();
}

void GameStoryWorld::TurnToFace(MID mid, MID other)
{
    const UniverseSystem* universe = UniverseSystem::Get();
    Mobile* mobile = universe->GetMobile(mid);
    const Mobile* target = universe->GetMobile(other);
    if (!mobile || !target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 towards = target->GetPosition() - mobile->GetPosition();
    // Dropping the height leaves the heading alone, so the mobile stays upright when the target
    // stands higher or lower. From (0, 0, 0) towards (3, 4, 0) this leaves (3, 0, 0), normalised
    // to (1, 0, 0). A target exactly behind needs a half turn with no unique axis, for which
    // UNIT_Y is given as the fallback below.
    towards.y = 0.0f;
    // A target straight above or below, or at the same spot, leaves no direction to normalise, so
    // the mobile keeps the orientation it has.
    if (towards.isZeroLength())
        return;
    // Facing is -Z.
    const Ogre::Quaternion facing =
        Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(towards.normalisedCopy(), Ogre::Vector3::UNIT_Y);
    PhysicsSystem::Get()->SetMobilePositionAndOrientation(mobile, mobile->GetPosition(), facing);
}

std::vector<MID> GameStoryWorld::GetFollowers(Scene* scene, MID leader) const
{
    std::vector<MID> followers;
    if (!scene)
        return followers;
    for (const auto& [mid, mobile] : scene->GetMobiles())
    {
        // People without activity data have no leader to compare and are left out, as are ships,
        // devices and other kinds of mobile.
        const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
        if (person && person->GetActivityData() && person->GetActivityData()->GetLeader() == leader)
            followers.push_back(mid);
    }
    return followers;
}

void GameStoryWorld::RemoveDevicesOfFaction(Scene* scene, int faction)
{
    if (!scene)
        return;
    // The devices are gathered before being queued, so the deletion cannot disturb the map while
    // the loop walks it. Those already destroyed are passed over and not queued again.
    std::vector<Mobile*> devices;
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile && mobile->IsMobileType(MobileType_Device) && mobile->GetFaction() == faction &&
            !mobile->IsDestroyed())
            devices.push_back(mobile);
    for (Mobile* device : devices)
        scene->QueueDelete(device, 0.0f);
}

// The cast picks out movable decor and leaves the rest in place. A positive drop lowers: a piece
// at y 10 with drop 3 goes to y 7, with x and z unchanged.
void GameStoryWorld::LowerMovableDecor(Scene* scene, float drop)
{
    if (!scene)
        return;
    // Each goes down from where the decor list put it.
    for (const auto& [id, decor] : scene->GetDecors())
        if (auto* movable = dynamic_cast<DecorMovable*>(decor))
            movable->SetPosition(decor->GetPosition() - Ogre::Vector3(0.0f, drop, 0.0f));
}

float GameStoryWorld::GetHealth(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    // A mobile that is gone, or has no health data, reads as 0 just like one with no health left.
    return health ? health->GetHealth() : 0.0f;
}

Ogre::SceneManager* GameStoryWorld::GetSceneManager(Scene* scene) const
{
    return scene ? scene->GetSceneManager() : nullptr;
}

bool GameStoryWorld::IsLandscape(Scene* scene) const
{
    return scene && scene->IsLandscape();
}

bool GameStoryWorld::GetSunColours(Scene* scene, Ogre::ColourValue& diffuse, Ogre::ColourValue& specular) const
{
    const Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    // On false the two colours keep the caller's values, so defaults can be set before the call.
    // GetSunDirection() treats its vector in the same way.
    if (!landscape)
        return false;
    diffuse = landscape->GetSunLightColour();
    specular = landscape->GetSunLightSpecular();
    return true;
}

bool GameStoryWorld::GetSunDirection(Scene* scene, Ogre::Vector3& direction) const
{
    const Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    if (!landscape)
        return false;
    direction = landscape->GetSunLightDirection();
    return true;
}

float GameStoryWorld::GetWorldSize(Scene* scene) const
{
    const Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    return landscape ? landscape->GetWorldSizeSetting() : 0.0f;
}

unsigned GameStoryWorld::SpawnSceneParticles(Scene* scene, const std::string& templateName,
                                             const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                             float expiryTime, const std::string& loopSound, float volume,
                                             float distFullVolume)
{
    if (!scene)
        return 0;
    // The record describes the effect, and the scene's particle list takes it and gives back an id
    // for FindSceneParticles(). A returned 0 means there was no scene.
    SceneParticles record;
    record.m_particleSystemTemplate = templateName;
    record.m_position = position;
    record.m_orientation = orientation;
    record.m_timeExpire = expiryTime;
    // Volume and full-volume distance count only together with a sound name; without one the
    // record keeps its own defaults for the sound fields.
    if (!loopSound.empty())
    {
        record.m_sound = loopSound;
        record.m_soundLoop = true;
        record.m_soundVol = volume;
        record.m_soundDistFullVol = distFullVolume;
    }
    return scene->Particles().AddSceneParticles(record);
}

bool GameStoryWorld::RemoveSceneParticlesOfTemplate(Scene* scene, const std::string& templateName)
{
    return scene && scene->Particles().RemoveSceneParticlesByTemplate(templateName);
}

bool GameStoryWorld::FindSceneParticles(Scene* scene, unsigned id, Ogre::SceneNode*& node) const
{
    // The result says whether the record still exists, and node where it hangs in the scene. The
    // record may exist without a node, so check node even after true. Id 0 is what
    // SpawnSceneParticles() returns on failure and is not looked up.
    node = nullptr;
    const SceneParticles* record = scene && id != 0 ? scene->Particles().GetSceneParticles(id) : nullptr;
    if (!record)
        return false;
    node = record->m_sceneNode;
    return true;
}

bool GameStoryWorld::GetPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    if (!mobile || !SceneSystem::Get()->IsMobileInCurrentScene(mobile))
        return false;
    position = mobile->GetPosition();
    orientation = mobile->GetOrientation();
    return true;
}

bool GameStoryWorld::GetPersonPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const
{
    // The current scene is tested first, so the search of the active scene is not made when there
    // is none. Unlike GetPlacement(), this accepts people only and gives false for a ship or a
    // device.
    const Person* person =
        SceneSystem::Get()->GetCurrentScene() ? UniverseSystem::Get()->GetPersonInActiveScene(mid) : nullptr;
    if (!person)
        return false;
    position = person->GetPosition();
    orientation = person->GetOrientation();
    return true;
}

bool GameStoryWorld::ProjectOntoTerrain(Scene* scene, Ogre::Vector3& position) const
{
    const Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    if (!landscape || !landscape->GetTerrainGroup())
        return false;
    // A point beyond the terrain's edge (a lightning strike far out) is no
    // fault: it has no ground.
    const float size = landscape->GetTerrainWorldSize();
    // The ground runs from 0 to size on both axes with the edges left out: at size 1000, x = 999
    // passes and x = 1000 does not. Testing for inside and negating it also turns away a NaN
    // coordinate, which a test for outside would let through. The caller's position is still
    // unchanged on this exit.
    if (!(position.x > 0.0f && position.x < size && position.z > 0.0f && position.z < size))
        return false;
    return landscape->ProjectOntoTerrain(position, false);
}

MID GameStoryWorld::SpawnDevice(const std::string& templateName, Scene* scene, const Ogre::Vector3& position)
{
    // The scene is tested before the factory runs, so a null scene does not leave a device that
    // belongs nowhere.
    Device* device = scene ? DeviceFactory::Get()->Instantiate(templateName) : nullptr;
    if (!device)
    {
        GAME_ASSERT_FAIL();
        LogErr("No device from the template \"" + templateName + "\"", 2);
        return 0;
    }
    SceneSystem::Get()->EnterScene(device, scene, position);
    return device->GetMID();
}

MissionData* GameStoryWorld::GetMissionData(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson()->GetMissionData() : nullptr;
}

void GameStoryWorld::RemoveUsages(MID mid, int usageType)
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    UsageData* usages = mobile ? mobile->GetUsageData() : nullptr;
    if (!usages)
        return;
    // The targets are copied out first because RemoveUsage() changes the very entries the loop
    // above it walks.
    std::vector<MID> targets;
    for (const auto& entry : usages->GetEntries())
        if (entry.GetType() == usageType)
            targets.push_back(entry.GetTarget());
    for (MID target : targets)
        usages->RemoveUsage(usageType, target);
}

void GameStoryWorld::MakeSelectable(MID mid)
{
    if (Mobile* mobile = UniverseSystem::Get()->GetMobile(mid))
    {
        mobile->SetShowOnRadar(true);
        mobile->SetCanBeSelected(true);
    }
}

bool GameStoryWorld::CreateParticles(Scene* scene, const std::string& name, const std::string& templateName,
                                     const Ogre::Vector3& position, float seconds, int renderQueue)
{
    // A scene can exist without its Ogre scene manager, and nodes and particles need one, so both
    // are tested before the graph is touched.
    if (!scene || !scene->GetSceneManager())
        return false;
    SceneGraph& graph = scene->Graph();
    Ogre::SceneNode* node = graph.CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    particles::ParticleEffect* effect =
        node ? graph.CreateParticleSystem(name, templateName, node, true, seconds) : nullptr;
    if (!effect)
        return false;
    // The queue number is cut down to one byte, so it must lie within 0 to 255; 300 would end up
    // as 44.
    effect->SetRenderQueueGroup(static_cast<unsigned char>(renderQueue));
    return true;
}

std::string GameStoryWorld::GetDebugName(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    return mobile ? mobile->GetDebugName() : std::string();
}

bool GameStoryWorld::FindWalkable(MID person, Ogre::Vector3& position) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(person);
    const PathSystem* paths = PathSystem::Get();
    if (!mobile || !paths)
        return false;
    if (paths->IsPositionWalkable(position, mobile))
        return true;
    // The nearby position is tested as well, and the caller's position is overwritten only once it
    // has passed. After false, position therefore still holds what the caller put in, and after
    // true it can be walked on, whether moved or not.
    const Ogre::Vector3 near = paths->FindNearbyWalkablePosition(position, mobile);
    if (!paths->IsPositionWalkable(near, mobile))
        return false;
    position = near;
    return true;
}

bool GameStoryWorld::AddTerrainDecal(Scene* scene, const std::string& material, const Ogre::Vector3& position,
                                     float size, float seconds)
{
    Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    return landscape && landscape->AddTerrainDecal(material, position, size, seconds);
}

void GameStoryWorld::CreateEffectArea(Scene* scene, const Ogre::Vector3& position, float radius,
                                      const std::string& effect, float strength, const std::string& particleTemplate,
                                      float fadeTime, float endTime)
{
    EffectArea::Create(position, scene, radius, effect, strength, particleTemplate, fadeTime, endTime, 0, 0);
}

Ogre::SceneNode* GameStoryWorld::CreateUnnamedSceneNode(Scene* scene, const Ogre::Vector3& position)
{
    return scene && scene->GetSceneManager()
               ? scene->Graph().CreateUnnamedSceneNode(position, Ogre::Quaternion::IDENTITY)
               : nullptr;
}

Ogre::Light* GameStoryWorld::CreatePointLight(Scene* scene, Ogre::SceneNode* node, const std::string& name, float range,
                                              const Ogre::ColourValue& colour)
{
    return scene && node ? scene->Graph().CreatePointLight(node, name, range, false, colour) : nullptr;
}

particles::ParticleEffect* GameStoryWorld::MakeParticleSystem(Scene* scene, const std::string& name,
                                                              const std::string& templateName, Ogre::SceneNode* node,
                                                              bool start, float seconds)
{
    if (!scene || !scene->GetSceneManager())
        return nullptr;
    SceneGraph& graph = scene->Graph();
    // A system that already has this name is handed back as it is. The template, node, start flag
    // and seconds of this call are then ignored, so use a fresh name to get a system with new
    // settings.
    if (graph.HasParticleSystem(name))
        return particles::ParticleManager::Instance().Find(name);
    // The node is chosen in order: the caller's, then one already bearing the name, then a new one
    // at the origin. Looking before creating avoids a second node with the same name, which Ogre
    // does not allow within one scene manager.
    if (!node)
        node = graph.GetSceneNode(name);
    if (!node)
        node = graph.CreateSceneNode(name, Ogre::Vector3::ZERO, Ogre::Quaternion::IDENTITY);
    return node ? graph.CreateParticleSystem(name, templateName, node, start, seconds) : nullptr;
}

bool GameStoryWorld::HasParticleSystem(Scene* scene, const std::string& name) const
{
    return scene && scene->GetSceneManager() && scene->Graph().HasParticleSystem(name);
}

void GameStoryWorld::DestroyParticleSystem(Scene* scene, particles::ParticleEffect* effect)
{
    if (scene && effect)
        scene->Graph().DestroyParticleSystem(effect);
}

void GameStoryWorld::DestroyLight(Scene* scene, Ogre::Light* light)
{
    if (scene && light)
        scene->Graph().DestroyLight(light);
}

void GameStoryWorld::ApplyDamage(MID target, float amount, int damageType, MID attacker, int attackerKind,
                                 int attackerFaction, const Ogre::Vector3& at)
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(target);
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    // A target that is already dead or destroyed takes no more damage, so a scripted blow cannot
    // kill it a second time. A mobile without health data is still passed on to DamageSystem.
    if (!mobile || mobile->IsDestroyed() || (health && health->IsDead()))
        return;
    DamageSystem::Get()->ApplyDamage(mobile, amount, damageType, attacker, attackerKind, attackerFaction, false, at,
                                     Ogre::ColourValue::White, nullptr);
}

bool GameStoryWorld::IsPerson(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    return mobile && mobile->IsMobileType(MobileType_Person);
}

int GameStoryWorld::CountFactionInScene(Scene* scene, int faction) const
{
    if (!scene)
        return 0;
    int count = 0;
    // Counts ships, devices and other mobiles of the faction as well as people; what drops out is
    // null entries and whatever IsDestroyed() reports.
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile && !mobile->IsDestroyed() && mobile->GetFaction() == faction)
            ++count;
    return count;
}

// Makes one try at one random spot. An unusable spot gives 0 without an assert, so a caller who
// insists on a person has to call again. A missing landscape, path system or template gives 0 as
// well, but with an assert.
MID GameStoryWorld::SummonPersonNear(MID nearMid, const std::string& templateName, float distance, float healthFactor)
{
    Mobile* near = UniverseSystem::Get()->GetMobile(nearMid);
    Scene* scene = near ? near->GetOwnScene() : nullptr;
    Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    const PathSystem* paths = PathSystem::Get();
    if (!landscape || !paths)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    const Ogre::Vector3 centre = near->GetPosition();
    // Turning the up vector by 90 degrees gives a level unit vector with a random heading, so the
    // spot lies on a circle around the centre. With distance 5 and centre (10, 0, 10), one
    // possible spot is (15, 0, 10).
    Ogre::Vector3 position = centre + Ogre::Vector3::UNIT_Y.randomDeviant(Ogre::Degree(90.0f)) * distance;
    // The person does not exist yet, so the mobile it is to appear near stands in for it in the
    // walking test. The projection comes second and brings the spot to the ground before the water
    // test below reads its height.
    if (!paths->IsPositionWalkable(position, near) || !landscape->ProjectOntoTerrain(position, false))
        return 0;
    // Ground level with the water is refused too: with water at 20, ground at 20 fails and ground
    // at 20.1 passes.
    if (landscape->IsWaterPlaneEnabled() && landscape->GetWaterPlaneHeight() >= position.y)
        return 0;
    // The new person looks at the centre. The height difference is removed so that it stands
    // upright, and a distance of 0 leaves no direction, for which the identity is used.
    Ogre::Vector3 facing = centre - position;
    facing.y = 0.0f;
    const Ogre::Quaternion orientation = facing.isZeroLength()
                                             ? Ogre::Quaternion::IDENTITY
                                             : Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(facing.normalisedCopy());
    // Created only after the spot has passed its tests, so a failed try does not leave a person
    // without a scene.
    Person* person = PersonFactory::Get()->Instantiate(templateName);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("No person from the template \"" + templateName + "\" to summon", 2);
        return 0;
    }
    if (HealthData* health = person->GetHealthData(); health && healthFactor != 1.0f)
        health->SetMaxHealth(health->GetMaxHealth() * healthFactor);
    // Raises the person above the ground by three quarters of its height: one 2 units tall is
    // placed 1.5 above it. The spawn position set below includes this lift.
    position.y += 0.75f * person->GetHeight();
    SceneSystem::Get()->EnterScene(person, scene, position, orientation);
    person->SetSpawnPosition(position);
    // The MID in the name keeps the effects of several summoned people apart within the same
    // scene.
    if (scene->GetSceneManager() && person->GetSceneNode())
        scene->Graph().CreateParticleSystem("SummonParticles MID:" + std::to_string(person->GetMID()),
                                            "SummonParticles", person->GetSceneNode(), true, 5.0f);
    return person->GetMID();
}

// --- The ending's cut-scenes --------------------------------------------------

std::string GameStoryWorld::GetSceneName(Scene* scene) const
{
    return scene ? scene->GetName() : std::string();
}

MID GameStoryWorld::FindPlanet(const std::string& name, std::string& stellarName) const
{
    // Cleared before the search so that an unknown planet does not leave an old name. An empty
    // name with a MID other than 0 means the planet exists but is in no scene.
    stellarName.clear();
    for (Planet* planet : UniverseSystem::Get()->GetPlanets())
        if (planet && planet->GetName() == name)
        {
            stellarName = planet->GetScene() ? planet->GetScene()->GetName() : std::string();
            return planet->GetMID();
        }
    return 0;
}

void GameStoryWorld::RequestSceneSwitch(const std::string& name, bool landscape)
{
    // Leaving the present scene is requested first and the next scene second.
    // IsSceneSwitchUnderway() checks for these same two requests.
    SceneSystem* scenes = SceneSystem::Get();
    scenes->RequestDeactivateCurrentScene();
    scenes->RequestActivateScene(name, landscape ? Scene::KindLandscape : Scene::KindStellar);
}

void GameStoryWorld::StopSceneSoundtracks(Scene* scene)
{
    if (scene)
        scene->Soundtrack().StopSoundtracks(0.0f);
}

void GameStoryWorld::TakeControlAway()
{
    // Control may be absent and is then skipped, while the camera must exist. Watching MID 0 means
    // watching no mobile.
    if (PlayerControl* control = PlayerControl::Get())
        control->ClearControlledMobile();
    CameraSystem::Get()->SetWatchedMID(0);
}

void GameStoryWorld::EndEffectsAndRay(MID mid)
{
    auto* person = dynamic_cast<Person*>(UniverseSystem::Get()->GetMobile(mid));
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Every effect ends as at its expiry, the stim belt's meter with it.
    EffectSystem* effects = EffectSystem::Get();
    // The timers are changed first because UpdateEffects() acts on them; the other way round, the
    // update would still see the old ones.
    effects->RestartEffectTimers(person);
    effects->UpdateEffects(person);
    CombatSystem::Get()->ShootRayEnd(person);
}

void GameStoryWorld::DestroySceneEffects(Scene* scene)
{
    if (!scene)
        return;
    // The ids are collected first because removing a record changes the container being walked.
    std::vector<unsigned> ids;
    for (const auto& [id, record] : scene->Particles().GetAllSceneParticles())
        ids.push_back(id);
    for (unsigned id : ids)
        scene->Particles().RemoveSceneParticles(id);
}

bool GameStoryWorld::SetEntityMaterial(MID mid, const std::string& material)
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    Ogre::Entity* entity = mobile ? mobile->GetEntity() : nullptr;
    if (!entity)
        return false;
    // Ogre applies the name to each sub-entity, so an entity with several materials ends up with
    // this one throughout.
    entity->setMaterialName(material);
    return true;
}

bool GameStoryWorld::StartMaterialTime(MID mid, bool fade)
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    Ogre::Entity* entity = mobile ? mobile->GetEntity() : nullptr;
    if (!entity)
        return false;
    HealthData::StampShaderTime(entity);
    // Without a fade the stamped time is all that is needed, and the materials keep their
    // blending.
    if (!fade)
        return true;
    for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
    {
        // Blending is changed on the material, not on the entity. Ogre shares materials by name,
        // so other entities using the same one turn transparent too, unless this entity has its
        // own copy. A sub-entity without a material or technique is skipped.
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        if (Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr)
            technique->setSceneBlending(Ogre::SBT_TRANSPARENT_ALPHA);
    }
    return true;
}

void GameStoryWorld::RemoveSceneObjects(Scene* scene, const std::string& name)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // An empty name selects the scene's mobiles whatever they are called, the player's person
    // included if it is there. They are listed first so that queueing them cannot disturb the walk
    // through the map.
    std::vector<Mobile*> removed;
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile && (name.empty() || mobile->GetName() == name))
            removed.push_back(mobile);
    for (Mobile* mobile : removed)
        scene->QueueDelete(mobile, 0.0f);
    // The queue is worked off here and not left to a later update, so callers can go on to fill
    // the scene again.
    scene->ProcessDeleteQueue(0.0f, true);
}

bool GameStoryWorld::UpdatePlanetGlow(MID mid, const Ogre::ColourValue& colour)
{
    auto* planet = dynamic_cast<Planet*>(UniverseSystem::Get()->GetMobile(mid));
    if (!planet || !planet->GetAtmosphereBillboard())
        return false;
    // The atmosphere is updated before the colour is set, so the update cannot overwrite the
    // colour asked for.
    planet->UpdateAtmosphere();
    planet->GetAtmosphereBillboard()->setColour(colour);
    return true;
}

bool GameStoryWorld::SetPlanetColourMult(MID mid, float value)
{
    const Mobile* planet = UniverseSystem::Get()->GetMobile(mid);
    Ogre::Entity* entity = planet ? planet->GetEntity() : nullptr;
    if (!entity)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    for (unsigned i = 0; i < entity->getNumSubEntities(); ++i)
    {
        const Ogre::MaterialPtr& material = entity->getSubEntity(i)->getMaterial();
        Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
        // Without a fragment program there is nowhere to put the value, so the method ends with
        // false. Sub-entities handled earlier in the loop keep the value they were given.
        if (!pass || !pass->hasFragmentProgram())
        {
            GAME_ASSERT_FAIL();
            LogErr("The planet's material " + (material ? material->getName() : std::string("(none)")) +
                       " has no fragment program for \"colourMult\"",
                   2);
            return false;
        }
        const Ogre::GpuProgramParametersSharedPtr params = pass->getFragmentProgramParameters();
        if (!params)
        {
            GAME_ASSERT_FAIL();
            return false;
        }
        // Looked up beforehand because setNamedConstant() can throw on a name the program does not
        // have. A material lacking the constant is logged and skipped, and the loop goes on, so a
        // true result does not prove that each sub-entity took the value.
        if (!params->_findNamedConstantDefinition("colourMult"))
        {
            GAME_ASSERT_FAIL();
            LogErr("The planet's material " + material->getName() + " has no \"colourMult\"", 2);
            continue;
        }
        params->setNamedConstant("colourMult", value);
    }
    return true;
}

Ogre::SceneNode* GameStoryWorld::GetSceneNode(MID mid) const
{
    const Mobile* mobile = UniverseSystem::Get()->GetMobile(mid);
    return mobile ? mobile->GetSceneNode() : nullptr;
}

float GameStoryWorld::GetPlanetSize(MID mid) const
{
    const auto* planet = dynamic_cast<const Planet*>(UniverseSystem::Get()->GetMobile(mid));
    return planet ? planet->GetSize() : 0.0f;
}

Ogre::SceneNode* GameStoryWorld::MakeNamedSceneNode(Scene* scene, const std::string& name,
                                                    const Ogre::Vector3& position)
{
    if (!scene || !scene->GetSceneManager())
        return nullptr;
    SceneGraph& graph = scene->Graph();
    // An existing node is reused and moved to the new position, so repeated calls with one name
    // shift a single node. MakeParticleSystem(), by contrast, leaves a node it finds where it is.
    Ogre::SceneNode* node = graph.GetSceneNode(name);
    if (!node)
        node = graph.CreateSceneNode(name, position, Ogre::Quaternion::IDENTITY);
    else
        node->setPosition(position);
    return node;
}

void GameStoryWorld::OfferSelfUsage(MID player, int usageType, const std::string& text)
{
    Mobile* mobile = UniverseSystem::Get()->GetMobile(player);
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The player's mobile both carries the usage and is its target, which is why the player is
    // passed in two forms.
    UsageSystem::Get()->AddUsage(mobile, usageType, player, -1.0f, text);
}

void GameStoryWorld::StageFinalBlow(MID player, MID enemy)
{
    const UniverseSystem* universe = UniverseSystem::Get();
    auto* hero = dynamic_cast<Person*>(universe->GetMobile(player));
    auto* beaten = dynamic_cast<Person*>(universe->GetMobile(enemy));
    // Both people are checked before either is given an action, so the hero does not strike when
    // the enemy is missing.
    if (!hero || !beaten)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // These are requests for actions only; no damage is dealt here. A person without action data
    // is left as it is, and the scene goes on with the other.
    if (hero->GetActionData())
        hero->GetActionData()->RequestAction(ActionType_InvokePower);
    if (beaten->GetActionData())
        beaten->GetActionData()->RequestAction(ActionType_Damaged);
    // Keeps the hero alive through the staging. This method does not clear the flag again.
    if (hero->GetHealthData())
        hero->GetHealthData()->m_neverDie = true;
}

std::vector<MID> GameStoryWorld::FindPersonsOfTemplate(Scene* scene, const std::string& templateName) const
{
    std::vector<MID> found;
    if (!scene)
        return found;
    // People already destroyed are left out, and the comparison is by template name, so the
    // display name plays no part.
    for (const auto& [mid, mobile] : scene->GetMobiles())
        if (mobile && !mobile->IsDestroyed() && mobile->IsMobileType(MobileType_Person) &&
            mobile->GetTemplateName() == templateName)
            found.push_back(mid);
    return found;
}

void GameStoryWorld::QueueDelete(MID mid, float seconds)
{
    if (Mobile* mobile = lookup::Find(mid))
        SceneSystem::Get()->QueueDelete(mobile, seconds);
    else
        GAME_ASSERT_FAIL();
}

void GameStoryWorld::SetSoundtrackOverride(Scene* scene, const std::string& track, float volume)
{
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // An empty track name is the way to end an override; the volume is then ignored.
    if (track.empty())
        scene->StopSoundtrackOverride();
    else
        scene->SetSoundtrackOverride(track, volume);
}

MID GameStoryWorld::SpawnPersonBeside(MID nearMid, const std::string& templateName, const Ogre::Vector3& offset,
                                      const Ogre::Quaternion& orientation)
{
    Mobile* near = lookup::Find(nearMid);
    Scene* scene = near ? near->GetOwnScene() : nullptr;
    Landscape* landscape = scene && scene->IsLandscape() ? scene->AsLandscape() : nullptr;
    if (!landscape)
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    // Made before the spot is chosen, the reverse of SummonPersonNear(), because here the new
    // person itself is used in the walking tests.
    Person* person = PersonFactory::Get()->Instantiate(templateName);
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("No person from the template \"" + templateName + "\" to spawn", 2);
        return 0;
    }
    const Ogre::Vector3 centre = near->GetPosition();
    Ogre::Vector3 position = centre + offset;
    // If the offset spot cannot be walked on, the search starts from the centre and not from the
    // blocked spot, so the person ends up close to the one it belongs beside. Without a path
    // system the offset is taken as given.
    if (const PathSystem* paths = PathSystem::Get(); paths && !paths->IsPositionWalkable(position, person))
        position = paths->FindNearbyWalkablePosition(centre, person);
    landscape->ProjectOntoTerrain(position, false);
    position.y += 0.75f * person->GetHeight();
    SceneSystem::Get()->EnterScene(person, scene, position, orientation);
    person->SetSpawnPosition(position);
    return person->GetMID();
}

bool GameStoryWorld::GiveItemInFreeInventorySlot(MID person, const std::string& item)
{
    Person* found = lookup::FindPerson(person);
    EquipmentSystem* equipment = EquipmentSystem::Get();
    if (!found)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Room is made before the slot is looked up; in the other order a full inventory would report
    // no slot even though one could be cleared.
    equipment->MakeRoomInInventory(found);
    const int slot = equipment->FindFreeInventorySlot(found);
    if (slot == EquipmentSlot_None)
    {
        GAME_ASSERT_FAIL();
        LogErr("No free inventory slot for \"" + item + "\"", 2);
        return false;
    }
    const bool made =
        equipment->CreateItemInSlot(found, item, ItemType_MissionItem, EquipmentType_None, slot, 1, false);
    GAME_ASSERT(made);
    return made;
}

int GameStoryWorld::GetFirstStackCount(MID person, const std::string& item) const
{
    const Person* found = lookup::FindPerson(person);
    // Counts the one stack that FindItem() returns. With stacks of 5 and 3, the answer is 5 or 3,
    // depending on which is found, and not 8.
    const Item* first = found ? EquipmentSystem::Get()->FindItem(found, item, false) : nullptr;
    return first ? first->GetNumStacked() : 0;
}

bool GameStoryWorld::ReplaceStackWithRune(MID person, const std::string& item, const std::string& rune)
{
    Person* found = lookup::FindPerson(person);
    EquipmentSystem* equipment = EquipmentSystem::Get();
    Item* first = found ? equipment->FindItem(found, item, false) : nullptr;
    if (!first || !found->GetEquipmentData())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The slot has to be read while the item still exists, because DeleteItem() needs it and first
    // must not be used afterwards.
    const int slot = found->GetEquipmentData()->GetSlotOfItem(first);
    if (!equipment->DeleteItem(found, first, slot))
        return false;
    // Reached only once the old stack is gone, so a failed deletion cannot leave the person with
    // both the stack and the rune.
    equipment->MakeRoomInInventory(found);
    return equipment->AddItem(1, found, rune, ItemType_Rune, EquipmentType_None, true) != nullptr;
}

void GameStoryWorld::ShowHintText(const std::string& text, float seconds, bool markShown)
{
    UISystem* ui = UISystem::Get();
    // Without a UI, its screens or the hint screen, the text is dropped without an assert.
    UIHint* hint = ui && ui->HasScreens() ? ui->GetScreen<UIHint>() : nullptr;
    if (!hint)
        return;
    hint->SetText(ToCEGUIString(text), seconds);
    if (markShown)
        hint->MarkShown();
}

bool GameStoryWorld::CancelHint(const std::string& text)
{
    return UIHint::CancelHint(text);
}

bool GameStoryWorld::IsHintShowing() const
{
    UISystem* ui = UISystem::Get();
    const UIHint* hint = ui && ui->HasScreens() ? ui->GetScreen<UIHint>() : nullptr;
    return hint && hint->IsActive();
}

bool GameStoryWorld::IsInsideMobile(MID mid) const
{
    const Mobile* mobile = lookup::Find(mid);
    return mobile && SceneSystem::Get()->IsInsideMobile(mobile);
}

int GameStoryWorld::CountMobilesNear(const Ogre::Vector3& centre, float radius) const
{
    return static_cast<int>(DetectSystem::Get()->QueryNearbyMobiles(centre, radius).size());
}

float GameStoryWorld::GetWaterPlaneHeight(Scene* scene) const
{
    // 0 can also be a real water height, and whether the plane is enabled is not looked at here,
    // so use IsLandscape() to rule out other scenes.
    return scene && scene->IsLandscape() ? scene->AsLandscape()->GetWaterPlaneHeight() : 0.0f;
}

MID GameStoryWorld::SpawnCreatureFromGround(const std::string& templateName, Scene* scene, const Ogre::Vector3& point,
                                            float detectRadius)
{
    PersonFactory* persons = PersonFactory::Get();
    // The template is fetched first because the creature takes its name from it; an unknown
    // template or a null scene then ends in the error branch below.
    const Person* found = persons->FindTemplate(templateName);
    Person* person = scene && found ? persons->InstantiateNamed(templateName, found->GetName(), -1) : nullptr;
    if (!person)
    {
        GAME_ASSERT_FAIL();
        LogErr("No person from the template \"" + templateName + "\" to spawn", 2);
        return 0;
    }
    const float height = person->GetHeight();
    // The height is added on all three axes, so the creature appears beside the point as well as
    // above it: height 2 at (10, 0, 10) gives (12, 2, 12). The spot is not tested for walking or
    // projected onto the ground, as SpawnPersonBeside() does.
    const Ogre::Vector3 position = point + Ogre::Vector3(height, height, height);
    SceneSystem::Get()->EnterScene(person, scene, position, Ogre::Quaternion::IDENTITY);
    person->SetSpawnPosition(position);
    // The caller's radius replaces the one the creature came with; a creature without combat data
    // has none to set.
    if (CombatData* combat = person->GetCombatData())
        combat->SetDetectRadius(detectRadius);
    return person->GetMID();
}
