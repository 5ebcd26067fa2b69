#pragma once
#include <OgreVector.h>

#include "platform/audio/Channel.h"
#include "platform/audio/Sound.h"

namespace Ogre
{
class SceneNode;
}

// One positional sound: placed at a fixed point, or following a scene node
// at an offset. A plain record, copied into the playing map and the queue of
// sounds waiting to repeat.
class Sound3DInstance
{
public:
    // Pushes the sound's world position to its channel: the offset, plus the
    // node's world position when it follows a node.
    void Update3DAttributes();
    Ogre::Vector3 GetWorldPosition() const;

    int soundId = 0;
    audio::Channel channel;  // null while waiting in the queue
    audio::Sound sound;      // the cached 3D sample
    Ogre::Vector3 offset = Ogre::Vector3::ZERO;
    Ogre::SceneNode* node = nullptr;
    float minDistance = 0.0f;
    float priority = 0.0f;  // 0..1, 1 the most important
    float volume = 0.0f;
    int group = 0;
    // A maximum delay above 0 makes the sound repeat after a random pause
    // between the two, in seconds.
    float minDelay = -1.0f;
    float maxDelay = -1.0f;
    // Real-time seconds at which a waiting sound starts; -1 while it plays.
    float startTime = -1.0f;
};
