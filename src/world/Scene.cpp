#include "world/Scene.h"

#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>

#include "core/EnumMap.h"
#include "core/LoadSaveSystem.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "physics/PersonMovementData.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "objects/Asteroid.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "sound/SoundSystem.h"
#include "physics/Trigger.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// Objects are stored under the lower-case name of their kind.
const std::string& KindTag(int type)
{
    static const std::vector<std::string> tags = [] {
        std::vector<std::string> lower;
        for (int kind = MobileType_None; kind <= MobileType_Wormhole; ++kind)
            lower.push_back(ToLower(MobileTypeName[kind]));
        return lower;
    }();
    return tags[type];
}

Mobile* CreateMobile(int type)
{
    switch (type)
    {
    case MobileType_Asteroid:
        return new Asteroid();
    case MobileType_Person:
        return new Person();
    case MobileType_Planet:
        return new Planet();
    case MobileType_Ship:
        return new Ship();
    case MobileType_Wormhole:
        return new Wormhole();
    default:
        return nullptr;
    }
}
}

Scene::~Scene()
{
    for (auto& entry : m_mobiles)
    {
        entry.second->SetScene(nullptr);
        delete entry.second;
    }
}

void Scene::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "name", m_name, true);
    ReadBool(e, "no_background_update", m_noBackgroundUpdate, false);
    ReadEnum(e, "surface", m_surface, SurfaceMaterialName, false);
    ReadStdString(e, "dust_particles", m_dustParticles, false);
    m_cameraSettings.LoadXML(e);
    LoadMobiles(e);
}

XmlElement Scene::SaveState(const std::string& tag)
{
    XmlElement e = XmlElement::Create(tag);
    WriteStdString(e, "name", m_name);
    WriteFloat(e, "time_last_background_update", m_timeLastBackgroundUpdate);
    for (auto& entry : m_mobiles)
    {
        Mobile* mobile = entry.second;
        XmlElement node = mobile->SaveXML(KindTag(mobile->GetMobileType()));
        e.AttachChild(node);
    }
    return e;
}

void Scene::LoadState(const XmlElement& e)
{
    ReadFloat(e, "time_last_background_update", m_timeLastBackgroundUpdate, false);
    LoadMobiles(e);
}

void Scene::LoadMobiles(const XmlElement& e)
{
    for (const XmlElement& node : e.Children())
    {
        const char* const tag = node.Name();
        for (int type = MobileType_Asteroid; type <= MobileType_Wormhole; ++type)
        {
            if (KindTag(type) != tag)
                continue;
            Mobile* mobile = CreateMobile(type);
            if (!mobile)
            {
                GAME_ASSERT_FAIL();
                LogErr("Scene " + m_name + ": objects of kind " + tag + " cannot be read yet", 2);
                break;
            }
            mobile->LoadXML(node);
            SceneSystem::Get()->EnterScene(mobile, this, mobile->GetPosition());
            break;
        }
    }
}

void Scene::Clear()
{
    m_deleteQueue.clear();
    std::map<MID, Mobile*> mobiles;
    mobiles.swap(m_mobiles);
    for (auto& entry : mobiles)
    {
        entry.second->SetScene(nullptr);
        delete entry.second;
    }
}

void Scene::UpdateInactive(float dt)
{
    // A copy: an object may leave the scene during its update.
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    for (auto& entry : mobiles)
        entry.second->UpdateInactive(dt);
    m_timeLastBackgroundUpdate = TimeSystem::Get()->GetGameTime();
}

void Scene::AttachMobile(Mobile* mobile)
{
    m_mobiles[mobile->GetMID()] = mobile;
    mobile->SetScene(this);
}

void Scene::DetachMobile(Mobile* mobile)
{
    // An object that leaves the current scene leaves its triggers too.
    if (!mobile->GetOccupiedTriggers().empty() && SceneSystem::Get()->IsCurrentScene(this))
        RemoveMobileFromTriggers(mobile);
    auto found = m_mobiles.find(mobile->GetMID());
    if (found != m_mobiles.end() && found->second == mobile)
        m_mobiles.erase(found);
    m_deleteQueue.remove_if([mobile](const std::pair<Mobile*, float>& entry) { return entry.first == mobile; });
    if (mobile->GetOwnScene() == this)
        mobile->SetScene(nullptr);
}

