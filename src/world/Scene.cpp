#include "world/Scene.h"

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/Mobile.h"
#include "core/StringUtil.h"
#include "core/TimeSystem.h"
#include "objects/Asteroid.h"
#include "objects/Person.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/Wormhole.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// Objects are stored under the lower-case name of their kind.
std::string KindTag(int type)
{
    return ToLower(MobileTypeName[type]);
}

Mobile* CreateMobile(int type)
{
    switch (type)
    {
    case MobileType_Asteroid: return new Asteroid();
    case MobileType_Person: return new Person();
    case MobileType_Planet: return new Planet();
    case MobileType_Ship: return new Ship();
    case MobileType_Wormhole: return new Wormhole();
    default: return nullptr;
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
    for (int i = 0, count = e.CountAllChildren(); i < count; ++i)
    {
        const XmlElement node = e.GetChildAt(i);
        const std::string tag = node.GetName();
        for (int type = MobileType_Asteroid; type <= MobileType_Wormhole; ++type)
        {
            if (tag != KindTag(type))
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
    m_timeLastBackgroundUpdate = TimeSystem::Get() ? TimeSystem::Get()->GetGameTime() : 0.0f;
}

void Scene::AttachMobile(Mobile* mobile)
{
    m_mobiles[mobile->GetMID()] = mobile;
    mobile->SetScene(this);
}

void Scene::DetachMobile(Mobile* mobile)
{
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
    for (Mobile* mobile : expired)
    {
        DetachMobile(mobile);
        delete mobile;
    }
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
