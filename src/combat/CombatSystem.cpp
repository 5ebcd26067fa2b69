#include "combat/CombatSystem.h"

#include "strategy/FactionSystem.h"
#include "objects/Person.h"
#include "items/EquipmentData.h"
#include "items/Gun.h"
#include "core/Mobile.h"

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include <cstdio>

#include <OgreEntity.h>
#include <OgreMesh.h>
#include <OgreParticleEmitter.h>

#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "input/InputSystem.h"
#include "combat/DetectSystem.h"
#include "combat/ExplosionSystem.h"
#include "core/MathUtil.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/Beam.h"
#include "objects/EMP.h"
#include "objects/MissileBay.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "platform/particles/ExplosionEmitters.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "screens/UITextMessage.h"
#include "sound/SoundSystem.h"
#include "ui/UIIncomingMissile.h"
#include "ui/UISelection.h"
#include "ui/UISoundType.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"

namespace
{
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

CombatSystem::~CombatSystem() = default;

const char* const CombatSystem::DifficultyName[] = {"None", "easy", "medium", "hard", ""};

void CombatSystem::Init()
{
    LogMsg("CombatSystem::Init", 3);
    LoadDifficultySettings();
}

void CombatSystem::OnSceneDeactivated()
{
    // The scene's effects go with its scene manager.
    m_bursts.clear();
}

std::string CombatSystem::GetDifficultySettingsPath() const
{
    return LoadSaveSystem::Get()->GetSettingsFolder() + "/difficulty.xml";
}

void CombatSystem::LoadDifficultySettings()
{
    const std::string path = GetDifficultySettingsPath();
    if (!LoadSaveSystem::FileExists(path))
        return;
    std::string error;
    const XmlElement root = XML::TryOpenDocument(path, "difficulty", error);
    if (!root)
    {
        LogErr(error, 3);
        return;
    }
    ReadEnum(root, "planet_difficulty", m_planetDifficulty, DifficultyName, false);
    ReadEnum(root, "space_difficulty", m_spaceDifficulty, DifficultyName, false);
    ReadBool(root, "planet_auto_aim", m_planetAutoAim, false);
    ReadBool(root, "space_auto_aim", m_spaceAutoAim, false);
}

void CombatSystem::SaveDifficultySettings()
{
    XmlElement root = XmlElement::Create("difficulty");
    WriteEnum(root, "planet_difficulty", m_planetDifficulty, DifficultyName);
    WriteEnum(root, "space_difficulty", m_spaceDifficulty, DifficultyName);
    WriteBool(root, "planet_auto_aim", m_planetAutoAim);
    WriteBool(root, "space_auto_aim", m_spaceAutoAim);
    // Written beside the old file and renamed over it: a failed write
    // leaves the old file whole.
    const std::string path = GetDifficultySettingsPath();
    int result = XML::WriteDocument(root, path + ".tmp");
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
    for (auto it = m_bursts.begin(); it != m_bursts.end();)
    {
        if (it->stopTime > now)
        {
            ++it;
            continue;
        }
        if (particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(it->name))
            effect->StopFade();
        it = m_bursts.erase(it);
    }
}

bool CombatSystem::HasAmmoInSelectedWeapon(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!mobile->IsMobileType(MobileType_Person))
        return true;
    const EquipmentData& equipment = *static_cast<const Person*>(mobile)->GetEquipmentData();
    const Item* weapon = equipment.GetItem(equipment.GetSelectedWeaponSlot());
    if (!weapon || weapon->GetItemType() != ItemType_Equipment || weapon->GetEquipmentType() != EquipmentType_Gun)
        return true;
    return static_cast<const Gun*>(weapon)->GetWeaponStats().HasAmmo();
}

bool CombatSystem::IsHostile(const Mobile* a, const Mobile* b) const
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    return FactionSystem::Get()->GetRelation(b->GetFaction(), a->GetFaction()) == Relation_Hostile;
}

Mobile* CombatSystem::GetShipTarget(const Ship* ship) const
{
    if (!ship || !InputSystem::Get()->IsControlled(ship))
        return nullptr;  // Pilots keep no targets yet.
    UISystem* ui = UISystem::Get();
    const UISelection* selection = ui->HasScreens() ? ui->GetScreen<UISelection>() : nullptr;
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!selection || !scene || selection->GetTarget() == 0)
        return nullptr;
    return scene->GetMobile(selection->GetTarget());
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
    if (!TakeAmmo(own))
        return;
    const WeaponStats& bolts = beam->GetTemplate() ? beam->GetTemplate()->GetWeaponStats() : own;
    const Ogre::Vector3 position = ship->GetPosition();
    const Ogre::Quaternion orientation = ship->GetOrientation();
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
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, leftOffset, ship, Ogre::ColourValue::White, 50.0f);
    bullets->CreateMuzzleFlash(kShipMuzzleFlash, rightOffset, ship, Ogre::ColourValue::White, 50.0f);
}

void CombatSystem::RefuseShipAbility(const Ship* ship, const char* textId, float seconds)
{
    if (!ship || !InputSystem::Get()->IsControlled(ship))
        return;
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
    const TextDirectory* texts = TextDirectory::Get();
    UITextMessage::Show(texts ? texts->LookupText(textId) : std::string(textId), seconds);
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
    return scene->GetKind() != Scene::KindStellar || !scene->AsStellar()->HasStablePoints();
}

