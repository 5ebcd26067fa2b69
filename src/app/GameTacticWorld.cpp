/*
 * Answers questions about mobiles, their weapons, health and surroundings, and carries out a few
 * orders such as firing or using an item, by passing them on to the game's systems. Callers hold
 * plain Mobile pointers, so the helpers at the top first narrow them to a person, a ship or one of
 * their parts, giving null when the mobile is of another type. The methods turn that null into a
 * neutral answer such as false, 0, -1 or an empty list. They keep no state between calls. Apart
 * from GameScreens, the systems are used without a null check, so they must exist before these
 * methods are called.
 */
#include "app/GameTacticWorld.h"

#include <cmath>

#include "ai/PathData.h"
#include "ai/TacticData.h"
#include "combat/BulletSystem.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DamageSystem.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/WeaponStats.h"
#include "core/GameScreens.h"
#include "core/UIScreenType.h"
#include "fleets/FleetSystem.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/Kit.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "objects/Engine.h"
#include "objects/Person.h"
#include "objects/ShieldGen.h"
#include "objects/Ship.h"
#include "physics/PersonMovementData.h"
#include "physics/Trigger.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/Colony.h"
#include "strategy/ColonySystem.h"
#include "strategy/FactionSystem.h"
#include "objects/Planet.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

namespace
{
// The type is tested before the conversion, so null and other mobiles both come out as null. The
// const_cast lets const queries share this helper with the methods that change the person; a query
// should store the result as a pointer to const.
Person* TacticPersonOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Person) ? const_cast<Mobile*>(mobile)->AsPerson() : nullptr;
}

// Works like TacticPersonOf, for ships.
Ship* TacticShipOf(const Mobile* mobile)
{
    return mobile && mobile->IsMobileType(MobileType_Ship) ? const_cast<Mobile*>(mobile)->AsShip() : nullptr;
}

// Null for a mobile that isn't a person, so callers test this one result instead of the type. The
// data comes back writable even from a const mobile, which StartFireBurst and EndFireBurst rely
// on.
CombatData* CombatOf(const Mobile* mobile)
{
    const Person* person = TacticPersonOf(mobile);
    return person ? person->GetCombatData() : nullptr;
}

// The ship's shield generator; null for a ship without one (asking the ship
// for it by its getter would report the missing part).
ShieldGen* ShieldGenOf(const Mobile* mobile)
{
    const Ship* ship = TacticShipOf(mobile);
    // The cast is unchecked: it relies on this component slot holding nothing but a ShieldGen.
    return ship ? static_cast<ShieldGen*>(ship->GetComponent(ShipComponent_ShieldGen)) : nullptr;
}

// Null for a mobile that isn't a person; callers also test it for a person without selected weapon
// stats.
const WeaponStats* SelectedStats(const Mobile* mobile)
{
    const Person* person = TacticPersonOf(mobile);
    return person ? CombatSystem::Get()->GetSelectedWeaponStats(person) : nullptr;
}
}

void GameTacticWorld::Install()
{
    // Built on the first call and kept until the program exits; further calls find it already
    // built and do nothing.
    static GameTacticWorld world;
}

// --- Persons and their parts ---------------------------------------------------

TacticData* GameTacticWorld::GetTacticData(const Mobile* mobile) const
{
    const Person* person = TacticPersonOf(mobile);
    return person ? person->GetTacticData() : nullptr;
}

// The result points into the person's CombatData, so it must not be deleted or kept longer than
// that data lives.
TargetQuery* GameTacticWorld::GetCombatTargetQuery(const Mobile* mobile) const
{
    CombatData* combat = CombatOf(mobile);
    return combat ? &combat->GetTargetQuery() : nullptr;
}

bool GameTacticWorld::IsPerson(const Mobile* mobile) const
{
    return TacticPersonOf(mobile) != nullptr;
}

