#include "story/StorySystem.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/UniverseSystem.h"
#include "objects/Person.h"
#include "objects/Wormhole.h"
#include "world/Landscape.h"
#include "world/Scene.h"

StorySystem::StorySystem() = default;

StorySystem::~StorySystem() = default;

void StorySystem::Init()
{
    LogMsg("StorySystem::Init", 3);
    XML::OpenDocument(kSpreadsheetFolder + std::string("story.xml"), "StorySystem");
}

void StorySystem::Tick() {}

bool StorySystem::IsPlayerOnNonResourcePlanet() const
{
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    Scene* scene = player ? player->GetScene() : nullptr;
    return scene && scene->GetKind() == Scene::KindLandscape && scene->AsLandscape()->IsNotResourcePlanet();
}

void StorySystem::BeginDreamSequence(const std::string& name)
{
    LogMsg("StorySystem::BeginDreamSequence: " + name, 2);
    m_dreamSequence = name;
}

void StorySystem::QueueTimeLine(int key, int index, bool flag)
{
    m_timeLineKey = key;
    m_timeLineIndex = index;
    m_timeLineFlag = flag;
}

Wormhole* StorySystem::GetUnstableWormhole() const
{
    // Objects made later carry larger MIDs: the newest comes first from the
    // back of the registry.
    const UniverseSystem* universe = UniverseSystem::Get();
    const auto& mobiles = universe->GetMobiles();
    for (auto it = mobiles.rbegin(); it != mobiles.rend(); ++it)
    {
        Mobile* mobile = it->second;
        if (!mobile->IsMobileType(MobileType_Wormhole))
            continue;
        Wormhole* wormhole = mobile->AsWormhole();
        if (wormhole->GetStability() == Wormhole::Chaotic && wormhole->GetLinkedWormholeMID() != 0 &&
            universe->GetMobile(wormhole->GetLinkedWormholeMID()))
            return wormhole;
    }
    return nullptr;
}
