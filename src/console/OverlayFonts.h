#pragma once

namespace Ogre
{
class Overlay;
}

// The menu's clean-up of unused resources can unload an overlay's font. Ogre
// unloads the font's texture with it but keeps the texture's name, so loading
// the font again, as showing its text does, would make a second texture of
// that name and throw. Before an overlay is shown, every font of its text
// areas found unloaded is loaded again here, its stale texture (if any) given up
// first.
void ReloadUnloadedOverlayFonts(Ogre::Overlay* overlay);
