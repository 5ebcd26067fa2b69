/*
 * Deals damage to mobiles and carries out what follows from it. Melee swings and blasts choose
 * their targets, work out an amount and hand each target to ApplyDamage, which drops refused hits,
 * scales the amount, lets the target take it and then sets off the record, flinch, sound, kill
 * handling and camera kick. A kill can queue a taunt, which the handler set by Init plays when it
 * comes due. Two sound timers are shared between targets, one for the player and one for everybody
 * else, and are reset when the scene is deactivated. Regeneration, maximum health and the hit tint
 * work on the same health data but stand apart from that path.
 */
#include "combat/DamageSystem.h"

#include <algorithm>
#include <cstdlib>

#include <OgreEntity.h>
#include <OgreSubEntity.h>

#include "ai/FlightSystem.h"
#include "ai/TacticSystem.h"
#include "combat/Bullet.h"
#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/DamageRecord.h"
#include "combat/DetectSystem.h"
#include "combat/HealthData.h"
#include "combat/PersonTemplateHealth.h"
#include "combat/WeaponStats.h"
#include "core/EnumMap.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/PlayerControl.h"
#include "objects/Mobile.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "items/Armor.h"
#include "items/EffectData.h"
#include "items/EffectSystem.h"
#include "items/EquipmentData.h"
#include "items/Weapon.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionSystem.h"
#include "missions/AccomplishmentsSystem.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "sound/SoundSystem.h"
#include "story/ConversationData.h"
#include "story/EventQueue.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "story/TutorialSystem.h"
#include "strategy/FactionSystem.h"
#include "world/Landscape.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
// The kill sounds of the library, for a ship and for a station.
constexpr int kShipKillSound = 51;
constexpr int kStationKillSound = 52;
constexpr int kSoundGroup3D = 1;

// The mobile as a person or a ship; null for other kinds.
template <class Mobiles>
auto PersonOf(Mobiles* mobile) -> decltype(mobile->AsPerson())
{
    // A null mobile gives null as well, so the result of a lookup can be passed straight in. The
    // deduced return type keeps a const mobile's person const.
    return mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
}

template <class Mobiles>
auto ShipOf(Mobiles* mobile) -> decltype(mobile->AsShip())
{
    return mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
}

// Whether a person plays its hit reaction: a hit of at least its threshold,
// unless it shrugs off blows (melee, tendrils, unarmed) or shots (bullets,
// reflected shots); some weapons always make it flinch.
bool FlinchesFromHit(const ActionData& actions, float actual, int fireType, const WeaponStats* weapon)
{
    // Tested first, so such a weapon overrides both the threshold and the two ignore settings.
    if (weapon && weapon->AlwaysInvokesDamageAction())
        return true;
    if (actual < actions.GetMinDamageForDamagedAction())
        return false;
    const bool blow = fireType == FireType_Melee || fireType == FireType_Tendril || fireType == FireType_None;
    if (blow && actions.IgnoresDamageActionForMelee())
        return false;
    // A fire type that is neither blow nor shot has only the threshold to pass.
    const bool shot = fireType == FireType_Bullet || fireType == FireType_Shield;
    return !(shot && actions.IgnoresDamageActionForBullets());
}

// One of the target's damage sounds at the hit, at most one per the target's
// sound delay; the timer is the player's or the one of everybody else.
void PlayDamageSound(const Mobile* target, MID attackerMID, const Ogre::Vector3& hitPoint, float& timer)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!target || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const HealthData& health = *target->GetHealthData();
    // The timer is a reference to the caller's member, so setting it below holds back later hits
    // on other targets too. With a delay of 0.5 and the last turn at 10.0, a hit at 10.3 is silent
    // and one at 10.5 gets its turn.
    const float now = GameNow();
    if (now < timer + health.GetDamageSoundMinDelay())
        return;
    // A hit on an object without damage sounds is silent, but it still takes
    // its turn: the next hit of the same timer waits out the delay.
    timer = now;
    if (!health.HasDamageSounds())
        return;
    const bool inSpace = scene->GetKind() == Scene::KindStellar;
    // The distance grows with the target's size up to a cap: a radius of 100 gives 75 on the
    // ground but 100 in space.
    float minDistance =
        std::min(std::max(const_cast<Mobile*>(target)->GetBoundingRadius(), 0.0f), inSpace ? 750.0f : 75.0f);
    float priority = 0.2f;
    const CameraSystem* camera = CameraSystem::Get();
    // A fight the camera follows, from either side, is louder over distance and wins over other
    // sounds. The factor comes after the cap, so 75 becomes 225.
    if (camera->IsWatchingMID(target->GetMID()) || camera->IsWatchingMID(attackerMID))
    {
        priority = 0.5f;
        minDistance *= 3.0f;
    }
    const std::string sound = health.GetRandomDamageSound();
    if (!sound.empty())
        SoundSystem::Get()->PlaySound3DAt(sound, hitPoint, minDistance, priority, inSpace ? 0.6f : 0.5f, false, -1.0f,
                                          -1.0f);
}
}

