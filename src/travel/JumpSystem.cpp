#include "travel/JumpSystem.h"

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
constexpr float kJumpSpeedFloor = 10000.0f;
// Ships nobody follows land within this much of the target on every axis;
// the followed one stops short of a wormhole by this much.
constexpr float kArrivalScatter = 400.0f;
constexpr float kWormholeStandOff = 500.0f;
constexpr int kMaxEnergyFluctuations = 3;

void PlaySound(const char* type, float volume)
{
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
    m_demoRefusalPending = false;
    m_demoRefusalPosition = Ogre::Vector3::ZERO;
    m_countdownStep = -1;
    m_timeStartFade = -1.0f;
    m_dirCylinderPeriphery = Ogre::Vector3::ZERO;
    m_timeCreateNextLightningBolt = -1.0f;
    if (SoundSystem::Get())
    {
        StopSound("EngineJumpStart");
        StopSound("EngineJumpEngage");
        StopSound("JumpSpaceLoop");
    }
}

void JumpSystem::Reset()
{
    OnSceneChange();
    m_nNumEnergyFluctuation = 0;
}

void JumpSystem::Update(float dt)
{
    if (!m_demoRefusalPending)
        return;
    // The demo stops the player short of a landing: out of any jump, back
    // where he was.
    const FlightWorld* flight = FlightWorld::Get();
    Mobile* mobile = flight ? flight->GetPlayerShip() : nullptr;
    Ship* ship = mobile && mobile->IsMobileType(MobileType_Ship) ? mobile->AsShip() : nullptr;
    if (!ship || !flight->IsInCurrentScene(ship) || !flight->IsInStellar(ship))
        return;
    if (GameScreens* screens = GameScreens::Get())
        screens->ShowOK(TextDirectory::Get()->LookupText("DEMO_PLANET_LANDING_DISABLED"), "ff5493ff", "OK");
    if (ship->IsJumpEngaged())
        ExitJump(ship);
    flight->MoveTo(ship, m_demoRefusalPosition);
    m_demoRefusalPending = false;
    m_demoRefusalPosition = Ogre::Vector3::ZERO;
}

void JumpSystem::RequestDemoRefusal(const Ogre::Vector3& position)
{
    m_demoRefusalPending = true;
    m_demoRefusalPosition = position;
}

// --- Asking for a jump ----------------------------------------------------------

float JumpSystem::GetMinJumpDistance(const Ship* ship, MID targetMID) const
{
    if (!ship || !ship->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return kMinJumpDistance;
    }
    const FlightWorld* flight = FlightWorld::Get();
    Mobile* target = targetMID != 0 && flight ? flight->GetMobile(targetMID) : nullptr;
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
    const float distance = GetMinJumpDistance(ship, target);
    return distance * distance;
}

bool JumpSystem::RequestJump(Mobile* target, Ship* ship)
{
    if (!target || !ship || target->GetOwnScene() != ship->GetOwnScene())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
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

    Ogre::Vector3 destination = target->GetPosition();
    if (!Watched(ship))
        destination += Ogre::Vector3(MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter),
                                     MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter),
                                     MathUtil::RandomFloat(-kArrivalScatter, kArrivalScatter));
    else if (target->IsMobileType(MobileType_Wormhole))
        destination -= (target->GetPosition() - ship->GetPosition()).normalisedCopy() * kWormholeStandOff;
    ship->InitiateJump(target->GetMID(), destination);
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

bool JumpSystem::CancelJump(Ship* ship)
{
    if (!ship || ship->IsJumpEngaged() || !ship->IsJumpPending())
        return false;
    ship->ResetJump();
    if (Watched(ship))
    {
        m_countdownStep = -1;
        StopSound("EngineJumpStart");
        StopSound("EngineJumpEngage");
        StopSound("JumpSpaceLoop");
        PlaySound("JumpSequenceAbort", 0.7f);
    }
    return true;
}

// --- The jump ---------------------------------------------------------------------

void JumpSystem::UpdateCountdown(Ship* ship, float dt)
{
    const float remaining = kCountdownSeconds - (TimeSystem::Get()->GetGameTime() - ship->GetTimeJumpInit());
    if (!Watched(ship) || remaining <= 0.0f)
        return;
    if (m_countdownStep == kFirstCountdownStep)
    {
        PlaySound("JumpSequenceInit", 0.7f);
        PlayStream("EngineJumpStart", 0.5f);
        m_countdownStep = 5;
    }
    else if (m_countdownStep >= 1 && m_countdownStep <= 5 && remaining < static_cast<float>(m_countdownStep))
    {
        const std::string type = "JumpSequence" + std::to_string(m_countdownStep);
        PlaySound(type.c_str(), 0.7f);
        if (m_countdownStep == 5)
            PlayStream("EngineJumpEngage", 0.5f);
        --m_countdownStep;
    }
    // The engine winds up over the last seconds.
    if (m_countdownStep <= 5)
        if (Engine* engine = EngineOf(ship))
            engine->ApplyThrottle(Flight_Forward, dt);
}

