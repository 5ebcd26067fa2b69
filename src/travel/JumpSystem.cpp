/*
 * Takes ships through a jump and draws the jump space around the followed one. RequestJump checks
 * a wish to jump and starts the countdown; UpdateShipJump then carries one ship per call through
 * countdown, engagement and flight until ExitJump puts it back into normal flight. Update is
 * separate: it runs the cylinders and lightning of the ship the camera watches, and the flashes of
 * ships jumping nearby. The two sides meet in the ship's own jump state and in m_timeStartFade,
 * where -1 means that no fade is running. The inner cylinder node anchors the lightning, so it has
 * to exist before a bolt can be placed.
 */
#include "travel/JumpSystem.h"

#include <OgreBillboard.h>
#include <OgreBillboardChain.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreTechnique.h>
#include <OgreTextureUnitState.h>

#include <algorithm>
#include <cmath>

#include "ai/FlightWorld.h"
#include "core/EnumMap.h"
#include "core/GameScreens.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/Hud.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MobileType.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "objects/Engine.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "travel/JumpWorld.h"

namespace
{
// The countdown before a jump engages, and the beeps of its last seconds.
constexpr float kCountdownSeconds = 8.0f;
// One above the five beeps: step 6 starts the sequence, steps 5 to 1 are the beeps, 0 means all
// beeps are done and -1 that no countdown is armed.
constexpr int kFirstCountdownStep = 6;
// Beyond the least jump distance a ship must be this much farther away to
// jump at all.
constexpr float kJumpThresholdMargin = 10000.0f;
// The least jump distance to a small target or one outside the ship's scene,
// and what is added to a target's size.
constexpr float kMinJumpDistance = 2000.0f;
// Jump speed: the distance covered in this many seconds, never below the
// floor.
constexpr float kJumpSeconds = 20.0f;
// The floor takes over below a distance of 200000: a jump of 500000 flies at 25000, one of 100000
// at 10000 and so takes about half the time.
constexpr float kJumpSpeedFloor = 10000.0f;
// Ships nobody follows land within this much of the target on every axis;
// the followed one stops short of a wormhole by this much.
constexpr float kArrivalScatter = 400.0f;
constexpr float kWormholeStandOff = 500.0f;
// Keeps the factor 1 - 0.1 * level in UpdateLightning at 0.7 or more, so the gaps between bolts
// stay positive.
constexpr int kMaxEnergyFluctuations = 3;

void PlaySound(const char* type, float volume)
{
    // The sound is named by its enum text and looked up at each call, so the names used below must
    // match entries of the SoundType map.
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, type), SoundSystem::Group3D, 1.0f, volume, 0.0f,
                                         false);
}

void PlayStream(const char* type, float volume)
{
    SoundSystem::Get()->PlayLibrarySoundStream(GetEnum(EnumMap::SoundType, type), SoundSystem::Group3D, false, volume);
}

void StopSound(const char* type)
{
    SoundSystem::Get()->StopLibrarySound(GetEnum(EnumMap::SoundType, type), 1.0f);
}

// The refusal is told to the player only: an error sound and the text.
bool Refuse(const Ship* ship, const char* text, float seconds)
{
    // The result is false whether or not the player is told, so that a caller can return it
    // directly as the answer to the request.
    if (CameraSystem::Get()->IsWatchingMID(ship->GetMID()))
    {
        SoundSystem::Get()->PlayUISound(UISound_Error, true);
        if (Hud* hud = Hud::Get())
            hud->ShowNotice(TextDirectory::Get()->LookupText(text), seconds);
    }
    return false;
}

bool Watched(const Ship* ship)
{
    return CameraSystem::Get()->IsWatchingMID(ship->GetMID());
}

Engine* EngineOf(Ship* ship)
{
    // Asks for the component before fetching it; the result is null for a ship without an engine,
    // and every caller has to allow for that.
    return ship->HasComponent(ShipComponent_Engine) ? ship->GetEngine() : nullptr;
}
}

JumpSystem::JumpSystem() = default;

JumpSystem::~JumpSystem() = default;

void JumpSystem::Init()
{
    LogMsg("JumpSystem::Init", 3);
}

template <class Io>
void JumpSystem::Fields(Io& io)
{
    // The one list of what is kept in a saved game. The omitted values are the resting ones: -1
    // for a step or time that is not running, the zero vector for a direction not yet chosen.
    // Bolts, flashes and cylinders are not in it; the cylinders are made again by the first update
    // that finds the watched ship in an engaged jump.
    io.Field("countdown_step", m_countdownStep, Omit(-1));
    io.Field("time_start_fade", m_timeStartFade, Omit(-1.0f));
    io.Field("dir_cylinder_periphery", m_dirCylinderPeriphery, Omit(Ogre::Vector3::ZERO));
    io.Field("time_create_next_lightning_bolt", m_timeCreateNextLightningBolt, Omit(-1.0f));
    io.Field("lightning_bolt_speed", m_lightningBoltSpeed);
    io.Field("sec_lightning_bolt_create_min", m_secLightningBoltCreateMin);
    io.Field("sec_lightning_bolt_create_max", m_secLightningBoltCreateMax);
    io.Field("lightning_bolt_damage", m_lightningBoltDamage);
    io.Field("m_nNumEnergyFluctuation", m_nNumEnergyFluctuation, Omit(0));
}

XmlElement JumpSystem::SaveState()
{
    return FieldWriter<JumpSystem>::Save(*this, "JumpSystem");
}