// Copies the values at the time of the call, so later changes to the person don't show in the
// result. A mobile without combat data yields a default-constructed TacticCombat.
TacticCombat GameTacticWorld::GetCombat(const Mobile* mobile) const
{
    TacticCombat combat;
    const CombatData* data = CombatOf(mobile);
    if (!data)
        return combat;
    combat.isTroop = data->IsTroop();
    combat.isMech = data->IsMech();
    combat.targetPlayerOnly = data->IsTargetPlayerOnly();
    combat.attacksNonPersons = data->AttacksNonPersons();
    combat.backAwayFromCloseTargets = data->BacksAwayFromCloseTargets();
    combat.detectRadius = data->GetDetectRadius();
    combat.attackDistanceNear = data->GetAttackDistanceNear();
    combat.attackDistanceFar = data->GetAttackDistanceFar();
    return combat;
}

// Unlike GetCombat this isn't limited to persons: a mobile of any type that has health data is
// reported. Without health data the result is a default-constructed TacticHealth.
TacticHealth GameTacticWorld::GetHealth(const Mobile* mobile) const
{
    TacticHealth health;
    const HealthData* data = mobile ? mobile->GetHealthData() : nullptr;
    if (!data)
        return health;
    health.health = data->GetHealth();
    health.maxHealth = data->m_maxHealth;
    health.fraction = data->GetHealthFraction();
    health.timeLastDamage = data->GetLastDamageTime();
    health.lastDamager = data->GetLastDamager();
    // This time comes from the damage record, while timeLastDamage above comes from the health
    // data itself; the two are kept as separate values.
    health.timeMostRecentDamage = data->GetDamageRecord().GetMostRecentDamageTime();
    health.canBeDamaged = data->m_canBeDamaged;
    return health;
}

int GameTacticWorld::GetMobileType(const Mobile* mobile) const
{
    return mobile ? mobile->GetMobileType() : 0;
}

std::string GameTacticWorld::GetTemplateName(const Mobile* mobile) const
{
    return mobile ? mobile->GetTemplateName() : std::string();
}

// A mobile queued for deletion already counts as gone although its object still exists, and so
// does a null pointer. Callers can therefore drop a target before it's really removed.
bool GameTacticWorld::IsGone(const Mobile* mobile) const
{
    return !mobile || mobile->IsDestroyed() || mobile->IsDeleteQueued();
}

EnumTable GameTacticWorld::FireTypeNames() const
{
    return FireTypeName;
}

EnumTable GameTacticWorld::ActionTypeNames() const
{
    return ActionTypeName;
}

// --- Fire bursts -------------------------------------------------------------------

bool GameTacticWorld::IsFireBurstStarted(const Mobile* person) const
{
    const CombatData* combat = CombatOf(person);
    return combat && combat->IsFireBurstStarted();
}

bool GameTacticWorld::IsInFireBurst(const Mobile* person, float scale) const
{
    const CombatData* combat = CombatOf(person);
    return combat && combat->IsInFireBurst(scale);
}

bool GameTacticWorld::IsFireDelayOver(const Mobile* person, float scale) const
{
    const CombatData* combat = CombatOf(person);
    // Without combat data the answer is true, the opposite of the burst queries above: nothing is
    // there to impose a delay.
    return !combat || combat->IsFireDelayOver(scale);
}

void GameTacticWorld::StartFireBurst(Mobile* person) const
{
    if (CombatData* combat = CombatOf(person))
        combat->StartFireBurst();
}

void GameTacticWorld::EndFireBurst(Mobile* person) const
{
    if (CombatData* combat = CombatOf(person))
        combat->EndFireBurst();
}

// --- Actions -------------------------------------------------------------------------

bool GameTacticWorld::IsActionCurrent(const Mobile* person, int action) const
{
    const Person* p = TacticPersonOf(person);
    // The action data is used without a check, so a person is expected to have it at all times.
    return p && p->GetActionData()->IsActionCurrent(action);
}

bool GameTacticWorld::IsAttacking(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && ActionSystem::Get()->IsAttacking(p);
}

bool GameTacticWorld::IsPoweredDown(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && ActionSystem::Get()->IsPoweredDown(p);
}

// --- Scenes and the game around --------------------------------------------------------

Scene* GameTacticWorld::GetSceneOf(const Mobile* mobile) const
{
    if (!mobile)
        return nullptr;
    // The scene is taken from the root mobile, not from the mobile passed in, so something
    // attached to another mobile is placed in the scene of the one it's attached to.
    Mobile* root = SceneSystem::Get()->GetRootMobile(const_cast<Mobile*>(mobile));
    return root ? root->GetOwnScene() : nullptr;
}