Mobile* Scene::GetMobile(MID mid) const
{
    if (mid == 0)
        return nullptr;
    auto found = m_mobiles.find(mid);
    return found == m_mobiles.end() ? nullptr : found->second;
}

Mobile* Scene::FindMobileByName(const std::string& name) const
{
    for (const auto& entry : m_mobiles)
        if (entry.second->GetName() == name)
            return entry.second;
    return nullptr;
}

void Scene::QueueDelete(Mobile* mobile, float delay)
{
    GAME_ASSERT(!mobile->IsDeleteQueued());
    mobile->SetDeleteQueued(true);
    m_deleteQueue.emplace_back(mobile, delay);
}

void Scene::ProcessDeleteQueue(float dt, bool force)
{
    std::list<Mobile*> expired;
    for (auto it = m_deleteQueue.begin(); it != m_deleteQueue.end();)
    {
        it->second -= dt;
        if (force || it->second <= 0.0f)
        {
            expired.push_back(it->first);
            it = m_deleteQueue.erase(it);
        }
        else
            ++it;
    }
    const bool current = SceneSystem::Get()->IsCurrentScene(this) && m_sceneManager;
    for (Mobile* mobile : expired)
    {
        // An object deleted from the current scene takes its Ogre objects
        // with it; left behind they would still be drawn.
        if (current)
            mobile->RemoveFromScene();
        DetachMobile(mobile);
        delete mobile;
    }
}

void Scene::Deactivate()
{
    // A copy: queueing for deletion does not change the map, but an object's
    // hooks might.
    const std::map<MID, Mobile*> mobiles = m_mobiles;
    for (auto& entry : mobiles)
    {
        Mobile* mobile = entry.second;
        mobile->StoreTransform();
        mobile->OnSceneCleared();
        if (mobile->IsSpawned() && !mobile->IsDeleteQueued())
            QueueDelete(mobile, 0.0f);
    }
}

Ogre::SceneNode* Scene::CreateSceneNode(const std::string& name, const Ogre::Vector3& position,
                                        const Ogre::Quaternion& orientation)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    if (m_sceneManager->hasSceneNode(name))
        return m_sceneManager->getSceneNode(name);
    return m_sceneManager->getRootSceneNode()->createChildSceneNode(name, position, orientation);
}

Ogre::SceneNode* Scene::GetSceneNode(const std::string& name) const
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return m_sceneManager->hasSceneNode(name) ? m_sceneManager->getSceneNode(name) : nullptr;
}

bool Scene::HasSceneNode(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasSceneNode(name);
}

void Scene::DestroySceneNodeByName(const std::string& name)
{
    if (HasSceneNode(name))
        m_sceneManager->destroySceneNode(name);
}

void Scene::DestroySceneNode(Ogre::SceneNode* node)
{
    if (!m_sceneManager || !node)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    SoundSystem::Get()->StopSoundsOnNode(node);
    m_sceneManager->destroySceneNode(node);
}

Ogre::Entity* Scene::CreateEntity(Ogre::SceneNode* node, const std::string& name, const std::string& mesh)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    try
    {
        Ogre::Entity* entity = m_sceneManager->createEntity(name, mesh);
        if (node)
            node->attachObject(entity);
        return entity;
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Scene::CreateEntity " + name + " (" + mesh + "): " + e.getFullDescription(), 2);
        return nullptr;
    }
}

void Scene::DestroyEntity(Ogre::Entity* entity)
{
    if (!m_sceneManager || !entity)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager->destroyEntity(entity);
}

particles::ParticleEffect* Scene::CreateParticleSystem(const std::string& name, const std::string& templateName,
                                                       Ogre::SceneNode* node, int prepare, float start)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    particles::ParticleEffect* effect =
        particles::ParticleManager::Instance().Create(m_sceneManager, name, templateName);
    if (!effect)
        return nullptr;
    if (node)
        effect->AttachToNode(node);
    if (prepare)
        effect->FastForward(0.0f);
    if (start >= 0.0f)
        effect->FastForward(start);
    effect->Start();
    return effect;
}

