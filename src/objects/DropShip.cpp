#include "objects/DropShip.h"

#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "items/PossessionData.h"
#include "missions/Mission.h"
#include "missions/MissionData.h"
#include "missions/MissionSystem.h"
#include "objects/DropShipFactory.h"
#include "objects/Person.h"
#include "objects/UsageType.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "render/CameraSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/PhysicsTypes.h"
#include "world/RoomPiece.h"
#include "world/RoomSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "core/GameRun.h"
#include "core/SaveGames.h"
#include "travel/DropShipSystem.h"

DropShip::DropShip(const DropShip& tmpl) : Vehicle(tmpl)
{
    FieldCopier::Copy(*this, tmpl);
}

DropShip& DropShip::operator=(const DropShip& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Vehicle::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    return *this;
}

// The drop ship's keys after the common ones. A template must give the
// speeds and the delay; saved, the keys that differ from the template, its
// name and the invasion force when there is one. The base pose and the
// wobble are not saved, but a copy takes them.
template <class Io>
void DropShip::Fields(Io& io)
{
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("dropship_instance"));
    const FieldFlags flight{!instance, FieldWhen::Always, FieldWhen::Changed};
    io.Field("drop_spot", m_dropSpot, kDelta);
    io.Field("max_forward_speed", m_maxForwardSpeed, flight);
    io.Field("max_ascend_speed", m_maxAscendSpeed, flight);
    io.Field("max_descend_speed", m_maxDescendSpeed, flight);
    io.Field("disembark_delay", m_disembarkDelay, flight);
    io.Field("disembark_sound", m_disembarkSound, kDelta);
    io.Field("intended_direction", m_landingDirection, kDelta);
    if constexpr (Io::kWriting)
        io.Field("dropship_instance", m_templateName);
    io.Field("troop_invasion_force_id", m_troopInvasionForceId, Omit<uint32_t>(0));
    io.Copied("base_position", m_basePosition);
    io.Copied("base_orientation", m_baseOrientation);
    io.Copied("wobble", m_wobble);
    io.Copied("wobble_rate", m_wobbleRate);
    io.Copied("wobble_factor", m_wobbleFactor);
}

void DropShip::LoadXML(const XmlElement& e)
{
    std::string templateName = GetTemplateName();
    ReadStdString(e, "template", templateName, false);
    SetTemplateName(templateName);
    if (e.GetChild("dropship_instance"))
    {
        std::string instanceOf;
        ReadStdString(e, "dropship_instance", instanceOf, true);
        if (const DropShip* tmpl = DropShipFactory::Get()->FindTemplate(instanceOf))
            *this = *tmpl;
    }
    FieldReader::Load(*this, e);
    // The vehicle's keys and the common ones; the instance is already
    // copied, so the vehicle reader finds no "vehicle_instance" to copy.
    Vehicle::LoadXML(e);
}

XmlElement DropShip::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    const DropShip* tmpl = DropShipFactory::Get()->FindTemplate(m_templateName);
    if (!tmpl)
        return e;
    FieldWriter<DropShip> io(e, tmpl);
    Fields(io);
    return e;
}

Mobile* DropShip::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<DropShip*>(DropShipFactory::Get()->FindTemplate(m_templateName));
}

void DropShip::Update(float dt)
{
    if (IsDestroyed() || GetHealthData()->IsDead())
        return;
    // The hull's box first: the boarding is offered round it.
    UpdateParkedHull();
    UpdateBoardingMarker();
    Mobile::Update(dt);
    Scene* scene = GetScene();
    if (scene && SceneSystem::Get()->IsCurrentScene(scene) && !scene->IsLandscape())
        UpdateWobble(dt);
}

bool DropShip::IsStanding() const
{
    // On a planet it stands on its legs with its hull over the heads of
    // those on foot, and its own body (which collides there) holds them off
    // its middle.
    const Scene* scene = GetScene();
    return scene && scene->IsStation();
}

void DropShip::UpdateParkedHull()
{
    Scene* scene = GetScene();
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene))
        return;
    if (!IsStanding())
        m_parkedHull.Remove();
    else if (!m_parkedHull.GetActor())
        m_parkedHull.Create(this, scene);
    else
        m_parkedHull.Follow(this);
}

void DropShip::UpdateWobble(float dt)
{
    for (int i = 0; i < 3; ++i)
    {
        m_wobble[i] += dt * m_wobbleRate[i] * m_wobbleFactor;
        if (m_wobble[i] > 2.0f)
            m_wobbleRate[i] = MathUtil::RandomFloat(-0.4f, -0.2f);
        else if (m_wobble[i] < -2.0f)
            m_wobbleRate[i] = MathUtil::RandomFloat(0.2f, 0.4f);
    }
    const Ogre::Quaternion roll(Ogre::Degree(m_wobble[0]), Ogre::Vector3::NEGATIVE_UNIT_Z);
    const Ogre::Quaternion pitch(Ogre::Degree(m_wobble[1]), Ogre::Vector3::UNIT_X);
    const Ogre::Quaternion yaw(Ogre::Degree(m_wobble[2]), Ogre::Vector3::UNIT_Y);
    PhysicsSystem::Get()->SetMobilePositionAndOrientation(this, m_basePosition, roll * pitch * yaw * m_baseOrientation);
}

bool DropShip::IsWatchedPersonInvading()
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(false);
    const MissionData* missions = person ? person->GetMissionData() : nullptr;
    if (!missions)
        return false;
    for (const int id : missions->GetMissions())
    {
        // An unknown mission is reported by the look-up and passed over.
        const Mission* mission = MissionSystem::Get()->GetMission(id);
        if (mission && mission->GetMissionType() == MissionType_Invasion &&
            mission->GetStage() == MissionStage_AssignedUnderway)
            return true;
    }
    return false;
}