int GameTacticWorld::GetSceneKind(const Scene* scene) const
{
    return scene ? scene->GetKind() : 0;
}

Scene* GameTacticWorld::GetCurrentScene() const
{
    return SceneSystem::Get()->GetCurrentScene();
}

// Gives -1 when the mobile has no scene, so callers must tell that value apart from a real
// activation time.
float GameTacticWorld::GetSceneTimeActivated(const Mobile* mobile) const
{
    const Scene* scene = GetSceneOf(mobile);
    return scene ? scene->GetTimeActivated() : -1.0f;
}

bool GameTacticWorld::HasStablePoints(const Mobile* ship) const
{
    Scene* scene = GetSceneOf(ship);
    // The stellar test has to come before the conversion, which is meant for stellar scenes only.
    return scene && scene->IsStellar() && scene->AsStellar()->HasStablePoints();
}

bool GameTacticWorld::IsHoloChallengeRunning() const
{
    return TutorialSystem::Get()->GetActiveHoloChallenge() != 0;
}

// The tests run from left to right: the screen is asked about only when the screens exist, and the
// story system only when the communication screen is active.
bool GameTacticWorld::IsPlayerCommunicatingOnPlanet() const
{
    const GameScreens* screens = GameScreens::Get();
    return screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_Communicate) &&
           StorySystem::Get()->IsPlayerOnNonResourcePlanet();
}

bool GameTacticWorld::IsHostile(const Mobile* a, const Mobile* b) const
{
    return a && b && CombatSystem::Get()->IsHostile(a, b);
}

bool GameTacticWorld::IsFarAbove(const Mobile* a, const Mobile* b) const
{
    return a && b && CombatSystem::Get()->IsFarAbove(a, b);
}

// Tries the most exact source first: a person's capsule, then a person's box, then the bounding
// box that serves ships and the remaining mobiles. A person with neither movement size falls
// through to the bounding box as well.
void GameTacticWorld::GetPhysicalSize(Mobile* mobile, float& width, float& height) const
{
    // Cleared first so that the early returns below leave a defined size of 0 by 0.
    width = 0.0f;
    height = 0.0f;
    if (!mobile)
        return;
    if (const Person* person = TacticPersonOf(mobile))
    {
        const PersonMovementData& m = *person->GetMovementData();
        if (m.HasCapsuleSize())
        {
            // The capsule height covers only the straight middle part, so both round ends are
            // added. A radius of 0.5 and a height of 1.0 give a width of 1.0 and a total height of
            // 2.0.
            width = 2.0f * m.capsule_radius;
            height = 2.0f * m.capsule_radius + m.capsule_height;
            return;
        }
        if (m.HasBoxSize())
        {
            // The width is the diagonal of the footprint, so it covers the box whichever way the
            // person faces. A box 3 wide and 4 deep counts as 5 wide.
            width = std::sqrt(m.box_width * m.box_width + m.box_depth * m.box_depth);
            height = m.box_height;
            return;
        }
    }
    const Ogre::AxisAlignedBox box = mobile->GetBoundingBox();
    // A null or infinite box has no usable extent, so the size stays 0 by 0.
    if (box.isNull() || box.isInfinite())
        return;
    const Ogre::Vector3 size = box.getSize();
    width = std::sqrt(size.x * size.x + size.z * size.z);
    height = size.y;
}

// --- Ships ---------------------------------------------------------------------------------

void GameTacticWorld::ResetEngineControls(Mobile* ship) const
{
    if (Ship* s = TacticShipOf(ship))
        if (Engine* engine = s->GetEngine())
            engine->ResetControls(true);
}

void GameTacticWorld::SetTurnRateMultiplier(Mobile* ship, float multiplier, float seconds) const
{
    if (Ship* s = TacticShipOf(ship))
        if (Engine* engine = s->GetEngine())
            engine->SetTurnRateMultiplier(multiplier, seconds);
}

