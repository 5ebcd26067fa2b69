/*
 * Turns a fighter's intent into shots, blows and lasting effects, for ships and for persons. A
 * firing call spends ammunition from the weapon's own record, takes the shot's figures from the
 * weapon's template where it has one, works out origin, target and direction, and hands the result
 * to BulletSystem or DamageSystem. Surface bursts, fire lines and the bomb circle last over frames
 * and are kept here, advanced by Update and dropped by OnSceneDeactivated. Rays, tendrils, shields
 * and held bombs keep their state in the person's CombatData, and each has its own calls to start
 * and end it.
 */
#include "combat/CombatSystem.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/Hud.h"
#include "core/PlayerControl.h"
#include "core/SaveGames.h"
#include "strategy/FactionSystem.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "objects/Mobile.h"

#include <OgreBillboard.h>
#include <OgreBillboardChain.h>
#include <OgreBone.h>
#include <OgreCamera.h>
#include <OgreSceneNode.h>

#include "items/EffectSystem.h"
#include "items/Effect.h"
#include "items/EquipmentSystem.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "objects/Action.h"
#include "physics/PhysicsSystem.h"
#include "physics/ActorUserData.h"
#include "console/DiagnosticsSystem.h"
#include "ai/TacticData.h"
#include "ai/TacticSystem.h"
#include "items/EffectData.h"
#include "physics/PersonMovementData.h"
#include "platform/physics/Actor.h"
#include "render/PersonCam.h"
#include "render/CameraOperator.h"
#include "world/Landscape.h"

#include "combat/Bullet.h"
#include "combat/CombatData.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "ai/PathSystem.h"
#include "ai/FlightSystem.h"
#include "ai/PilotData.h"
#include "items/Weapon.h"
#include "objects/ActionDirectory.h"
#include "world/EffectArea.h"
#include "world/TerrainDecal.h"
#include <OgreManualObject.h>
#include <OgreSceneManager.h>

#include <OgreControllerManager.h>
#include <OgreParticleSystem.h>
#include <OgreGpuProgramParams.h>
#include <OgreMaterial.h>
#include <OgrePass.h>
#include <OgreSkeletonInstance.h>
#include <OgreTechnique.h>
#include <algorithm>
#include <cmath>
#include "combat/BulletSystem.h"
#include <cstdio>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreParticleEmitter.h>

#include "core/LogSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/Skill.h"
#include "missions/SkillDirectory.h"
#include "missions/MissionSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Beam.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "platform/particles/ExplosionEmitters.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
// Whether other's faction is hostile toward that of one (the relation read
// from other's side); a neutral one has no enemies, and no one fights a
// neutral. The area attacks pick their victims by it too.
bool IsFactionEnemy(const Mobile* one, const Mobile* other)
{
    if (one->GetFaction() == Faction_Neutral)
        return false;
    return FactionSystem::Get()->GetRelation(other->GetFaction(), one->GetFaction()) == Relation_Hostile;
}

// The person's selected gun when it is of the fire type; null otherwise.
Gun* GunOfFireType(const CombatSystem& combat, const Person* person, int fireType)
{
    // The fire type is read from the shot stats, so a gun with a template is judged by its
    // template and not by its own record.
    Gun* gun = combat.GetSelectedGunItem(person);
    return gun && CombatSystem::GetShotStats(*gun).GetFireType() == fireType ? gun : nullptr;
}

// The mobile the player picked on the selection screen, in the active scene.
Mobile* SelectedTarget()
{
    const Hud* hud = Hud::Get();
    // An id of 0 stands for nothing picked. Without the HUD's screens there can be no pick either,
    // so both cases end in null and the shot flies without a target.
    const MID target = hud->HasScreens() ? hud->GetTarget() : 0;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || target == 0)
        return nullptr;
    return scene->GetMobile(target);
}

// How far above an enemy must stand to be out of its fight.
constexpr float kFarAboveHeight = 250.0f;
// How long a wild animal remembers who hurt it.
constexpr float kWildGrudgeSeconds = 25.0f;

// One shot's ammunition from the weapon's own record; a component only
// fires with some left, so an empty magazine here is a fault.
bool TakeAmmo(WeaponStats& own)
{
    if (!own.HasAmmo())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    own.UseAmmo();
    return true;
}
}

CombatSystem::CombatSystem() = default;

CombatSystem::~CombatSystem()
{
    // The circle's decal is a raw pointer owned here. ResetBombAim sets it to null after its own
    // delete, so this one cannot free it a second time.
    delete m_bombAimDecal;
}

// Fields hands this table to both difficulty settings, so these words are tied to the player's
// settings file: a renamed one would no longer match files saved before.
const char* const CombatSystem::DifficultyName[] = {"None", "easy", "medium", "hard", ""};

// The settings path comes from SaveGames, so SaveGames must be up before this is called.
void CombatSystem::Init()
{
    LogMsg("CombatSystem::Init", 3);
    LoadDifficultySettings();
}

void CombatSystem::OnSceneDeactivated()
{
    // The scene's effects go with its scene manager.
    m_bursts.clear();
    // Besides freeing the decal this forgets the fixed landing point, which would otherwise be a
    // point of the old scene when the next bomb is thrown.
    ResetBombAim();
    ClearFireLines();
    // The ray's loop is a plain stream that hangs on no scene node, so leaving the scene does not
    // end it and it has to be stopped by name.
    StopRaySound();
    // The last tick's time is shared by all rays. Set back to -1, it does not hold up the first
    // hit in the next scene.
    m_lastRayDamageTime = -1.0f;
    // The damage lines heard in the place left may be heard at once in the next.
    if (DamageSystem* damage = DamageSystem::Get())
        damage->OnSceneDeactivated();
}

// The player's difficulty settings, in their file.
template <class Io>
void CombatSystem::Fields(Io& io)
{
    // One list serves loading and saving: Io is a FieldReader in the one case and a FieldWriter in
    // the other. A setting added here is therefore read and written under the same name.
    io.Enum("planet_difficulty", m_planetDifficulty, DifficultyName);
    io.Enum("space_difficulty", m_spaceDifficulty, DifficultyName);
    io.Field("planet_auto_aim", m_planetAutoAim);
    io.Field("space_auto_aim", m_spaceAutoAim);
}

std::string CombatSystem::GetDifficultySettingsPath() const
{
    return SaveGames::Get()->GetSettingsFolder() + "/difficulty.xml";
}

void CombatSystem::LoadDifficultySettings()
{
    const std::string path = GetDifficultySettingsPath();
    // No file is an ordinary state, as on a first run: the members keep the values they have and
    // nothing is logged. A file that exists but cannot be parsed also leaves them alone, but is
    // logged.
    if (!SaveGames::FileExists(path))
        return;
    std::string error;
    const XmlElement root = XML::TryOpenDocument(path, "difficulty", error);
    if (!root)
    {
        LogErr(error, 3);
        return;
    }
    const XML::ReadingFile reading(path);
    FieldReader io(root);
    Fields(io);
}

void CombatSystem::SaveDifficultySettings()
{
    XmlElement root = XmlElement::Create("difficulty");
    FieldWriter<CombatSystem> io(root, nullptr);
    Fields(io);
    // Written beside the old file and renamed over it: a failed write
    // leaves the old file whole.
    const std::string path = GetDifficultySettingsPath();
    int result = XML::WriteDocument(root, path + ".tmp");
    // The rename is tried only after a write that returned 0, so a broken temporary file cannot
    // take the old file's place. A failed rename gets an error code too, and both failures end in
    // the one report below.
    if (result == 0 && std::rename((path + ".tmp").c_str(), path.c_str()) != 0)
        result = 17;
    if (result != 0)
    {
        GAME_ASSERT_FAIL();
        LogErr(std::string("XML Save Error (CombatSystem::SaveSettings):  ") + xmlp::ErrorText(result), 3);
    }
}

void CombatSystem::Update()
{
    const float now = TimeSystem::Get()->GetGameTime();
    // Erasing yields the next record, so the iterator is advanced by hand only for bursts that go
    // on. A burst whose stop time equals now ends in this frame.
    for (auto it = m_bursts.begin(); it != m_bursts.end();)
    {
        if (it->stopTime > now)
        {
            ++it;
            continue;
        }
        // Bursts are remembered by name and not by pointer, because the effect may have gone with
        // its ship in the meantime. Then there is nothing to fade and the record is simply
        // dropped.
        if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(it->name))
            effect->StopFade();
        it = m_bursts.erase(it);
    }
    if (Person* person = PlayerControl::Get()->GetControlledPerson(false))
        UpdateBombAim(person);
    UpdateFireLines();
}

// True only for a person whose selected slot holds an item with weapon stats and ammunition left.
// A non-person or an empty slot is an ordinary false; a null mobile or a selected item without
// weapon stats asserts first.
bool CombatSystem::HasAmmoInSelectedWeapon(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Only a person holds a selected weapon.
    if (!mobile->IsMobileType(MobileType_Person))
        return false;
    const EquipmentData& equipment = *static_cast<const Person*>(mobile)->GetEquipmentData();
    const Item* weapon = equipment.GetItem(equipment.GetSelectedWeaponSlot());
    if (!weapon)
        return false;
    const WeaponStats* stats = FindWeaponStats(weapon);
    if (!stats)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return stats->HasAmmo();
}

bool CombatSystem::IsHostile(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The developer's no-aggression switch: nobody takes the player for an enemy.
    if (m_noAggression && PlayerControl::Get() && PlayerControl::Get()->IsControlled(b))
        return false;
    // A wild animal turns on whoever hurt it lately, whatever their factions.
    const HealthData* health = a->GetHealthData();
    // The order of the tests matters. The no-aggression switch comes before the grudge, so with it
    // on even an animal the player has just wounded leaves him alone; the grudge comes before the
    // factions, so it overrides a friendly relation.
    if (a->GetFaction() == Faction_Wild && health &&
        health->GetDamageRecord().GetDamageBy(b->GetMID(), kWildGrudgeSeconds) > 0.0f)
        return true;
    // The relation is read from B's side, so that a neutral is nobody's
    // enemy either: read from A's, the faction table makes every neutral
    // freighter and statue the enemy of every side, which the AI, the
    // turrets and the target selection would then all fight.
    return IsFactionEnemy(a, b);
}

bool CombatSystem::IsFarAbove(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Only height counts, and only one way round: a at 400 is far above b at 150, since the
    // difference is exactly 250, but b is not far above a.
    return a->GetPosition().y - b->GetPosition().y >= kFarAboveHeight;
}

Mobile* CombatSystem::GetShipTarget(const Ship* ship) const
{
    if (!ship)
        return nullptr;
    if (!PlayerControl::Get()->IsControlled(ship))
    {
        // An AI ship shoots at what its pilot aboard aims at.
        Person* pilot = FlightSystem::Get()->GetPilotOfShip(ship, true);
        // The pilot may be missing, and his query may hold a target that is no longer valid. Both
        // give null, which the firing code takes as a shot without a target.
        TargetQuery* query = pilot ? &pilot->GetPilotData()->GetTargetQuery() : nullptr;
        return query && query->HasValidTarget() ? query->GetTarget() : nullptr;
    }
    return SelectedTarget();
}