DamageSystem::DamageSystem() = default;

DamageSystem::~DamageSystem() = default;

void DamageSystem::Init()
{
    LogMsg("DamageSystem::Init", 3);
    // A killer's taunt comes due as a timed event whose mission id carries
    // the killer.
    EventQueue::Get()->SetEventHandler(EventType_DeathTaunt, [](const EventDesc& taunt) {
        // Looked up when the taunt comes due rather than captured, as the system may be gone by
        // then.
        if (DamageSystem* damage = DamageSystem::Get())
            damage->PlayKillVoiceOver(MID(taunt.m_parameter));
    });
    // Fills the table GetFactionHealthRatio divides from; Ostravine has to be in it because it is
    // the divisor for the other three.
    for (int faction : {Faction_ZozarOvizo, Faction_DadeRuvizuz, Faction_Ostravine, Faction_Zid})
        m_troopBaseHealth[faction] = GetFactionTroopBaseHealth(faction);
}

// Goes from the faction to the template of its new troops and takes that template's base health.
// Either lookup failing gives 1, so the caller needs no error case.
float DamageSystem::GetFactionTroopBaseHealth(int faction) const
{
    const Faction* record = FactionSystem::Get()->GetFaction(faction, true);
    if (!record)
        return 1.0f;
    float baseHealth = 1.0f;
    if (!PersonTemplateHealth::Get()->FindTemplateBaseHealth(record->GetNewTroopTemplate(), baseHealth))
        return 1.0f;
    return baseHealth;
}

// How sturdy the faction's troops are, measured against Ostravine's: base healths of 150 and 100
// give 1.5. Any faction but the three listed counts as 1, Ostravine itself included.
float DamageSystem::GetFactionHealthRatio(const Mobile* mobile) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const int faction = mobile->GetFaction();
    if (faction != Faction_DadeRuvizuz && faction != Faction_Zid && faction != Faction_ZozarOvizo)
        return 1.0f;
    const auto own = m_troopBaseHealth.find(faction);
    const auto ostravine = m_troopBaseHealth.find(Faction_Ostravine);
    // Before the records are read every side counts the same.
    if (own == m_troopBaseHealth.end() || ostravine == m_troopBaseHealth.end() || ostravine->second == 0.0f)
        return 1.0f;
    return own->second / ostravine->second;
}

// Runs when the queued taunt comes due, not at the kill, so the killer is looked up afresh by its
// MID; one that is gone by then, or in another scene, stays silent.
void DamageSystem::PlayKillVoiceOver(MID killerMID)
{
    Mobile* killer = UniverseSystem::Get()->GetMobile(killerMID);
    if (!killer)
        return;
    Person* person = PersonOf(killer);
    // OnKilled queues taunts for persons alone, so another kind of mobile here is an error.
    if (!person)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (killer->GetScene() != SceneSystem::Get()->GetCurrentScene())
        return;
    const ConversationData* talk = person->GetConversationData();
    if (!talk || !ConversationData::HasVoiceOver(talk->GetDeathTauntVoiceOver()))
        return;
    const std::string line = ConversationData::PickRandomVoiceOver(talk->GetDeathTauntVoiceOver());
    if (line.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->PlaySound3DOnNode(line, killer->GetSceneNode(), 15.0f, 1.0f, 1.0f, false,
                                          SoundSystem::GroupVoice, -1.0f, -1.0f);
}

// Jolts the view and the body of a person the camera follows, harder the larger the share of
// maximum health the hit took.
void DamageSystem::ApplyHitKick(Mobile* target, float actual)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* camera = CameraSystem::Get();
    CameraOperator* view = camera->GetCurrentOperator();
    // The type test is also what makes the cast to PersonCam below valid.
    if (!camera->IsWatching(target) || !view || view->GetType() != CameraOperator_Person)
        return;
    const float maxHealth = target->GetHealthData()->m_maxHealth;
    // Without a positive maximum there is nothing to divide by, and the hit counts as a full one.
    const float share = maxHealth > 0.0f ? actual / maxHealth : 1.0f;
    // The share is held between 0.1 and 1, so the kick runs from 0.7 to 7: a hit of 20 out of 100
    // gives 1.4, and one of 2 is raised to 0.7.
    const float kick = std::min(std::max(share, 0.1f), 1.0f) * 7.0f;
    // Two separate throws, so the pitch of the camera and the turn of the body vary independently.
    const float pitchSign = std::rand() % 2 != 0 ? 1.0f : -1.0f;
    const float turnSign = std::rand() % 2 != 0 ? 1.0f : -1.0f;
    static_cast<PersonCam*>(view)->AddRotation(0.0f, pitchSign * kick);
    PhysicsSystem::Get()->RotateMobile(target, Ogre::Quaternion(Ogre::Degree(turnSign * kick), Ogre::Vector3::UNIT_Y));
}

