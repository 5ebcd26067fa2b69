#pragma once
#include "render/ListenerFactoryLogic.h"

// Registered as "GaussianBlur": each instance gets a GaussianListener sized
// to its viewport.
class GaussianBlurLogic : public ListenerFactoryLogic
{
protected:
    Ogre::CompositorInstance::Listener* createListener(Ogre::CompositorInstance* instance) override;
};
