/*
 * Keeps a scene's lasting particle effects as heap records in a registry keyed by id, and gives a
 * record a running effect, node and sound only while the scene is current. New records come in
 * through AddSceneParticles or LoadState; one added to a current scene starts at once, the others
 * wait for StartAll. The registry holds plain pointers, so the code here deletes a record whenever
 * it takes one out. Expiry is decided in Update against game time, not by the scene graph's own
 * timer.
 */
#include "world/SceneParticleRecords.h"

#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "sound/SoundSystem.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

// A save holds the particles running in a scene: where, until when, and
// their sound.
template <class Io>
void SceneParticles::Fields(Io& io)
{
    // The effect, node and sound id are not listed here: they hold only for the running scene and
    // are made anew by StartSceneParticles.
    io.Field("particle_system_template", m_particleSystemTemplate, kRequired);
    io.Field("pos", m_position, kRequired);
    io.Field("rot", m_orientation, kRequired);
    io.Field("time_expire", m_timeExpire, kRequired);
    io.Field("id", m_id, kRequired);
    // The values given to Omit equal the member initialisers in the class, so a save without the
    // field and a fresh record agree. Change both together.
    io.Field("sound", m_sound, Omit(std::string()));
    io.Field("sound_loop", m_soundLoop, Omit(true));
    io.Field("sound_vol", m_soundVol, Omit(1.0f));
    io.Field("sound_dist_full_vol", m_soundDistFullVol, Omit(10.0f));
}

void SceneParticles::LoadXML(const XmlElement& e)
{
    FieldReader::Load(*this, e);
    // A sound named by a save must stay inside the media folder.
    if (!m_sound.empty() && !IsSafeRelativePath(m_sound))
    {
        LogErr("Scene particles " + std::to_string(m_id) + ": refused the sound \"" + m_sound +
                   "\" outside the media folder",
               2);
        // With an empty name StartSceneParticles skips the sound, so the record is kept and its
        // effect still runs silently.
        m_sound.clear();
    }
}

XmlElement SceneParticles::SaveXML(const std::string& name)
{
    return FieldWriter<SceneParticles>::Save(*this, name);
}

namespace
{
bool IsSceneOfRecordsCurrent(const Scene* scene)
{
    const SceneSystem* scenes = SceneSystem::Get();
    return scenes->IsCurrentScene(scene);
}
}

SceneParticleRecords::SceneParticleRecords(Scene& scene) : m_scene(scene) {}

SceneParticleRecords::~SceneParticleRecords()
{
    for (auto& entry : m_sceneParticles)
        delete entry.second;
}

void SceneParticleRecords::SaveState(XmlElement& e)
{
    for (auto& entry : m_sceneParticles)
    {
        // A record that wrote no child elements is left out of the saved state.
        XmlElement node = entry.second->SaveXML("scene_particles");
        if (node.CountAllChildren() > 0)
            e.AttachChild(node);
    }
    // The counter holds the last id given out, not the next free one: a saved 7 makes the next new
    // record 8. It is saved so that ids go on from there after loading.
    XML::WriteUInt(e, "id_scene_particle_next", m_idSceneParticleNext);
}

void SceneParticleRecords::LoadState(const XmlElement& e)
{
    for (const XmlElement child : e.Children("scene_particles"))
    {
        SceneParticles* record = new SceneParticles();
        // The id is known only after loading, so the record is filled before it can be checked
        // against the registry and registered.
        record->LoadXML(child);
        // Two records under one id are a faulty save: the later one stays.
        if (m_sceneParticles.Find(record->m_id))
        {
            GAME_ASSERT_FAIL();
            delete m_sceneParticles.Take(record->m_id);
        }
        m_sceneParticles.Register(record->m_id, record);
    }
    XML::ReadUInt(e, "id_scene_particle_next", m_idSceneParticleNext, false);
}

void SceneParticleRecords::Clear()
{
    for (auto& entry : m_sceneParticles)
        delete entry.second;
    m_sceneParticles.Clear();
}

void SceneParticleRecords::StartAll()
{
    // A record that fails to start asserts but stays registered, and the rest are still started.
    for (auto& entry : m_sceneParticles)
        if (!StartSceneParticles(entry.second))
            GAME_ASSERT_FAIL();
}

// Destroys nothing, only drops the handles. Left in place, they would trip the assertion in
// StartSceneParticles at the next activation, and point at objects that are gone.
void SceneParticleRecords::ForgetEffects()
{
    for (auto& entry : m_sceneParticles)
    {
        entry.second->m_particleSystem = nullptr;
        entry.second->m_sceneNode = nullptr;
        entry.second->m_soundId = 0;
    }
}

unsigned SceneParticleRecords::SpawnSceneParticles(const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                                                   const std::string& templateName, float expiryTime)
{
    SceneParticles record;
    record.m_particleSystemTemplate = templateName;
    record.m_position = position;
    record.m_orientation = orientation;
    record.m_timeExpire = expiryTime;
    return AddSceneParticles(record);
}