void CombatSystem::FireBeam(Beam* beam, const Ogre::Vector3& leftOffset, const Ogre::Vector3& rightOffset)
{
    Ship* ship = beam ? beam->GetShip() : nullptr;
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    WeaponStats& own = beam->GetWeaponStats();
    // The unit is spent before the bolts are made, and one unit pays for the whole volley of two.
    if (!TakeAmmo(own))
        return;
    // Ammunition belongs to this one weapon and was taken from its own record; the figures of the
    // bolts come from the shared template. Mixing the two up would spend the template's
    // ammunition.
    const WeaponStats& bolts = beam->GetTemplate() ? beam->GetTemplate()->GetWeaponStats() : own;
    const Ogre::Vector3 position = ship->GetPosition();
    const Ogre::Quaternion orientation = ship->GetOrientation();
    // A ship's forward is its negative z axis, so both bolts fly parallel to the nose however far
    // apart the two offsets are.
    const Ogre::Vector3 direction = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Mobile* target = GetShipTarget(ship);
    BulletSystem* bullets = BulletSystem::Get();
    const Bullet* left =
        bullets->FireBullet(ship, position + orientation * leftOffset, direction, target, bolts, 1.0f, true, false);
    const Bullet* right =
        bullets->FireBullet(ship, position + orientation * rightOffset, direction, target, bolts, 1.0f, true, true);
    if (!left || !right)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The flashes take the offsets in the ship's own space, unlike the bullets above, which need
    // world positions.
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, leftOffset, ship, Ogre::ColourValue::White, 50.0f);
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, rightOffset, ship, Ogre::ColourValue::White, 50.0f);
}

void CombatSystem::RefuseShipAbility(const Ship* ship, const char* textId, float seconds)
{
    // Only the player is told. An AI ship that is refused an ability makes neither sound nor
    // notice.
    if (!ship || !PlayerControl::Get()->IsControlled(ship))
        return;
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
    const TextDirectory* texts = TextDirectory::Get();
    Hud::Get()->ShowNotice(texts->LookupText(textId), seconds);
}

bool CombatSystem::ShipAbilityMayRun(const Ship* ship)
{
    if (!ship || ship->IsJumpEngaged())
        return false;
    Scene* scene = ship->GetScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The test concerns stellar scenes alone: such a scene must have no stable points, while a
    // scene of another kind passes at once. The cast to the stellar scene is made only after its
    // kind is known.
    return scene->GetKind() != Scene::KindStellar || !scene->AsStellar()->HasStablePoints();
}

float CombatSystem::GetMissileSteeringFactor(const Ship* ship) const
{
    if (!ship || !PlayerControl::Get()->IsControlled(ship))
        return 1.0f;
    // The easier the game, the harder the player's missiles steer. A value outside the three
    // levels asserts and steers as an AI ship's missile does, with 1.0.
    switch (m_spaceDifficulty)
    {
    case DifficultyEasy:
        return 1.4f;
    case DifficultyMedium:
        return 1.2f;
    case DifficultyHard:
        return 1.1f;
    default:
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
}

void CombatSystem::FireMissileBay(MissileBay* bay, const Ogre::Vector3& launchOffset, MID targetMID)
{
    Ship* ship = bay ? bay->GetShip() : nullptr;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!ship || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    WeaponStats& own = bay->GetWeaponStats();
    // From here on the missile is paid for, so whatever the caller wants to check, such as range
    // or lock, must be checked before the call.
    if (!TakeAmmo(own))
        return;
    const WeaponStats& missiles = bay->GetTemplate() ? bay->GetTemplate()->GetWeaponStats() : own;
    const Ogre::Quaternion orientation = ship->GetOrientation();
    const Ogre::Vector3 origin = ship->GetPosition() + orientation * launchOffset;
    Ogre::Vector3 direction = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // The id may name a mobile that has left the scene. The missile is then still fired, straight
    // ahead along the nose.
    Mobile* target = targetMID != 0 ? scene->GetMobile(targetMID) : nullptr;
    PlayerControl* input = PlayerControl::Get();
    const bool player = input->IsControlled(ship);
    // The player's missile leaves toward its target, except at a battleship,
    // which it meets ahead.
    const bool battleship = target && target->IsMobileType(MobileType_Ship) && target->AsShip()->IsBattleship();
    // The comparison with the origin keeps a zero vector from being normalised when the target
    // stands exactly at the launch point.
    if (player && target && !battleship && target->GetPosition() != origin)
        direction = (target->GetPosition() - origin).normalisedCopy();
    BulletSystem* bullets = BulletSystem::Get();
    Bullet* missile = bullets->FireBullet(ship, origin, direction, target, missiles, 1.0f, true, false);
    if (!missile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    missile->m_missile = true;
    // Two ids are kept. This one records whom the missile was meant for, and FireEMP picks the
    // missiles it destroys by it; the homing id below is set only when the target was really
    // found.
    missile->m_targetMID = targetMID;
    missile->m_homingTargetMID = target ? targetMID : 0;
    const float steering = GetMissileSteeringFactor(ship);
    // The guidance technology doubles whatever the difficulty gives: on easy the player's 1.4
    // becomes 2.8, and an AI ship's 1.0 becomes 2.0.
    missile->m_steeringFactor = ship->HasExperimentalTech(ShipTech_AdvMissileGuidance) ? 2.0f * steering : steering;
    if (ship->HasExperimentalTech(ShipTech_AdvMissileCharge))
        missile->m_damageMultiplier = 1.5f;
    // On easy the player has more time to meet a missile aimed at him.
    if (m_spaceDifficulty == DifficultyEasy && target && input->IsControlled(target))
        missile->SetDirection(missile->m_velocity * 0.75f);
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, launchOffset, ship, Ogre::ColourValue::White, 80.0f);
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, launchOffset, ship, Ogre::ColourValue::White, 80.0f);
    CameraSystem* camera = CameraSystem::Get();
    if (camera->IsWatching(ship))
        camera->StartCameraShake(0.15f, 20.0f, 1.0f);
}

void CombatSystem::FireEMP(EMP* emp)
{
    Ship* ship = emp ? emp->GetShip() : nullptr;
    // An empty EMP is the caller's mistake and asserts, so the number of charges has to be tested
    // before the call.
    if (!ship || emp->GetCharges() <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The charge is gone even when no missile turns out to be near.
    emp->UseCharge();
    const float range = emp->GetRange();
    const Ogre::Vector3 centre = ship->GetPosition();
    BulletSystem* bullets = BulletSystem::Get();
    int destroyed = 0;
    // Only live missiles meant for this very ship and within range are ended. One that flies past
    // on its way to another ship goes on, however close it is.
    for (Bullet* bullet : bullets->GetBullets())
        if (bullet->m_missile && !bullet->m_dead && bullet->m_targetMID == ship->GetMID() &&
            bullet->GetPosition().distance(centre) <= range)
        {
            bullets->EndBullet(bullet);
            ++destroyed;
        }
    CameraSystem* camera = CameraSystem::Get();
    // The shake, the screen effect, the count on the HUD and the sound are for whoever is looking
    // through this ship's camera; the missiles are destroyed in either case.
    if (camera->IsWatching(ship))
    {
        camera->StartCameraShake(0.5f, 20.0f, 4.0f);
        camera->StartEmpEffect(kEMPScreenSeconds);
        Hud* hud = Hud::Get();
        if (hud->HasScreens())
            hud->AddDiffusedMissiles(destroyed);
        SoundSystem::Get()->PlaySound2D(kEMPSounds[MathUtil::Rand() % 3], SoundSystem::Group3D, 0.8f, 0.4f, 0.0f,
                                        false);
    }
    // This stands outside the camera test, so an AI ship with the technology disrupts its enemies'
    // shields as well.
    if (ship->HasExperimentalTech(ShipTech_ShieldGenDisruptor))
        DisruptShieldGens(ship);
}

void CombatSystem::DisruptShieldGens(const Ship* ship)
{
    if (!ship->GetScene())
        return;
    // The end is an absolute game time worked out once, so all ships caught by the same pulse
    // recover at the same moment.
    const float until = TimeSystem::Get()->GetGameTime() + kDisruptionSeconds;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(ship->GetPosition(), kDisruptorRange))
    {
        // The plain faction test is used and not IsHostile, so neither a wild animal's grudge nor
        // the no-aggression switch has a say in who is disrupted.
        if (mobile == ship || !mobile->IsMobileType(MobileType_Ship) || !IsFactionEnemy(ship, mobile))
            continue;
        Ship* other = mobile->AsShip();
        if (!other->HasComponent(ShipComponent_ShieldGen))
            continue;
        // The disruption is set before the tests for scene and node, which concern only what is
        // shown. A ship that is not drawn is disrupted just the same.
        other->GetShieldGen()->SetDisruptedUntil(until);
        if (other->GetScene() != SceneSystem::Get()->GetCurrentScene() || !other->GetSceneNode())
            continue;
        if (!StartSurfaceBurst(other, "ShieldGenDisruptor MID:" + std::to_string(other->GetMID()), kDisruptorBurst,
                               kDisruptorBurstSeconds))
            return;
        SoundSystem::Get()->PlaySound3DOnNode(kShieldGenSound, other->GetSceneNode(), 100.0f, 0.6f, 1.0f, false,
                                              SoundSystem::Group3D, 0.0f, 0.0f);
    }
}

namespace
{
// The mesh a surface burst emits from: the first level of detail's own mesh
// when the ship's mesh has levels.
std::string SurfaceMeshName(const Ship* ship)
{
    const Ogre::Entity* entity = ship->GetEntity();
    if (!entity)
        return ship->GetMeshName();
    const Ogre::MeshPtr& mesh = entity->getMesh();
    // Ogre counts the full mesh as level 0, so more than one level means that level 1 exists. Its
    // manual name is empty when the level was generated from the mesh itself, and then there is no
    // separate mesh to emit from.
    if (mesh->getNumLodLevels() > 1 && !mesh->getLodLevel(1).manualName.empty())
        return mesh->getLodLevel(1).manualName;
    return mesh->getName();
}
}

bool CombatSystem::StartSurfaceBurst(Ship* ship, const std::string& name, const std::string& templateName,
                                     float seconds)
{
    Scene* scene = ship->GetScene();
    // Looking the name up first makes a repeated burst restart its running effect. The name must
    // therefore be unique to the ship and the kind of burst, or two ships would share one effect.
    particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(name);
    if (!effect && scene)
        effect = scene->Graph().CreateParticleSystem(name, templateName, ship->GetSceneNode(), false, 0.0f);
    if (!effect)
        return false;  // reported by the scene
    // The type is tested before the cast below, which is a static one and would otherwise treat
    // some other emitter as a mesh emitter.
    if (effect->GetNumEmitters() == 0 || effect->GetEmitter(0)->getType() != particles::kMeshSurfaceEmitterType)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string mesh = SurfaceMeshName(ship);
    // The mesh is handed over only when it differs: for an effect that does not name this mesh
    // yet, or when the ship's mesh has changed since the last burst.
    if (static_cast<particles::MeshSurfaceEmitter*>(effect->GetEmitter(0))->GetMeshName() != mesh)
        ExplosionSystem::GiveMeshToEmitters(effect, mesh);
    effect->Start();
    // Callers may pass less than nothing: a shield generator with a reset time of 0.2 asks for 0.2
    // - 0.35 = -0.15 seconds. That counts as 0, and the next Update ends the burst.
    const float stopTime = TimeSystem::Get()->GetGameTime() + std::max(seconds, 0.0f);
    // There is one record for each name. A second one would leave the older stop time in force,
    // and Update would fade the restarted effect too early.
    for (RunningBurst& burst : m_bursts)
        if (burst.name == name)
        {
            burst.stopTime = stopTime;
            return true;
        }
    m_bursts.push_back({name, stopTime});
    return true;
}