namespace
{
// What the player's accomplishments need to know of his victim.
KilledVictim DescribeVictim(const Mobile* target, const Person* player)
{
    KilledVictim victim;
    victim.mobileType = target->GetMobileType();
    victim.faction = target->GetFaction();
    const Person* person = PersonOf(target);
    // A victim that is not a person, or has no combat data, keeps the struct's initial values for
    // these two.
    if (person && person->GetCombatData())
    {
        victim.troop = person->GetCombatData()->IsTroop();
        victim.mech = person->GetCombatData()->IsMech();
    }
    if (const Ship* ship = ShipOf(target))
    {
        victim.station = ship->IsStation();
        victim.battleship = ship->IsBattleship();
    }
    // OnKilled adds a ship kill before it calls this, so the count already includes the present
    // victim.
    victim.playerShipKills = player && player->GetCombatData() ? player->GetCombatData()->GetShipKills() : 0;
    return victim;
}
}  // namespace

// Hands out the credit for a kill, tells the HUD and queues the killer's taunt. The killer may be
// null when it is not found in the scene; then nobody is credited, but the HUD still hears of the
// death.
void DamageSystem::OnKilled(Mobile* target, Mobile* killer, MID attackerMID)
{
    if (killer)
    {
        AnnounceKill(target, attackerMID);
        SkillSystem::Get()->OnPlayerKill(target, killer);
        // The faction that did most of the damage goes along, as it need not be the one that
        // struck the last blow.
        FactionSystem::Get()->OnAttackOnAlly(killer, target,
                                             target->GetHealthData()->GetDamageRecord().GetTopDamagerFaction());
        // A ship's deeds are its pilot's, when he is aboard.
        Person* killerPerson = PersonOf(killer);
        Ship* killerShip = ShipOf(killer);
        Person* pilot = killerShip ? FlightSystem::Get()->GetPilotOfShip(killerShip, true) : nullptr;
        // A killer on foot takes the credit himself. For a ship without a pilot this is null,
        // which the uses below allow for.
        Person* credited = killerPerson ? killerPerson : pilot;
        // A slain pirate captain's flag is the player's accomplishment too.
        if (target->GetDeathStoryFlag() != 0 && credited)
            credited->GetMissionData()->AddStoryFlag(target->GetDeathStoryFlag());
        // Only a ship shot down from a piloted ship counts, not one destroyed by a person on foot.
        if (ShipOf(target) && pilot)
            pilot->GetCombatData()->AddShipKill();
        // True for the player's ship as well as for the player, hence the credited person rather
        // than the killer is passed on.
        if (IsPlayer(killer->GetMID()))
            AccomplishmentsSystem::Get()->OnPlayerKill(DescribeVictim(target, credited));
    }
    Hud* hud = Hud::Get();
    if (hud->HasScreens())
        hud->OnTargetKilled(target);
    // The killer taunts the player it killed, a few seconds later.
    const Person* taunter = PersonOf(killer);
    // Only when the camera was following the victim and the killer has a taunt to speak.
    if (taunter && CameraSystem::Get()->IsWatching(target) &&
        ConversationData::HasVoiceOver(taunter->GetConversationData()->GetDeathTauntVoiceOver()))
    {
        EventDesc taunt;
        taunt.m_type = EventType_DeathTaunt;
        taunt.m_trigger = EventTrigger_GameTime;
        taunt.m_gameTime = GameNow() + 3.0f;
        // The MID travels as the event's integer parameter; the handler in Init turns it back.
        taunt.m_parameter = static_cast<int>(killer->GetMID());
        EventQueue::Get()->AddEvent(taunt);
    }
}

void DamageSystem::OnSceneDeactivated()
{
    // Back to -1, so that a sound from the scene just left does not hold back the first ones of
    // the next.
    m_lastDamageSoundTime = -1.0f;
    m_lastPlayerDamageSoundTime = -1.0f;
}

bool DamageSystem::IsPlayer(MID mid) const
{
    // The player counts both as a person and as his ship. Zero is ruled out first, so an unknown
    // attacker cannot match a player MID that is itself still 0.
    const IntroSystem* intro = IntroSystem::Get();
    return mid != 0 && (mid == intro->GetPlayerMID() || mid == intro->GetPlayerShipMID());
}

