#include "combat/CombatSystem.h"

#include "strategy/FactionSystem.h"
#include "objects/Person.h"
#include "items/EquipmentData.h"
#include "core/Mobile.h"

#include "combat/Bullet.h"
#include "combat/BulletSystem.h"
#include <cstdio>

#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "input/InputSystem.h"
#include "objects/Beam.h"
#include "objects/Ship.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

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
    // The scene's running ray and fire-line effects would end here; ships'
    // weapons keep nothing in the combat system.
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

void CombatSystem::Update() {}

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
    const EquipmentData::HeldItem* weapon = equipment.GetItem(equipment.GetSelectedWeaponSlot());
    return !weapon || weapon->ammo != 0;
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
    const UISelection* selection = UISystem::Get()->GetScreen<UISelection>();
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
    if (!own.HasAmmo())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    own.UseAmmo();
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
