/*
 * Constructing the factory fills the shared zip handler table, so it is ready before any archive
 * made here with new and freed in destroyInstance.
 */
#include "render/OTZipArchiveFactory.h"

#include "render/OTZipArchive.h"

OTZipArchiveFactory::OTZipArchiveFactory()
{
    OTZipArchive::InitHandlers();
}

const Ogre::String& OTZipArchiveFactory::getType() const
{
    static const Ogre::String type = "OTAR";
    return type;
}

Ogre::Archive* OTZipArchiveFactory::createInstance(const Ogre::String& name, bool readOnly)
{
    return new OTZipArchive(name, getType());
}

void OTZipArchiveFactory::destroyInstance(Ogre::Archive* archive)
{
    delete archive;
}
