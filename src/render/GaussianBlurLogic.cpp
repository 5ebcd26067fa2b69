/*
 * Makes a listener for a compositor instance and tells it the viewport's pixel size at once,
 * because its sample tables hold zeros until then.
 */
#include "render/GaussianBlurLogic.h"

#include <OgreCompositorChain.h>
#include <OgreViewport.h>

#include "render/GaussianListener.h"

Ogre::CompositorInstance::Listener* GaussianBlurLogic::createListener(Ogre::CompositorInstance* instance)
{
    GaussianListener* listener = new GaussianListener();
    Ogre::Viewport* viewport = instance->getChain()->getViewport();
    listener->notifyViewportSize(viewport->getActualWidth(), viewport->getActualHeight());
    return listener;
}
