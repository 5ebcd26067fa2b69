#include "sound/Sound3DInstance.h"

#include <OgreSceneNode.h>

#include "core/LogSystem.h"
#include "sound/SoundSystem.h"

Ogre::Vector3 Sound3DInstance::GetWorldPosition() const
{
    return node ? node->_getDerivedPosition() + offset : offset;
}

void Sound3DInstance::Update3DAttributes()
{
    if (!SoundSystem::Get()->IsActive())
        return;
    if (!channel.IsPlaying())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Our sound layer works in the game's own right-handed coordinates, so
    // the position goes through unchanged; sounds carry no velocity.
    const Ogre::Vector3 p = GetWorldPosition();
    channel.Set3DAttributes(audio::Vec3{p.x, p.y, p.z}, audio::Vec3{});
}
