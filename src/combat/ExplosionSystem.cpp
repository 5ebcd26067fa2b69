#include "combat/ExplosionSystem.h"

#include <OgreEntity.h>

#include <vector>

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/Mobile.h"
#include "render/CameraSystem.h"
#include "world/SceneSystem.h"

ExplosionSystem::ExplosionSystem() : m_descriptionPath(kSpreadsheetFolder + std::string("explosion.xml")) {}

ExplosionSystem::~ExplosionSystem() = default;

void ExplosionSystem::Init()
{
    LogMsg("ExplosionSystem::Init", 3);
    const XmlElement root = XML::OpenDocument(m_descriptionPath, "explosions");
    std::vector<ExplosionDesc> descriptions;
    XML::ReadValueObjectVector(root, "explosion_desc", descriptions);
    // A later description of the same name replaces the earlier one.
    m_descriptions.clear();
    for (const ExplosionDesc& desc : descriptions)
        m_descriptions[desc.GetName()] = desc;
}

void ExplosionSystem::Update() {}

const ExplosionDesc* ExplosionSystem::FindExplosionDesc(const std::string& name) const
{
    auto found = m_descriptions.find(name);
    if (found == m_descriptions.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return &found->second;
}

// The descriptions name no meshes or materials of their own yet: an
// explosion adds nothing to preload.
void ExplosionSystem::GetExplosionAssets(const std::string& name, std::vector<std::string>& meshes,
                                         std::vector<std::string>& materials) const
{
}

float ExplosionSystem::CreateMobileExplosion(Mobile* mobile)
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    if (!SceneSystem::Get()->IsCurrentScene(mobile->GetScene()))
        return 0.0f;
    const ExplosionDesc* desc = FindExplosionDesc(mobile->GetExplosion());
    if (!desc)
        return 0.0f;
    // Too far away to be seen: nothing is shown, the remains stay as long.
    const float maxDistance = mobile->GetMaxRenderDistance();
    if (maxDistance > 0.0f &&
        CameraSystem::Get()->GetCameraPosition().squaredDistance(mobile->GetPosition()) > maxDistance * maxDistance)
        return desc->GetDeletionDelay();
    Ogre::Entity* entity = mobile->GetEntity();
    if (!entity || entity->getNumSubEntities() == 0)
    {
        GAME_ASSERT_FAIL();
        return 0.0f;
    }
    return desc->GetDeletionDelay();
}
