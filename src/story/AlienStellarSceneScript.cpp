/*
 * Runs the fight around the alien mother ship, from its creation to the flight through its
 * wormhole. Activating the scene creates the ship and its arms if there is none yet; Update then
 * drives a timed cycle of charge, volleys, fighter launches and rest, and offers scans and a hint
 * beside it. A killed turret damages the nearest arm, a lost arm leaves a zero in m_arms, and the
 * last loss ends the attacks. MIDs, stage and game-time stamps are saved through Fields; the
 * shield's and wormhole's glow lives in materials, so loading derives it again.
 */
#include "story/AlienStellarSceneScript.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>

#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreTechnique.h>

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameScreens.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/OptionSystem.h"
#include "core/TimeSystem.h"
#include "core/UIScreenType.h"
#include "missions/AccomplishmentsSystem.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "objects/Mobile.h"
#include "world/UniverseSystem.h"
#include "objects/AlienMotherShipCustomScript.h"
#include "story/StoryCamSystem.h"
#include "story/StoryWorld.h"

namespace
{
// A turret's death costs its nearest arm this much, as energy damage from a
// script.
constexpr float kTurretDeathDamage = 250.0f;
constexpr int kEnergyDamage = 2;
constexpr int kScriptSource = 8;
// The wormhole's sequence begins this long after the last arm went.
constexpr float kWormholeSequenceDelay = 10.0f;
constexpr float kShieldFadePerSecond = 0.5f;

// Where the mother ship lies, and the offset of its first arm (the others
// turned a third and two thirds about the vertical); the offset is halved.
const Ogre::Vector3 kAlsMotherShipAt(0.0f, -4000.0f, -35000.0f);
const Ogre::Vector3 kAlsArmOffset(6432.175f, 706.3f, 1452.9075f);
constexpr int kAlsArmCount = 3;
constexpr float kAlsArmTurn = 120.0f;

// Provoked below this share of its health, or by a ship this close.
constexpr float kAlsProvokedHealth = 0.99f;
constexpr float kAlsProvokedDistance = 20000.0f;
// The charge shakes the view; then volleys follow twice a second until the
// fighters launch.
constexpr float kAlsShakeDegrees = 0.25f;
constexpr float kAlsShakesPerSecond = 20.0f;
constexpr float kAlsShakeSeconds = 3.0f;
constexpr float kAlsVolleyInterval = 0.5f;
// One fighter every three seconds, 3 (easy) or 4 of them a cycle, none while
// the system holds 30; then a rest of 120 (easy) or 80 seconds.
constexpr float kAlsLaunchInterval = 3.0f;
constexpr int kAlsFightersEasy = 3;
constexpr int kAlsFighters = 4;
constexpr int kAlsFighterLimit = 30;
constexpr float kAlsRestEasy = 120.0f;
constexpr float kAlsRest = 80.0f;
constexpr float kAlsStopFade = 0.5f;
constexpr float kAlsNoPlayerFade = 3.0f;
constexpr int kAlsSoundGroup = 1;
constexpr float kAlsVolleyMinDistance = 10000.0f;
constexpr float kAlsVolleyPriority = 0.8f;
constexpr float kAlsVolleyVolume = 0.8f;
// The scans: the core 6 s after arrival, the arm and a turret each once the
// scan details have been up for 20 s or are closed.
constexpr float kAlsCoreScanDelay = 6.0f;
constexpr float kAlsScanDetailsPause = 20.0f;
// The hint to fly in, shown from 90 s after the wormhole opened.
constexpr float kAlsWormholeHintDelay = 90.0f;
constexpr float kAlsWormholeHintSeconds = 10.0f;
constexpr const char* kAlsWormholeHint = "ENTER_MOTHERSHIP_WORMHOLE_HINT";

// The trigger of the opened wormhole (TriggerFunction), and the use a scan
// offer is of (UsageType).
constexpr int kAlsWormholeTrigger = 11;
constexpr int kAlsScanUsage = 13;

// Indexed by AttackStage, so the order has to follow the enum. The texts go into the saved state:
// a renamed stage is no longer recognised in an older save and is read as "none".
const char* const kAlsStageNames[] = {"none", "InitialDelay", "ActivateFire", "SpawnFighters", "Idle"};

// Moves the grey glow of the material's pass 0 by the change, kept within
// 0 and 1; the new glow, or the target when the material is missing.
float ShiftGlow(const char* name, float change, float target)
{
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    Ogre::MaterialPtr material = materials ? materials->getByName(name) : Ogre::MaterialPtr();
    // A material is told its usable techniques when it loads.
    if (material)
        material->load();
    Ogre::Technique* technique = material ? material->getBestTechnique() : nullptr;
    Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
    // A missing pass counts as having arrived at the target, so LowerShieldStep can still finish.
    if (!pass)
        return target;
    // Only red is read, as the three channels are always written alike. The clamp makes the ends
    // exact, which the comparisons with 0 and 1 in LowerShieldStep rely on.
    const float glow = std::clamp(pass->getSelfIllumination().r + change, 0.0f, 1.0f);
    pass->setSelfIllumination(glow, glow, glow);
    return glow;
}
}

