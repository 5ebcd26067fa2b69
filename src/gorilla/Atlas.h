/*
 * Declares the owner of everything drawn from one texture: fonts by index, sprites by name, a
 * white pixel for plain colour and the materials. All loading happens in the constructor, so an
 * atlas that exists has been read, scaled and given its materials. The pointers from GetFont and
 * GetSprite belong to the atlas and end with it.
 */
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <OgreColourValue.h>
#include <OgreMaterial.h>
#include <OgreTexture.h>
#include <OgreVector.h>

#include "gorilla/AtlasFont.h"
#include "gorilla/Sprite.h"

namespace Ogre
{
class ConfigFile;
class Pass;
}

namespace Gorilla
{
// One texture holding fonts, sprites and a white pixel, read from its
// ".gorilla" file, with the 2D and 3D materials made for it.
class Atlas
{
public:
    static constexpr int kMarkupColourCount = 10;

    // Reads "<name>.gorilla" from the resource group; a file the resource
    // system cannot open raises the engine's exception.
    Atlas(const std::string& name, const std::string& group);
    ~Atlas();
    // Not copyable: each atlas solely owns its fonts and sprites, and callers may hold pointers to
    // them.
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    AtlasFont* GetFont(unsigned index) const;
    const Sprite* GetSprite(const std::wstring& name) const;
    // In texture coordinates, whereas GetTextureSize is in pixels.
    const Ogre::Vector2& GetWhitePixel() const { return m_whitePixel; }
    Ogre::Vector2 GetTextureSize() const;
    const Ogre::ColourValue& GetMarkupColour(int index) const;
    void SetMarkupColour(int index, const Ogre::ColourValue& colour);

    const Ogre::TexturePtr& GetTexture() const { return m_texture; }
    const Ogre::MaterialPtr& Get2DMaterial() const { return m_material2D; }
    const Ogre::MaterialPtr& Get3DMaterial() const { return m_material3D; }
    Ogre::Pass* Get2DPass() const { return m_pass2D; }
    Ogre::Pass* Get3DPass() const { return m_pass3D; }
    std::string Get3DMaterialName() const;
    float GetInverseTextureWidth() const { return m_inverseWidth; }
    float GetInverseTextureHeight() const { return m_inverseHeight; }

private:
    void Load(const std::string& name, const std::string& group);
    void ReadTexture(const std::multimap<std::string, std::string>& settings);
    void ReadFont(unsigned index, const std::multimap<std::string, std::string>& settings);
    void ReadSprites(const std::multimap<std::string, std::string>& settings);
    void ToTextureCoordinates();
    void MakeMaterials();

    std::string m_fileName;
    Ogre::TexturePtr m_texture;
    Ogre::MaterialPtr m_material2D;
    Ogre::MaterialPtr m_material3D;
    // Borrowed from the two materials above, which keep them alive; replacing a material means
    // fetching its pass again.
    Ogre::Pass* m_pass2D = nullptr;
    Ogre::Pass* m_pass3D = nullptr;
    // Held by pointer, so a font's address stays the same as others are added.
    std::map<unsigned, std::unique_ptr<AtlasFont>> m_fonts;
    std::map<std::wstring, std::unique_ptr<Sprite>> m_sprites;
    Ogre::Vector2 m_whitePixel = Ogre::Vector2::ZERO;
    // One divided by the texture's size, to turn pixels into coordinates; 0 until a texture is
    // read.
    float m_inverseWidth = 0.0f;
    float m_inverseHeight = 0.0f;
    Ogre::ColourValue m_markupColours[kMarkupColourCount];
};
}