void CombatSystem::ActivateShieldGen(ShieldGen* generator)
{
    Ship* ship = generator ? generator->GetShip() : nullptr;
    // The node is required because the burst hangs on it. An empty generator asserts, so callers
    // test its charges first.
    if (!ship || !ship->GetSceneNode() || generator->GetCharges() <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    generator->UseCharge();
    CameraSystem* camera = CameraSystem::Get();
    // Only where the ship is drawn, and only for a ship with a drawing
    // distance.
    const float maxDistance = ship->GetMaxRenderDistance();
    // Squared distances are compared to save the root. A ship with a drawing distance of 0 or less
    // gets no burst, but the charge is used and the watched ship's sound still plays.
    if (maxDistance > 0.0f &&
        camera->GetCameraPosition().squaredDistance(ship->GetPosition()) <= maxDistance * maxDistance)
        if (!StartSurfaceBurst(ship, ship->GetDebugName() + ": ShieldGen",
                               camera->IsWatching(ship) ? kShieldGenBurst : kShieldGenBurstNonPlayer,
                               generator->GetResetTime() - 0.35f))
            return;
    // The sound has no place in the world, so it is kept for the ship the camera watches; others
    // would otherwise be heard at full loudness from anywhere.
    if (camera->IsWatching(ship))
        SoundSystem::Get()->PlaySound2D(kShieldGenSound, SoundSystem::Group3D, 0.8f, 0.85f, 0.0f, true);
}

// --- Persons' weapons ----------------------------------------------------------

namespace
{
// The person's scene when it is the current one and the person has a node;
// null (asserting) otherwise.
Scene* CurrentSceneOf(const Person* person)
{
    Scene* scene = person ? person->GetScene() : nullptr;
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene) || !person->GetSceneNode())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene;
}

bool IsWatched(const Person* person)
{
    return CameraSystem::Get()->IsWatching(person);
}

// The person camera while it follows the person; null otherwise.
PersonCam* FollowingPersonCam(const Person* person)
{
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    // The operator's type is what makes the cast below valid. A free or scripted camera may watch
    // the person too, but has no recoil to give.
    if (!IsWatched(person) || !op || op->GetType() != CameraOperator_Person)
        return nullptr;
    return static_cast<PersonCam*>(op);
}

// The tactics that launch rockets and bombs count them to know when to stop.
void CountRocket(Person* person)
{
    // A person without tactic data is not counted, so the call is fine for whoever fires.
    if (TacticData* tactic = person->GetTacticData())
    {
        ++tactic->m_numRocketsFired;
        tactic->m_timeLastRocketFired = TimeSystem::Get()->GetGameTime();
    }
}

}

// Null means no person, nothing equipped or an item that is no gun, and it comes without an
// assertion: each caller decides whether that is an error, a beep or nothing at all. IsGunItem is
// handed the null item too and has to accept it.
Gun* CombatSystem::GetSelectedGunItem(const Person* person) const
{
    Item* item = person ? EquipmentSystem::Get()->GetEquippedWeapon(person) : nullptr;
    return IsGunItem(item) ? static_cast<Gun*>(item) : nullptr;
}

// The counterpart of GetSelectedGunItem for weapons that are no guns. The item type is tested
// before the equipment type, and both before the static cast.
Weapon* CombatSystem::GetSelectedWeaponItem(const Person* person) const
{
    Item* item = person ? EquipmentSystem::Get()->GetEquippedWeapon(person) : nullptr;
    if (!item || item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() != EquipmentType_Weapon)
        return nullptr;
    return static_cast<Weapon*>(item);
}

// Gives the item's own record, the one that holds its ammunition, and not its template's. With
// quiet set, an item that is no weapon, or a null one, is answered with null and no assertion.
const WeaponStats* CombatSystem::GetWeaponStats(const Item* item, bool quiet)
{
    if (item && item->GetItemType() == ItemType_Equipment)
    {
        if (item->GetEquipmentType() == EquipmentType_Gun)
            return &static_cast<const Gun*>(item)->GetWeaponStats();
        if (item->GetEquipmentType() == EquipmentType_Weapon)
            return &static_cast<const Weapon*>(item)->GetWeaponStats();
    }
    GAME_ASSERT(quiet);
    return nullptr;
}

const WeaponStats* CombatSystem::GetSelectedWeaponStats(const Person* person) const
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    const Item* item = EquipmentSystem::Get()->GetEquippedWeapon(person);
    // Empty hands are an ordinary null. Something in the hand that is no weapon reaches
    // GetWeaponStats with quiet off and asserts there.
    return item ? GetWeaponStats(item, false) : nullptr;
}

const WeaponStats* CombatSystem::GetEquippedShieldGunStats(const Person* person) const
{
    // Asks by fire type among what is equipped instead of taking the selected gun as GunOfFireType
    // does.
    const Item* item = person ? EquipmentSystem::Get()->GetEquippedGunOfFireType(person, FireType_Shield) : nullptr;
    return IsGunItem(item) ? &GetShotStats(*static_cast<const Gun*>(item)) : nullptr;
}

const WeaponStats& CombatSystem::GetShotStats(const Gun& gun)
{
    // The result is for reading a shot's figures only. Testing, spending and refilling ammunition
    // goes through gun.GetWeaponStats(), because the template is shared by all guns made from it.
    return gun.GetTemplate() ? gun.GetTemplate()->GetWeaponStats() : gun.GetWeaponStats();
}

// Finds the muzzle of the next shot in world space. With keepIndex false it also moves on to the
// next muzzle, so calling it once more just to look would make the gun skip one.
Ogre::Vector3 CombatSystem::GetBulletOrigin(Person* person, const WeaponStats& stats, bool keepIndex, bool charged)
{
    Ogre::SceneNode* node = person ? person->GetSceneNode() : nullptr;
    if (!node)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    CombatData& combat = *person->GetCombatData();
    const GunHandling& handling = stats.m_handling;
    const Ogre::Bone* bone = nullptr;
    Ogre::Vector3 offset;
    // The second set of muzzles needs both sides: a gun that asks for it and a body that has it.
    // When the gun asks and the body has none, this asserts and goes on with the ordinary muzzles.
    if (handling.m_useAltBulletOffset && combat.HasAltBulletOffsets())
        offset = combat.GetAltBulletOffset(&bone, keepIndex);
    else
    {
        GAME_ASSERT(!handling.m_useAltBulletOffset);
        offset = combat.GetBulletOffset(&bone, keepIndex, charged);
    }
    // The y scale stands for all three axes, so a person's node has to be scaled evenly. At scale
    // 1.5 an offset of (0, 2, -1) becomes (0, 3, -1.5) before it is turned.
    const float scale = node->getScale().y;
    const Ogre::Vector3 position = person->GetPosition();
    const Ogre::Quaternion orientation = person->GetOrientation();
    if (!bone)
        return position + orientation * (offset * scale);
    // The bone is placed in the space of the entity's node, which may hang
    // below the person's node.
    const Ogre::Entity* entity = person->GetEntity();
    // A bone's derived position is in the skeleton's space, and the full transform of the entity's
    // node carries it into the world, scale included. Only the bone's position is used: the offset
    // is turned by the person's orientation and not by the bone's.
    const Ogre::Vector3 boneInWorld = entity->getParentSceneNode()->_getFullTransform() * bone->_getDerivedPosition();
    return boneInWorld + orientation * (offset * scale);
}

bool CombatSystem::AimFromCamera(Person* person, float reach, Ogre::Vector3& hitPoint, Mobile*& hitMobile) const
{
    // Cleared before the first return, so that a caller who ignores a false answer does not pick
    // up an old pointer.
    hitMobile = nullptr;
    CameraSystem* cameras = CameraSystem::Get();
    CameraOperator* op = cameras->GetCurrentOperator();
    // Aiming through the camera needs the person camera, and it must look straight along the
    // person. With a heading other than 0 it looks to the side, and what it sees is not what the
    // gun faces.
    if (!person || !cameras->GetCamera() || !op || op->GetType() != CameraOperator_Person ||
        static_cast<PersonCam*>(op)->GetHeading() != 0.0f)
        return false;
    // The ray starts at the camera, often behind the person, whose own actor is therefore left
    // out; the shot would otherwise be aimed at the shooter's back. A true answer with a null
    // mobile means that something else was hit, such as the ground.
    return DetectSystem::Get()->RayCast(cameras->GetCameraPosition(), cameras->GetCameraDirection().normalisedCopy(),
                                        reach, BulletSystem::kHitRayGroups, false, hitPoint, hitMobile, nullptr,
                                        person->Body().GetActor());
}

Ogre::Vector3 CombatSystem::ApplyCameraPitch(const Person* person, const Ogre::Vector3& direction) const
{
    CameraSystem* cameras = CameraSystem::Get();
    if (!person || !PlayerControl::Get()->IsControlled(person) || !cameras->GetCamera())
    {
        GAME_ASSERT_FAIL();
        return direction;
    }
    // The y of a unit vector is the sine of its angle above the horizon. The clamp keeps rounding
    // from handing the arc sine a value just past 1.
    const float up = MathUtil::Clamp(cameras->GetCameraDirection().normalisedCopy().y, -1.0f, 1.0f);
    // Turning about the person's own right-hand axis tilts the direction up or down and leaves the
    // heading alone. A camera with y = 0.5 looks up 30 degrees, and a level direction leaves here
    // 30 degrees up.
    const Ogre::Vector3 axis = person->GetOrientation() * Ogre::Vector3::UNIT_X;
    return Ogre::Quaternion(Ogre::Math::ASin(up), axis) * direction;
}

// Tilts a direction by exactly the given angle toward a random side and returns it with length 1.
// The randomness is only in the side: a caller who wants a spread draws the angle himself. The
// direction must not be zero.
Ogre::Vector3 CombatSystem::Deviate(const Ogre::Vector3& direction, float degrees)
{
    const Ogre::Vector3 unit = direction.normalisedCopy();
    const Ogre::Quaternion roll(Ogre::Degree(MathUtil::RangeRandom(0.0f, 360.0f)), unit);
    // Ogre's perpendicular is one fixed vector at right angles to the direction. Rolling it by a
    // random angle about the direction makes all sides equally likely.
    const Ogre::Vector3 across = roll * unit.perpendicular();
    return (Ogre::Quaternion(Ogre::Degree(degrees), across) * unit).normalisedCopy();
}

// Turns the facing toward the wanted direction but by no more than about the allowed angle, so a
// shot cannot leave the gun sideways at something close to the camera's line.
Ogre::Vector3 CombatSystem::BlendAim(const Ogre::Vector3& facing, const Ogre::Vector3& wanted)
{
    const Ogre::Vector3 f = facing.normalisedCopy();
    const Ogre::Vector3 w = wanted.normalisedCopy();
    const float angle = f.angleBetween(w).valueDegrees();
    if (angle <= kMaxAimTurnDegrees)
        return w;
    // The angle is above the limit here, so the share is below 1. At twice the limit it is 0.5,
    // which points halfway between the two and so exactly the limit away from the facing; at other
    // angles the blend comes near the limit.
    const float share = kMaxAimTurnDegrees / angle;
    return (f * (1.0f - share) + w * share).normalisedCopy();
}

Ogre::Vector3 CombatSystem::ApplyInaccuracy(const Person* person, const Ogre::Vector3& direction,
                                            const WeaponStats& stats) const
{
    // Each shot draws its own error, and the two reductions below multiply. With a limit of 8
    // degrees and a draw of 6, the player gets 3, and a skill modifier of 1.5 brings that down to
    // 2.
    float degrees = MathUtil::RangeRandom(0.0f, stats.GetDegreesInaccuracy());
    if (PlayerControl::Get()->IsControlled(person))
        degrees *= 0.5f;
    degrees /= GetAccuracyDivisor(person);
    return Deviate(direction, degrees);
}

float CombatSystem::GetAccuracyDivisor(const Person* person) const
{
    SkillSystem* skills = SkillSystem::Get();
    // A divisor of 1 leaves the aim as it is. It answers for no person, for a person without the
    // skill and for a skill the directory does not know.
    if (!person || !skills->HasSkill(person, kAccuracySkill))
        return 1.0f;
    const SkillDirectory* directory = SkillDirectory::Get();
    const Skill* skill = directory->FindSkill(kAccuracySkill);
    if (!skill)
        return 1.0f;
    // A modifier of 0 or less would throw the shot anywhere: it is bad data.
    if (skill->GetModifier() <= 0.0f)
    {
        GAME_BAD_DATA(std::string("the skill \"") + kAccuracySkill + "\" has a modifier of 0 or less; it is ignored");
        return 1.0f;
    }
    return skill->GetModifier();
}