// --- The mother ship ---------------------------------------------------------

void AlienStellarSceneScript::OnSceneActivated()
{
    // The MID is kept once the ship is made, so a later visit or a loaded game does not create a
    // second ship.
    if (m_motherShip == 0)
        CreateAlienMotherShip();
}

// Only the sound ends here. The stage and its start time stay, so on return the elapsed time
// includes the game time spent elsewhere.
void AlienStellarSceneScript::OnSceneDeactivated()
{
    SoundSystem::Get()->StopSound(kChargeSound, kAlsStopFade);
}

void AlienStellarSceneScript::CreateAlienMotherShip()
{
    StoryWorld* world = StoryWorld::Get();
    Scene* scene = GetScene();
    if (!world->IsStellar(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("AlienStellarSceneScript::CreateAlienMotherShip");
    const MID ship =
        world->SpawnShip(kMotherShipTemplate, "Alien Mothership", scene, kAlsMotherShipAt, Ogre::Quaternion::IDENTITY);
    if (ship == 0)
        return;  // reported; the next visit tries again
    // Stored only after the spawn succeeded, because a zero here is what makes OnSceneActivated
    // try again.
    m_motherShip = ship;
    if (!m_arms.empty())
    {
        GAME_ASSERT_FAIL();
        m_arms.clear();
    }
    for (int i = 0; i < kAlsArmCount; ++i)
    {
        // Turns of 0, 120 and 240 degrees about the vertical, so the arms lie evenly round the
        // ship at one height.
        const Ogre::Quaternion turn(Ogre::Degree(kAlsArmTurn * static_cast<float>(i)), Ogre::Vector3::UNIT_Y);
        // For the first arm the halved offset is (3216.0875, 353.15, 726.45375), which puts it at
        // (3216.0875, -3646.85, -34273.54625). The turn leaves y unchanged, so all arms share the
        // height -3646.85.
        const Ogre::Vector3 at = kAlsMotherShipAt + turn * (kAlsArmOffset * 0.5f);
        const MID arm = world->SpawnDevice(kArmTemplate, scene, at);
        if (arm == 0)
            return;  // reported
        // SpawnDevice is given only a position; this call adds the arm's rotation.
        world->PlaceMobile(arm, at, turn);
        m_arms.push_back(arm);
    }
    // Set last, so the attack cycle starts its clock only when the ship and all its arms are
    // there.
    SetAttackStage(Stage_InitialDelay);
}

// Every stage change during play goes through here, which keeps the start time and the entry
// effects in step with the stage. The glow pulses from the start of the charge until the fighters
// launch; entering the idle or initial stage only restarts the clock.
void AlienStellarSceneScript::SetAttackStage(AttackStage stage)
{
    m_stage = stage;
    m_stageBegan = TimeSystem::Get()->GetGameTime();
    if (stage == Stage_ActivateFire)
    {
        SoundSystem::Get()->PlaySoundStream(kChargeSound, kAlsSoundGroup, false, 1.0f);
        SetGlowPulse(true);
    }
    else if (stage == Stage_SpawnFighters)
    {
        m_launchedThisCycle = 0;
        SetGlowPulse(false);
    }
}

// Switches the ship and its remaining arms between the steady and the pulsing material. Slots of
// destroyed arms hold 0 and are passed over.
void AlienStellarSceneScript::SetGlowPulse(bool on) const
{
    StoryWorld* world = StoryWorld::Get();
    if (world->IsAliveInCurrentScene(m_motherShip))
        world->SetEntityMaterial(m_motherShip, on ? "AlienStationCenterGlowPulse" : "AlienStationCenter");
    for (int i = 0; i < kAlsArmCount && i < static_cast<int>(m_arms.size()); ++i)
        if (m_arms[i] != 0 && world->IsAliveInCurrentScene(m_arms[i]))
            world->SetEntityMaterial(m_arms[i], on ? "AlienStationArmGlowPulse" : "AlienStationArm");
}

// The three parts are independent: the scan offers and the wormhole hint go on after the arms are
// gone, while the attack cycle stops. Timing comes from game-time stamps, not from dt.
void AlienStellarSceneScript::Update(float dt)
{
    UpdateScanPrompts();
    UpdateAttackCycle();
    UpdateWormholeHint();
}

void AlienStellarSceneScript::UpdateAttackCycle()
{
    // With the last arm gone the ship neither fires nor launches again, whatever stage it was in.
    if (AreMotherShipArmsDestroyed())
        return;
    StoryWorld* world = StoryWorld::Get();
    if (!world->IsShipInCurrentScene(m_motherShip))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (!world->IsAliveInCurrentScene(m_motherShip))
        return;
    const MID player = world->GetPlayerShipMID();
    if (player == 0)
    {
        // Without a player ship the cycle pauses but its clock does not: m_stageBegan stays, so a
        // rest can run out in the meantime.
        SoundSystem::Get()->StopSound(kChargeSound, kAlsNoPlayerFade);
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    // Taken once per frame before the switch. A stage entered below therefore does nothing until
    // the next Update, when its own elapsed time is measured.
    const float elapsed = now - m_stageBegan;
    GAME_ASSERT(elapsed >= 0.0f);
    switch (m_stage)
    {
    case Stage_InitialDelay:
    {
        bool provoked = world->GetHealthFraction(m_motherShip) < kAlsProvokedHealth;
        // A dead or missing arm provokes as much as a damaged one, so destroying an arm outright
        // cannot leave the ship waiting.
        for (MID arm : m_arms)
            provoked =
                provoked || !world->IsAliveInCurrentScene(arm) || world->GetHealthFraction(arm) < kAlsProvokedHealth;
        Ogre::Vector3 shipAt, playerAt;
        Ogre::Quaternion turn;
        // Distances are compared squared, which saves the root. A player at the origin is about
        // 35228 units from the ship, beyond the 20000, and does not provoke it. Only the positions
        // matter; turn is overwritten and unused.
        if (!provoked && world->GetPlacement(m_motherShip, shipAt, turn) && world->GetPlacement(player, playerAt, turn))
            provoked = shipAt.squaredDistance(playerAt) < kAlsProvokedDistance * kAlsProvokedDistance;
        if (provoked)
            SetAttackStage(Stage_ActivateFire);
        break;
    }
    // The charge fills the first kChargeSeconds, then volleys follow. The end of the stage is
    // tested only right after a volley, so the last volley falls just after kFireStageSeconds and
    // the launches begin on the next frame.
    case Stage_ActivateFire:
        if (elapsed < kChargeSeconds)
        {
            CameraSystem::Get()->StartCameraShake(kAlsShakeDegrees, kAlsShakesPerSecond, kAlsShakeSeconds);
        }
        else if (now >= m_lastVolley + kAlsVolleyInterval)
        {
            m_lastVolley = now;
            FireVolley();
            if (elapsed > kFireStageSeconds)
                SetAttackStage(Stage_SpawnFighters);
        }
        break;
    case Stage_SpawnFighters:
        // With the normal quota of 4, fighters leave at about 0, 3, 6 and 9 s; the check at 12 s
        // finds the quota met and goes idle. On easy it is 0, 3 and 6 s, then idle at 9 s.
        if (now >= m_lastLaunch + kAlsLaunchInterval)
        {
            m_lastLaunch = now;
            const int quota = world->IsSpaceDifficultyEasy() ? kAlsFightersEasy : kAlsFighters;
            if (m_launchedThisCycle < quota && world->CountAlienFighters(GetScene()) < kAlsFighterLimit)
            {
                world->LaunchAlienFighter(GetScene(), m_motherShip);
                ++m_launchedThisCycle;
            }
            else
            {
                // Reaching the system's fighter limit ends the launches as well. The rest of the
                // quota is not made up later, since the next cycle counts from 0 again.
                SetAttackStage(Stage_Idle);
            }
        }
        break;
    case Stage_Idle:
        if (elapsed > (world->IsSpaceDifficultyEasy() ? kAlsRestEasy : kAlsRest))
            SetAttackStage(Stage_ActivateFire);
        break;
    default:
        GAME_ASSERT_FAIL();
        break;
    }
}

// Has each turret mounted on the ship fire at the player's ship, then plays one sound at the
// mother ship for the whole volley, not one per gun.
void AlienStellarSceneScript::FireVolley() const
{
    StoryWorld* world = StoryWorld::Get();
    // The player's own ship is a ship by its kind; one away from here is
    // missed by every gun.
    const MID player = world->GetPlayerShipMID();
    if (player == 0)
        return;
    for (MID turret : world->GetMountedSpaceTurrets(GetScene(), m_motherShip))
        world->FireSpaceTurretAt(turret, player);
    Ogre::Vector3 at;
    Ogre::Quaternion turn;
    if (!OptionSystem::Get()->m_disableSound && world->GetPlacement(m_motherShip, at, turn))
        SoundSystem::Get()->PlaySound3DAt(kVolleySound, at, kAlsVolleyMinDistance, kAlsVolleyPriority, kAlsVolleyVolume,
                                          false, 0.0f, 0.0f);
}

// --- Scans and hints -----------------------------------------------------------

void AlienStellarSceneScript::UpdateScanPrompts()
{
    // The offers come in a fixed order, core, arm, turret, at most one per frame. Each flag is set
    // as its offer is made and is saved, so no scan is offered twice.
    if (m_coreScanOffered && m_armScanOffered && m_turretScanOffered)
        return;
    StoryWorld* world = StoryWorld::Get();
    const MID player = world->GetPlayerPersonMID();
    if (player == 0)
        return;
    const GameScreens* screens = GameScreens::Get();
    const bool usageScreen = screens && screens->HasScreens() && screens->IsScreenActive(UIScreen_Usage);
    // Waits while the usage screen is up or the previous scan offer is still open, so that offers
    // do not pile up.
    if (usageScreen || world->HasUsageOfType(player, kAlsScanUsage))
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    const float detailsFor = world->GetScanDetailsShownFor();
    // A negative time means that no details are shown. At 12 s the next offer waits, at 20.5 s or
    // at -1 it may come.
    const bool detailsAside = detailsFor < 0.0f || detailsFor > kAlsScanDetailsPause;
    if (!m_coreScanOffered)
    {
        if (now - world->GetTimeActivated(GetScene()) > kAlsCoreScanDelay)
        {
            world->OfferUsage(player, kAlsScanUsage, m_motherShip);
            m_coreScanOffered = true;
        }
    }
    else if (!m_armScanOffered)
    {
        if (detailsAside)
        {
            world->OfferUsage(player, kAlsScanUsage, m_arms.empty() ? 0 : m_arms[0]);
            m_armScanOffered = true;
        }
    }
    else if (detailsAside)
    {
        const MID turret = world->FindSpaceTurretOfTemplate(GetScene(), kScannedTurretTemplate);
        GAME_ASSERT(turret != 0);
        world->OfferUsage(player, kAlsScanUsage, turret);
        m_turretScanOffered = true;
    }
}

void AlienStellarSceneScript::UpdateWormholeHint() const
{
    // The test for a negative stamp is needed: with the -1 of a closed wormhole the difference
    // would pass 90 once the game time passed 89 s, and the hint would show too early.
    if (m_wormholeExposed >= 0.0f && TimeSystem::Get()->GetGameTime() - m_wormholeExposed > kAlsWormholeHintDelay)
        StoryWorld::Get()->ShowHint(kAlsWormholeHint, kAlsWormholeHintSeconds);
}

// --- The wormhole ----------------------------------------------------------------

void AlienStellarSceneScript::OnTriggerEnter(Mobile* mobile, Trigger* trigger)
{
    if (!mobile || !trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (StoryWorld::Get()->GetTriggerFunction(trigger) == kAlsWormholeTrigger)
        OnEnterAlienMotherShipWormhole(mobile);
}

void AlienStellarSceneScript::OnEnterAlienMotherShipWormhole(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    LogMsg("AlienStellarSceneScript::OnEnterAlienMotherShipWormhole");
    StoryWorld* world = StoryWorld::Get();
    const MID mid = world->GetMID(mobile);
    // Other mobiles, such as fighters, may cross the trigger without effect; only the player's own
    // ship is taken to the home world.
    if (mid == 0 || mid != world->GetPlayerShipMID())
        return;
    world->EnterLandscapeAtLanding(mid, kHomeWorld);
}

void AlienStellarSceneScript::OnMobileKilled(Mobile* mobile, int sourceA, MID killer, int sourceB)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Only the death of a space turret matters here; other kills leave the arms alone.
    if (!mobile->IsMobileType(MobileType_SpaceTurret))
        return;
    const Ogre::Vector3 at = mobile->GetPosition();
    MID nearest = 0;
    float best = 0.0f;
    for (MID arm : m_arms)
    {
        if (arm == 0)
            continue;
        const Mobile* found = UniverseSystem::Get()->GetMobileInActiveScene(arm);
        if (!found)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        const float d = found->GetPosition().squaredDistance(at);
        // The test for 0 accepts the first arm found, so best needs no large starting value. On
        // equal distances the earlier arm in the list keeps its place.
        if (nearest == 0 || d < best)
        {
            nearest = arm;
            best = d;
        }
    }
    // Applied after the loop, so that m_arms is not being walked if the damage destroys the arm
    // and its slot is changed. The killer is passed on, so the damage counts as his.
    if (nearest != 0)
        StoryWorld::Get()->ApplyDamage(nearest, kTurretDeathDamage, kEnergyDamage, killer, kScriptSource, sourceB, at);
}

// The index is the arm's place in creation order and stays valid after losses; a destroyed arm
// gives 0, as does an index out of range, which is also reported.
MID AlienStellarSceneScript::GetMotherShipArm(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_arms.size()))
    {
        GAME_ASSERT_FAIL();
        return 0;
    }
    return m_arms[index];
}

bool AlienStellarSceneScript::AreMotherShipArmsDestroyed() const
{
    // No ship yet is not the same as all arms destroyed. Without this test the empty list would
    // satisfy all_of and count as a victory.
    if (m_motherShip == 0)
        return false;
    GAME_ASSERT(!m_arms.empty());
    return std::all_of(m_arms.begin(), m_arms.end(), [](MID arm) { return arm == 0; });
}

void AlienStellarSceneScript::OnMotherShipArmDestroyed(MID arm)
{
    // The slot is zeroed, not erased, so the other arms keep their index: losing the second of 5,
    // 7, 9 leaves 5, 0, 9. It has to come before the test below, which looks for nothing but
    // zeros.
    std::replace(m_arms.begin(), m_arms.end(), arm, 0);
    if (!AreMotherShipArmsDestroyed())
        return;
    Mobile* ship = UniverseSystem::Get()->GetMobileInActiveScene(m_motherShip);
    auto* script = ship && ship->IsMobileType(MobileType_Ship)
                       ? dynamic_cast<AlienMotherShipCustomScript*>(ship->GetCustomScript())
                       : nullptr;
    // Without the ship's script there is no trigger to update, so the accomplishment and the
    // camera sequence are left out too.
    if (!script)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    AccomplishmentsSystem::Get()->AwardAccomplishment(Accomplishment_AlienMotherShip);
    script->UpdateWormholeTrigger();
    StoryCamSystem::Get()->QueueStoryCamSequence(StoryCamSequence_AlienMotherShipWormhole, kWormholeSequenceDelay);
}

// The stamp does two jobs: it starts the wait for the hint, and by no longer being negative it
// tells a loaded game to show the wormhole in place of the shield.
void AlienStellarSceneScript::SetWormholeExposed()
{
    m_wormholeExposed = TimeSystem::Get()->GetGameTime();
}

// One step of the cross-fade, to be repeated until it returns true. At 0.5 per second a full fade
// takes 2 s; a step of 0.1 s takes the shield from 1 to 0.95 and the wormhole from 0 to 0.05. The
// progress is kept in the materials themselves.
bool AlienStellarSceneScript::LowerShieldStep(float dt)
{
    const float shield = ShiftGlow("AlienStationShield", -dt * kShieldFadePerSecond, 0.0f);
    const float wormhole = ShiftGlow("AlienStationWormhole", dt * kShieldFadePerSecond, 1.0f);
    return shield <= 0.0f && wormhole >= 1.0f;
}

void AlienStellarSceneScript::Reset()
{
    // These are the same values that Fields gives to Omit; a default changed in one place has to
    // change in the other.
    m_motherShip = 0;
    m_arms.clear();
    m_wormholeExposed = -1.0f;
    m_coreScanOffered = m_armScanOffered = m_turretScanOffered = false;
    m_stage = Stage_None;
    m_stageBegan = m_lastVolley = m_lastLaunch = -1.0f;
    m_launchedThisCycle = 0;
}

// The saved state: the mother ship and its arms.
template <class Io>
void AlienStellarSceneScript::Fields(Io& io)
{
    io.Mid("m_midAlienMotherShip", m_motherShip, Omit(MID(0)));
    io.MidList("m_vecArmMID", m_arms);
    io.Field("m_tmAlienMotherShipWormholeExposed", m_wormholeExposed, Omit(-1.0f));
    io.Field("m_bDisplayedMotherShipCoreScan", m_coreScanOffered, Omit(false));
    io.Field("m_bDisplayedMotherShipArmScan", m_armScanOffered, Omit(false));
    io.Field("m_bDisplayedMotherShipTurretScan", m_turretScanOffered, Omit(false));
    // The stage travels as text. The same lines serve saving and loading: the current name goes
    // in, the field may replace it, and the lookup turns the result back into a stage.
    std::string stage = kAlsStageNames[m_stage];
    io.Field("m_eAttackStage", stage, Omit(std::string(kAlsStageNames[Stage_None])));
    const auto* named = std::find_if(std::begin(kAlsStageNames), std::end(kAlsStageNames),
                                     [&stage](const char* known) { return stage == known; });
    if (named == std::end(kAlsStageNames))
    {
        LogSystem::Get()->LogError("Unknown attack stage \"" + stage + "\" in the alien star system's state", 2);
        named = std::begin(kAlsStageNames);
    }
    // The position in the table is the enum's value, the reverse of the indexing above.
    m_stage = static_cast<AttackStage>(named - std::begin(kAlsStageNames));
    // The keys are those of the saved format and differ from the member names; renaming a member
    // must leave its key alone, or saved games lose the value.
    io.Field("m_tmAttackStageBegan", m_stageBegan, Omit(-1.0f));
    io.Field("m_tmLastTurretPulse", m_lastVolley, Omit(-1.0f));
    io.Field("m_tmLastAlienShipSpawn", m_lastLaunch, Omit(-1.0f));
    io.Field("m_nAlienShipSpawnedThisCycle", m_launchedThisCycle, Omit(0));
}

XmlElement AlienStellarSceneScript::SaveState(const std::string& name)
{
    return FieldWriter<AlienStellarSceneScript>::Save(*this, name);
}

// The fields have to be read first, since the glow is derived from m_wormholeExposed.
void AlienStellarSceneScript::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
    ShowShieldOrWormhole();
}

