#pragma once
#include <OgreArchiveFactory.h>

// Makes the "Texture" archive kind (plain texture folders) known to Ogre.
class TextureArchiveFactory : public Ogre::ArchiveFactory
{
public:
    const Ogre::String& getType() const override;
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override;
    void destroyInstance(Ogre::Archive* archive) override;
};