Ogre::Vector3 CombatSystem::GetLeadAimPoint(const Person* person, const Mobile& target, const Ogre::Vector3& aimPoint,
                                            const WeaponStats& stats) const
{
    const float speed = stats.m_speed;
    // Only fliers are led. A speed of 0 or less is refused here because the flight time below
    // divides by it.
    if (!person || !target.IsMobileType(MobileType_Flier) || speed <= 0.0f)
        return aimPoint;
    const float spread = person->GetFaction() == FactionSystem::kFactionAlien ? kAlienLeadSpread : kLeadSpread;
    // The flight time is taken to where the target is now and not to the point ahead: 200 units at
    // speed 100 make 2 seconds, give or take the spread. Close up the random part can outweigh the
    // flight time and put the aim behind the flier.
    const float seconds = person->GetPosition().distance(aimPoint) / speed + MathUtil::RangeRandom(-spread, spread);
    return aimPoint + target.GetDirection() * target.Body().GetVelocity() * seconds;
}

void CombatSystem::ApplyRecoil(Person* person, const WeaponStats& stats)
{
    // Recoil is felt only through the person camera that follows the shooter. For everybody else
    // the call does nothing, so callers need not ask who is firing.
    PersonCam* cam = FollowingPersonCam(person);
    if (!cam)
        return;
    const GunHandling& handling = stats.m_handling;
    float pitch = handling.m_degreesRecoil;
    float heading = handling.m_degreesRecoil;
    if (EffectSystem::Get()->HasEffect(person, EffectType_Berserk))
    {
        pitch *= 2.0f;
        heading *= 2.0f;
    }
    // Empty when the player is not holding an attack. The growing recoil is then left out and the
    // gun's plain kick is used without the upper limits.
    const std::optional<float> attackStart = PlayerControl::Get()->GetAttackStartTime();
    if ((handling.m_addedHeadingRecoilPerSec > 0.0f || handling.m_addedPitchRecoilPerSec > 0.0f) && attackStart)
    {
        const float held = TimeSystem::Get()->GetGameTime() - *attackStart;
        // The recoil grows for as long as the attack is held, up to the gun's limit: a kick of 1
        // degree growing by 2 a second makes 7 after 3 seconds, which a limit of 5 cuts to 5.
        pitch = MathUtil::Clamp(pitch + handling.m_addedPitchRecoilPerSec * held, 0.0f, handling.m_maxPitchRecoil);
        heading =
            MathUtil::Clamp(heading + handling.m_addedHeadingRecoilPerSec * held, 0.0f, handling.m_maxHeadingRecoil);
    }
    // The kick goes left or right by chance, while the pitch keeps its sign, so a burst climbs as
    // it wanders.
    if (MathUtil::Rand() % 2)
        heading = -heading;
    // The two parts go to different places: the pitch turns only the camera, the heading turns the
    // person's body through physics and so changes where the next shot faces.
    cam->AddRotation(0.0f, pitch);
    PhysicsSystem::Get()->RotateMobile(person, Ogre::Quaternion(Ogre::Degree(heading), Ogre::Vector3::UNIT_Y));
}

