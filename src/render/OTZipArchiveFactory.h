#pragma once
#include <OgreArchiveFactory.h>

// Makes the "OTAR" archive kind (scrambled zip files) known to Ogre.
class OTZipArchiveFactory : public Ogre::ArchiveFactory
{
public:
    OTZipArchiveFactory();
    const Ogre::String& getType() const override;
    Ogre::Archive* createInstance(const Ogre::String& name, bool readOnly) override;
    void destroyInstance(Ogre::Archive* archive) override;
};