void JumpSystem::LoadState(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

void JumpSystem::OnSceneChange()
{
    // Every marker goes back to its resting value, so that a countdown or fade begun in the old
    // scene cannot carry on in the new one.
    m_countdownStep = -1;
    m_timeStartFade = -1.0f;
    m_dirCylinderPeriphery = Ogre::Vector3::ZERO;
    m_timeCreateNextLightningBolt = -1.0f;
    // The scene's manager takes its nodes and entities with it.
    for (LightningBolt& bolt : m_bolts)
        DestroyLightningBolt(bolt);
    m_bolts.clear();
    // Numbering can start again because the bolts that bore the earlier names have just been
    // destroyed.
    m_boltCounter = 0;
    // These pointers are cleared together: a null inner node tells CreateJumpCylinder to build
    // both cylinders anew, and the other methods go by it before they touch the rest.
    m_innerNode = m_outerNode = nullptr;
    m_innerEntity = m_outerEntity = nullptr;
    m_innerPass = m_outerPass = nullptr;
    m_innerUnit = m_outerUnit = nullptr;
    m_flashes.clear();
    if (SoundSystem::Get())
    {
        StopSound("EngineJumpStart");
        StopSound("EngineJumpEngage");
        StopSound("JumpSpaceLoop");
    }
}

void JumpSystem::Reset()
{
    // The caller must have got rid of the lightning before a reset.
    GAME_ASSERT(m_bolts.empty());
    OnSceneChange();
    // A scene change leaves the energy level alone; a reset clears it as well.
    m_nNumEnergyFluctuation = 0;
}

void JumpSystem::Update(float dt)
{
    // The followed ship's jump space: its cylinders and lightning.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    // The followed object is looked up again on each update and not kept, so one that has gone
    // simply comes out as null here.
    const FlightWorld* flight = FlightWorld::Get();
    Mobile* followed = watched != 0 && flight ? flight->GetMobile(watched) : nullptr;
    if (followed && followed->IsMobileType(MobileType_Ship) && JumpWorld::Get() &&
        JumpWorld::Get()->IsInCurrentScene(followed->AsShip()) && CurrentSceneManager())
    {
        // This order matters: UpdatePlayerJump creates and moves the cylinder, and the lightning
        // is then placed around its position of this same frame.
        UpdatePlayerJump(dt, followed->AsShip());
        UpdateLightning(followed->AsShip(), dt);
    }
    else if (m_innerNode || !m_bolts.empty())
    {
        // The camera has left the ship, or the ship has left the scene on screen, so the effects
        // go at once without a fade.
        DestroyJumpCylinder();
        DestroyLightningBolts();
    }
    // Flashes belong to any ship in the scene, so they run on whatever the camera follows.
    UpdateJumpFlashes(dt);
}

// --- Asking for a jump ----------------------------------------------------------

float JumpSystem::GetMinJumpDistance(const Ship* ship, MID targetMID) const
{
    // Measured from the target's centre: its bounding radius plus 2000, then widened by kind. With
    // a radius of 500 a plain target gives 2500 and a wormhole 3750. A hostile station with a beam
    // range of 1000 gives (2500 + 600) * 1.5 = 4650.
    if (!ship || !ship->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return kMinJumpDistance;
    }
    const FlightWorld* flight = FlightWorld::Get();
    Mobile* target = targetMID != 0 && flight ? flight->GetMobile(targetMID) : nullptr;
    // A target that has vanished or changed scene falls back to the bare minimum, so a ship
    // already under way can still finish its jump to the stored point.
    if (!target || target->GetOwnScene() != ship->GetOwnScene())
        return kMinJumpDistance;
    float distance = target->GetBoundingRadius() + kMinJumpDistance;
    const JumpWorld* world = JumpWorld::Get();
    if (target->IsMobileType(MobileType_Ship) && target->AsShip()->IsStation())
    {
        // A station keeps jumps out of its docking beam's reach, and out of
        // its guns' further still when it is hostile.
        if (world)
            distance += 0.6f * world->GetDockBeamRange(target->AsShip());
        if (world && world->AreHostile(target, ship))
            distance *= 1.5f;
    }
    else if (target->IsMobileType(MobileType_Wormhole))
        distance *= 1.5f;
    return distance;
}

float JumpSystem::GetMinJumpDistanceSquared(const Ship* ship, MID target) const
{
    // Lets callers compare with a squared length and spare the square root.
    const float distance = GetMinJumpDistance(ship, target);
    return distance * distance;
}

bool JumpSystem::RequestJump(Mobile* target, Ship* ship)
{
    // Both must exist and share a scene, since the jump is a straight flight between their
    // positions there.
    if (!target || !ship || target->GetOwnScene() != ship->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The checks run from the ship's own state to the target's distance and stop at the first that
    // fails, so the player hears one reason at most. The tutorial's refusal adds no notice here.
    // Without a JumpWorld the checks that need it are skipped.
    const JumpWorld* world = JumpWorld::Get();
    if (ship->IsJumpEngaged() || ship->IsJumpPending())
        return Refuse(ship, "ALREADY_JUMPING", 4.0f);
    if (world && world->IsTeleportDriveActive(ship))
        return Refuse(ship, "NOT_WHILE_TELEPORT_DRIVE", 4.0f);
    if (world && world->IsBeyondEveryJump(target))
        return Refuse(ship, "JUMP_TOO_DISTANT", 3.0f);
    if (world && !world->TutorialAllowsJump(target, ship))
        return false;
    if (!IsBeyondJumpThreshold(ship, target))
        return Refuse(ship, "JUMP_TOO_CLOSE", 7.0f);

    // The position is taken once, at the request: a target that moves during the countdown or the
    // flight is not followed by this point.
    Ogre::Vector3 destination = target->GetPosition();
    // The scatter keeps several ships bound for one target from all heading for the same point. A
    // watched ship gets the exact position, or for a wormhole a point 500 nearer to itself on the
    // line between them.
    if (!Watched(ship))
        destination += Ogre::Vector3(MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter),
                                     MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter),
                                     MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter));
    else if (target->IsMobileType(MobileType_Wormhole))
        destination -= (target->GetPosition() - ship->GetPosition()).normalisedCopy() * kWormholeStandOff;
    ship->InitiateJump(target->GetMID(), destination);
    // There is a single countdown step for the whole system, so it is armed for the watched ship
    // alone; other ships count down silently by their own start time.
    if (Watched(ship))
        m_countdownStep = kFirstCountdownStep;
    LogMsg("JumpSystem: " + ship->GetName() + " jumps to " + target->GetName(), 2);
    return true;
}

void JumpSystem::EngageJump(Ship* ship)
{
    // The countdown is over: the next update engages the jump.
    if (ship && ship->IsJumpPending())
        ship->SetTimeJumpInit(TimeSystem::Get()->GetGameTime() - kCountdownSeconds);
}

// --- The jump ---------------------------------------------------------------------

