#include "world/LightDesc.h"

#include "world/Scene.h"

void LightDesc::LoadXML(const XmlElement& e)
{
    ReadVector3(e, "position", position, false);
    ReadStdString(e, "flare_material", flare_material, false);
    ReadFloat(e, "flare_size", flare_size, false);
    ReadColourValue(e, "flare_colour", flare_colour, false);
}

XmlElement LightDesc::SaveXML(const std::string& name)
{
    XmlElement e = XmlElement::Create(name);
    WriteVector3(e, "position", position);
    if (!flare_material.empty())
        WriteStdString(e, "flare_material", flare_material);
    WriteFloat(e, "flare_size", flare_size);
    WriteColourValue(e, "flare_colour", flare_colour);
    return e;
}

bool LightDesc::operator==(const LightDesc& o) const
{
    return position == o.position && flare_material == o.flare_material && flare_size == o.flare_size &&
           flare_colour == o.flare_colour;
}

Ogre::Light* LightDesc::CreateLight(Scene* scene, const std::string& name, Ogre::SceneNode* node) const
{
    if (!scene || !node)
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return scene->CreatePointLight(node, name, kDefaultRange, false, Ogre::ColourValue::White);
}