void CombatSystem::Fire(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    Gun* gun = GetSelectedGunItem(person);
    if (!gun)
    {
        // A missing gun is no assertion here, and an empty magazine below is passed over in
        // silence: both can happen when the attack's moment to fire comes after the gun was
        // changed or emptied.
        if (IsWatched(person))
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    WeaponStats& own = gun->GetWeaponStats();
    if (!own.HasAmmo())
        return;
    // Spent before the origin and the aim are worked out, so the shot is paid for whatever the aim
    // turns out to be.
    own.UseAmmo();
    const WeaponStats& stats = GetShotStats(*gun);
    const Ogre::Vector3 origin = GetBulletOrigin(person, stats, false, false);

    Mobile* target = nullptr;
    Ogre::Vector3 direction = person->GetDirection();
    if (PlayerControl::Get()->IsControlled(person))
    {
        // The ray begins at the camera, so the camera's distance is added to the range: 6 units
        // back with a range of 100 gives a ray of 106 that still reaches as far as the shot.
        const float reach = CameraSystem::Get()->GetCameraLocalPosition().length() + stats.GetRange();
        const Ogre::Vector3 facing = ApplyCameraPitch(person, person->GetDirection());
        direction = facing;
        Ogre::Vector3 hitPoint;
        Mobile* hit = nullptr;
        // The muzzle and the camera are not in the same place, so the shot is aimed at the point
        // the ray hit and not along the camera's line. BlendAim keeps that from bending the shot
        // too far.
        if (AimFromCamera(person, reach, hitPoint, hit))
        {
            // A ship is too big to aim at one of its points.
            if (!hit || !hit->IsMobileType(MobileType_Ship))
                direction = BlendAim(facing, hitPoint - origin);
            // The ray may have met the ground, which is no mobile. The aim then stays on that
            // point, while the target is taken from the player's selection.
            target = hit;
        }
        if (!target)
            target = SelectedTarget();
    }
    else if ((target = person->GetCombatData()->GetTarget()) != nullptr)
        direction = GetLeadAimPoint(person, *target, target->GetPosition() + target->GetAimOffset(), stats) - origin;
    // The direction may arrive here as a plain difference of two points, as in the lead case
    // above. Deviate gives it back with length 1, so it must run even for a gun without any
    // inaccuracy.
    direction = ApplyInaccuracy(person, direction, stats);

    switch (stats.GetFireType())
    {
    case FireType_Bullet:
    case FireType_Rocket:
        BulletSystem::Get()->FireBullet(person, origin, direction, target, stats, 1.0f, true, false);
        if (stats.GetFireType() == FireType_Rocket)
            CountRocket(person);
        // Only bullets and rockets kick; the bomb and the flame below leave the camera alone.
        ApplyRecoil(person, stats);
        break;
    case FireType_Bomb:
        // A thrown bomb ignores the direction worked out above. It is given a landing point, which
        // for the player is the aim circle's.
        BulletSystem::Get()->ThrowBomb(person, target ? target->GetMID() : 0, origin, GetBombTarget(person, target),
                                       stats);
        CountRocket(person);
        break;
    case FireType_Flame:
        BulletSystem::Get()->FireFlame(person, stats, origin);
        break;
    default:
        // Bombs, flames, tendrils, shields and blades do not shoot.
        GAME_ASSERT_FAIL();
        return;
    }
    // The flash is placed relative to the person, so the world origin is taken back into his space
    // by subtracting his position and undoing his orientation.
    if (gun->HasMuzzleFlashMaterial())
        BulletSystem::Get()->CreateMuzzleFlash(gun->GetMuzzleFlashMaterial(),
                                               person->GetOrientation().Inverse() * (origin - person->GetPosition()),
                                               person, gun->GetMuzzleFlashColour(), gun->GetMuzzleFlashSize());
}

void CombatSystem::ChargeGun(Person* person, bool)
{
    Gun* gun = GetSelectedGunItem(person);
    if (!gun)
    {
        SoundSystem::Get()->PlayUISound(UISound_Error, false);
        return;
    }
    // The ammunition is only looked at here. FireChargedGun spends it, so a charge that is broken
    // off costs nothing.
    if (!gun->GetWeaponStats().HasAmmo())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const GunHandling& handling = GetShotStats(*gun).m_handling;
    if (!handling.m_chargeUpParticles.empty())
        if (particles::ParticleEffect* effect =
                person->GetCombatData()->StartChargeUpParticles(handling.m_chargeUpParticles))
            effect->Start();
    // Played as a stream, which FireChargedGun finds again and fades out by the same name.
    if (IsWatched(person) && !handling.m_soundChargeUp.empty())
        SoundSystem::Get()->PlaySoundStream(handling.m_soundChargeUp, SoundSystem::Group3D, false,
                                            handling.m_soundChargeUpVol);
}

void CombatSystem::FireChargedGun(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    // Done before the gun is looked up, so the charge-up effect ends even when the gun is gone
    // from the hand.
    if (particles::ParticleEffect* effect = person->GetCombatData()->GetChargeUpParticles())
        effect->Stop();
    Gun* gun = GetSelectedGunItem(person);
    if (!gun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& stats = GetShotStats(*gun);
    const GunHandling& handling = stats.m_handling;
    const bool watched = IsWatched(person);
    if (watched && !handling.m_soundChargeUp.empty())
        SoundSystem::Get()->StopSound(handling.m_soundChargeUp, 0.5f);

    ActionData& actions = *person->GetActionData();
    const int chargeAction = actions.GetChargeAction();
    // Without a running charge action the shot counts as uncharged: it is refused if the gun needs
    // a full charge, and otherwise fires with a charge of 0.
    float charge = 0.0f;
    if (chargeAction != ActionType_None)
    {
        GAME_ASSERT(chargeAction == handling.m_attackAction);
        charge = actions.GetChargeProgress(chargeAction);
    }
    // Cleared after the progress has been read and before the test below, so a refused shot also
    // starts its next charge from nothing.
    actions.ClearCharge();
    // Only a gun that insists on a full charge is refused. Others fire with whatever was reached,
    // and the fraction goes to FireBullet. The refusal comes before any ammunition is spent.
    if (handling.m_needFullChargeToFire && charge < kFullCharge)
    {
        if (watched)
        {
            const TextDirectory* texts = TextDirectory::Get();
            Hud::Get()->ShowNotice(texts->LookupText("GUN_NOT_CHARGED"), 3.0f);
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
        }
        ActionSystem::Get()->StopAction(person, ActionType_SlowChargedWeapon);
        return;
    }
    WeaponStats& own = gun->GetWeaponStats();
    if (!own.HasAmmo())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    own.UseAmmo();
    const Ogre::Vector3 origin = GetBulletOrigin(person, stats, false, true);

    Ogre::Vector3 direction = person->GetDirection();
    // Lifts the shot to make up for its fall: on a level direction of length 1 this is about 18
    // degrees. Only the player's branch below builds on it; the other two set the direction anew.
    if (stats.m_affectedByGravity)
        direction.y += 0.334f;
    Mobile* target = nullptr;
    if (PlayerControl::Get()->IsControlled(person))
    {
        direction = ApplyCameraPitch(person, direction);
        const float reach = CameraSystem::Get()->GetCameraLocalPosition().length() + stats.GetRange();
        Ogre::Vector3 hitPoint;
        // Unlike in Fire, the ray only finds the target and does not bend the shot. The direction
        // stays the pitched facing, lift included, so a charged shot is aimed by the camera's
        // angle alone.
        if (!AimFromCamera(person, reach, hitPoint, target))
            target = nullptr;
    }
    else if ((target = person->GetCombatData()->GetTarget()) != nullptr)
    {
        Ogre::Vector3 aim = target->GetPosition() + target->GetAimOffset();
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        // A person on a planet is aimed at on the ground beneath him, a little above the surface,
        // and not at his body. The projection changes aim itself, and it is tried only after the
        // target and the scene were found to fit.
        if (target->IsMobileType(MobileType_Person) && scene->GetKind() == Scene::KindLandscape &&
            scene->AsLandscape()->ProjectOntoTerrain(aim, false))
            aim.y += 0.1f;
        direction = aim - origin;
    }
    else
        direction = person->GetDirection();
    direction = ApplyInaccuracy(person, direction, stats);
    // The charge stands where Fire passes 1.0, so it is a full charge that equals an ordinary shot
    // there.
    BulletSystem::Get()->FireBullet(person, origin, direction, target, stats, charge, true, false);
    ApplyRecoil(person, stats);
    if (stats.GetFireType() == FireType_Rocket)
        CountRocket(person);
}

void CombatSystem::AddAmmoToGun(Person* person)
{
    Gun* gun = GetSelectedGunItem(person);
    if (!gun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    WeaponStats& own = gun->GetWeaponStats();
    // Filled up to the gun's own maximum, whatever was left. Nothing is taken from a stock here.
    own.SetAmmo(own.GetMaxAmmo());
    const GunHandling& handling = GetShotStats(*gun).m_handling;
    SoundSystem* sound = SoundSystem::Get();
    const bool followed = IsWatched(person);
    // A reload nobody follows plays at the lowest priority: the sound system
    // drops it while more than 32 positional sounds play.
    if (handling.m_soundReload.empty() || handling.m_soundReloadVol == 0.0f || !sound->IsActive() ||
        !person->GetSceneNode())
        return;
    sound->PlaySound3DOnNode(handling.m_soundReload, person->GetSceneNode(), 2.0f, followed ? 1.0f : 0.0f,
                             handling.m_soundReloadVol, false, SoundSystem::Group3D, 0.0f, 0.0f);
}

// --- Bombs and area attacks ----------------------------------------------------

void CombatSystem::CreateHeldBomb(Person* person)
{
    Scene* scene = person ? person->GetScene() : nullptr;
    // A null person passes this test and is caught by the one below, which also covers a missing
    // entity and a gun that throws no bombs.
    if (person && (!scene || !SceneSystem::Get()->IsCurrentScene(scene) || !person->GetSceneNode()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Entity* entity = person ? person->GetEntity() : nullptr;
    Gun* gun = person ? GunOfFireType(*this, person, FireType_Bomb) : nullptr;
    if (!entity || !gun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CombatData& combat = *person->GetCombatData();
    // The bomb in the hand is used again: it may have been hidden or fading, so it is shown and
    // its effect run from the start. This also keeps a second call from leaving the first bomb
    // behind without an owner.
    if (particles::ParticleEffect* held = combat.GetHeldBomb())
    {
        held->GetSystem()->setVisible(true);
        held->Stop();
        held->Start();
        return;
    }
    const GunHandling& handling = GetShotStats(*gun).m_handling;
    if (!entity->hasSkeleton() || !entity->getSkeleton()->hasBone(handling.m_bombAttachBone))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The counter makes the name unique, since a bomb already thrown may still exist under its own
    // name when the next one is put into the hand.
    const std::string name = "Bomb" + std::to_string(++m_heldBombCounter);
    particles::ParticleEffect* bomb =
        scene->Graph().CreateParticleSystem(name, handling.m_bombParticles, nullptr, true, 0.0f);
    if (!bomb)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    bomb->AttachToBone(entity, handling.m_bombAttachBone);
    if (handling.m_bombMaxRenderDistance > 0.0f)
        bomb->SetRenderingDistance(handling.m_bombMaxRenderDistance);
    bomb->SetRenderQueueGroup(93);
    // From now on CombatData holds the bomb, until it destroys it or DetachHeldBomb takes it away.
    combat.SetHeldBomb(bomb);
}

void CombatSystem::RestoreHeldBomb(Person* person)
{
    // Nothing happens for another kind of gun or an empty one, so this can be called without first
    // asking what the person holds; CreateHeldBomb would assert on the wrong gun.
    Gun* gun = GunOfFireType(*this, person, FireType_Bomb);
    if (gun && gun->GetWeaponStats().HasAmmo())
        CreateHeldBomb(person);
}

particles::ParticleEffect* CombatSystem::DetachHeldBomb(Person* person)
{
    // Hands the bomb over to the caller, who has to deal with it from now on: CombatData forgets
    // it below and will not destroy it any more.
    particles::ParticleEffect* bomb = person ? person->GetCombatData()->GetHeldBomb() : nullptr;
    if (!bomb)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    GAME_ASSERT(bomb->GetBoneEntity());
    bomb->Detach();
    person->GetCombatData()->ClearHeldBomb();
    return bomb;
}

void CombatSystem::FadeOutHeldBomb(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The effect fades but stays in CombatData, so CreateHeldBomb can start the same one again
    // later.
    if (particles::ParticleEffect* bomb = person->GetCombatData()->GetHeldBomb())
        bomb->StopFade();
}

Ogre::Vector3 CombatSystem::GetBombTarget(Person* person, Mobile* target)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector3::ZERO;
    }
    // The player's bomb lands where the aim circle was left; thrown before
    // the circle was fixed it lands under the circle, and without a circle
    // (off a planet) it goes as anyone's would rather than to the world's
    // origin.
    if (PlayerControl::Get()->IsControlled(person) && m_bombAimDecal)
    {
        // The zero vector means that the point is not fixed yet. UpdateBombAim fixes it when the
        // fire button is let go.
        if (m_bombAimTarget != Ogre::Vector3::ZERO)
            return m_bombAimTarget;
        Ogre::Vector3 under = m_bombAimDecal->GetPosition();
        if (Scene* scene = person->GetScene(); scene && scene->GetKind() == Scene::KindLandscape)
            scene->AsLandscape()->ProjectOntoTerrain(under, false);
        return under;
    }
    Ogre::Vector3 point;
    if (target)
    {
        point = target->GetPosition();
        // A building is big enough to be hit where it stands.
        if (target->IsMobileType(MobileType_Building))
            return point;
        // The throw misses by up to an eighth of the distance, but the limit is never below 1: at
        // 80 units the miss is 0.5 to 10, at 4 units 0.5 to 1.
        const float spread = std::max(1.0f, person->GetPosition().distance(point) * 0.125f);
        // A tilt of 0 to 90 degrees from straight up points somewhere into the upper half, so the
        // scatter does not go below the target. On a planet the projection further down takes the
        // height away again and leaves the sideways part.
        const Ogre::Vector3 scatter = Deviate(Ogre::Vector3::UNIT_Y, MathUtil::RangeRandom(0.0f, 90.0f));
        point += scatter * MathUtil::RangeRandom(0.5f, spread);
    }
    else
        point = person->GetPosition() + person->GetDirection() * 50.0f;
    Scene* scene = person->GetScene();
    // Only a landscape has ground to bring the point down to. Elsewhere the scattered point is
    // used with its height.
    if (scene && scene->GetKind() == Scene::KindLandscape)
        scene->AsLandscape()->ProjectOntoTerrain(point, false);
    return point;
}

void CombatSystem::UpdateBombAim(Person* person)
{
    Scene* scene = person ? person->GetScene() : nullptr;
    if (!scene || scene->GetKind() != Scene::KindLandscape || !SceneSystem::Get()->IsCurrentScene(scene))
        return;
    Gun* gun = GunOfFireType(*this, person, FireType_Bomb);
    // The circle lives as long as the bomb gun's own attack action. Changing the gun or breaking
    // off the throw removes it in the next frame, together with any fixed point.
    if (!gun || !person->GetActionData()->IsActionCurrent(GetShotStats(*gun).m_handling.m_attackAction))
    {
        ResetBombAim();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (!m_bombAimDecal)
    {
        m_bombAimDecal = new TerrainDecal(person->GetPosition(), kBombAimMaterial, 1.0f, -1.0f, true);
        Ogre::SceneManager* manager = scene->GetSceneManager();
        if (manager->hasManualObject(m_bombAimDecal->GetName()))
            manager->getManualObject(m_bombAimDecal->GetName())->setRenderQueueGroup(66);
        // Set only when the circle is made, because its distance grows with the time since then.
        m_bombAimStart = now;
    }
    if (m_bombAimTarget == Ogre::Vector3::ZERO)
    {
        // The circle starts at kBombAimStart and moves away by kBombAimGrowth for each second the
        // button is held, until it stops at the gun's range. After 2 seconds it is twice the
        // growth farther out than at first.
        m_bombAimDistance = MathUtil::Clamp((now - m_bombAimStart) * kBombAimGrowth + kBombAimStart, 0.0f,
                                            GetShotStats(*gun).GetRange());
        Ogre::Vector3 at = person->GetPosition() + person->GetDirection() * m_bombAimDistance;
        // Letting go of the button fixes the point, brought down to the ground. From then on the
        // circle stays there, even if the person turns or walks on before the bomb leaves his
        // hand.
        if (!PlayerControl::Get()->IsFirePressed())
        {
            scene->AsLandscape()->ProjectOntoTerrain(at, false);
            m_bombAimTarget = at;
        }
        m_bombAimDecal->SetPosition(at);
    }
    else
        m_bombAimDecal->SetPosition(m_bombAimTarget);
}

void CombatSystem::ResetBombAim()
{
    delete m_bombAimDecal;
    // Set to null at once, because the destructor, a scene change and the end of the attack can
    // all come through here or delete the decal later. The other values go back to their marks for
    // no circle.
    m_bombAimDecal = nullptr;
    m_bombAimStart = -1.0f;
    m_bombAimTarget = Ogre::Vector3::ZERO;
    m_bombAimDistance = -1.0f;
}

float CombatSystem::GetBombAimDistance(const Mobile* mobile) const
{
    if (!mobile || !PlayerControl::Get()->IsControlled(mobile))
    {
        GAME_ASSERT_FAIL();
        return -1.0f;
    }
    // Is -1 while there is no circle, so callers have to expect a negative distance.
    return m_bombAimDistance;
}

namespace
{
void DiagnoseMelee(const Mobile* attacker)
{
    DiagnosticsSystem::Get()->AppendTextForMID(attacker->GetMID(), "In attack range: Attacking!\n");
}
}

bool CombatSystem::TryMeleeAttack(Person* attacker, Mobile* target)
{
    if (!attacker || !target)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (target->IsDestroyed() || target->IsDeleteQueued())
        return false;
    CombatData& combat = *attacker->GetCombatData();
    ActionData& actions = *attacker->GetActionData();
    const float now = TimeSystem::Get()->GetGameTime();
    const auto attacking = [&] {
        // Read anew at each call, since the requests further down can change which action is
        // current.
        return actions.IsActionCurrent(ActionType_FastAttack) || actions.IsActionCurrent(ActionType_SlowAttack);
    };
    // A new blow is weighed at most once a second. In between the answer is simply whether an
    // attack is still running, so the caller does not send the attacker off in the middle of a
    // swing.
    if (combat.GetTimeLastMeleeAttack() != -1.0f && now - combat.GetTimeLastMeleeAttack() < 1.0f)
    {
        if (attacking())
            DiagnoseMelee(attacker);
        return attacking();
    }
    // Stored before the tests below, so an attempt that fails for distance or facing also waits a
    // second before the next.
    combat.SetTimeLastMeleeAttack(now);
    const int band = TacticSystem::Get()->GetDistanceBand(attacker, target, nullptr);
    if (band == DistanceBand_TooFar)
        return false;
    // An attacker who is still coming closer goes on doing so; one who is already standing strikes
    // even from the far band.
    if (band == DistanceBand_Far &&
        (actions.IsActionCurrent(ActionType_Walk) || actions.IsActionCurrent(ActionType_Run)))
        return false;
    if (band < DistanceBand_TooClose || band > DistanceBand_Far)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Seen from the attacker with the height dropped, so a target on a ledge in front of him still
    // counts as in front.
    Ogre::Vector3 local = attacker->GetOrientation().Inverse() * (target->GetPosition() - attacker->GetPosition());
    local.y = 0.0f;
    // A cosine of 0.9 is about 26 degrees, so the target must stand within that angle to either
    // side of straight ahead.
    if (local.normalisedCopy().dotProduct(Ogre::Vector3::NEGATIVE_UNIT_Z) < 0.9f)
        return false;
    DiagnoseMelee(attacker);
    // The slow blow needs three things: the attacker has the action, is not running, and the draw
    // comes out 1. Everything else leads to the fast blow.
    if (ActionDirectory::Get()->HasAction(attacker, ActionType_SlowAttack) &&
        !actions.IsActionCurrent(ActionType_Run) && MathUtil::RandomInt(1, 3) == 1)
        actions.RequestAction(ActionType_SlowAttack);
    else
        actions.RequestAction(ActionType_FastAttack);
    // The jump is asked for in addition to the blow, when the target stands 10 or more units
    // higher.
    if (target->GetPosition().y - attacker->GetPosition().y >= 10.0f)
        actions.RequestAction(ActionType_Jump);
    return true;
}

void CombatSystem::UnleashRage(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    const EquipmentData& equipment = *person->GetEquipmentData();
    const Item* item = EquipmentSystem::Get()->GetEquippedWeapon(person);
    // Each round tests the item from the round before and only then takes the next one, so the
    // weapon in hand is tried first. The item from the last slot is taken but not tested in the
    // loop, which is why the same test follows it.
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
    {
        if (item && item->GetItemType() == ItemType_Equipment && item->GetEquipmentType() == EquipmentType_Weapon)
            break;
        item = equipment.GetItem(slot);
    }
    if (!item || item->GetItemType() != ItemType_Equipment || item->GetEquipmentType() != EquipmentType_Weapon)
        return;
    const WeaponStats& stats = static_cast<const Weapon*>(item)->GetWeaponStats();

    // The victims are gathered before anyone is hurt, because the damage depends on how many there
    // are.
    std::vector<Mobile*> victims;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(person->GetPosition(), kRageRadius))
        if (mobile != person && mobile->GetHealthData() && IsFactionEnemy(person, mobile))
            victims.push_back(mobile);
    const bool player = PlayerControl::Get()->IsControlled(person);
    // For a weapon with damage 10, the player deals 30 to a lone victim and 20 to each of several;
    // anyone else deals 10 * 2 * 0.8 = 16 in both cases.
    float damage = stats.m_damage * (victims.size() == 1 && player ? 3.0f : 2.0f);
    if (!player)
        damage *= 0.8f;
    bool shake = IsWatched(person);
    for (Mobile* victim : victims)
    {
        DamageSystem::Get()->ApplyDamage(victim, damage, DamageType_Energy, person->GetMID(), person->GetMobileType(),
                                         person->GetFaction(), true, victim->GetPosition(),
                                         Ogre::ColourValue(5.0f, 0.0f, 0.0f, 1.0f), &stats);
        if (victim->IsMobileType(MobileType_Person))
        {
            Person* hit = static_cast<Person*>(victim);
            // Only those who have the action are asked to play it; the damage has already been
            // dealt by then.
            if (ActionDirectory::Get()->HasAction(hit, ActionType_Damaged))
                hit->GetActionData()->RequestAction(ActionType_Damaged);
        }
        // Once true it stays true, so the camera shakes when it watches either the one who rages
        // or any of his victims.
        shake = shake || CameraSystem::Get()->IsWatching(victim);
    }
    if (shake)
        CameraSystem::Get()->StartCameraShake(1.0f, 15.0f, 1.5f);
}

void CombatSystem::CreateEarthCracks(Person* person)
{
    Scene* scene = CurrentSceneOf(person);
    Ogre::Entity* entity = person ? person->GetEntity() : nullptr;
    if (!scene || scene->GetKind() != Scene::KindLandscape)
        return;
    if (!entity || !entity->hasSkeleton() || !entity->getSkeleton()->hasBone("Bone09"))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The cracks open under the bone as it is posed at this moment, so the call has to come from
    // the right point of the animation.
    const Ogre::Vector3 point = entity->getParentSceneNode()->_getFullTransform() *
                                entity->getSkeleton()->getBone("Bone09")->_getDerivedPosition();
    TerrainDecal* decal = scene->AsLandscape()->AddTerrainDecal("EarthCracks", point, 25.0f, 8.0f);
    if (decal && decal->GetMaterial())
    {
        Ogre::Pass* pass = decal->GetMaterial()->getTechnique(0)->getPass(0);
        // The shader is given the start on the clock that also feeds Ogre's automatic time
        // parameters. Game time would not match it.
        if (pass->hasFragmentProgram())
            pass->getFragmentProgramParameters()->setNamedConstant(
                "timeStart", Ogre::ControllerManager::getSingleton().getElapsedTime());
        else
            GAME_ASSERT_FAIL();
    }
    CameraSystem* cameras = CameraSystem::Get();
    if (!cameras->GetCamera())
        return;
    const float distance = cameras->GetCameraPosition().distance(point);
    // The shake fades evenly with the camera's distance from the blow: 0.8 at 7 units and nothing
    // from 35 on.
    if (distance < 35.0f)
        cameras->StartCameraShake(1.0f - distance / 35.0f, 12.0f, 3.0f);
}

void CombatSystem::FireLine(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    Ogre::Vector3 direction = person->GetDirection();
    const Mobile* target = person->GetCombatData()->GetTarget();
    // The player's line goes where he faces, whatever he has as a target; others send theirs at
    // the target.
    if (target && !PlayerControl::Get()->IsControlled(person))
        direction = target->GetPosition() - person->GetPosition();
    direction.y = 0.0f;
    // Happens when the target stands straight above or below. A zero direction would pile the
    // whole line up on one spot.
    if (direction.isZeroLength())
        direction = Ogre::Vector3::NEGATIVE_UNIT_Z;
    direction.normalise();
    // Starts half of the length plus half width ahead, so that the fire begins in front of the
    // body.
    const Ogre::Vector3 start = person->GetPosition() + direction * person->GetLengthPlusHalfWidth() * 0.5f;
    AddFireLine(start, direction, person->GetMID(), person->GetFaction());
}

void CombatSystem::AddFireLine(const Ogre::Vector3& start, const Ogre::Vector3& direction, MID attacker, int faction)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The node carries nothing but the sound, and UpdateFireLines moves it along with the flames.
    // The record keeps the pointer and has to destroy it when the line ends within the scene.
    Ogre::SceneNode* node = scene->Graph().CreateUnnamedSceneNode(start, Ogre::Quaternion::IDENTITY);
    m_fireLines.push_back({start, direction, TimeSystem::Get()->GetGameTime(), 0, attacker, faction, node});
    SoundSystem::Get()->PlaySound3DOnNode(kFireLineSound, node, 5.0f, 0.8f, 0.7f, false, SoundSystem::Group3D, 0.0f,
                                          0.0f);
}

void CombatSystem::UpdateFireLines()
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || scene->GetKind() != Scene::KindLandscape)
        return;
    Landscape* landscape = scene->AsLandscape();
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_fireLines.begin(); it != m_fireLines.end();)
    {
        FireLineRecord& line = *it;
        // The number of the last point that should burn by now. It grows evenly with time: after
        // half of kFireLineSeconds it is half of kFireLinePoints, rounded down.
        const int due =
            std::clamp(static_cast<int>(std::floor((now - line.startTime) / kFireLineSeconds * kFireLinePoints)), 0,
                       kFireLinePoints);
        // Points are numbered from 0 to kFireLinePoints, both included, so point 0 is laid in the
        // first update and there is one more than the constant says. After a slow frame several
        // are laid at once and none is left out.
        for (; line.pointsDone <= due; ++line.pointsDone)
        {
            Ogre::Vector3 point = line.start + line.direction * (line.pointsDone * kFireLineSpacing);
            landscape->ProjectOntoTerrain(point, false);
            // The attacker is kept by id and looked up for each point, as he may die or leave
            // while the line runs. The line and its sound then go on, but no more flames are laid,
            // nor are they where the ground cannot be walked.
            Mobile* attacker = scene->GetMobile(line.attacker);
            if (attacker && attacker->IsMobileType(MobileType_Person) &&
                PathSystem::Get()->IsPositionWalkable(point, attacker))
                EffectArea::Create(point, scene, 2.0f, "Flame", 0.25f, "FireLine", now + 0.9f, now + 1.4f,
                                   line.attacker, line.faction);
            if (line.soundNode)
                line.soundNode->setPosition(point);
        }
        // The count passes the last point in the same frame that lays it, so the line is done. The
        // sound's node is destroyed before its record goes, or nobody would be left to do it.
        if (line.pointsDone > kFireLinePoints)
        {
            if (line.soundNode)
                scene->Graph().DestroySceneNode(line.soundNode);
            it = m_fireLines.erase(it);
        }
        else
            ++it;
    }
}

