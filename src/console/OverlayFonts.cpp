/*
 * Walks an overlay's elements from its 2D containers down to the last child and loads the font of
 * each text area whose font is found unloaded. The exported function starts the walk, and the
 * local helper handles one element and calls itself for the children.
 */
#include "console/OverlayFonts.h"

#include <OgreFont.h>
#include <OgreFontManager.h>
#include <OgreOverlay.h>
#include <OgreOverlayContainer.h>
#include <OgreTextAreaOverlayElement.h>
#include <OgreTextureManager.h>

namespace
{
void ReloadUnloadedFonts(Ogre::OverlayElement* element)
{
    if (auto* area = dynamic_cast<Ogre::TextAreaOverlayElement*>(element))
    {
        Ogre::FontPtr font = Ogre::FontManager::getSingleton().getByName(area->getFontName());
        if (font && !font->isLoaded())
        {
            Ogre::TextureManager& textures = Ogre::TextureManager::getSingleton();
            // This is the name Ogre gives a font's own texture: a font "Menu" has "MenuTexture".
            // It has to be removed before load() creates it again.
            const std::string texture = font->getName() + "Texture";
            if (textures.resourceExists(texture, font->getGroup()))
                textures.remove(texture, font->getGroup());
            font->load();
        }
    }
    // Only containers have children, so the recursion ends at plain elements.
    if (auto* container = dynamic_cast<Ogre::OverlayContainer*>(element))
        for (const auto& [name, child] : container->getChildren())
            ReloadUnloadedFonts(child);
}
}

void ReloadUnloadedOverlayFonts(Ogre::Overlay* overlay)
{
    if (!overlay)
        return;
    for (Ogre::OverlayContainer* element : overlay->get2DElements())
        ReloadUnloadedFonts(element);
}