// The later of the left and right strafe times, or -1 for a mobile that isn't a ship or has no
// engine.
float GameTacticWorld::GetLastStrafeTime(Mobile* ship) const
{
    const Ship* s = TacticShipOf(ship);
    const Engine* engine = s ? s->GetEngine() : nullptr;
    return engine ? std::max(engine->GetLastLeftStrafeTime(), engine->GetLastRightStrafeTime()) : -1.0f;
}

bool GameTacticWorld::StrafeShip(Mobile* ship, bool right) const
{
    Ship* s = TacticShipOf(ship);
    Engine* engine = s ? s->GetEngine() : nullptr;
    if (!engine)
        return false;
    // Whether the strafe took place is read from the engine's own time stamp for that side. If it
    // was 12.0 before and is still 12.0 after the control is applied, the result is false; if it
    // has become 15.5, the result is true. The old value must therefore be read before
    // ApplyControl.
    const float before = right ? engine->GetLastRightStrafeTime() : engine->GetLastLeftStrafeTime();
    engine->ApplyControl(right ? Flight_StrafeRight : Flight_StrafeLeft, 1.0f);
    return (right ? engine->GetLastRightStrafeTime() : engine->GetLastLeftStrafeTime()) != before;
}

bool GameTacticWorld::HasShieldGen(const Mobile* ship) const
{
    return ShieldGenOf(ship) != nullptr;
}

int GameTacticWorld::GetShieldGenCharges(const Mobile* ship) const
{
    const ShieldGen* generator = ShieldGenOf(ship);
    return generator ? generator->GetCharges() : 0;
}

bool GameTacticWorld::CanShieldGenFire(const Mobile* ship) const
{
    const ShieldGen* generator = ShieldGenOf(ship);
    return generator && generator->IsReady();
}

// Only switches firing on and doesn't test whether the generator is ready; CanShieldGenFire
// answers that.
void GameTacticWorld::FireShieldGen(Mobile* ship) const
{
    if (ShieldGen* generator = ShieldGenOf(ship))
        generator->SetFiring(true);
}

bool GameTacticWorld::IsPlayerShipInCombat() const
{
    return FleetSystem::Get()->IsPlayerShipInCombat();
}

// Being in the current scene isn't enough: a mobile whose scene node is detached counts as not
// shown.
bool GameTacticWorld::IsShown(const Mobile* mobile) const
{
    const Scene* scene = GetSceneOf(mobile);
    return mobile && scene && SceneSystem::Get()->IsCurrentScene(scene) && !mobile->IsSceneNodeDetached();
}

float GameTacticWorld::GetRecentDamage(const Mobile* mobile, float seconds) const
{
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    // Passes 0 as the faction, where GetHostileDamage below passes the mobile's own, so the two
    // can give different sums for the same mobile and time span.
    return health ? health->GetDamageRecord().GetHostileDamage(0, seconds, 0) : 0.0f;
}

// Returns 0 both for a mobile without health data and for one whose record has no recent entry.
MID GameTacticWorld::GetMostRecentDamager(const Mobile* mobile) const
{
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    const DamageRecordEntry* entry = health ? health->GetDamageRecord().GetMostRecentEntry() : nullptr;
    return entry ? entry->m_damager : 0;
}

// --- Weapons, items and effects --------------------------------------------------------

TacticWeapon GameTacticWorld::GetSelectedWeapon(const Mobile* person) const
{
    TacticWeapon weapon;
    const WeaponStats* stats = SelectedStats(person);
    if (!stats)
        return weapon;
    weapon.present = true;
    weapon.fireType = stats->GetFireType();
    weapon.attackAction = stats->m_handling.m_attackAction;
    weapon.altAttackAction = stats->m_altAttackAction;
    weapon.ammo = stats->GetAmmo();
    weapon.maxAmmo = stats->GetMaxAmmo();
    // Decided by the capacity, not by what is left: a weapon with 0 of 30 rounds still uses ammo,
    // while one with a capacity of 0 doesn't.
    weapon.usesAmmo = stats->GetMaxAmmo() > 0;
    return weapon;
}

int GameTacticWorld::GetSelectedWeaponSlot(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p ? EquipmentSystem::Get()->GetSelectedWeaponSlot(p) : 0;
}