void JumpSystem::UpdateCountdown(Ship* ship, float dt)
{
    // Runs from 8 down to 0. The sounds and the engine's wind-up are for the watched ship; for
    // others nothing happens here and UpdateShipJump does the waiting.
    const float remaining = kCountdownSeconds - (TimeSystem::Get()->GetGameTime() - ship->GetTimeJumpInit());
    if (!Watched(ship) || remaining <= 0.0f)
        return;
    if (m_countdownStep == kFirstCountdownStep)
    {
        // Step 6 does not look at the time left, so the opening sounds come with the first update
        // after the request.
        PlaySound("JumpSequenceInit", 0.7f);
        PlayStream("EngineJumpStart", 0.5f);
        m_countdownStep = 5;
    }
    else if (m_countdownStep >= 1 && m_countdownStep <= 5 && remaining < static_cast<float>(m_countdownStep))
    {
        // A beep sounds once the time left drops below its number: number 5 comes just over three
        // seconds after the start, number 1 in the last second. Each call plays one at most, so
        // after a long frame the missed beeps follow one per update.
        const std::string type = "JumpSequence" + std::to_string(m_countdownStep);
        PlaySound(type.c_str(), 0.7f);
        if (m_countdownStep == 5)
            PlayStream("EngineJumpEngage", 0.5f);
        --m_countdownStep;
    }
    // The engine winds up over the last seconds, past its top speed.
    if (m_countdownStep <= 5)
        if (Engine* engine = EngineOf(ship))
        {
            // The bonus grows by one each second up to 4. The test above also holds for -1, so a
            // ship that the camera picks up in mid-countdown winds up its engine without the
            // beeps.
            engine->ApplyThrottle(Flight_Forward, dt);
            engine->SetSpeedBonus(std::min(engine->GetSpeedBonus() + dt, 4.0f));
        }
}