void CombatSystem::ClearFireLines()
{
    // The nodes go with the scene manager.
    m_fireLines.clear();
}

namespace
{
// A summon: the summoned template and its burst of particles.
const char* const kSummonTemplate = "alienlegion";
const char* const kSummonParticles = "SummonParticles";
constexpr float kSummonParticleSeconds = 5.0f;
}

// One of the summoner's legion appears where its tactic chose, on its side,
// in a burst of particles.
void CombatSystem::Summon(Person* person)
{
    Scene* scene = CurrentSceneOf(person);
    if (!scene)
        return;
    Person* summoned = PersonFactory::Get()->Instantiate(kSummonTemplate);
    if (!summoned)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Taken without a test: only a person with tactic data may summon, since the place comes from
    // it.
    TacticData& tactic = *person->GetTacticData();
    const Ogre::Vector3 position = tactic.m_posSummon;
    // The side is set before the newcomer enters the scene, so nobody there meets him with his
    // template's faction.
    summoned->SetFaction(person->GetFaction());
    summoned->SetSpawnPosition(position);
    SceneSystem::Get()->EnterScene(summoned, scene, position, person->GetOrientation());
    if (Ogre::SceneNode* node = summoned->GetSceneNode())
        scene->Graph().CreateParticleSystem("SummonParticles MID:" + std::to_string(summoned->GetMID()),
                                            kSummonParticles, node, true, kSummonParticleSeconds);
    // Counted last, so a summon that failed on the way does not use up one of the tactic's
    // summons.
    tactic.CountSummon();
}

// --- Rays -------------------------------------------------------------------

void CombatSystem::ShootRayStart(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    CombatData& combat = *person->GetCombatData();
    // A ray that is already burning is left as it is; without this the start sound and the loop
    // would be started again.
    if (combat.IsRayActive())
        return;
    Mobile* target = PlayerControl::Get()->IsControlled(person) ? SelectedTarget() : combat.GetTarget();
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The sounds come after the beam, so a body without the bone for it stays silent.
    if (!combat.CreateRayBeam(target->GetMID()))
        return;
    SoundSystem* sound = SoundSystem::Get();
    sound->PlaySound2D(kRayStartSound, SoundSystem::Group3D, 1.0f, 0.4f, 0.0f, false);
    sound->PlaySoundStream(kRayLoopSound, SoundSystem::Group3D, true, 0.5f);
}

float CombatSystem::GetRayTurnRate(float distance)
{
    // Divides by the length of the circle around the shooter on which the target stands, so the
    // beam turns half as fast at twice the distance. The distance must be above 0, which UpdateRay
    // tests.
    float rate = kRayTurnFactor / (Ogre::Math::TWO_PI * distance);
    // Close up the rate also gets a factor of 16 minus the distance, which rises by 1 for each
    // unit the target comes nearer.
    if (distance < kRayCloseDistance)
        rate *= 16.0f - distance;
    return rate;
}