// Returns true when the hit has been dealt with here and ApplyDamage must stop. It concerns only
// station scenes and an attacker the camera follows, and it spares targets that are not hostile to
// him or have no faction.
bool DamageSystem::RefuseFriendlyFire(Mobile* target, MID attackerMID, int attackerFaction,
                                      const Ogre::ColourValue& colour, int fireType)
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (scene->GetKind() != Scene::KindStation || !CameraSystem::Get()->IsWatchingMID(attackerMID))
        return false;
    const int targetFaction = target->GetFaction();
    if (FactionSystem::Get()->AreFactionsHostile(attackerFaction, targetFaction) && targetFaction != 0)
        return false;
    const float now = GameNow();
    // The same timer paces the damage sounds of everybody but the player, so one of those can hold
    // back a line, and a line can hold back one of them. The turn is used up even when the target
    // has nothing to say.
    if (now >= m_lastDamageSoundTime + kFriendlyFireVoiceInterval)
    {
        // One timer for every target: a line at most every two seconds.
        m_lastDamageSoundTime = now;
        Person* person = PersonOf(target);
        ConversationData* talk = person ? person->GetConversationData() : nullptr;
        if (talk && target->GetMID() != IntroSystem::Get()->GetPlayerMID() && talk->HasFriendlyFireVoiceOver())
            SoundSystem::Get()->PlaySound3DOnNode(talk->GetFriendlyFireVoiceOver(), target->GetSceneNode(), 10.0f, 0.6f,
                                                  talk->GetVoiceOverVolume(), false, SoundSystem::GroupVoice, -1.0f,
                                                  -1.0f);
    }
    // TakeDamage is not called on this path. The hit is only reported, with a fixed damage instead
    // of the weapon's, and a person plays its reaction without the test of FlinchesFromHit.
    target->GetHealthData()->OnDamaged(attackerMID, attackerFaction, kFriendlyFireDamage, fireType, colour);
    if (Person* person = PersonOf(target))
        person->GetActionData()->RequestAction(ActionType_Damaged);
    return true;
}

// The one way by which swings and blasts in this file hurt a mobile. The tests come first, then
// the multipliers, then TakeDamage, and after it the reactions, which rely on the health it left
// behind. A hit turned away before TakeDamage changes no health.
void DamageSystem::ApplyDamage(Mobile* target, float amount, int damageType, MID attackerMID, int attackerKind,
                               int attackerFaction, bool showHitEffects, const Ogre::Vector3& hitPoint,
                               const Ogre::ColourValue& colour, const WeaponStats* weapon)
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A target already on its way out takes no further hits; the same goes for a dying person
    // below.
    if (target->IsDestroyed() || target->IsDeleteQueued())
        return;
    Person* person = PersonOf(target);
    if (person && person->IsDying())
        return;
    if (!target->CanTakeDamage())
        return;
    HealthData& health = *target->GetHealthData();
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A hit wakes a powered-down person, even one refused below.
    if (person && ActionSystem::Get()->IsPoweredDown(person))
        ActionSystem::Get()->PowerUp(person);
    // A hit without a weapon has fire type 0.
    const int fireType = weapon ? weapon->GetFireType() : 0;
    if (RefuseFriendlyFire(target, attackerMID, attackerFaction, colour, fireType))
        return;
    // Immunity is against a single faction, with 0 for none. It does not hold against the mobile
    // the player controls, even if that belongs to the faction.
    const int immune = health.GetImmuneToDamageFromFaction();
    if (immune != 0 && immune == attackerFaction && !PlayerControl::Get()->IsControlledMID(attackerMID))
        return;
    float damage = amount;
    const Ship* targetShip = ShipOf(target);
    // A station takes a tenth from space turrets of its own faction: a shot of 50 does 5.
    if (attackerKind == MobileType_SpaceTurret && attackerFaction == target->GetFaction() && targetShip &&
        targetShip->IsStation())
        damage *= 0.1f;
    // A target whose health has already run out stops here, so a later hit does not run OnKilled a
    // second time for the same death.
    if (health.m_health <= 0.0f || !health.m_canBeDamaged)
        return;
    if (person && EffectSystem::Get()->HasEffect(person, EffectType_Ghost))
        return;
    // The factors multiply, so their order does not matter. On medium difficulty a Zozar hit of
    // 100 on the player in a landscape, outside a challenge, becomes 100 * 0.75 * 0.93 = 69.75.
    damage *= GetDifficultyMultiplier(target, attackerMID);
    damage *= GetShipDamageMultiplier(scene, attackerMID, target, attackerFaction);
    // On the planets of the story the player's hits are scaled by the
    // landscape's factor for his side.
    if (scene->GetKind() == Scene::KindLandscape && StorySystem::Get()->IsPlayerOnNonResourcePlanet() &&
        PlayerControl::Get()->IsControlledMID(attackerMID))
        damage *= scene->AsLandscape()->GetDamageMultiplier(attackerFaction);
    // The player's own person is exempt from this factor, whatever side he is on.
    if (scene->GetKind() == Scene::KindLandscape && attackerMID != IntroSystem::Get()->GetPlayerMID())
        damage *= GetGroundFactionMultiplier(attackerFaction);

    // What the target reports as taken can differ from the scaled damage. The record, the flinch
    // and the camera kick use this figure; the missions below get the scaled one.
    const float actual = target->TakeDamage(damage, damageType, attackerMID, attackerFaction);
    // Has to come before the kill handling, which reads the damage record of this same health
    // data.
    health.OnDamaged(attackerMID, attackerFaction, actual, fireType, colour);
    // Persons without actions (statues, training dummies) have no reaction to play.
    if (person && person->GetActionData()->HasActionMap() &&
        FlinchesFromHit(*person->GetActionData(), actual, fireType, weapon))
        person->GetActionData()->RequestAction(ActionType_Damaged);
    CameraSystem* camera = CameraSystem::Get();
    // Particles are skipped where no camera would show them.
    if (camera->GetCamera() && camera->IsMobileInView(target->GetMID()))
        health.PlayDamageParticles(damageType);
    // The killing hit plays no damage sound. The player has a timer of his own, so hits on others
    // around him do not silence his.
    if (showHitEffects && health.m_health > 0.0f)
        PlayDamageSound(target, attackerMID, hitPoint,
                        IsPlayer(target->GetMID()) ? m_lastPlayerDamageSoundTime : m_lastDamageSoundTime);

    // A target marked as never dying can stand at zero health without being treated as killed. The
    // attacker's MID is passed beside the mobile because the lookup may find nobody.
    if (!health.m_neverDie && health.m_health <= 0.0f)
        OnKilled(target, scene->GetMobile(attackerMID), attackerMID);
    ApplyHitKick(target, actual);
    TacticSystem::Get()->OnDamaged(target, attackerMID);
    MissionSystem* missions = MissionSystem::Get();
    // Missions hear only of hits made with a weapon, not of bare blows.
    if (weapon)
        missions->RecordDamage(*weapon, attackerMID, attackerFaction, damage, target);
    // The selection follows the player's fight: his hits.
    Hud* hud = Hud::Get();
    if (hud->HasScreens() && CameraSystem::Get()->IsWatchingMID(attackerMID))
        hud->RecordHit(target->GetMID());
}