void JumpSystem::UpdateShipJump(Ship* ship, float dt)
{
    if (!ship || !(ship->IsJumpPending() || ship->IsJumpEngaged()))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const JumpWorld* world = JumpWorld::Get();
    if (world && !world->IsInStellar(ship))
    {
        ship->ResetJump();
        return;
    }
    const float now = TimeSystem::Get()->GetGameTime();
    if (ship->IsJumpPending())
    {
        UpdateCountdown(ship, dt);
        if (now - ship->GetTimeJumpInit() < kCountdownSeconds)
            return;
        if (Watched(ship))
        {
            m_countdownStep = -1;
            PlayStream("JumpSpaceLoop", 0.5f);
        }
        else
            CreateJumpFlash(ship, true);
    }
    const Ogre::Vector3 toDestination = ship->GetJumpDestination() - ship->GetPosition();
    const float distance = toDestination.length();
    if (!ship->IsJumpEngaged())
    {
        ship->SetTimeJumpEngage(now);
        ship->Body().SetTurnRates(0.0f, 0.0f, 0.0f);
        ship->SetJumpSpeed(std::max(distance / kJumpSeconds, kJumpSpeedFloor));
        if (world)
            world->SetInJumpSpace(ship, true);
    }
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
        const float rate = std::max(std::sqrt(pitch * pitch + heading * heading) / 10.0f, 1.0f);
        world->TurnShipTowards(ship, facing, rate * dt);
    }
    else if (world)
        world->SetShipOrientation(ship, facing);
    const float stop = GetMinJumpDistance(ship, ship->GetJumpDestinationMID());
    const float speed = ship->GetJumpSpeed();
    ship->Body().SetVelocity(std::min({ship->Body().GetVelocity() + speed * dt, speed, distance - 0.5f * stop}));
}

void JumpSystem::ExitJump(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const JumpWorld* world = JumpWorld::Get();
    LogMsg("JumpSystem::ExitJump " + ship->GetName() + " comes out of jump space", 2);
    ship->ResetJump();
    ship->SetTimeJumpExit(TimeSystem::Get()->GetGameTime());
    if (Engine* engine = EngineOf(ship))
    {
        engine->ResetControls(false);
        ship->Body().SetVelocity(0.5f * engine->GetMaxSpeed());
    }
    if (Watched(ship))
    {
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
        world->SetInJumpSpace(ship, false);
        if (world->IsPlayerShip(ship))
            world->OnPlayerJumpExit();
    }
}

// --- The galaxy's energy ------------------------------------------------------------

void JumpSystem::AddEnergyFluctuation()
{
    ++m_nNumEnergyFluctuation;
    GAME_ASSERT(m_nNumEnergyFluctuation <= kMaxEnergyFluctuations);
}

float JumpSystem::GetBoltDamage() const
{
    return static_cast<float>(m_nNumEnergyFluctuation + 1) * m_lightningBoltDamage;
}

void JumpSystem::SetBoltIntervalRange(float shortest, float longest)
{
    if (!(shortest > 0.0f && shortest <= longest))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_secLightningBoltCreateMin = shortest;
    m_secLightningBoltCreateMax = longest;
}

// The flash effect comes with the jump effects; the engine's sound plays now.
void JumpSystem::CreateJumpFlash(Ship* ship, bool entering)
{
    if (!ship || !ship->HasComponent(ShipComponent_Engine))
        return;
    if (entering)
        ship->GetEngine()->PlayJumpEnterSound();
    else
        ship->GetEngine()->PlayJumpExitSound();
}

// A jump stops 2000 short of the target's hull, half as far again before a
// wormhole.
bool JumpSystem::IsBeyondJumpThreshold(Mobile* ship, Mobile* target) const
{
    if (!ship || !target || !ship->IsMobileType(MobileType_Ship))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const float threshold = GetMinJumpDistance(ship->AsShip(), target->GetMID()) + kJumpThresholdMargin;
    return ship->GetPosition().squaredDistance(target->GetPosition()) > threshold * threshold;
}
