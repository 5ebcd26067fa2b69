// Ships armed for fights: an armed battleship whose hull carries three
// turret pads, one on the deck ahead of the bridge, one under the keel and
// one on the starboard side. The gun array of the armed battleship stands its
// turrets on the pads' outer faces: (0, 34, -150), (0, -34, 100) upside down,
// and (44, 0, -60) facing starboard.
#include "MeshShapes.h"

namespace meshshapes
{
void AddCombatMeshes(std::vector<Ogre::MeshPtr>& meshes)
{
    using V = Ogre::Vector3;
    const std::vector<std::pair<V, V>> boxes = {
        {V(-40, -30, -245), V(40, 30, 205)},                                     // hull
        {V(-16, 30, 40), V(16, 70, 120)},                                        // bridge
        {V(-70, -20, 120), V(-40, 20, 225)},                                     // engines
        {V(40, -20, 120), V(70, 20, 225)},   {V(-8, 30, -158), V(8, 34, -142)},  // deck pad
        {V(-8, -34, 92), V(8, -30, 108)},                                        // keel pad
        {V(40, -8, -68), V(44, 8, -52)},                                         // starboard pad
    };
    meshes.push_back(BuildBoxes("ShipBattleshipArmed.mesh", "Generated/ShipHull", boxes));
}
}