// Picks one row of factors by who is hit and who hits, then the column by difficulty. The level
// comes from the current scene, while the space rows depend on the scene the target is in.
float DamageSystem::GetDifficultyMultiplier(const Mobile* target, MID attackerMID) const
{
    const Scene* active = SceneSystem::Get()->GetCurrentScene();
    if (!target || !active)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const CombatSystem* combat = CombatSystem::Get();
    const int level =
        active->GetKind() == Scene::KindStellar ? combat->GetSpaceDifficulty() : combat->GetPlanetDifficulty();
    // Keeps the column index below inside the rows; any other level leaves damage unscaled.
    if (level < CombatSystem::DifficultyEasy || level > CombatSystem::DifficultyHard)
        return 1.0f;
    const Scene* own = target->GetScene();
    const bool inSpace = own && own->GetKind() == Scene::KindStellar;
    // One row of factors for easy, medium and hard.
    const float* row;
    // Factors below 1 soften hits on the player and his allies, those above 1 strengthen the
    // player's own hits. On medium a hit of 40 does 30 to the player, while his hit of 40 on an
    // enemy on the ground does 60.
    static const float kPlayerInChallenge[] = {0.7f, 0.85f, 1.0f};
    static const float kPlayer[] = {0.55f, 0.75f, 1.0f};
    static const float kAllyInSpace[] = {0.9f, 0.95f, 1.0f};
    static const float kAlly[] = {0.7f, 0.85f, 0.95f};
    static const float kByPlayerInSpace[] = {1.5f, 1.2f, 1.1f};
    static const float kByPlayer[] = {2.0f, 1.5f, 1.25f};
    static const float kOthers[] = {1.0f, 1.0f, 1.0f};
    // The first match decides: the player as target comes before his allies, and both before the
    // player as attacker. His hit on an ally is therefore softened, not strengthened.
    if (IsPlayer(target->GetMID()))
        row = TutorialSystem::Get()->GetActiveHoloChallenge() != 0 ? kPlayerInChallenge : kPlayer;
    else if (target->GetFaction() != Faction_None && target->GetFaction() == FactionSystem::Get()->GetPlayerFaction())
        row = inSpace ? kAllyInSpace : kAlly;
    else if (IsPlayer(attackerMID))
        row = inSpace ? kByPlayerInSpace : kByPlayer;
    else
        row = kOthers;
    return row[level - 1];
}

// Weakens hits on ships in space to three quarters when neither side is controlled by the player
// or alien, so 40 becomes 30. The target must be a ship; the kind of attacker is not asked.
float DamageSystem::GetShipDamageMultiplier(const Scene* scene, MID attackerMID, const Mobile* target,
                                            int attackerFaction) const
{
    if (!scene || !target)
    {
        GAME_ASSERT_FAIL();
        return 1.0f;
    }
    const PlayerControl* input = PlayerControl::Get();
    if (scene->GetKind() == Scene::KindStellar && ShipOf(target) && target->GetFaction() != Faction_Alien &&
        attackerFaction != Faction_Alien && !input->IsControlledMID(attackerMID) && !input->IsControlled(target))
        return 0.75f;
    return 1.0f;
}

float DamageSystem::GetGroundFactionMultiplier(int attackerFaction)
{
    // One faction's hits are 7 percent weaker on the ground, 200 becoming 186; the rest keep their
    // full strength.
    return attackerFaction == Faction_ZozarOvizo ? 0.93f : 1.0f;
}