// Searches the weapon slots in ascending order and returns the first match, so with two weapons of
// the same fire type the lower slot wins. 0 means that none was found, and the loop relies on the
// slot constants being consecutive.
int GameTacticWorld::FindWeaponSlot(const Mobile* person, int fireType) const
{
    const Person* p = TacticPersonOf(person);
    if (!p)
        return 0;
    for (int slot = EquipmentSlot_Weapon1; slot <= EquipmentSlot_Weapon3; ++slot)
    {
        const WeaponStats* stats = CombatSystem::FindWeaponStats(EquipmentSystem::Get()->GetItemInSlot(p, slot));
        if (stats && stats->GetFireType() == fireType)
            return slot;
    }
    return 0;
}

bool GameTacticWorld::SelectWeaponSlot(Mobile* person, int slot) const
{
    Person* p = TacticPersonOf(person);
    // SelectWeaponSlot requires these two for its message to the user; they're dropped here, and
    // the caller learns only whether the selection worked.
    std::string message;
    bool show = false;
    return p && EquipmentSystem::Get()->SelectWeaponSlot(p, slot, message, show);
}

float GameTacticWorld::GetActionCharge(const Mobile* person, int action) const
{
    const Person* p = TacticPersonOf(person);
    return p ? p->GetActionData()->GetChargeProgress(action) : 0.0f;
}

bool GameTacticWorld::RequestReload(Mobile* person) const
{
    Person* p = TacticPersonOf(person);
    return p && ActionSystem::Get()->RequestReload(p);
}

bool GameTacticWorld::IsReloading(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && ActionSystem::Get()->IsReloading(p, true);
}

bool GameTacticWorld::HasInventoryItem(const Mobile* person, const std::string& name) const
{
    const Person* p = TacticPersonOf(person);
    return p && EquipmentSystem::Get()->FindItem(p, name, true);
}

bool GameTacticWorld::UseInventoryItem(Mobile* person, const std::string& name) const
{
    Person* p = TacticPersonOf(person);
    // Looks the item up with the same arguments as HasInventoryItem, so both agree on what the
    // person carries. A found item also implies that p is set.
    Item* item = p ? EquipmentSystem::Get()->FindItem(p, name, true) : nullptr;
    return item && EquipmentSystem::Get()->UseItem(p, item);
}

// Takes the first health stim in slots 5 to 12. If slot 5 is empty, slot 6 holds a stim with
// another effect and slot 7 a health stim, slot 7 is used. The search ends there even when UseItem
// fails, so a second health stim isn't tried.
bool GameTacticWorld::UseHealthStim(Mobile* person) const
{
    Person* p = TacticPersonOf(person);
    if (!p)
        return false;
    EquipmentSystem& equipment = *EquipmentSystem::Get();
    for (int slot = 5; slot <= 12; ++slot)
    {
        Item* item = equipment.GetItemInSlot(p, slot);
        if (!item || item->GetItemType() != ItemType_Stim)
            continue;
        // The item type only says that it's a stim; what it does is known from the template of its
        // usage effect.
        const Effect* effect = EffectSystem::Get()->GetEffectTemplate(item->GetUsageEffect());
        if (effect && effect->m_type == EffectType_Health)
            return equipment.UseItem(p, item);
    }
    return false;
}

bool GameTacticWorld::HasActiveEffect(const Mobile* mobile, int kind) const
{
    return mobile && EffectSystem::Get()->HasEffect(mobile, kind);
}

bool GameTacticWorld::IsStimBlocked(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && EffectSystem::Get()->HasStimEffect(p);
}

bool GameTacticWorld::HasStoredEffect(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && EffectSystem::Get()->HasStoredEffect(p);
}

void GameTacticWorld::UnleashStoredEffect(Mobile* person, Mobile* target) const
{
    // A null target is passed on as the id 0.
    if (Person* p = TacticPersonOf(person))
        EffectSystem::Get()->UnleashStoredEffect(p, target ? target->GetMID() : 0);
}

int GameTacticWorld::CountConstructedTurrets(MID owner, int& own) const
{
    return EquipmentSystem::Get()->CountConstructedTurrets(owner, own);
}