void CombatSystem::UpdateRay(Person* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CombatData& combat = *person->GetCombatData();
    if (!combat.IsRayActive())
        return;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || person->GetScene() != scene)
        return;
    // A target that left the scene leaves the beam where it is.
    Mobile* target = scene->GetMobile(combat.GetRayTarget());
    if (!target)
        return;

    // Turn the beam toward the target, faster the closer it stands.
    const Ogre::Vector3 origin = combat.GetRayOrigin();
    const Ogre::Vector3 current = combat.GetRayDirection().normalisedCopy();
    const Ogre::Vector3 wanted = (target->GetPosition() - origin).normalisedCopy();
    // Measured before this frame's turn, and RayHit gets this angle too: the push depends on how
    // well the beam was already following.
    const float angle = current.angleBetween(wanted).valueDegrees();
    const float distance = person->GetPosition().distance(target->GetPosition());
    Ogre::Vector3 direction = wanted;
    if (distance > 0.0f)
    {
        // The remaining angle is part of the speed, so the beam swings fast when far off and
        // settles gently. With 30 degrees to go, a rate of 60 and dt = 0.1 it turns 9 degrees.
        const float step = (angle + GetRayTurnRate(distance)) * dt;
        if (step < angle)
        {
            // A step below the angle means that the angle is above 0, so the division holds. The 9
            // of 30 degrees give f = 0.3; the blend of the two directions comes close to that turn
            // and not exactly to it.
            const float f = step / angle;
            direction = (current * (1.0f - f) + wanted * f).normalisedCopy();
        }
    }
    combat.SetRayDirection(direction);

    Ogre::Vector3 hitPoint;
    Mobile* hit = nullptr;
    physics::Actor* hitActor = nullptr;
    PhysicsSystem* physics = PhysicsSystem::Get();
    // The beam starts inside the shooter's own body, so his actors are taken out of the ray's way
    // for this one cast. They must be put back right after it, and no return may come between the
    // two calls.
    physics->SetMobileGroupsMask(person, false);
    const bool any =
        DetectSystem::Get()->RayCast(origin, direction, kRayLength, kRayGroups, false, hitPoint, hit, &hitActor);
    physics->SetMobileGroupsMask(person, true);
    // The actor is needed besides the mobile because a raised shield is a physics box of its own,
    // known by the id of its holder in the user data.
    const ActorUserData* data = any && hitActor ? PhysicsSystem::GetActorUserData(hitActor) : nullptr;
    if (data && data->m_midShieldUser != 0)
    {
        // A shield sends the ray back into its shooter.
        hit = person;
        TacticData* tactic = person->GetTacticData();
        // Only the first reflection is stamped, while the time is still negative; later ones do
        // not move it.
        if (tactic && tactic->m_timeRayReflectDamage < 0.0f)
            tactic->m_timeRayReflectDamage = TimeSystem::Get()->GetGameTime();
    }
    // The ground stops the beam without being a mobile: it shortens the beam below and takes no
    // damage.
    if (hit)
        RayHit(person, hit, target, hitPoint, direction, angle);
    // Half a unit is added so that the beam's end sinks into what it hit instead of stopping just
    // short of it.
    combat.SetRayScale(any ? Ogre::Vector3(1.0f, 1.0f, origin.distance(hitPoint) + 0.5f)
                           : Ogre::Vector3(1.0f, 1.0f, kRayLength));
}

void CombatSystem::RayHit(Person* shooter, Mobile* hit, const Mobile* target, const Ogre::Vector3& hitPoint,
                          const Ogre::Vector3& direction, float angle)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // The stored time can lie ahead of now only if the clock has gone back. Taking over the
    // present time keeps the rays from being harmless until the old time is reached again.
    if (now < m_lastRayDamageTime)
    {
        GAME_ASSERT_FAIL();
        m_lastRayDamageTime = now;
    }
    // One tick of damage for all rays together.
    if (now > m_lastRayDamageTime + kRayTickSeconds)
    {
        m_lastRayDamageTime = now;
        DamageSystem::Get()->ApplyDamage(hit, kRayDamage, DamageType_Energy, shooter->GetMID(),
                                         shooter->GetMobileType(), shooter->GetFaction(), true, hitPoint,
                                         Ogre::ColourValue::Red, nullptr);
        static const char* const kHitSounds[] = {"weapon/ray/Electricity 8003_04_1.ogg",
                                                 "weapon/ray/Electricity 8003_04_2.ogg",
                                                 "weapon/ray/Electricity 8003_04_3.ogg"};
        // The sound belongs to the tick and not to the frame, so a steady ray crackles at the pace
        // of its damage.
        if (Ogre::SceneNode* node = hit->GetSceneNode())
            SoundSystem::Get()->PlaySound3DOnNode(kHitSounds[MathUtil::Rand() % 3], node, 5.0f, 0.5f, 0.8f, false,
                                                  SoundSystem::Group3D, 0.0f, 0.0f);
    }
    // The push comes in each frame and not with the tick, and only for the ray's intended target.
    // It is strongest when the beam points straight at him, with half of kRayPushDegrees, and
    // falls to nothing as the angle reaches that limit.
    if (hit == target && hit->IsMobileType(MobileType_Person) && !hit->IsDestroyed() && !hit->IsDeleteQueued() &&
        angle < kRayPushDegrees)
        static_cast<Person*>(hit)->GetMovementData()->SetPush(direction * ((kRayPushDegrees - angle) * 0.5f));
    // Covers the player's own ray coming back off a shield as well, since UpdateRay then names the
    // shooter as the one hit.
    if (PlayerControl::Get()->IsControlled(hit))
        CameraSystem::Get()->StartCameraShake(0.6f, 20.0f, 1.0f);
}

void CombatSystem::ShootRayEnd(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    person->GetCombatData()->DestroyRayEffect();
    StopRaySound();
}

void CombatSystem::StopRaySound()
{
    SoundSystem::Get()->StopSound(kRayLoopSound, 0.5f);
}

// --- Tendrils ---------------------------------------------------------------

void CombatSystem::StartTendril(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    Gun* gun = GunOfFireType(*this, person, FireType_Tendril);
    // Starting needs ammunition but spends none; DrainTendrils takes it pulse by pulse.
    if (!gun || !gun->GetWeaponStats().HasAmmo())
    {
        if (IsWatched(person))
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& stats = GetShotStats(*gun);
    person->GetCombatData()->StartTendrils(stats);
    // One kick when the tendrils come out; the updates that follow add none.
    ApplyRecoil(person, stats);
}

void CombatSystem::StopTendril(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    person->GetCombatData()->StopTendrils();
}

void CombatSystem::UpdateTendrils(Person* person, float dt)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CombatData& combat = *person->GetCombatData();
    if (!combat.AreTendrilsActive())
        return;
    Scene* scene = CurrentSceneOf(person);
    if (!scene)
        return;
    Gun* gun = GunOfFireType(*this, person, FireType_Tendril);
    // The gun can be put away while the tendrils are out. They are turned off here, so this
    // happens once and not in every frame.
    if (!gun)
    {
        GAME_ASSERT_FAIL();
        combat.StopTendrils();
        return;
    }
    Ogre::SceneNode* node = combat.GetTendrilNode();
    if (!node || !combat.GetTendrilCone())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& stats = GetShotStats(*gun);

    // Aim with the camera's pitch and hang at the centre of the muzzles.
    CameraSystem* cameras = CameraSystem::Get();
    if (IsWatched(person) && cameras->GetCamera())
    {
        // Ogre's pitch adds to the orientation the node already has, so it starts from none each
        // frame; the tilt would otherwise pile up.
        node->setOrientation(Ogre::Quaternion::IDENTITY);
        const float up = MathUtil::Clamp(cameras->GetCameraDirection().normalisedCopy().y, -1.0f, 1.0f);
        node->pitch(Ogre::Math::ASin(up));
    }
    if (combat.HasBulletOffsets())
        node->setPosition(combat.GetFireCentre());

    // The order counts: the targets are chosen first, then each tendril moves and latches or lets
    // go, and the drain comes last so that it works with this frame's latches.
    AssignTendrils(person, scene, stats);
    // Taken after the node was turned and placed above, so the rays that test the tendrils' way
    // start from where the node is now.
    const Ogre::Matrix4 toWorld = node->_getFullTransform();
    for (int i = 0; i < CombatData::kTendrils; ++i)
        MoveTendril(person, scene, stats, i, dt, toWorld);
    DrainTendrils(person, *gun, stats);
}

void CombatSystem::AssignTendrils(Person* person, Scene* scene, const WeaponStats& stats)
{
    CombatData& combat = *person->GetCombatData();
    // The gun's figure may be more than the tendrils there are, and the loops below must not run
    // past them.
    const int most = std::min(stats.m_handling.m_maxTendrils, static_cast<int>(CombatData::kTendrils));
    // The hostile objects in the cone, nearest first.
    std::vector<std::pair<float, Mobile*>> found;
    for (Mobile* mobile : DetectSystem::Get()->QueryMobilesInFrustum(*combat.GetTendrilCone()))
        if (mobile != person && FactionSystem::Get()->AreMobilesHostile(person, mobile))
            found.emplace_back(person->GetPosition().squaredDistance(mobile->GetPosition()), mobile);
    // Ordered by squared distance, which gives the same order as the distance. Equal ones go by
    // id, so the order does not change from frame to frame and the tendrils do not swap targets.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first < b.first || (a.first == b.first && a.second->GetMID() < b.second->GetMID());
    });
    // The gun's own count of nearest hostiles stays a candidate, even where
    // it is more than there are tendrils: a held target among them is kept.
    std::vector<MID> candidates;
    // Example: with a count of 2 and hostiles at 5, 8 and 9 units, only the first two stay
    // candidates. A tendril that held the third loses it, even though it is still in the cone.
    for (const auto& entry : found)
        if (static_cast<int>(candidates.size()) < std::max(stats.m_handling.m_maxTendrils, 0))
            candidates.push_back(entry.second->GetMID());

    for (int i = 0; i < CombatData::kTendrils && i < most; ++i)
    {
        const MID target = combat.GetTendrilTarget(i);
        auto kept = std::find(candidates.begin(), candidates.end(), target);
        if (target != 0 && scene->GetMobile(target) && kept != candidates.end())
        {
            // A kept target is struck off, so that no other tendril can hold it or be given it.
            candidates.erase(kept);
            continue;
        }
        combat.SetTendrilTarget(i, 0);
        // A latch without a target would leave the drain sound running, so it is released together
        // with the target.
        if (combat.IsTendrilLatched(i))
            combat.SetTendrilLatched(i, false, stats);
    }
    // This second pass starts after all the kept targets were struck off. In a single pass a free
    // tendril could take what a later one still holds.
    for (int i = 0; i < CombatData::kTendrils && i < most && !candidates.empty(); ++i)
        if (combat.GetTendrilTarget(i) == 0)
        {
            combat.SetTendrilTarget(i, candidates.front());
            candidates.erase(candidates.begin());
        }
    // The first tendril never stays idle while another holds a target.
    if (combat.GetTendrilTarget(0) == 0)
        for (int from : {1, 2})
            if (combat.GetTendrilTarget(from) != 0)
            {
                // The first takes over the other's target, tip and latch together, so the drain
                // goes on without a new reach. The other goes back to just in front of the gun.
                combat.SetTendrilTarget(0, combat.GetTendrilTarget(from));
                combat.SetTendrilTip(0, combat.GetTendrilTip(from));
                // Read before the latch is released below, as it is handed on to the first
                // tendril.
                const bool latched = combat.IsTendrilLatched(from);
                combat.SetTendrilTarget(from, 0);
                combat.SetTendrilTip(from, Ogre::Vector3(0.0f, 0.0f, -2.0f));
                if (latched)
                    combat.SetTendrilLatched(from, false, stats);
                // Set after the other's latch is gone, and with the old state, false included, so
                // the first does not keep a latch of its own from before.
                combat.SetTendrilLatched(0, latched, stats);
                break;
            }
}