void DropShip::UpdateBoardingMarker()
{
    Scene* scene = GetScene();
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene) || !scene->IsStation())
        return;
    if (IsWatchedPersonInvading())
    {
        if (!m_boardingMarker.Exists())
            CreateBoardingMarker();
    }
    else if (m_boardingMarker.Exists())
        RemoveBoardingMarker();
    m_boardingMarker.FadeNearCamera();
}

void DropShip::CreateBoardingMarker()
{
    Scene* scene = GetScene();
    if (m_boardingMarker.Exists() || !scene || !SceneSystem::Get()->IsCurrentScene(scene) || !scene->IsStation())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The beam reaches down to the floor of the room the ship hangs in.
    const RoomPiece* room = RoomSystem::Get()->FindRoomPiece(GetPosition());
    if (!room)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Ogre::Vector3 ground = GetPosition();
    const float floor = room->GetBoundingBox().getMinimum().y;
    ground.y = floor + 1.0f;
    // The hull stands over the beam's foot: the boarding is offered at its
    // side.
    const Ogre::AxisAlignedBox reach = m_parkedHull.GetBoardingReach(floor);
    m_boardingMarker.Create(this, scene, ground, UsageType_EnterDropShip, reach.isFinite() ? &reach : nullptr);
}

void DropShip::RemoveBoardingMarker()
{
    Scene* current = SceneSystem::Get()->GetCurrentScene();
    if (!current)
        GAME_ASSERT_FAIL();
    m_boardingMarker.Remove(current);
}

void DropShip::RandomiseWobble()
{
    for (int i = 0; i < 3; ++i)
    {
        const float angleSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
        m_wobble[i] = angleSign * MathUtil::RandomFloat(0.0f, 2.0f);
        const float rateSign = MathUtil::RandomBool() ? 1.0f : -1.0f;
        m_wobbleRate[i] = rateSign * MathUtil::RandomFloat(0.2f, 0.4f);
    }
    m_wobbleFactor = 1.0f;
}

void DropShip::Park(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    SetBasePose(position, orientation);
    RandomiseWobble();
}

void DropShip::SetBasePose(const Ogre::Vector3& position, const Ogre::Quaternion& orientation)
{
    m_basePosition = position;
    m_baseOrientation = orientation;
}

bool DropShip::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    physics::Actor* actor = PhysicsFactory::Get()->CreateMobilePhysics(this, scene, true);
    if (actor && scene->IsStation())
        actor->RaiseFlags(physics::ActorFlag::DisableCollision);
    EnableCastShadows();
    // Those on foot walk round it, not into it.
    if (IsStanding())
        m_parkedHull.Create(this, scene);
    return true;
}

void DropShip::RemoveFromScene()
{
    if (!SceneSystem::Get()->IsCurrentScene(GetScene()))
        GAME_ASSERT_FAIL();
    RemoveBoardingMarker();
    m_parkedHull.Remove();
    Vehicle::RemoveFromScene();
}

void DropShip::OnSceneCleared()
{
    m_boardingMarker.Forget();
    m_parkedHull.Forget();
    Vehicle::OnSceneCleared();
}

void DropShip::StartLoopSound()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // A ship parked on a planet stays silent.
    if (scene && scene->IsLandscape() && !HasDropSpot())
        return;
    if (scene && scene->IsStation())
        PlayEngineSound(GetEngineSoundDistFullVol() / 10.0f, GetEngineSoundVolume() * 0.7f);
    else
        PlayEngineSound(GetEngineSoundDistFullVol(), GetEngineSoundVolume());
}

Person* DropShip::GetPilot() const
{
    Person* last = nullptr;
    for (Mobile* passenger : GetPassengers())
    {
        if (!passenger->IsMobileType(MobileType_Person))
            continue;
        Person* person = passenger->AsPerson();
        if (person->GetPossessionData() && person->GetPossessionData()->GetVehicleMID() == GetMID())
            return person;
        last = person;
    }
    return last;
}

int DropShip::CountTroops() const
{
    int troops = 0;
    for (Mobile* passenger : GetPassengers())
    {
        // Only persons ride in the troop bay.
        const Person* person = passenger->AsPerson();
        if (!person)
            continue;
        if (person->GetCombatData() && person->GetCombatData()->IsTroop())
            ++troops;
    }
    return troops;
}

void DropShip::SetDropSpot(int dropSpot)
{
    GAME_ASSERT(!HasDropSpot());
    m_dropSpot = dropSpot;
}

void DropShip::SetTroopInvasionForceId(uint32_t id)
{
    // Leaving a force (0) is always allowed; joining one only from none.
    GAME_ASSERT(id == 0 || m_troopInvasionForceId == 0);
    m_troopInvasionForceId = id;
}

DropShip::~DropShip()
{
    // The boarding trigger tells whoever stands in it while the ship is whole.
    m_boardingMarker.Forget();
    // While the systems shut down one by one, or a game is read, the forces
    // are not touched.
    const GameRun* run = GameRun::Get();
    const SaveGames* saves = SaveGames::Get();
    if (!HasTroopInvasionForce() || IsTemplate() || (run && run->ShouldQuit()) || (saves && saves->IsLoadingSaveGame()))
        return;
    if (DropShipSystem* drops = DropShipSystem::Get())
        drops->RemoveDropShipFromItsForce(this);
}