float GameTacticWorld::GetMeleeRange(Mobile* person) const
{
    return DamageSystem::GetMeleeRange(person);
}

// Takes the target first and the attacker second, the reverse of the CombatSystem call it makes.
// Only the attacker has to be a person.
void GameTacticWorld::TryMeleeAttack(Mobile* target, Mobile* person) const
{
    if (Person* p = TacticPersonOf(person))
        CombatSystem::Get()->TryMeleeAttack(p, target);
}

Ogre::Vector3 GameTacticWorld::GetBulletOrigin(Mobile* person, bool charged) const
{
    Person* p = TacticPersonOf(person);
    const WeaponStats* stats = SelectedStats(person);
    // Without selected weapon stats, or for a mobile that isn't a person, the mobile's own
    // position stands in for the muzzle. A null pointer gives the zero vector.
    return p && stats ? CombatSystem::Get()->GetBulletOrigin(p, *stats, true, charged)
                      : (person ? person->GetPosition() : Ogre::Vector3::ZERO);
}

int GameTacticWorld::TestLineOfFire(const Ogre::Vector3& from, Mobile* target, Mobile* shooter,
                                    Ogre::Vector3* hitPoint) const
{
    // Without a shooter the test runs with faction 0.
    return DetectSystem::Get()->TestLineOfFire(from, target, shooter ? shooter->GetFaction() : 0, shooter, hitPoint);
}

int GameTacticWorld::TestLineOfFireFrom(Mobile* shooter, Mobile* target, Ogre::Vector3* hitPoint) const
{
    return DetectSystem::Get()->TestLineOfFireFrom(shooter, target, hitPoint);
}

// For a null mobile the count is 0 and meanOrigin is left untouched, so it should be read only
// when the count is above 0.
int GameTacticWorld::CountIncomingBullets(const Mobile* mobile, Ogre::Vector3& meanOrigin) const
{
    return mobile ? BulletSystem::Get()->CountIncomingBullets(mobile->GetMID(), &meanOrigin) : 0;
}

// --- What is around ------------------------------------------------------------------------

std::vector<Mobile*> GameTacticWorld::GetSceneMobiles(const Mobile* mobile) const
{
    // A copy of the scene's list, so the caller can go through it while mobiles enter or leave the
    // scene. The pointers aren't owned and may outlive their mobiles if the list is kept. The
    // asking mobile isn't filtered out.
    std::vector<Mobile*> mobiles;
    const Scene* scene = GetSceneOf(mobile);
    if (!scene)
        return mobiles;
    mobiles.reserve(scene->GetMobiles().size());
    for (const auto& [mid, other] : scene->GetMobiles())
        mobiles.push_back(other);
    return mobiles;
}

std::vector<MID> GameTacticWorld::GetTriggerMobiles(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    const Trigger* trigger = p ? p->GetTalkTrigger() : nullptr;
    // Copies the ids, so the result stays usable when the trigger's occupants change.
    return trigger ? std::vector<MID>(trigger->GetOccupants().begin(), trigger->GetOccupants().end())
                   : std::vector<MID>();
}

int GameTacticWorld::CountStaticObjectsNear(const Ogre::Vector3& centre, float radius) const
{
    return int(DetectSystem::Get()->QueryNearbyStaticObjects(centre, radius, false).size());
}

bool GameTacticWorld::IsKitSpotClear(const Ogre::Vector3& spot, Mobile* person, float radius) const
{
    // The turret kit the person carries decides the room it needs.
    const Person* p = TacticPersonOf(person);
    const Item* item = p ? EquipmentSystem::Get()->FindItem(p, EquipmentSystem::kTurretKit, true) : nullptr;
    // The item type is tested before the cast; anything but a kit becomes null, and the spot then
    // counts as not clear.
    const Kit* kit = item && item->GetItemType() == ItemType_Kit ? static_cast<const Kit*>(item) : nullptr;
    return kit && EquipmentSystem::Get()->IsConstructionSiteClear(spot, p, kit, radius);
}

float GameTacticWorld::GetHostileDamage(const Mobile* mobile, float seconds) const
{
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    return health ? health->GetDamageRecord().GetHostileDamage(mobile->GetFaction(), seconds, 0) : 0.0f;
}

