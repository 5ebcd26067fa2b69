/*
 * Runs a timed teleport of the player's ship into another ship's hangar. Activate turns down calls
 * that don't qualify, then records the start time, the destination and the first sound step. From
 * then on Update measures game time against the start, plays the step sounds and calls Teleport
 * when the time is up. A nonzero destination is the mark of a running countdown; Idle clears it on
 * success and on Cancel alike.
 */
#include "objects/TeleportationDrive.h"

#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/Hud.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "world/UniverseSystem.h"
#include "fleets/Fleet.h"
#include "fleets/FleetSystem.h"
#include "objects/Ship.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "travel/JumpSystem.h"
#include "world/Scene.h"
#include "world/Stellar.h"

namespace
{
constexpr int kUIError = 13;

void ShowText(const std::string& id, float seconds)
{
    const TextDirectory* texts = TextDirectory::Get();
    Hud::Get()->ShowNotice(texts->LookupText(id), seconds);
}

void Refuse(const std::string& id, float seconds)
{
    SoundSystem::Get()->PlayUISound(kUIError, false);
    ShowText(id, seconds);
}

void PlayCountdownSound(const char* type, bool skipWhileBusy)
{
    SoundSystem::Get()->PlayLibrarySound(GetEnum(EnumMap::SoundType, type), SoundSystem::Group3D, 1.0f, 0.7f, 0.0f,
                                         skipWhileBusy);
}

void PlayStream(const char* file)
{
    SoundSystem::Get()->PlaySoundStream(file, SoundSystem::Group3D, false, 0.7f);
}
}

// Loading a nonzero destination resumes a countdown, since Update looks at nothing else to decide
// whether one is running.
template <class Io>
void TeleportationDrive::Fields(Io& io)
{
    io.Field("m_tmActivated", m_tmActivated);
    io.Mid("m_midDestination", m_midDestination);
    io.Field("m_nCountDownStep", m_nCountDownStep);
}

void TeleportationDrive::LoadXML(const XmlElement& e)
{
    ShipComponent::LoadXML(e);
    FieldReader::Load(*this, e);
}

bool TeleportationDrive::IsPlayerShip() const
{
    const IntroSystem* intro = IntroSystem::Get();
    return m_ship && intro->GetPlayerShipMID() == m_ship->GetMID();
}

void TeleportationDrive::Activate(MID destination)
{
    Scene* scene = m_ship ? m_ship->GetScene() : nullptr;
    // A wrong ship or scene is a caller's mistake, so it asserts and gives no text; the refusals
    // further down are ordinary play and tell the player why.
    if (!IsPlayerShip() || !scene || scene->GetKind() != Scene::KindStellar)
    {
        SoundSystem::Get()->PlayUISound(kUIError, false);
        GAME_ASSERT_FAIL();
        return;
    }
    // Near enough is any star system of the home galaxy, judged as the ship
    // screen's teleport menu judges it: a drive that refused a station the
    // menu has just offered would leave the player no way to use it at home.
    if (!Ogre::StringUtil::match(scene->AsStellar()->GetGalaxy(), kHomeGalaxy, false))
        return Refuse("TELEPORTATION_DRIVE_TOO_DISTANT", 3.0f);
    if (m_ship->IsJumpPending() || m_ship->IsJumpEngaged())
        return Refuse("TELEPORTATION_DRIVE_NOT_WHILE_JUMPING", 3.0f);
    if (scene->AsStellar()->HasStablePoints())
        return Refuse("TELEPORTATION_DRIVE_NOT_IN_WORMHOLE", 3.0f);
    if (m_ship->HasFleet())
    {
        FleetSystem* fleets = FleetSystem::Get();
        const Fleet* fleet = fleets->FindFleet(m_ship->GetFleetId());
        if (fleet && fleet->IsRecallUnderway())
            return Refuse("FLEET_ALREADY_RECALLING", 4.0f);
    }
    m_tmActivated = TimeSystem::Get()->GetGameTime();
    m_midDestination = destination;
    // Step 11 is the opening sound, played on the next Update. Step 10 follows once less than 10
    // seconds remain, and so on down to step 1, which leaves 0 and silence.
    m_nCountDownStep = 11;
}

void TeleportationDrive::Update(float dt)
{
    // This test comes before the ship check because an idle drive on any other ship would
    // otherwise trip the assert.
    if (m_midDestination == 0)
        return;
    if (!IsPlayerShip())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (m_ship->IsDestroyed())
        return;
    // Activated at game time 100 and updated at 103.5, the drive has 7.5 seconds left, so step 8
    // is due and step 7 is not.
    const float remaining = kCountdownSeconds - (TimeSystem::Get()->GetGameTime() - m_tmActivated);
    if (remaining <= 0.0f)
    {
        JumpSystem::Get()->CreateJumpFlash(m_ship, true);
        Teleport();
        return;
    }
    // One countdown sound per update: a long frame plays the steps it
    // missed on the frames that follow.
    if (m_nCountDownStep == 11)
    {
        PlayCountdownSound("JumpSequenceInit", true);
        PlayStream(kCountdownStream);
        --m_nCountDownStep;
    }
    else if (m_nCountDownStep >= 1 && m_nCountDownStep <= 10 && remaining < static_cast<float>(m_nCountDownStep))
    {
        const std::string type = "JumpSequence" + std::to_string(m_nCountDownStep);
        PlayCountdownSound(type.c_str(), true);
        if (m_nCountDownStep == 4)
            PlayStream(kLastSecondsStream);
        --m_nCountDownStep;
    }
}

void TeleportationDrive::Idle()
{
    m_tmActivated = -1.0f;
    m_midDestination = 0;
    m_nCountDownStep = 0;
}

void TeleportationDrive::Teleport()
{
    if (!m_ship || m_ship->IsDestroyed())
        return;
    UniverseSystem* universe = UniverseSystem::Get();
    const MID destination = m_midDestination;
    if (universe->GetShip(destination))
    {
        // Idle comes before the move: if the move takes the ship out of its scene, RemoveFromScene
        // calls Cancel, which then finds no destination and plays no abort sound. The local copy
        // keeps the destination past the reset.
        Idle();
        FleetSystem::Get()->TeleportShipToHangar(m_ship, destination);
        return;
    }
    ShowText("TELEPORTATION_DRIVE_DESTINATION_DESTROYED", 5.0f);
    // The destination must still be set here, or Cancel would return early and leave the streams
    // playing.
    Cancel();
}

void TeleportationDrive::Cancel()
{
    if (m_midDestination == 0)
        return;
    Idle();
    SoundSystem* sound = SoundSystem::Get();
    sound->StopSound(kCountdownStream, 1.0f);
    sound->StopSound(kLastSecondsStream, 0.5f);
    PlayCountdownSound("JumpSequenceAbort", false);
}
