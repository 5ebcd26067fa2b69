/*
 * Hands Ogre a new TextureArchive for each folder registered as "Texture" and deletes it when Ogre
 * gives it back.
 */
#include "render/TextureArchiveFactory.h"

#include "render/TextureArchive.h"

const Ogre::String& TextureArchiveFactory::getType() const
{
    static const Ogre::String type = "Texture";
    return type;
}

Ogre::Archive* TextureArchiveFactory::createInstance(const Ogre::String& name, bool readOnly)
{
    return new TextureArchive(name, getType());
}

void TextureArchiveFactory::destroyInstance(Ogre::Archive* archive)
{
    delete archive;
}