void AlienStellarSceneScript::ShowShieldOrWormhole()
{
    // Without the render engine (a game loaded by a tool) nothing is drawn.
    Ogre::MaterialManager* materials = Ogre::MaterialManager::getSingletonPtr();
    if (!materials)
        return;
    // Only the two end states are shown: a fade under way when the game was saved is not resumed,
    // and the glows go straight to 0 and 1.
    const bool exposed = m_wormholeExposed >= 0.0f;
    const std::pair<const char*, float> glows[] = {{"AlienStationShield", exposed ? 0.0f : 1.0f},
                                                   {"AlienStationWormhole", exposed ? 1.0f : 0.0f}};
    for (const auto& [name, glow] : glows)
    {
        Ogre::MaterialPtr material = materials->getByName(name);
        Ogre::Technique* technique = material && material->getNumTechniques() > 0 ? material->getTechnique(0) : nullptr;
        Ogre::Pass* pass = technique && technique->getNumPasses() > 0 ? technique->getPass(0) : nullptr;
        if (!pass)
        {
            // A missing material is reported and passed over, so the other one still gets its
            // glow.
            GAME_ASSERT_FAIL();
            LogErr(std::string("AlienStellarSceneScript: no material \"") + name + "\"", 2);
            continue;
        }
        pass->setSelfIllumination(glow, glow, glow);
    }
}
