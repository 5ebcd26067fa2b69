/*
 * Runs a colony's building in play: a Mobile with a colony id and a list of defence beams. It
 * starts as a copy of its template, is given a colony or filled from a save, and joins a scene,
 * where Update lets the beams choose targets and fire. Its death and its destructor report to the
 * ColonySystem through the colony id. Calls to the Mobile base are ordered around the beams, whose
 * nodes hang below the building's scene node.
 */
#include "objects/Building.h"

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/GameRun.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "core/TimeSystem.h"
#include "objects/BuildingFactory.h"
#include "physics/PhysicsFactory.h"
#include "travel/DropShipSystem.h"
#include "strategy/ColonySystem.h"
#include "strategy/CommandSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

Building::Building(const Building& tmpl) : Mobile(tmpl)
{
    GAME_ASSERT(tmpl.m_colonyId == 0);
    FieldCopier::Copy(*this, tmpl);
}

Building& Building::operator=(const Building& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    FieldCopier::Copy(*this, tmpl);
    return *this;
}

// The building's keys after its Mobile keys. A template must give its type
// and offset, which are never saved; a saved building its colony.
template <class Io>
void Building::Fields(Io& io)
{
    // When reading, a missing building_instance key marks a template; the same key is written
    // below with the template's name.
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("building_instance"));
    const FieldFlags fromTemplate{!instance, FieldWhen::Never, FieldWhen::Never};
    io.Enum("building_type", m_buildingType, EnumMap::BuildingType, fromTemplate);
    io.Field("offset_from_ground", m_offsetFromGround, fromTemplate);
    if constexpr (Io::kWriting)
        io.Field("building_instance", m_templateName);
    io.Field("colony_id", m_colonyId, FieldFlags{instance, FieldWhen::Always, FieldWhen::Always});
    io.Records("defense_beam", m_defenseBeams);
}

Building::~Building()
{
    // A load deletes the objects of the old game; their colonies are being
    // replaced and must not be touched.
    const bool quitting = GameRun::Get()->ShouldQuit();
    // ShouldQuit decides first, so on quitting neither SaveGames nor ColonySystem is asked for
    // here.
    if (!quitting && !SaveGames::Get()->IsLoadingSaveGame())
        ColonySystem::Get()->OnBuildingDestroyed(m_MID, static_cast<int>(m_colonyId));
}

void Building::LoadXML(const XmlElement& e)
{
    // The template copy comes first, as it would overwrite values already read from the save.
    ReadTemplateAndInstance(*this, e, "building_instance", *BuildingFactory::Get());
    FieldReader::Load(*this, e);
    Mobile::LoadXML(e);
}

XmlElement Building::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    FieldWriter<Building> io(e, nullptr);
    Fields(io);
    return e;
}

Mobile* Building::GetDescriptor() const
{
    return IsTemplate() ? nullptr : const_cast<Building*>(BuildingFactory::Get()->FindTemplate(m_templateName));
}

void Building::Update(float dt)
{
    if (CommandSystem::Get()->IsTechUnlocked(TechType_BuildingDefenseBeam))
    {
        for (size_t i = 0; i < m_defenseBeams.size(); ++i)
        {
            // Choosing before updating lets a new shot begin its sweep in the frame it starts.
            m_defenseBeams[i].UpdateTarget(this, static_cast<int>(i));
            m_defenseBeams[i].UpdateBeam(this, dt);
        }
    }
    Mobile::Update(dt);
}

void Building::OnKilled(int damageType, MID killerMID, int killerFaction)
{
    Mobile::OnKilled(damageType, killerMID, killerFaction);
    DropShipSystem::Get()->OnBuildingKilled(this);
    if (Colony* colony = ColonySystem::Get()->GetColony(static_cast<int>(m_colonyId)))
        colony->SetTimeLastBuildingDestroyed(TimeSystem::Get()->GetGameTime());
}

bool Building::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    PhysicsFactory::Get()->CreateMobilePhysics(this, scene, false);
    // A beam that is in mid-shot needs its nodes again, since UpdateBeam ends a shot without them.
    // This must follow Mobile::AddToScene, because the beam node is made below the building's
    // scene node.
    for (size_t i = 0; i < m_defenseBeams.size(); ++i)
        if (m_defenseBeams[i].IsFiring())
            m_defenseBeams[i].CreateVisuals(this, static_cast<int>(i));
    return true;
}

void Building::RemoveFromScene()
{
    Scene* scene = GetScene();
    if (!scene || !SceneSystem::Get()->IsCurrentScene(scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Beams go first, while the scene and the building's node, the parent of theirs, are still
    // there.
    for (BuildingDefenseBeam& beam : m_defenseBeams)
        beam.DestroyVisuals(scene);
    Mobile::RemoveFromScene();
}

void Building::OnSceneCleared()
{
    for (BuildingDefenseBeam& beam : m_defenseBeams)
        beam.ForgetVisuals();
    Mobile::OnSceneCleared();
}