float CombatSystem::GetMissileSteeringFactor(const Ship* ship) const
{
    if (!ship || !InputSystem::Get()->IsControlled(ship))
        return 1.0f;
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
    if (!TakeAmmo(own))
        return;
    const WeaponStats& missiles = bay->GetTemplate() ? bay->GetTemplate()->GetWeaponStats() : own;
    const Ogre::Quaternion orientation = ship->GetOrientation();
    const Ogre::Vector3 origin = ship->GetPosition() + orientation * launchOffset;
    Ogre::Vector3 direction = orientation * Ogre::Vector3::NEGATIVE_UNIT_Z;
    Mobile* target = targetMID != 0 ? scene->GetMobile(targetMID) : nullptr;
    InputSystem* input = InputSystem::Get();
    const bool player = input->IsControlled(ship);
    // The player's missile leaves toward its target, except at a battleship,
    // which it meets ahead.
    const bool battleship = target && target->IsMobileType(MobileType_Ship) && target->AsShip()->IsBattleship();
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
    missile->m_targetMID = targetMID;
    missile->m_homingTargetMID = target ? targetMID : 0;
    const float steering = GetMissileSteeringFactor(ship);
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
    if (!ship || emp->GetCharges() <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    emp->UseCharge();
    const float range = emp->GetRange();
    const Ogre::Vector3 centre = ship->GetPosition();
    BulletSystem* bullets = BulletSystem::Get();
    int destroyed = 0;
    for (Bullet* bullet : bullets->GetBullets())
        if (bullet->m_missile && !bullet->m_dead && bullet->m_targetMID == ship->GetMID() &&
            bullet->GetPosition().distance(centre) <= range)
        {
            bullets->EndBullet(bullet);
            ++destroyed;
        }
    CameraSystem* camera = CameraSystem::Get();
    if (camera->IsWatching(ship))
    {
        camera->StartCameraShake(0.5f, 20.0f, 4.0f);
        camera->StartEmpEffect(kEMPScreenSeconds);
        UISystem* ui = UISystem::Get();
        if (ui->HasScreens())
            if (UIIncomingMissile* incoming = ui->GetScreen<UIIncomingMissile>())
                incoming->AddDiffusedMissiles(destroyed);
        SoundSystem::Get()->PlaySound2D(kEMPSounds[MathUtil::Rand() % 3], SoundSystem::Group3D, 0.8f, 0.4f, 0.0f,
                                        false);
    }
    if (ship->HasExperimentalTech(ShipTech_ShieldGenDisruptor))
        DisruptShieldGens(ship);
}

void CombatSystem::DisruptShieldGens(const Ship* ship)
{
    const FactionSystem* factions = FactionSystem::Get();
    if (ship->GetFaction() == Faction_Neutral || !ship->GetScene())
        return;
    const float until = TimeSystem::Get()->GetGameTime() + kDisruptionSeconds;
    for (Mobile* mobile : DetectSystem::Get()->QueryNearbyMobiles(ship->GetPosition(), kDisruptorRange))
    {
        if (mobile == ship || !mobile->IsMobileType(MobileType_Ship) ||
            factions->GetRelation(mobile->GetFaction(), ship->GetFaction()) != Relation_Hostile)
            continue;
        Ship* other = mobile->AsShip();
        if (!other->HasComponent(ShipComponent_ShieldGen))
            continue;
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
    if (mesh->getNumLodLevels() > 1 && !mesh->getLodLevel(1).manualName.empty())
        return mesh->getLodLevel(1).manualName;
    return mesh->getName();
}
}

bool CombatSystem::StartSurfaceBurst(Ship* ship, const std::string& name, const std::string& templateName,
                                     float seconds)
{
    Scene* scene = ship->GetScene();
    particles::ParticleEffect* effect = particles::ParticleManager::Instance().Find(name);
    if (!effect && scene)
        effect = scene->CreateParticleSystem(name, templateName, ship->GetSceneNode(), false, 0.0f);
    if (!effect)
        return false;  // reported by the scene
    if (effect->GetNumEmitters() == 0 || effect->GetEmitter(0)->getType() != particles::kMeshSurfaceEmitterType)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const std::string mesh = SurfaceMeshName(ship);
    if (static_cast<particles::MeshSurfaceEmitter*>(effect->GetEmitter(0))->GetMeshName() != mesh)
        ExplosionSystem::GiveMeshToEmitters(effect, mesh);
    effect->Start();
    const float stopTime = TimeSystem::Get()->GetGameTime() + std::max(seconds, 0.0f);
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
    if (!ship || !ship->GetSceneNode() || generator->GetCharges() <= 0)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    generator->UseCharge();
    CameraSystem* camera = CameraSystem::Get();
    // Only where the ship is drawn: a ship drawn at every distance shows it
    // at every distance.
    const float maxDistance = ship->GetMaxRenderDistance();
    if (maxDistance <= 0.0f ||
        camera->GetCameraPosition().squaredDistance(ship->GetPosition()) <= maxDistance * maxDistance)
        if (!StartSurfaceBurst(ship, ship->GetDebugName() + ": ShieldGen",
                               camera->IsWatching(ship) ? kShieldGenBurst : kShieldGenBurstNonPlayer,
                               generator->GetResetTime() - 0.35f))
            return;
    if (camera->IsWatching(ship))
        SoundSystem::Get()->PlaySound2D(kShieldGenSound, SoundSystem::Group3D, 0.8f, 0.85f, 0.0f, true);
}
