/*
 * Keeps one listener for each live compositor instance in m_listeners, which owns them: creation
 * adds the entry, and destruction detaches and deletes it.
 */
#include "render/ListenerFactoryLogic.h"

ListenerFactoryLogic::~ListenerFactoryLogic()
{
    // Frees the listeners of instances whose destruction was not reported.
    for (auto& entry : m_listeners)
        delete entry.second;
}

void ListenerFactoryLogic::compositorInstanceCreated(Ogre::CompositorInstance* instance)
{
    Ogre::CompositorInstance::Listener* listener = createListener(instance);
    instance->addListener(listener);
    m_listeners[instance] = listener;
}

void ListenerFactoryLogic::compositorInstanceDestroyed(Ogre::CompositorInstance* instance)
{
    auto found = m_listeners.find(instance);
    if (found == m_listeners.end())
        return;
    // The instance still calls its listeners while it frees its resources.
    instance->removeListener(found->second);
    delete found->second;
    m_listeners.erase(found);
}
