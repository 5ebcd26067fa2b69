#pragma once
#include <map>

#include <OgreCompositorInstance.h>
#include <OgreCompositorLogic.h>

// A compositor logic that gives every instance of its compositor a listener
// of its own, made by createListener, and deletes it with the instance.
class ListenerFactoryLogic : public Ogre::CompositorLogic
{
public:
    ~ListenerFactoryLogic() override;
    void compositorInstanceCreated(Ogre::CompositorInstance* instance) override;
    void compositorInstanceDestroyed(Ogre::CompositorInstance* instance) override;

protected:
    virtual Ogre::CompositorInstance::Listener* createListener(Ogre::CompositorInstance* instance) = 0;

private:
    std::map<Ogre::CompositorInstance*, Ogre::CompositorInstance::Listener*> m_listeners;
};