void JumpSystem::UpdateShipJump(Ship* ship, float dt)
{
    // The caller may pass only a ship that is waiting to jump or is already jumping.
    if (!ship || !(ship->IsJumpPending() || ship->IsJumpEngaged()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const JumpWorld* world = JumpWorld::Get();
    if (world && !world->IsInStellar(ship))
    {
        // A ship that is no longer in stellar space has its jump dropped on the spot, without the
        // exit sounds, flash or damage of ExitJump.
        ship->ResetJump();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (ship->IsJumpPending())
    {
        // The countdown is told first and measured second. On the update that completes the eight
        // seconds the method does not return but goes on to engage the jump and fly its first
        // step.
        UpdateCountdown(ship, dt);
        if (now - ship->GetTimeJumpInit() < kCountdownSeconds)
            return;
        if (Watched(ship))
        {
            // Disarms the beeps before the loop of jump space starts. The watched ship gets that
            // sound and the cylinders, any other ship a flash.
            m_countdownStep = -1;
            PlayStream("JumpSpaceLoop", 0.5f);
            if (world)
                world->OnWatchedShipEntersJumpSpace();
        }
        else
            CreateJumpFlash(ship, true);
    }
    const Ogre::Vector3 toDestination = ship->GetJumpDestination() - ship->GetPosition();
    const float distance = toDestination.length();
    if (!ship->IsJumpEngaged())
    {
        // The start of the flight. The cruising speed is fixed here from the distance at this
        // moment and is not worked out again as the ship comes closer. The mark set through
        // SetInJumpSpace is taken back in ExitJump.
        ship->SetTimeJumpEngage(now);
        ship->Body().SetTurnRates(0.0f, 0.0f, 0.0f);
        ship->SetJumpSpeed(std::max(distance / kJumpSeconds, kJumpSpeedFloor));
        if (world)
            world->SetInJumpSpace(ship, true);
    }
    // Arrival is tested before the direction is normalised below, so a ship that already sits on
    // its destination leaves the jump instead of turning towards a zero vector. The distance is
    // taken to the stored point, the limit from the target itself.
    if (toDestination.squaredLength() < GetMinJumpDistanceSquared(ship, ship->GetJumpDestinationMID()))
    {
        ExitJump(ship);
        return;
    }
    const Ogre::Quaternion facing = Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(toDestination.normalisedCopy());
    if (world && Watched(ship))
    {
        const float pitch = ship->Body().GetPitch();
        const float heading = ship->Body().GetHeading();
        // The further the ship is pitched and turned, the quicker it comes round: 30 and 40 give
        // 50 / 10 = 5, and small values are held at 1 so that the turn does not stall. Ships
        // nobody watches snap to the direction instead.
        const float rate = std::max(std::sqrt(pitch * pitch + heading * heading) / 10.0f, 1.0f);
        world->TurnShipTowards(ship, facing, rate * dt);
    }
    else if (world)
        world->SetShipOrientation(ship, facing);
    const float stop = GetMinJumpDistance(ship, ship->GetJumpDestinationMID());
    const float speed = ship->GetJumpSpeed();
    // The first term reaches cruising speed in a second or less, the second holds it there, and
    // the third brakes near the end. With a stop distance of 2500, a ship 4000 away is held to
    // 2750. The brake aims at half the stop distance, inside the arrival limit; aiming at the
    // limit itself would slow the ship to nothing just before it got there.
    ship->Body().SetVelocity(std::min({ship->Body().GetVelocity() + speed * dt, speed, distance - 0.5f * stop}));
}

void JumpSystem::ExitJump(Ship* ship)
{
    // Ends the jump for any ship. The watched one gets sounds and a fading cylinder; the others
    // get a flash and may lose health.
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const JumpWorld* world = JumpWorld::Get();
    LogMsg("JumpSystem::ExitJump " + ship->GetName() + " comes out of jump space", 2);
    const MID destination = ship->GetJumpDestinationMID();
    if (world)
    {
        const FlightWorld* flight = FlightWorld::Get();
        // Null when the target has gone in the meantime. The arrival is then not announced, but
        // the destination is still passed on by its MID.
        Mobile* arrivedBy = destination != 0 && flight ? flight->GetMobile(destination) : nullptr;
        if (arrivedBy && Watched(ship))
            world->OnWatchedShipArrives(ship, arrivedBy);
        world->SelectJumpDestination(ship, destination);
    }
    ship->ResetJump();
    ship->SetTimeJumpExit(TimeSystem::Get()->GetGameTime());
    if (Engine* engine = EngineOf(ship))
    {
        engine->ResetControls(false);
        // Replaces the jump velocity, which may be 10000 or more, by half of what the engine can
        // do.
        ship->Body().SetVelocity(0.5f * engine->GetMaxSpeed());
    }
    if (Watched(ship))
    {
        // This only starts the fade; UpdatePlayerJump dims the cylinders over the next second and
        // then hides them.
        ShowJumpCylinder(false);
        StopSound("JumpSpaceLoop");
        PlaySound("ExitJumpSpace", 0.6f);
        PlaySound("JumpSequenceReentry", 0.7f);
    }
    else
    {
        CreateJumpFlash(ship, false);
        // The restless energy of the galaxy bites on the way out; a jump
        // never kills: at worst it takes half of what is left.
        const float damage = static_cast<float>(MathUtil::RandomInt(0, 3)) * GetBoltDamage();
        const float health = world ? world->GetHealth(ship) : 0.0f;
        if (world && damage > 0.0f)
            world->DamageShip(ship, damage >= health ? 0.5f * health : damage);
    }
    if (world)
    {
        // Undoes the mark set when the jump engaged, for every ship and not just the watched one.
        world->SetInJumpSpace(ship, false);
        if (world->IsPlayerShip(ship))
            world->OnPlayerJumpExit();
    }
}

// --- The galaxy's energy ------------------------------------------------------------

void JumpSystem::AddEnergyFluctuation()
{
    // Each level adds one more share of bolt damage and takes a tenth off the gaps between bolts.
    ++m_nNumEnergyFluctuation;
    GAME_ASSERT(m_nNumEnergyFluctuation <= kMaxEnergyFluctuations);
}

float JumpSystem::GetBoltDamage() const
{
    // Level 0 gives the plain damage and level 3 four times as much. The same figure serves bolts
    // that strike and the losses on leaving a jump.
    return static_cast<float>(m_nNumEnergyFluctuation + 1) * m_lightningBoltDamage;
}

void JumpSystem::SetBoltIntervalRange(float shortest, float longest)
{
    // Written as a negated test so that a NaN is refused too. The old range stays in force when
    // the new one is refused.
    if (!(shortest > 0.0f && shortest <= longest))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_secLightningBoltCreateMin = shortest;
    m_secLightningBoltCreateMax = longest;
}

// A jump stops 2000 short of the target's hull, half as far again before a
// wormhole.
bool JumpSystem::IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const
{
    // Takes any Mobile but insists on a ship, because the least distance depends on whose ship is
    // asking.
    if (!ship || !target || !ship->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The margin keeps a jump from ending almost as soon as it begins: a plain target of radius
    // 500 stops the ship at 2500 but must be more than 12500 away to be jumped to.
    const float threshold = GetMinJumpDistance(ship->AsShip(), target->GetMID()) + kJumpThresholdMargin;
    return ship->GetPosition().squaredDistance(target->GetPosition()) > threshold * threshold;
}

// --- Jump flashes -------------------------------------------------------------------

namespace
{
constexpr float kFlashWidth = 128.0f;
constexpr float kFlashHeight = 64.0f;
constexpr float kFlashGrowSeconds = 0.3f;
constexpr float kFlashSeconds = 0.6f;
constexpr float kFlashSoundGap = 0.9f;
// Ogre draws its render queue groups in rising order: flashes first, then the outer cylinder, the
// inner one inside it, and the lightning last.
constexpr unsigned char kFlashQueueInTunnel = 40;
constexpr unsigned char kFlashQueue = 80;
constexpr unsigned char kInnerCylinderQueue = 93;
constexpr unsigned char kOuterCylinderQueue = 92;
constexpr unsigned char kLightningQueue = 94;
constexpr size_t kBoltElements = 100;
constexpr size_t kBranchElements = 30;
constexpr float kBoltGoneDistance = -1000.0f;
constexpr float kCylinderFade = 1.0f;
constexpr float kCylinderLag = 0.6f;

// Whether the look is loaded: a missing one leaves the effect out (told in
// the log once) rather than stopping the game.
bool HasLook(const std::string& material, const std::string& mesh = std::string())
{
    // An empty mesh name means that the material alone is asked for.
    const bool found = Ogre::MaterialManager::getSingleton().getByName(material) &&
                       (mesh.empty() || Ogre::ResourceGroupManager::getSingleton().resourceExistsInAnyGroup(mesh));
    // One flag serves all looks, so after the first missing one the others are left out without a
    // word in the log.
    static bool s_told = false;
    if (!found && !s_told)
    {
        LogErr("JumpSystem: the look of jump space is missing (" + material + " " + mesh + ")", 2);
        s_told = true;
    }
    return found;
}

Ogre::Quaternion FacingOf(const Ogre::Vector3& direction)
{
    // A zero vector has no direction and gives the identity. The second argument is the axis for a
    // half turn, used when the direction points exactly backwards and no single shortest rotation
    // exists.
    return direction.isZeroLength()
               ? Ogre::Quaternion::IDENTITY
               : Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(direction.normalisedCopy(), Ogre::Vector3::UNIT_Y);
}

// The first pass of the material's best technique and its first texture
// unit; null (reported) when either is missing.
bool FirstPassOf(const std::string& name, Ogre::Pass*& pass, Ogre::TextureUnitState*& unit)
{
    // Both results are cleared first, so a caller never keeps an old pointer after a failure.
    pass = nullptr;
    unit = nullptr;
    Ogre::MaterialPtr material = Ogre::MaterialManager::getSingleton().getByName(name);
    if (!material)
        return false;
    // Ogre picks the supported techniques when the material is compiled on loading, so this must
    // come before the best one is asked for.
    material->load();
    Ogre::Technique* technique = material->getBestTechnique();
    if (!technique || technique->getNumPasses() == 0)
        return false;
    pass = technique->getPass(0);
    // A pass without a texture unit counts as a failure, yet the pass itself stays filled in;
    // users test the two pointers separately.
    unit = pass->getNumTextureUnitStates() > 0 ? pass->getTextureUnitState(0) : nullptr;
    return unit != nullptr;
}
}

Ogre::SceneManager* JumpSystem::CurrentSceneManager() const
{
    // The scene on screen is the one the followed ship flies in: its node's
    // manager.
    const MID watched = CameraSystem::Get()->GetWatchedMID();
    // Null when nothing is watched, the object is gone or it has no scene node; callers have to
    // check.
    const FlightWorld* flight = FlightWorld::Get();
    Mobile* mobile = watched != 0 && flight ? flight->GetMobile(watched) : nullptr;
    Ogre::SceneNode* node = mobile ? mobile->GetSceneNode() : nullptr;
    return node ? node->getCreator() : nullptr;
}

void JumpSystem::CreateJumpFlash(Ship* ship, bool entering)
{
    if (!ship)
        return;
    const JumpWorld* world = JumpWorld::Get();
    if (!ship->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // A ship jumping in another place is neither seen nor heard here (its
    // engine's sound would ring out at its coordinates in this scene).
    if (!world || !world->IsInCurrentScene(ship))
        return;
    Ogre::SceneNode* shipNode = ship->GetSceneNode();
    if (shipNode && HasLook("JumpFlash"))
    {
        Ogre::SceneManager* manager = shipNode->getCreator();
        // Ogre wants a name of its own for each billboard set in a scene manager, and several
        // flashes can live at once; hence the running number.
        const std::string name = "Jump Flash " + std::to_string(++m_flashCounter);
        Ogre::BillboardSet* set = manager->createBillboardSet(name, 1);
        set->setMaterialName("JumpFlash");
        set->setDefaultDimensions(kFlashWidth, kFlashHeight);
        set->setRenderQueueGroup(world->IsInTunnelSpace(ship) ? kFlashQueueInTunnel : kFlashQueue);
        // Infinite bounds keep the set from being culled while its billboard grows far beyond its
        // first size.
        set->setBounds(Ogre::AxisAlignedBox(Ogre::AxisAlignedBox::EXTENT_INFINITE), 0.0f);
        set->setBillboardType(Ogre::BBT_ORIENTED_SELF);
        // Attached to the root and not to the ship's node, so the flash stays where the ship
        // jumped while the ship flies on.
        manager->getRootSceneNode()->attachObject(set);
        Ogre::Billboard* billboard = set->createBillboard(ship->GetPosition());
        // This billboard type is aligned along each billboard's own direction, so the ship's
        // heading has to be written here.
        billboard->mDirection = ship->GetDirection();
        m_flashes.push_back({set, TimeSystem::Get()->GetGameTime()});
    }
    // The sound is the engine's: a ship without one flashes in silence.
    Engine* engine = EngineOf(ship);
    // Ships nobody watches share one sound per 0.9 seconds, so a fleet arriving together does not
    // play it many times over. The watched ship is always heard. A negative last time means that
    // none has sounded yet.
    const float now = RealNow();
    if (engine && (Watched(ship) || m_lastFlashEngineEffect < 0.0f || now - m_lastFlashEngineEffect >= kFlashSoundGap))
    {
        if (entering)
            engine->PlayJumpEnterSound();
        else
            engine->PlayJumpExitSound();
        m_lastFlashEngineEffect = now;
    }
}

void JumpSystem::UpdateJumpFlashes(float dt)
{
    if (m_flashes.empty())
        return;
    // Flashes age in game time, the clock they were stamped with.
    const float now = TimeSystem::Get()->GetGameTime();
    for (auto it = m_flashes.begin(); it != m_flashes.end();)
    {
        Ogre::BillboardSet* set = it->set;
        Ogre::Billboard* billboard = set && set->getNumBillboards() > 0 ? set->getBillboard(0) : nullptr;
        const float age = now - it->timeCreated;
        if (!billboard)
        {
            // An entry without its billboard cannot be animated, so it is dropped from the list.
            GAME_ASSERT_FAIL();
            it = m_flashes.erase(it);
            continue;
        }
        if (age > kFlashSeconds)
        {
            // Taken off its node first, then returned to the manager that made it; the entry goes
            // last because it holds the pointer.
            if (set->getParentSceneNode())
                set->getParentSceneNode()->detachObject(set);
            set->_getManager()->destroyBillboardSet(set);
            it = m_flashes.erase(it);
            continue;
        }
        const float grow = age <= kFlashGrowSeconds ? 1.0f : -1.0f;
        // A new billboard has no dimensions of its own and starts from the set's default; after
        // the first update it carries the size reached so far.
        const float width = billboard->hasOwnDimensions() ? billboard->getOwnWidth() : set->getDefaultWidth();
        const float height = billboard->hasOwnDimensions() ? billboard->getOwnHeight() : set->getDefaultHeight();
        // Grows by 40 times the default size each second: after 0.3 seconds the width is about 128
        // + 1536 = 1664. It then shrinks at the same rate until it is removed at 0.6, and the
        // floor of 0.1 keeps it from turning negative after an uneven frame.
        billboard->setDimensions(std::max(width + grow * set->getDefaultWidth() * 40.0f * dt, 0.1f),
                                 std::max(height + grow * set->getDefaultHeight() * 40.0f * dt, 0.1f));
        ++it;
    }
}

void JumpSystem::DestroyJumpFlashes()
{
    // Destroys the billboard sets themselves, so their scene manager must still be alive;
    // OnSceneChange merely forgets them.
    for (JumpFlash& flash : m_flashes)
        if (flash.set)
        {
            if (flash.set->getParentSceneNode())
                flash.set->getParentSceneNode()->detachObject(flash.set);
            flash.set->_getManager()->destroyBillboardSet(flash.set);
        }
    m_flashes.clear();
}

// --- The cylinders ------------------------------------------------------------------

void JumpSystem::CreateJumpCylinder()
{
    // Safe to call on every frame: an existing pair is kept.
    if (m_innerNode)
        return;
    Ogre::SceneManager* manager = CurrentSceneManager();
    if (!manager)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // When the look is missing the inner node stays null, and the methods that draw the jump leave
    // out their part.
    if (!HasLook("JumpCylinderInner", "JumpCylinder.mesh") || !HasLook("JumpCylinderOuter"))
        return;
    auto make = [manager](const char* name, unsigned char queue, Ogre::SceneNode*& node, Ogre::Entity*& entity) {
        node = manager->getRootSceneNode()->createChildSceneNode(name);
        entity = manager->createEntity(name, "JumpCylinder.mesh");
        entity->setMaterialName(name);
        entity->setRenderQueueGroup(queue);
        node->attachObject(entity);
        // Hiding a node reaches only the objects already attached to it, so this has to follow the
        // attachment. ShowJumpCylinder later reads the state back from the entity.
        node->setVisible(false);
    };
    make("JumpCylinderInner", kInnerCylinderQueue, m_innerNode, m_innerEntity);
    make("JumpCylinderOuter", kOuterCylinderQueue, m_outerNode, m_outerEntity);
    // Wider but no longer, so that the outer wall lies around the inner one.
    m_outerNode->setScale(1.25f, 1.25f, 1.0f);
    if (!FirstPassOf("JumpCylinderInner", m_innerPass, m_innerUnit) ||
        !FirstPassOf("JumpCylinderOuter", m_outerPass, m_outerUnit))
        GAME_ASSERT_FAIL();
}

void JumpSystem::DestroyJumpCylinder()
{
    if (!m_innerNode)
        return;
    // Fetched while the node still exists, since both nodes are destroyed below.
    Ogre::SceneManager* manager = m_innerNode->getCreator();
    for (Ogre::Entity* entity : {m_innerEntity, m_outerEntity})
        if (entity)
            manager->destroyEntity(entity);
    for (Ogre::SceneNode* node : {m_innerNode, m_outerNode})
        if (node)
            manager->destroySceneNode(node);
    m_innerNode = m_outerNode = nullptr;
    m_innerEntity = m_outerEntity = nullptr;
    m_innerPass = m_outerPass = nullptr;
    m_innerUnit = m_outerUnit = nullptr;
}

void JumpSystem::SetCylinderGlow(float glow)
{
    // The glow is written into the material passes and not into the entities. The calls in this
    // code keep it between 0 and 0.5.
    for (Ogre::Pass* pass : {m_innerPass, m_outerPass})
        if (pass)
            pass->setSelfIllumination(glow, glow, glow);
}

void JumpSystem::ShowJumpCylinder(bool show)
{
    const float now = TimeSystem::Get()->GetGameTime();
    if (!show)
    {
        // Starts the fade only if none is running, so repeated calls do not put off its end.
        if (m_innerEntity && m_innerEntity->isVisible() && m_innerNode && m_timeStartFade == -1.0f)
            m_timeStartFade = now;
        return;
    }
    CreateJumpCylinder();
    // A visible cylinder is left as it is, which lets UpdatePlayerJump ask for it on every frame
    // of the jump.
    if (!m_innerNode || m_innerEntity->isVisible())
        return;
    m_innerNode->setVisible(true);
    m_outerNode->setVisible(true);
    // Begins dark, without an old fade and without a reference direction; the same update then
    // sets the glow and picks the direction.
    SetCylinderGlow(0.0f);
    m_timeStartFade = -1.0f;
    m_dirCylinderPeriphery = Ogre::Vector3::ZERO;
}

void JumpSystem::UpdatePlayerJump(float dt, Ship* ship)
{
    if (!ship || !Watched(ship))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    // The fade is handled before the jump state is looked at, because it runs after the ship has
    // already left its jump.
    if (m_timeStartFade != -1.0f)
    {
        // The glow falls from 0.5, the full value of a running jump, so there is no step in
        // brightness: a quarter of a second in it is 0.75 * 0.5 = 0.375.
        const float left = kCylinderFade - (now - m_timeStartFade);
        if (left > 0.0f)
            SetCylinderGlow(left * 0.5f);
        else
        {
            if (m_innerNode)
            {
                m_innerNode->setVisible(false);
                m_outerNode->setVisible(false);
            }
            m_timeStartFade = -1.0f;
        }
    }
    if (!ship->IsJumpEngaged())
        return;
    ShowJumpCylinder(true);
    if (!m_innerNode)
        return;
    const float engaged = now - ship->GetTimeJumpEngage();
    // Brightens over the first second of the jump and then holds at 0.5.
    SetCylinderGlow(Ogre::Math::Clamp(engaged, 0.0f, 1.0f) * 0.5f);
    // The cylinders face the destination and lag behind the ship's turns.
    const Ogre::Quaternion facing = FacingOf(ship->GetJumpDestination() - ship->GetPosition());
    Engine* engine = EngineOf(ship);
    const float pitch = engine ? engine->GetPitchRateFraction() : 0.0f;
    const float heading = engine ? engine->GetHeadingRateFraction() : 0.0f;
    // A rate fraction of 1 shifts the cylinders by 0.6 of their radius, and 0.5 by 0.3. The shift
    // is made in the cylinder's own axes, and a ship without an engine stays in the centre.
    const Ogre::Vector3 at = ship->GetPosition() +
                             facing * Ogre::Vector3::NEGATIVE_UNIT_Y * pitch * kCylinderRadius * kCylinderLag +
                             facing * Ogre::Vector3::UNIT_X * heading * kCylinderRadius * kCylinderLag;
    for (Ogre::SceneNode* node : {m_innerNode, m_outerNode})
    {
        node->setPosition(at);
        node->setOrientation(facing);
    }
    // Chosen once and then kept, because the bolt angles are counted from it; choosing it again
    // each frame could make the bolts leap around the wall.
    if (m_dirCylinderPeriphery.isZeroLength())
        m_dirCylinderPeriphery = (facing * Ogre::Vector3::NEGATIVE_UNIT_Z).perpendicular();
    // The walls speed up over five seconds, for example to 1.5 texture lengths a second after 2.5
    // seconds, and then keep to 3.
    const float speed = engaged < 5.0f ? engaged * 3.0f / 5.0f : 3.0f;
    if (m_innerUnit)
    {
        const float v = m_innerUnit->getTextureVScroll() - speed * dt;
        // Only the fraction is kept: -0.2 becomes 0.8, which looks the same on a repeating texture
        // and keeps the number small on a long jump.
        m_innerUnit->setTextureVScroll(v - std::floor(v));
    }
    if (m_outerUnit)
    {
        // The outer wall runs at 0.6 of the inner one's speed, so the two slide against each
        // other.
        const float v = m_outerUnit->getTextureVScroll() - speed * 0.6f * dt;
        m_outerUnit->setTextureVScroll(v - std::floor(v));
    }
}

// --- Lightning --------------------------------------------------------------------------

Ogre::Vector3 JumpSystem::WallPoint(const Ogre::Vector3& centre, float degrees) const
{
    // Turns the reference direction about the cylinder's axis and goes out by the radius. The
    // inner node must exist, and the reference direction must have been chosen.
    const Ogre::Vector3 axis = m_innerNode->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    return centre + Ogre::Quaternion(Ogre::Degree(degrees), axis) * m_dirCylinderPeriphery * kCylinderRadius;
}

void JumpSystem::CreateLightningBolt(Ogre::SceneManager* manager)
{
    if (!HasLook("Tendril", "JumpSpaceLightningFlare.mesh"))
        return;
    LightningBolt bolt;
    const int number = ++m_boltCounter;
    const std::string name = "Lightning Bolt " + std::to_string(number);
    bolt.timeCreated = TimeSystem::Get()->GetGameTime();
    bolt.startAngle = MathUtil::RangeRandom(0.0f, 360.0f);
    // The ends lie 90 to 180 degrees apart, so a bolt spans between 1.41 and 2 radii and cuts
    // across the tunnel instead of hugging its wall.
    bolt.endAngle = bolt.startAngle + MathUtil::RangeRandom(90.0f, 180.0f);
    bolt.spin = MathUtil::RangeRandom(-45.0f, 45.0f);
    const int branches = MathUtil::RandomInt(1, 2);
    const float sign1 = MathUtil::RandomInt(0, 1) ? 1.0f : -1.0f;
    // The first branch leaves the bolt about 70 percent of the way along and meets the wall 25 to
    // 35 degrees to one side of its end. A second one, if rolled, leaves at about 30 percent and
    // lands beside the start.
    bolt.branches.push_back({MathUtil::RangeRandom(0.65f, 0.75f),
                             bolt.endAngle + sign1 * MathUtil::RangeRandom(25.0f, 35.0f), bolt.width * 0.5f});
    if (branches == 2)
    {
        const float sign2 = MathUtil::RandomInt(0, 1) ? 1.0f : -1.0f;
        bolt.branches.push_back({MathUtil::RangeRandom(0.25f, 0.35f),
                                 bolt.startAngle + sign2 * MathUtil::RangeRandom(25.0f, 35.0f), bolt.width * 0.5f});
    }
    // Each wobble direction deviates 15 to 45 degrees from the one before.
    Ogre::Vector3 direction = Ogre::Vector3::UNIT_Y;
    // One direction for each element, kept for the bolt's whole life; PlaceLightningBolt only
    // changes how far each element is pushed along its own.
    for (size_t i = 0; i < kBoltElements; ++i)
    {
        const Ogre::Vector3 turnAxis = direction.perpendicular();
        direction = Ogre::Quaternion(Ogre::Degree(MathUtil::RangeRandom(15.0f, 45.0f)), turnAxis) * direction;
        bolt.jitter.push_back(direction);
    }
    bolt.chain = manager->createBillboardChain(name);
    if (!bolt.chain)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Chain 0 is the bolt itself, and the chains after it are its branches.
    bolt.chain->setNumberOfChains(1 + bolt.branches.size());
    bolt.chain->setMaxChainElements(kBoltElements);
    bolt.chain->setMaterialName("Tendril");
    bolt.chain->setRenderQueueGroup(kLightningQueue);
    bolt.node = manager->getRootSceneNode()->createChildSceneNode(name);
    bolt.node->attachObject(bolt.chain);
    // Makes one flare for each end of the bolt and one for each branch tip, three or four in all.
    // PlaceLightningBolt relies on this order: 0 the start, 1 the end, then the branches.
    for (size_t i = 0; i <= bolt.branches.size() + 1; ++i)
    {
        const std::string flare = "Lightning Flare " + std::to_string(number) + "-" + std::to_string(i);
        Ogre::SceneNode* node = manager->getRootSceneNode()->createChildSceneNode(flare);
        Ogre::Entity* entity = manager->createEntity(flare, "JumpSpaceLightningFlare.mesh");
        entity->setRenderQueueGroup(kLightningQueue);
        node->attachObject(entity);
        bolt.flares.push_back({entity, node});
    }
    // The local bolt is moved from here, so it must not be used again; the placing works on the
    // stored one.
    m_bolts.push_back(std::move(bolt));
    PlaceLightningBolt(m_bolts.back());
}

void JumpSystem::PlaceLightningBolt(LightningBolt& bolt) const
{
    if (!m_innerNode || !bolt.chain)
        return;
    const Ogre::Vector3 axis = m_innerNode->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // The distance counts along the flight direction from the cylinder's centre: positive is
    // ahead, negative already behind.
    const Ogre::Vector3 centre = m_innerNode->getPosition() + axis * bolt.distance;
    const Ogre::Vector3 start = WallPoint(centre, bolt.startAngle);
    const Ogre::Vector3 end = WallPoint(centre, bolt.endAngle);
    const float length = start.distance(end);
    const float age = TimeSystem::Get()->GetGameTime() - bolt.timeCreated;
    // Black at the starting distance, half bright midway and full from the centre onwards; the
    // clamp keeps it full behind the ship.
    const float bright = Ogre::Math::Clamp(1.0f - bolt.distance / kBoltStartDistance, 0.0f, 1.0f);
    const Ogre::ColourValue colour(bright, bright, bright, 1.0f);
    std::vector<Ogre::Vector3> main(kBoltElements);
    for (size_t i = 0; i < kBoltElements; ++i)
    {
        // Dividing by 99 makes t run from exactly 0 to exactly 1, so the outermost elements sit on
        // the wall points. For a length of 3000 the two waves below add up to at most 100 + 90 =
        // 190.
        const float t = static_cast<float>(i) / static_cast<float>(kBoltElements - 1);
        // Zero at both ends, a tenth of the length at most, changing with age.
        const float sway = std::sin(Ogre::Math::PI * t) * (length / 30.0f * std::sin(10.0f * age + 3.0f * t) +
                                                           length / 10.0f * 0.3f * std::sin(25.0f * t + age));
        main[i] = start + (end - start) * t + bolt.jitter[i] * sway;
    }
    // The chains are rebuilt whole on each frame; without this the new elements would be added to
    // those of the last one.
    bolt.chain->clearAllChains();
    for (size_t i = 0; i < kBoltElements; ++i)
        bolt.chain->addChainElement(0, Ogre::BillboardChain::Element(main[i], bolt.width,
                                                                     static_cast<float>(i) / (kBoltElements - 1),
                                                                     colour, Ogre::Quaternion::IDENTITY));
    bolt.flares[0].second->setPosition(start);
    bolt.flares[1].second->setPosition(end);
    for (size_t b = 0; b < bolt.branches.size(); ++b)
    {
        const LightningBolt::Branch& branch = bolt.branches[b];
        // Starts from an element that has already been swayed, so the branch stays joined to the
        // moving bolt: a position of 0.7 gives 69.3 and so element 69.
        const Ogre::Vector3 from = main[static_cast<size_t>(branch.position * (kBoltElements - 1))];
        const Ogre::Vector3 to = WallPoint(centre, branch.angle);
        for (size_t i = 0; i < kBranchElements; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(kBranchElements - 1);
            // The branch borrows every third wobble direction of the bolt. Its sway is at most a
            // thirtieth of its own length and zero at both ends.
            const Ogre::Vector3 at = from + (to - from) * t +
                                     bolt.jitter[i * 3 % kBoltElements] * std::sin(Ogre::Math::PI * t) *
                                         from.distance(to) / 30.0f * std::sin(10.0f * age + t);
            bolt.chain->addChainElement(
                b + 1, Ogre::BillboardChain::Element(at, branch.width, t, colour, Ogre::Quaternion::IDENTITY));
        }
        bolt.flares[b + 2].second->setPosition(to);
    }
}

void JumpSystem::HitTestLightningBolt(LightningBolt& bolt, Ship* ship)
{
    const JumpWorld* world = JumpWorld::Get();
    const float shield = world ? world->GetShieldRadius(ship) : 0.0f;
    // Skips a bolt that has already struck and one that is still ahead or was already behind by
    // more than two shield radii. Looking at both distances catches a fast bolt: with a radius of
    // 100, one that goes from 900 to -400 in a single frame is still tested.
    if (shield <= 0.0f || bolt.hit || !bolt.node || !bolt.chain || bolt.distance > 2.0f * shield ||
        bolt.previousDistance < -2.0f * shield)
        return;
    const Ogre::Vector3 axis = m_innerNode->getOrientation() * Ogre::Vector3::NEGATIVE_UNIT_Z;
    // Reaches from where the bolt is now back to where it was last frame. Each sample thus sweeps
    // a capsule over the ground covered, and the bolt cannot leap over the ship between two
    // frames.
    const Ogre::Vector3 back = axis * (bolt.previousDistance - bolt.distance);
    Ogre::Vector3 last;
    bool first = true;
    for (size_t i = 0; i < bolt.chain->getNumChainElements(0); ++i)
    {
        const Ogre::Vector3 sample = bolt.chain->getChainElement(0, i).position;
        // Samples closer than a shield radius to the last one tested are left out to save capsule
        // tests, but the final element is always tested. Only chain 0 is walked, so branches do no
        // harm.
        if (!first && sample.distance(last) < shield && i + 1 < bolt.chain->getNumChainElements(0))
            continue;
        first = false;
        last = sample;
        if (!world->CapsuleTouchesShip(ship, sample, sample + back, bolt.width * 0.5f))
            continue;
        float damage = GetBoltDamage();
        // On difficulty 3 the player's ship takes half as much again; other ships take the plain
        // damage.
        if (world->IsPlayerShip(ship) && FlightWorld::Get()->GetSpaceDifficulty() == 3)
            damage *= 1.5f;
        world->DamageShipByBolt(ship, damage);
        world->PlayShipDamageSound(ship, 0.65f);
        // A bolt can strike once only, however many frames it overlaps the ship.
        bolt.hit = true;
        return;
    }
}

void JumpSystem::DestroyLightningBolt(LightningBolt& bolt)
{
    // The node leads to the manager. It is cleared at the end, so a second call for the same bolt
    // returns at once.
    Ogre::SceneManager* manager = bolt.node ? bolt.node->getCreator() : nullptr;
    if (!manager)
        return;
    for (auto& flare : bolt.flares)
    {
        manager->destroyEntity(flare.first);
        manager->destroySceneNode(flare.second);
    }
    bolt.flares.clear();
    if (bolt.chain)
        manager->destroyBillboardChain(bolt.chain);
    manager->destroySceneNode(bolt.node);
    bolt.chain = nullptr;
    bolt.node = nullptr;
}

void JumpSystem::DestroyLightningBolts()
{
    for (LightningBolt& bolt : m_bolts)
        DestroyLightningBolt(bolt);
    m_bolts.clear();
    // The next jump gets its opening pause again instead of a time left over from this one.
    m_timeCreateNextLightningBolt = -1.0f;
    m_boltCounter = 0;
}

void JumpSystem::UpdateLightning(Ship* ship, float dt)
{
    if (!ship || !ship->IsJumpEngaged())
    {
        if (!m_bolts.empty())
            DestroyLightningBolts();
        return;
    }
    // No bolts are made or moved while the tunnel fades or when it could not be built, since their
    // places are worked out from the inner node.
    if (m_timeStartFade != -1.0f || !m_innerNode)
        return;
    const float now = TimeSystem::Get()->GetGameTime();
    // Gives the ship one second without lightning before the first bolt.
    if (m_timeCreateNextLightningBolt == -1.0f)
        m_timeCreateNextLightningBolt = now + 1.0f;
    if (now >= m_timeCreateNextLightningBolt)
    {
        CreateLightningBolt(m_innerNode->getCreator());
        // Stretches or shortens the gap between bolts: difficulty 1 makes it a quarter longer, 3 a
        // fifth shorter.
        float scale = 1.0f;
        switch (FlightWorld::Get()->GetSpaceDifficulty())
        {
        case 1:
            scale = 1.25f;
            break;
        case 2:
            break;
        case 3:
            scale = 0.8f;
            break;
        default:
            GAME_ASSERT_FAIL();
            break;
        }
        // At level 2 on difficulty 3 the factor is 0.8 * 0.8 = 0.64, so a range of 2 to 5 seconds
        // becomes 1.28 to 3.2.
        const float k = 1.0f - 0.1f * static_cast<float>(m_nNumEnergyFluctuation);
        m_timeCreateNextLightningBolt = now + MathUtil::RangeRandom(k * scale * m_secLightningBoltCreateMin,
                                                                    k * scale * m_secLightningBoltCreateMax);
    }
    for (auto it = m_bolts.begin(); it != m_bolts.end();)
    {
        LightningBolt& bolt = *it;
        // Saved before the move, because the hit test needs both ends of this frame's path.
        bolt.previousDistance = bolt.distance;
        bolt.distance -= m_lightningBoltSpeed * dt;
        // Ends and branches turn by the same angle, so the bolt keeps its shape while it spins.
        bolt.startAngle += bolt.spin * dt;
        bolt.endAngle += bolt.spin * dt;
        for (LightningBolt::Branch& branch : bolt.branches)
            branch.angle += bolt.spin * dt;
        // Starts the sound about half a second before the bolt reaches the ship: that is how long
        // half of its speed per second takes.
        if (!bolt.soundPlayed && bolt.distance < 0.5f * m_lightningBoltSpeed)
        {
            const std::string sound = "JumpWooshSound" + std::to_string(MathUtil::RandomInt(1, 5));
            PlaySound(sound.c_str(), 0.6f);
            bolt.soundPlayed = true;
        }
        if (bolt.distance < kBoltGoneDistance)
        {
            // The Ogre objects must go before the entry, which holds the only pointers to them.
            DestroyLightningBolt(bolt);
            it = m_bolts.erase(it);
            continue;
        }
        // The placing comes before the hit test, which reads its sample points from the chain just
        // rebuilt.
        PlaceLightningBolt(bolt);
        HitTestLightningBolt(bolt, ship);
        ++it;
    }
}
