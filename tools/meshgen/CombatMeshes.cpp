// Ships armed for fights: an armed battleship whose hull carries three
// turret pads, one on the deck ahead of the bridge, one under the keel and
// one on the starboard side. The gun array of the armed battleship stands its
// turrets on the pads' outer faces: (0, 34, -150), (0, -34, 100) upside down,
// and (44, 0, -60) facing starboard.
// The shield gun's shield: a curved panel 2 wide and 2.4 high, bulging
// toward -z (the way its holder faces), its texture across and up it.
#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgreMeshManager.h>
#include <OgreSubMesh.h>

#include "MeshShapes.h"

namespace meshshapes
{
namespace
{
Ogre::MeshPtr CombatShield()
{
    constexpr int kAcross = 8;
    constexpr int kUp = 6;
    constexpr float kHalfWidth = 1.0f;
    constexpr float kHalfHeight = 1.2f;
    constexpr float kBulge = 0.3f;
    Ogre::MaterialManager::getSingleton().initialise();
    Ogre::ManualObject panel("CombatShieldBuilder");
    panel.begin("BaseWhite", Ogre::RenderOperation::OT_TRIANGLE_LIST);
    for (int j = 0; j <= kUp; ++j)
        for (int i = 0; i <= kAcross; ++i)
        {
            const float u = static_cast<float>(i) / kAcross;
            const float v = static_cast<float>(j) / kUp;
            const float x = (u * 2.0f - 1.0f) * kHalfWidth;
            const float y = (v * 2.0f - 1.0f) * kHalfHeight;
            panel.position(x, y, -kBulge * (1.0f - x * x));
            panel.normal(Ogre::Vector3(-2.0f * kBulge * x, 0.0f, -1.0f).normalisedCopy());
            panel.textureCoord(u, v);
        }
    for (int j = 0; j < kUp; ++j)
        for (int i = 0; i < kAcross; ++i)
        {
            const Ogre::uint32 a = static_cast<Ogre::uint32>(j * (kAcross + 1) + i);
            const Ogre::uint32 b = a + kAcross + 1;
            panel.triangle(a, a + 1, b);
            panel.triangle(a + 1, b + 1, b);
        }
    panel.end();
    Ogre::MeshPtr mesh = panel.convertToMesh("CombatShield.mesh");
    mesh->getSubMesh(0)->setMaterialName("CombatShield");
    return mesh;
}
}

void AddCombatMeshes(std::vector<Ogre::MeshPtr>& meshes)
{
    using V = Ogre::Vector3;
    const std::vector<std::pair<V, V>> boxes = {
        {V(-40, -30, -245), V(40, 30, 205)},   // hull
        {V(-16, 30, 40), V(16, 70, 120)},      // bridge
        {V(-70, -20, 120), V(-40, 20, 225)},   // engines
        {V(40, -20, 120), V(70, 20, 225)},
        {V(-8, 30, -158), V(8, 34, -142)},     // deck pad
        {V(-8, -34, 92), V(8, -30, 108)},      // keel pad
        {V(40, -8, -68), V(44, 8, -52)},       // starboard pad
    };
    meshes.push_back(BuildBoxes("ShipBattleshipArmed.mesh", "Generated/ShipHull", boxes));
    meshes.push_back(CombatShield());
}
}