// Gives feedback for a kill by the mobile the camera follows, either a notice or a sound but not
// both. Kills by others pass without either.
void DamageSystem::AnnounceKill(const Mobile* target, MID attackerMID) const
{
    if (!target)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const CameraSystem* camera = CameraSystem::Get();
    if (!camera->IsWatchingMID(attackerMID))
        return;
    const Mobile* watched = SceneSystem::Get()->GetCurrentScene()->GetMobile(attackerMID);
    if (!watched)
        return;
    // Killing one's own side brings the notice and ends here, so no kill sound rewards it. Wild is
    // left out, as its members may fight each other.
    if (watched->GetFaction() == target->GetFaction() && target->GetFaction() != Faction_Wild)
    {
        if (Hud::Get()->HasScreens())
            Hud::Get()->ShowNotice(TextDirectory::Get()->LookupText("FRIENDLY_FIRE"), 3.0f);
        return;
    }
    const Ship* ship = ShipOf(target);
    // The sound is for ship against ship only, and not for a victim without a faction.
    if (target->GetFaction() != 0 && ShipOf(watched) && ship)
        SoundSystem::Get()->PlayLibrarySound(ship->IsStation() ? kStationKillSound : kShipKillSound, kSoundGroup3D,
                                             1.0f, 0.5f, 0.0f, true);
}

// Turns the offset to the candidate into the attacker's own axes, where forward is negative z.
// Only the half-space counts, not the angle: seen from the attacker, (3, 0, -2) is in front and
// (0, 0, 1) is behind. A candidate exactly beside counts as in front.
bool DamageSystem::IsInFront(const Mobile* attacker, const Mobile* candidate)
{
    if (!attacker || !candidate)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const Ogre::Vector3 local =
        attacker->GetOrientation().Inverse() * (candidate->GetPosition() - attacker->GetPosition());
    return local.z <= 0.0f;
}

// A raised shield covers the half facing forward: a blast less than 90 degrees off the person's
// facing is blocked, one exactly beside or behind is not.
bool DamageSystem::IsBlastBlockedByShield(const Mobile* candidate, const Ogre::Vector3& hitPosition)
{
    const Person* person = candidate ? PersonOf(candidate) : nullptr;
    if (!person || !person->GetCombatData()->IsShieldRaised())
        return false;
    const Ogre::Vector3 facing = person->GetOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    const Ogre::Vector3 toBlast = hitPosition - person->GetPosition();
    // A blast right at the person's position has no direction to compare, so the shield does not
    // stop it.
    if (toBlast.isZeroLength())
        return false;
    return facing.angleBetween(toBlast) < Ogre::Radian(Ogre::Math::HALF_PI);
}

void DamageSystem::RestoreFullHealth(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HealthData& health = *mobile->GetHealthData();
    health.m_health = health.m_maxHealth;
    // With no positive maximum there is nothing to restore to: the health is set to zero and the
    // mobile explodes. Callers must expect that from what looks like healing.
    if (health.m_maxHealth <= 0.0f)
    {
        health.m_health = 0.0f;
        mobile->Explode();
    }
}

// Called with the time step in dt; adds a slice of health that would refill an empty bar in the
// configured number of seconds, before the modifiers.
void DamageSystem::UpdateRegeneration(Mobile* mobile, float dt)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HealthData& health = *mobile->GetHealthData();
    // The last test also protects the division below. Health that has run out does not come back
    // this way, and Wild mobiles do not regenerate at all.
    if (mobile->IsDestroyed() || mobile->IsDeleteQueued() || health.m_health <= 0.0f ||
        mobile->GetFaction() == Faction_Wild || health.GetSecFullHealthRegen() <= 0.0f)
        return;
    // A maximum of 200 over 50 seconds gives 4 a second. A mobile the player does not control gets
    // half, 2; the player on a non-resource planet gets double, 8 if he is controlled.
    float rate = health.m_maxHealth / health.GetSecFullHealthRegen();
    if (const Person* person = mobile->AsPerson())
        rate *= SkillSystem::Get()->GetHeldSkillModifier(person, "Fast Regen");
    if (!PlayerControl::Get()->IsControlled(mobile))
        rate *= 0.5f;
    if (mobile->GetMID() == IntroSystem::Get()->GetPlayerMID() && StorySystem::Get()->IsPlayerOnNonResourcePlanet())
        rate *= 2.0f;
    // Capped, so a long time step cannot lift health above the maximum.
    health.m_health = std::min(health.m_health + rate * dt, health.m_maxHealth);
}