unsigned SceneParticleRecords::AddSceneParticles(const SceneParticles& record)
{
    // The argument is a pattern, not a live record: id and handles must be unset, since the copy
    // gets its own. The expiry must be -1 or still ahead, or the next Update would remove the
    // record straight away.
    GAME_ASSERT(record.m_soundId == 0 && !record.m_particleSystem && record.m_id == 0);
    GAME_ASSERT(record.m_timeExpire == -1.0f || record.m_timeExpire > TimeSystem::Get()->GetGameTime());
    SceneParticles* copy = new SceneParticles(record);
    // Incremented before use, so the first id is 1 and 0 is free to mean failure to the caller.
    copy->m_id = ++m_idSceneParticleNext;
    if (!m_sceneParticles.Register(copy->m_id, copy))
    {
        delete copy;
        return 0;
    }
    // In a scene that is not current the copy is only stored. If the start fails in a current one,
    // the record is taken out again and 0 is returned, though its id stays used up.
    if (IsSceneOfRecordsCurrent(&m_scene) && !StartSceneParticles(copy))
    {
        GAME_ASSERT_FAIL();
        delete m_sceneParticles.Take(copy->m_id);
        return 0;
    }
    return copy->m_id;
}

bool SceneParticleRecords::RemoveSceneParticles(unsigned id)
{
    SceneParticles* record = m_sceneParticles.Take(id);
    if (!record)
        return false;
    // The record is already out of the registry but must live until the effect is stopped, because
    // its handles are needed for that.
    if (IsSceneOfRecordsCurrent(&m_scene))
        StopSceneParticles(record);
    delete record;
    return true;
}

bool SceneParticleRecords::RemoveSceneParticlesByTemplate(const std::string& templateName)
{
    // The ids are gathered first because RemoveSceneParticles changes the map, which must not
    // happen while looping over it.
    std::vector<unsigned> ids;
    for (const auto& entry : m_sceneParticles)
        if (entry.second && entry.second->m_particleSystemTemplate == templateName)
            ids.push_back(entry.first);
    for (unsigned id : ids)
        RemoveSceneParticles(id);
    return !ids.empty();
}

// The registry keeps ownership; the pointer is good only until the record is removed, replaced or
// expires.
SceneParticles* SceneParticleRecords::GetSceneParticles(unsigned id) const
{
    return m_sceneParticles.Get(id);
}

bool SceneParticleRecords::StartSceneParticles(SceneParticles* record)
{
    if (!record || !IsSceneOfRecordsCurrent(&m_scene))
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    GAME_ASSERT(!record->m_sceneNode && !record->m_particleSystem);
    // The id keeps the names of two records with the same template apart, as in "Scene Particles
    // 7: " and "Scene Particles 8: " before the template name. Node and effect share the name.
    const std::string name =
        "Scene Particles " + std::to_string(record->m_id) + ": " + record->m_particleSystemTemplate;
    record->m_sceneNode = m_scene.Graph().CreateSceneNode(name, record->m_position, record->m_orientation);
    if (!record->m_sceneNode)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // Started at once, with 0 seconds so that the scene graph sets no timer of its own; Update
    // here ends the effect.
    record->m_particleSystem =
        m_scene.Graph().CreateParticleSystem(name, record->m_particleSystemTemplate, record->m_sceneNode, true, 0.0f);
    if (!record->m_particleSystem)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (!record->m_sound.empty())
        record->m_soundId =
            SoundSystem::Get()->PlaySound3DAt(record->m_sound, record->m_position, record->m_soundDistFullVol, 0.5f,
                                              record->m_soundVol, record->m_soundLoop, 0.0f, 0.0f);
    return true;
}

void SceneParticleRecords::StopSceneParticles(SceneParticles* record)
{
    if (!record || !IsSceneOfRecordsCurrent(&m_scene))
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The effect goes before the node it hangs on. Clearing the handles afterwards lets the same
    // record be started again.
    m_scene.Graph().DestroyParticleSystem(record->m_particleSystem);
    record->m_particleSystem = nullptr;
    if (record->m_sceneNode)
        m_scene.Graph().DestroySceneNode(record->m_sceneNode);
    record->m_sceneNode = nullptr;
    if (record->m_soundId != 0)
        SoundSystem::Get()->StopSound3D(record->m_soundId, 1.0f);
    record->m_soundId = 0;
}

void SceneParticleRecords::Update()
{
    const float now = TimeSystem::Get()->GetGameTime();
    m_sceneParticles.RemoveIf([this, now](SceneParticles* record) {
        // The test for -1 comes first, as -1 would otherwise count as long past. The limit itself
        // counts as expired: with an expiry of 120 the record stays at 119.5 and goes at 120.
        if (record->m_timeExpire == -1.0f || record->m_timeExpire > now)
            return false;
        if (IsSceneOfRecordsCurrent(&m_scene))
            StopSceneParticles(record);
        // Deleted here, and the true that follows has the registry drop the entry. Outside the
        // current scene there is no effect to stop, so the record is just freed.
        delete record;
        return true;
    });
}
