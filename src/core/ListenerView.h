#pragma once
#include <optional>

#include <OgreVector.h>

// Where the player hears the world from: the game camera's place and the way it faces. The camera system implements
// it; Get() is that system while it exists and null before and after, like CameraSystem::Get().
class ListenerView
{
public:
    struct Pose
    {
        Ogre::Vector3 position;
        Ogre::Vector3 forward;
        Ogre::Vector3 up;
    };

    static ListenerView* Get() { return s_current; }

    ListenerView(const ListenerView&) = delete;
    ListenerView& operator=(const ListenerView&) = delete;

    // The camera's place (in world space) and its forward and up directions; none while there is no camera or it
    // hangs in no scene.
    virtual std::optional<Pose> GetListenerPose() const = 0;

protected:
    ListenerView() { s_current = this; }
    virtual ~ListenerView() { s_current = nullptr; }

private:
    static inline ListenerView* s_current = nullptr;
};