// Works the maximum out afresh from the base health each time, so repeated calls do not pile the
// bonuses up. It has to run again after a change of armour, faction or skill for that to show.
void DamageSystem::UpdateMaxHealth(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HealthData& health = *mobile->GetHealthData();
    // A mobile without a faction record simply gets no faction bonus.
    const Faction* faction = FactionSystem::Get()->GetFaction(mobile->GetFaction(), false);
    const float factionBonus = faction ? faction->GetHealthBonus() : 0.0f;
    // Worn body armour adds its share.
    float armorBonus = 0.0f;
    // The slot's item is tested for its type and equipment type before the cast, as the cast
    // itself checks nothing.
    if (mobile->IsMobileType(MobileType_Person))
        if (const EquipmentData* equipment = static_cast<const Person*>(mobile)->GetEquipmentData())
            if (const Item* worn = equipment->GetItem(EquipmentSlot_Body);
                worn && worn->GetItemType() == ItemType_Equipment &&
                worn->GetEquipmentType() == EquipmentType_BodyArmor)
                armorBonus = static_cast<const Armor*>(worn)->GetBaseHealthMultiplier();
    const float skillBonus = mobile->IsMobileType(MobileType_Person)
                                 ? SkillSystem::Get()->GetHealthBonus(static_cast<const Person*>(mobile))
                                 : 0.0f;
    // The bonuses are added together, not multiplied, and the result loses its fraction: a faction
    // bonus of 0.25 and armour of 0.5 on a base of 150 give 1.75 * 150 = 262.5, stored as 262.
    const int maxHealth = static_cast<int>((factionBonus + 1.0f + armorBonus + skillBonus) * health.m_baseHealth);
    health.SetMaxHealth(static_cast<float>(maxHealth));
}

// Spreads an explosion over the mobiles near the hit point, each getting its own amount by
// distance and its own ApplyDamage call.
void DamageSystem::ApplyBlastDamage(const Bullet* bullet, const Ogre::Vector3& hitPosition)
{
    if (!bullet || !bullet->m_weapon)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const WeaponStats& weapon = *bullet->m_weapon;
    // A bullet whose weapon does not explode ends here without effect.
    if (!weapon.IsExplosive())
        return;
    constexpr int kFlier = MobileType_Flier;
    constexpr int kOstravine = 2;
    for (Mobile* candidate :
         DetectSystem::Get()->QueryNearbyMobiles(hitPosition, weapon.m_explosionRadius, true, false))
    {
        if (IsBlastBlockedByShield(candidate, hitPosition))
            continue;
        // Large targets count as closer: half the bounding radius is taken off the distance, but
        // never below zero. At 10 away with a radius of 4 the blast is reckoned at 8; at 1 away it
        // is 0.
        const float d =
            std::max(0.0f, hitPosition.distance(candidate->GetPosition()) - 0.5f * candidate->GetBoundingRadius());
        float amount = bullet->GetBlastDamage(d);
        // Fliers are spared by blasts from their own faction.
        if (candidate->IsMobileType(MobileType_Flier) && candidate->GetFaction() == bullet->m_shooterFaction)
            continue;
        // Blasts shot by fliers are weaker against persons of this one faction: 50 becomes 30.
        if (bullet->m_shooterKind == kFlier && candidate->IsMobileType(MobileType_Person) &&
            candidate->GetFaction() == kOstravine)
            amount *= 0.6f;
        // The hit point handed on is the candidate's position, not the centre of the blast, so
        // each damage sound comes from the one struck.
        ApplyDamage(candidate, amount, weapon.m_damageType, bullet->GetAttackerMID(), bullet->m_shooterKind,
                    bullet->m_shooterFaction, true, candidate->GetPosition(), weapon.m_colourDamageShader, &weapon);
    }
}

float DamageSystem::GetMeleeRange(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    // The reach grows with the body and has a fixed part for small ones: a radius of 1 gives 2.35.
    return mobile->GetBoundingRadius() * 1.6f + 0.75f;
}

// Asks whether a Wild attacker under the player's control has an alien within reach; for any other
// attacker the answer is false. ApplyMeleeAttack then passes over Wild candidates, so the swing
// lands on the aliens rather than on his own kind.
bool DamageSystem::HasAlienAmongTargets(const Mobile* attacker, const std::set<Mobile*>& candidates)
{
    if (!attacker || attacker->GetFaction() != Faction_Wild || !PlayerControl::Get()->IsControlled(attacker))
        return false;
    return std::any_of(candidates.begin(), candidates.end(),
                       [](const Mobile* candidate) { return candidate->GetFaction() == Faction_Alien; });
}