// True for a person of a landscape colony that can still send fliers, during a limited time after
// the scene was activated. Each test below rules out one case, and the ones further down rely on
// the pointers checked before them.
bool GameTacticWorld::IsColonyDefender(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    Scene* scene = GetSceneOf(person);
    if (!p || p->GetColonyId() == 0 || !scene || scene->GetKind() != Scene::KindLandscape)
        return false;
    const Colony* colony = ColonySystem::Get()->GetColony(int(p->GetColonyId()));
    if (!colony || colony->GetFaction() != p->GetFaction())
        return false;
    // Fliers already out and fliers in reserve both count; the colony is ruled out only when it
    // has neither.
    if (colony->GetFliers().empty() && colony->GetReserves().GetNumFliers() == 0)
        return false;
    if (!colony->HasBuilding(kAirSupportBuilding))
        return false;
    const float now = GameNow();
    const float activated = scene->GetTimeActivated();
    // Being damaged since the activation ends the state early. With a scene activated at 100, a
    // last damage time of 90 doesn't matter, while one of 100 or later gives false.
    if (now - activated >= kColonyDefenceSeconds || p->GetHealthData()->GetLastDamageTime() >= activated)
        return false;
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    // Only a player of another faction within the radius prevents the result. Without a player
    // person it's true, and a distance exactly equal to the radius passes too.
    return !player || player->GetFaction() == p->GetFaction() ||
           player->GetPosition().distance(p->GetPosition()) >= kColonyDefenceRadius;
}

bool GameTacticWorld::HasBump(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    const Scene* scene = GetSceneOf(person);
    // The path data gets a null physics scene when the person is in no scene.
    return p && p->GetPathData()->HasBump(scene ? scene->GetPhysicsScene() : nullptr);
}

bool GameTacticWorld::IsInInvasionForce(const Mobile* person) const
{
    const Person* p = TacticPersonOf(person);
    return p && p->HasTroopInvasionForce();
}

// -1 covers every missing link: no scene, a scene that isn't a landscape, no planet or no colony
// on it. The colony is found through the planet the person is on, not through the person's own
// colony id as in IsColonyDefender.
float GameTacticWorld::GetColonyTimeLastBuildingDestroyed(const Mobile* person) const
{
    Scene* scene = GetSceneOf(person);
    if (!scene || scene->GetKind() != Scene::KindLandscape)
        return -1.0f;
    const Mobile* planet = scene->AsLandscape()->GetPlanet();
    const Colony* colony = planet ? ColonySystem::Get()->GetColonyOnPlanet(planet->GetMID()) : nullptr;
    return colony ? colony->GetTimeLastBuildingDestroyed() : -1.0f;
}

// Lists the filled entries of the damage record from the newest to the oldest, as pairs of damager
// and time. A damager appears once for each of its entries.
std::vector<std::pair<MID, float>> GameTacticWorld::GetDamageEntries(const Mobile* mobile) const
{
    std::vector<std::pair<MID, float>> entries;
    const HealthData* health = mobile ? mobile->GetHealthData() : nullptr;
    if (!health)
        return entries;
    const DamageRecord& record = health->GetDamageRecord();
    for (int i = 0; i < DamageRecord::kNumEntries; ++i)
    {
        // The record is a ring, and the newest entry lies just before the next one to be written.
        // With 4 entries and a next entry of 1, the order is 0, 3, 2, 1. The added multiple keeps
        // the left side positive, since % in C++ gives a negative result for a negative number.
        const int index = (record.GetNextEntry() - 1 - i + 2 * DamageRecord::kNumEntries) % DamageRecord::kNumEntries;
        const DamageRecordEntry& entry = record.GetEntry(index);
        if (entry.IsFilled())
            entries.push_back({entry.m_damager, entry.m_time});
    }
    return entries;
}

float GameTacticWorld::GetShieldRaisedTime(const Mobile* person) const
{
    const CombatData* combat = CombatOf(person);
    // The time is given only while the shield is up; once it's lowered the answer is -1, whatever
    // time is still stored.
    return combat && combat->IsShieldRaised() ? combat->GetShieldRaisedTime() : -1.0f;
}