void Scene::DestroyParticleSystem(particles::ParticleEffect* effect)
{
    if (!effect)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    particles::ParticleManager::Instance().Destroy(effect);
}

bool Scene::HasParticleSystem(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasParticleSystem(name);
}

Ogre::BillboardSet* Scene::CreateBillboardSet(const std::string& name, unsigned poolSize, const std::string& material)
{
    if (!m_sceneManager)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    try
    {
        Ogre::BillboardSet* set = m_sceneManager->createBillboardSet(name, poolSize);
        set->setMaterialName(material);
        return set;
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Scene::CreateBillboardSet " + name + " (" + material + "): " + e.getFullDescription(), 2);
        if (m_sceneManager->hasBillboardSet(name))
            m_sceneManager->destroyBillboardSet(name);
        return nullptr;
    }
}

void Scene::DestroyBillboardSet(Ogre::BillboardSet* set)
{
    if (!m_sceneManager || !set)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_sceneManager->destroyBillboardSet(set);
}

Ogre::Light* Scene::CreatePointLight(Ogre::SceneNode* node, const std::string& name, float range, bool castShadows,
                                     const Ogre::ColourValue& diffuse)
{
    if (!m_sceneManager || !node || range <= 0.0f)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    try
    {
        Ogre::Light* light = m_sceneManager->createLight(name);
        light->setType(Ogre::Light::LT_POINT);
        light->setDiffuseColour(diffuse);
        light->setCastShadows(castShadows);
        // The usual fall-off that fades the light out at its range.
        light->setAttenuation(range, 1.0f, 4.5f / range, 75.0f / (range * range));
        node->attachObject(light);
        return light;
    }
    catch (const Ogre::Exception& e)
    {
        LogErr("Scene::CreatePointLight " + name + ": " + e.getFullDescription(), 2);
        return nullptr;
    }
}

bool Scene::HasLight(const std::string& name) const
{
    GAME_ASSERT(m_sceneManager);
    return m_sceneManager && m_sceneManager->hasLight(name);
}

void Scene::DestroyLightByName(const std::string& name)
{
    if (HasLight(name))
        m_sceneManager->destroyLight(name);
}

Stellar* Scene::AsStellar()
{
    GAME_ASSERT(m_kind == KindStellar);
    return m_kind == KindStellar ? static_cast<Stellar*>(this) : nullptr;
}

Landscape* Scene::AsLandscape()
{
    GAME_ASSERT(m_kind == KindLandscape);
    return m_kind == KindLandscape ? static_cast<Landscape*>(this) : nullptr;
}

Station* Scene::AsStation()
{
    GAME_ASSERT(m_kind == KindStation);
    return m_kind == KindStation ? static_cast<Station*>(this) : nullptr;
}

void Scene::RegisterTrigger(Trigger* trigger)
{
    if (!trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const bool added = m_triggers.emplace(trigger->GetId(), trigger).second;
    GAME_ASSERT(added);
}

void Scene::UnregisterTrigger(Trigger* trigger)
{
    if (!trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    auto it = m_triggers.find(trigger->GetId());
    if (it == m_triggers.end() || it->second != trigger)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    m_triggers.erase(it);
}

Trigger* Scene::GetTrigger(int id) const
{
    auto it = m_triggers.find(id);
    return it != m_triggers.end() ? it->second : nullptr;
}

void Scene::RemoveMobileFromTriggers(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (LoadSaveSystem::Get()->IsLoadingSaveGame())
        return;
    // OnLeave changes the object's set, so walk a copy.
    const std::multiset<int> inside = mobile->GetOccupiedTriggers();
    for (int id : inside)
    {
        if (Trigger* trigger = GetTrigger(id))
        {
            trigger->OnLeave(mobile);
        }
        else
        {
            GAME_ASSERT_FAIL();
            mobile->RemoveTriggerOccupant(id);
        }
    }
    GAME_ASSERT(mobile->GetOccupiedTriggers().empty());
}
