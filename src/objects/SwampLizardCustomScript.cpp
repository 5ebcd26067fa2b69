/*
 * Answers a lizard's death by creating an essence device and placing it, unrotated, at the
 * lizard's position in the current scene. During a dream sequence nothing is dropped.
 */
#include "objects/SwampLizardCustomScript.h"

#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "story/StorySystem.h"
#include "world/SceneSystem.h"

namespace
{
// Must stay the same text as the essence name in StatueCustomScript2, which searches the player's
// items for it.
const char* const kEssence = "Swamp Lizard Essence";
}

void SwampLizardCustomScript::OnKilled(int damageType, int killerMID, int killerFaction)
{
    StorySystem* story = StorySystem::Get();
    if (story->IsDreamSequenceActive())
        return;
    SceneSystem* scenes = SceneSystem::Get();
    Scene* scene = scenes->GetCurrentScene();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    Device* essence = DeviceFactory::Get()->InstantiateNamed(kEssence, kEssence);
    if (!essence)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    scenes->EnterScene(essence, scene, m_owner->GetPosition(), Ogre::Quaternion::IDENTITY);
}