void CombatSystem::MoveTendril(Person* person, Scene* scene, const WeaponStats& stats, int index, float dt,
                               const Ogre::Matrix4& toWorld)
{
    CombatData& combat = *person->GetCombatData();
    Ogre::SceneNode* node = combat.GetTendrilNode();
    Mobile* target = scene->GetMobile(combat.GetTendrilTarget(index));
    const bool latched = combat.IsTendrilLatched(index);
    Ogre::Vector3 tip = combat.GetTendrilTip(index);
    // With no target the tip is its own goal, so an idle tendril stays where it is. Only the first
    // one stretches out ahead instead.
    Ogre::Vector3 goal = tip;
    if (target)
    {
        goal = node->convertWorldToLocalPosition(target->GetPosition());
        // Tips are kept in the node's space, so the length is the distance from the gun. A target
        // farther off than the reach is strained at in its direction, up to 33 units.
        if (goal.length() > CombatData::kTendrilReach)
            goal = goal.normalisedCopy() * CombatData::kTendrilReach;
    }
    else if (index == 0)
        goal = Ogre::Vector3(0.0f, 0.0f, -kTendrilIdleReach);
    // A latched tip sits on its target and follows it at once, whatever its speed; only a free one
    // has to travel.
    if (latched)
        tip = goal;
    else
    {
        const Ogre::Vector3 way = goal - tip;
        const float move = dt * kTendrilSpeed;
        // The last step is cut to the goal so the tip does not shoot past and tremble: with a step
        // of 2, a goal 5 away comes 2 nearer, and one 1.5 away is reached.
        tip = way.length() <= move ? goal : tip + way.normalisedCopy() * move;
    }
    combat.SetTendrilTip(index, tip);
    // Near enough is enough, since a moving target is hardly ever met exactly.
    const bool reached = target && tip.distance(goal) <= Ogre::Math::Sqrt(2.0f);

    Ogre::BillboardChain* chain = combat.GetTendrilChain();
    if (chain)
        chain->clearChain(index);
    // The chain is already cleared, so the second and third tendrils are not seen without a
    // target. The first is drawn even when idle.
    if (index != 0 && !target)
        return;
    const bool blocked = BuildTendrilChain(person, target, chain, index, tip, toWorld);
    // Something in the way breaks a latch but leaves the target, so the tendril latches again once
    // the way is clear.
    if (blocked)
    {
        if (latched)
            combat.SetTendrilLatched(index, false, stats);
    }
    else if (reached && !latched)
        combat.SetTendrilLatched(index, true, stats);
}

bool CombatSystem::BuildTendrilChain(Person* person, const Mobile* target, Ogre::BillboardChain* chain, int index,
                                     const Ogre::Vector3& tip, const Ogre::Matrix4& toWorld)
{
    const float now = TimeSystem::Get()->GetGameTime();
    // The segments together are longer than the straight way, because the curve and the sway use
    // some of it up. A tip 20 units away gives segments of 20 / 20 * 1.5 = 1.5.
    const float segment = tip.length() / CombatData::kTendrilChainElements * 1.5f;
    Ogre::Vector3 previous = Ogre::Vector3::ZERO;
    float texture = 0.0f;
    if (chain)
        chain->addChainElement(index, Ogre::BillboardChain::Element(previous, 0.5f, texture, Ogre::ColourValue::White,
                                                                    Ogre::Quaternion::IDENTITY));
    // A tip at the gun itself has no way to build or to test, so only the first element is left
    // and nothing can block it.
    if (segment <= 0.0f)
        return false;
    for (int k = 1; k < CombatData::kTendrilChainElements; ++k)
    {
        // The weight of the tip's direction grows by a tenth with each point and is full from the
        // tenth on, so the tendril leaves the gun straight ahead and bends toward its prey.
        const float t = std::min(1.0f, k / 10.0f);
        const Ogre::Vector3 toTip = (tip - previous).normalisedCopy();
        // A sine of the point's number and the time swings each segment by up to 10 degrees to
        // either side, which runs along the tendril as a wave.
        const Ogre::Quaternion sway(Ogre::Degree(10.0f * std::sin(k / 3.0f + 3.0f * now)), Ogre::Vector3::UNIT_Y);
        Ogre::Vector3 point = previous + sway * (toTip * t + Ogre::Vector3::NEGATIVE_UNIT_Z * (1.0f - t)) * segment;
        // From two segments away the last one goes straight to the tip. Without it the swaying
        // points could circle around the tip without meeting it.
        const bool last = point.distance(tip) <= 2.0f * segment;
        if (last)
            point = tip;
        // The texture moves on with the length, half a unit for each unit of segment, so it is not
        // stretched on a long tendril: a segment of 1.5 adds 0.75.
        texture += 2.0f * segment * 0.25f;

        // The way from the previous point must be clear of all but the
        // wielder and its prey.
        const Ogre::Vector3 from = toWorld * previous;
        const Ogre::Vector3 along = toWorld * point - from;
        const float length = along.length();
        // Two points in the same place have no direction, and dividing by their distance would
        // spoil the ray.
        if (length > 0.0f)
        {
            Ogre::Vector3 hitPoint;
            Mobile* hit = nullptr;
            // A hit without a mobile, such as the ground, counts as an obstacle too. The elements
            // added so far stay in the chain, so a blocked tendril is seen up to where it was
            // stopped.
            if (DetectSystem::Get()->RayCast(from, along / length, length, kTendrilGroups, false, hitPoint, hit,
                                             nullptr, person->Body().GetActor()) &&
                hit != person && (!target || hit != target))
                return true;
        }
        if (chain)
            chain->addChainElement(index, Ogre::BillboardChain::Element(point, 0.5f, texture, Ogre::ColourValue::White,
                                                                        Ogre::Quaternion::IDENTITY));
        previous = point;
        if (last)
            break;
    }
    return false;
}

void CombatSystem::DrainTendrils(Person* person, Gun& gun, const WeaponStats& stats)
{
    CombatData& combat = *person->GetCombatData();
    const float now = TimeSystem::Get()->GetGameTime();
    // An empty magazine drains nothing.
    if (now < combat.GetLastTendrilPulse() + stats.m_handling.m_secTendrilPulse || !gun.GetWeaponStats().HasAmmo())
        return;
    // A pulse costs one unit and sets the clock whether three tendrils are latched or none, so
    // holding the gun on nothing empties it as well.
    combat.SetLastTendrilPulse(now);
    gun.GetWeaponStats().UseAmmo();
    Scene* scene = person->GetScene();
    const bool controlled = PlayerControl::Get()->IsControlled(person);
    int drained = 0;
    for (int i = 0; i < CombatData::kTendrils; ++i)
    {
        // The target is looked up again, as the drain of an earlier tendril in this same loop may
        // have changed the scene.
        Mobile* target = combat.IsTendrilLatched(i) ? scene->GetMobile(combat.GetTendrilTarget(i)) : nullptr;
        if (!target)
            continue;
        DamageSystem::Get()->ApplyDamage(target, stats.m_damage, stats.m_damageType, person->GetMID(),
                                         person->GetMobileType(), person->GetFaction(), true, target->GetPosition(),
                                         stats.m_colourDamageShader, &stats);
        // The first drained target charges fully, and each further one adds only the share times
        // kTendrilChargeFollowing. Targets are counted here as they are drained, whichever tendril
        // holds them.
        const float share =
            (controlled ? kTendrilChargePlayer : kTendrilChargeOthers) * (drained > 0 ? kTendrilChargeFollowing : 1.0f);
        ++drained;
        const float charge = person->GetEffectData()->AddCharge(share);
        EffectSystem* effects = EffectSystem::Get();
        // The effect is given only when the charge is full, none is stored yet and the gun names
        // one; a charge that stays full does not hand it out again while it is stored.
        if (charge >= 1.0f && !effects->HasStoredEffect(person) && !stats.m_storedEffectName.empty())
        {
            effects->SetStoredEffect(person, stats.m_storedEffectName);
            if (IsWatched(person) && !stats.m_handling.m_soundChargeUp.empty())
                SoundSystem::Get()->PlaySound2D(stats.m_handling.m_soundChargeUp, SoundSystem::Group3D, 0.8f, 0.6f,
                                                0.0f, false);
        }
    }
}

// --- Shield gun -------------------------------------------------------------

void CombatSystem::StartShield(Person* person)
{
    if (!CurrentSceneOf(person))
        return;
    Gun* gun = GetSelectedGunItem(person);
    if (!gun)
    {
        if (IsWatched(person))
            SoundSystem::Get()->PlayUISound(UISound_Error, false);
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& stats = GetShotStats(*gun);
    // Having ammunition is a condition for raising the shield, but raising it spends none here.
    if (stats.GetFireType() != FireType_Shield || !gun->GetWeaponStats().HasAmmo())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    person->GetCombatData()->RaiseShield();
    BulletSystem::Get()->PlayFireSound(stats, person, person->GetPosition(), false, -1.0f);
}

void CombatSystem::StopShield(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CombatData& combat = *person->GetCombatData();
    const float now = TimeSystem::Get()->GetGameTime();
    Gun* gun = GetSelectedGunItem(person);
    // A shield that was up for half a second or less goes down without the sound, so quick taps do
    // not rattle. The time is read before LowerShield changes the shield's state.
    if (now > combat.GetShieldRaisedTime() + 0.5f && gun)
    {
        const WeaponStats& stats = GetShotStats(*gun);
        SoundSystem::Get()->PlaySound3DAt(kShieldStopSound, person->GetPosition(), stats.m_soundDistFireFullVol, 0.5f,
                                          stats.m_soundFireVol, false, 0.0f, 0.0f);
    }
    // Lowered even when the gun is gone from the hand; only the sound needed it.
    combat.LowerShield();
}

void CombatSystem::UpdateShield(Person* person)
{
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CombatData& combat = *person->GetCombatData();
    if (!combat.IsShieldRaised())
        return;
    // The shield's physics box is moved here by hand in each update. Without this, bullets and
    // rays would go on meeting the shield where it stood before.
    if (physics::Actor* actor = combat.GetShieldActor())
    {
        const Ogre::Quaternion orientation = person->GetOrientation();
        const Ogre::Vector3 at =
            person->GetPosition() + orientation * Ogre::Vector3(0.0f, 0.0f, -person->GetLengthPlusHalfWidth());
        actor->SetGlobalPose(physics::Pose(PhysicsSystem::ToPhysics(at), PhysicsSystem::ToPhysics(orientation)));
    }
    // Catches a change of weapon while the shield is up: nobody keeps a shield without the gun
    // that makes it.
    if (!GunOfFireType(*this, person, FireType_Shield))
    {
        GAME_ASSERT_FAIL();
        combat.LowerShield();
    }
}

void CombatSystem::ReflectBullet(Bullet* bullet, Person* owner, const Ogre::Vector3& hitPoint)
{
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Gun* gun = owner ? GunOfFireType(*this, owner, FireType_Shield) : nullptr;
    // The holder must still have his shield gun in hand, because the scatter and the damage factor
    // are read from it.
    if (!bullet || !scene || !owner || owner->GetScene() != scene || !gun)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& stats = GetShotStats(*gun);
    const float angle = MathUtil::RangeRandom(0.0f, stats.GetDegreesInaccuracy());
    // Looked up before the shot changes hands below; afterwards this id names the shield's holder.
    // Null when the shooter has gone.
    const Mobile* shooter = scene->GetMobile(bullet->m_shooterMID);
    const float speed = bullet->m_velocity.length();
    // The shot goes back at where the shooter is now, with a random error and its old speed,
    // Deviate giving length 1. With the shooter gone it returns the way it came.
    const Ogre::Vector3 velocity =
        shooter ? Deviate(shooter->GetPosition() - bullet->GetPosition(), angle) * speed : -bullet->m_velocity;
    bullet->SetDirection(velocity);
    if (bullet->m_trail && !velocity.isZeroLength())
        bullet->m_trail->mDirection = velocity.normalisedCopy();
    // The shot is the shield holder's now, and hits harder or softer.
    bullet->m_shooterMID = owner->GetMID();
    bullet->m_shooterKind = owner->GetMobileType();
    bullet->m_shooterFaction = owner->GetFaction();
    bullet->m_ownerMID = 0;
    bullet->m_reflected = true;
    // Multiplied and not set, so a shot that bounces between two shields gathers both factors:
    // twice 1.5 makes 2.25 times the damage.
    bullet->m_damageMultiplier *= stats.m_handling.m_reflectDamageMultiplier;
    // The bullet starts a little way off the shield along its new path, by a step that grows with
    // the frame's length.
    const Ogre::Vector3 position =
        hitPoint + velocity.normalisedCopy() * (kReflectStepFactor * TimeSystem::Get()->GetFrameTime());
    bullet->SetPosition(position);
    // The tested position moves along with the bullet. Otherwise the next test would sweep from
    // the old side across the shield and reflect the same shot again.
    bullet->m_lastTestedPosition = position;
    MissionSystem::Get()->CountPlayerShieldReflection(owner->GetMID());
}