// Strikes the candidates in a sphere ahead of the attacker, filtered by side, target and
// direction, and sends each through ApplyDamage. A swing can hit several at once when the player
// controls the attacker or it is a mech.
void DamageSystem::ApplyMeleeAttack(Person* attacker)
{
    if (!attacker)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const Weapon* item = CombatSystem::Get()->GetSelectedWeaponItem(attacker);
    const WeaponStats* weapon = item ? &item->GetWeaponStats() : nullptr;
    // Without a melee weapon the person strikes with its own blow.
    const CombatData& own = *attacker->GetCombatData();
    // Scales both how far ahead the sphere lies and how large it is. With a bounding radius of 1
    // and a multiplier of 1.5, the centre is 1.5 ahead and the radius 2.35 * 1.5 = 3.525.
    const float reach = weapon ? weapon->m_meleeRangeMultiplier : own.GetMeleeRangeMultiplier();
    const Ogre::Vector3 centre =
        attacker->GetPosition() +
        attacker->GetOrientation() * Ogre::Vector3(0.0f, 0.0f, -attacker->GetBoundingRadius() * reach);
    const float radius = GetMeleeRange(attacker) * reach;
    float damage = weapon ? weapon->m_damage : own.GetMeleeDamage();
    // The weapon's alternative attack hits half as hard again, 20 becoming 30, but only while that
    // action is the current one.
    if (weapon && weapon->m_altAttackAction != 0 &&
        attacker->GetActionData()->IsActionCurrent(weapon->m_altAttackAction))
        damage *= 1.5f;

    const std::set<Mobile*> candidates = DetectSystem::Get()->QueryNearbyMobiles(centre, radius, true, false);
    const PlayerControl* input = PlayerControl::Get();
    const bool controlled = input->IsControlled(attacker);
    const bool alienNear = HasAlienAmongTargets(attacker, candidates);
    const CombatSystem* combat = CombatSystem::Get();
    const MID combatTarget = own.GetTargetMID();
    bool hitSomething = false;
    for (Mobile* candidate : candidates)
    {
        // The sphere reaches back over the attacker too, so it must be left out by hand.
        if (candidate == attacker)
            continue;
        // With a player-controlled Wild on either side of the blow, the hostility test is skipped.
        const bool wildPlayer = (controlled && attacker->GetFaction() == Faction_Wild) ||
                                (input->IsControlled(candidate) && candidate->GetFaction() == Faction_Wild);
        if (!wildPlayer && !combat->IsHostile(attacker, candidate))
            continue;
        if (alienNear && candidate->GetFaction() == Faction_Wild)
            continue;
        // A person not under the player's control hits only its chosen combat target, even if
        // other enemies stand closer. Mechs hit everyone in reach.
        if (!controlled && candidate->GetMID() != combatTarget && !own.IsMech())
            continue;
        if (!IsInFront(attacker, candidate))
            continue;
        float amount = damage;
        // Blows do half damage to buildings and turrets.
        if (candidate->IsMobileType(MobileType_Building) || candidate->IsMobileType(MobileType_Turret))
            amount *= 0.5f;
        // The tint starts white, is replaced by the struck person's own melee colour and last by
        // the weapon's, so a weapon wins over both.
        Ogre::ColourValue colour = Ogre::ColourValue::White;
        if (const Person* struck = PersonOf(candidate))
            colour = struck->GetCombatData()->GetMeleeDamageShaderColour();
        if (weapon)
            colour = weapon->m_colourDamageShader;
        ApplyDamage(candidate, amount, DamageType_Impact, attacker->GetMID(), attacker->GetMobileType(),
                    attacker->GetFaction(), true, candidate->GetPosition(), colour, weapon);
        candidate->GetHealthData()->AddHitPoint(centre);
        // Set once the blow has been passed on, even if ApplyDamage turned it away.
        hitSomething = true;
    }
    // Charge is added once for a swing, however many it struck: 0.2 under the player's control,
    // 0.09 otherwise. At 1 or more the weapon's effect is stored, unless the attacker still holds
    // one.
    if (hitSomething && weapon && !weapon->m_storedEffectName.empty())
    {
        const float charge = attacker->GetEffectData()->AddCharge(controlled ? 0.2f : 0.09f);
        EffectSystem* effects = EffectSystem::Get();
        if (charge >= 1.0f && !effects->HasStoredEffect(attacker))
            effects->SetStoredEffect(attacker, weapon->m_storedEffectName);
    }
}

// Tints the mobile's model in the colour of its latest hit and lets the tint fade. It has to be
// called repeatedly, since each call only sets the strength for the present moment.
void DamageSystem::UpdateDamageShader(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Entity* entity = mobile->GetEntity();
    // A mobile without a model has nothing to tint.
    if (!entity)
        return;
    const DamageRecord& record = mobile->GetHealthData()->GetDamageRecord();
    const DamageRecordEntry* latest = record.GetMostRecentEntry();
    const Ogre::ColourValue colour = latest ? latest->m_colour : Ogre::ColourValue::White;
    // Full right after the hit, gone half a second later.
    const float alpha = latest ? std::max(0.0f, 1.0f - (GameNow() - record.GetMostRecentDamageTime()) * 2.0f) : 0.0f;
    // The strength travels as the fourth component beside the colour: a quarter of a second after
    // the hit it is 1 - 0.25 * 2 = 0.5. With no hit on record it is 0.
    const Ogre::Vector4 tint(colour.r, colour.g, colour.b, alpha);
    // Custom parameters belong to each sub-entity, so every part of the model has to be given the
    // tint; index 0 must match the one its material reads.
    for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
        entity->getSubEntity(i)->setCustomParameter(0, tint);
}
