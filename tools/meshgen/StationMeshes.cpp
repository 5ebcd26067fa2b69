// The room pieces of station interiors: a floor, a ceiling and walls around
// an inner space that starts at floor height 0. Openings are where pieces
// meet; their join points sit in the middle of each opening, 3 units up.
#include <OgreAnimation.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>
#include <OgreSkeleton.h>
#include <OgreSkeletonManager.h>
#include <OgreSubMesh.h>
#include <OgreVertexBoneAssignment.h>

#include "MeshShapes.h"

namespace meshshapes
{
namespace
{
using Box = std::pair<Ogre::Vector3, Ogre::Vector3>;
using V = Ogre::Vector3;

constexpr float kWall = 0.5f;
constexpr float kHeight = 6.0f;
// Half the width of a hallway and of the openings that take one.
constexpr float kHalfHall = 4.0f;
// The opening of the hangar's gate in its far wall.
constexpr float kHangarGateHalfWidth = 10.0f;
constexpr float kHangarGateHeight = 10.0f;

// Floor and ceiling over the inner space x0..x1, z0..z1.
void FloorAndCeiling(std::vector<Box>& boxes, float x0, float x1, float z0, float z1, float height)
{
    boxes.push_back({V(x0 - kWall, -kWall, z0 - kWall), V(x1 + kWall, 0, z1 + kWall)});
    boxes.push_back({V(x0 - kWall, height, z0 - kWall), V(x1 + kWall, height + kWall, z1 + kWall)});
}

// A wall across x (at z) from x0 to x1 with an opening of the hallway's width
// around openAt when open is set.
void WallAlongX(std::vector<Box>& boxes, float z, float x0, float x1, float height, bool open, float openAt = 0)
{
    const float z0 = z < 0 ? z - kWall : z;
    const float z1 = z < 0 ? z : z + kWall;
    if (!open)
    {
        boxes.push_back({V(x0, 0, z0), V(x1, height, z1)});
        return;
    }
    boxes.push_back({V(x0, 0, z0), V(openAt - kHalfHall, height, z1)});
    boxes.push_back({V(openAt + kHalfHall, 0, z0), V(x1, height, z1)});
    if (height > kHeight)
        boxes.push_back({V(openAt - kHalfHall, kHeight, z0), V(openAt + kHalfHall, height, z1)});
}

// The same for a wall across z (at x), the opening around z = 0.
void WallAlongZ(std::vector<Box>& boxes, float x, float z0, float z1, float height, bool open, bool outward)
{
    const float x0 = outward ? x : x - kWall;
    const float x1 = outward ? x + kWall : x;
    if (!open)
    {
        boxes.push_back({V(x0, 0, z0), V(x1, height, z1)});
        return;
    }
    boxes.push_back({V(x0, 0, z0), V(x1, height, -kHalfHall)});
    boxes.push_back({V(x0, 0, kHalfHall), V(x1, height, z1)});
    if (height > kHeight)
        boxes.push_back({V(x0, kHeight, -kHalfHall), V(x1, height, kHalfHall)});
}

// A room entered through one opening in its wall at x = 0, reaching to +x.
Ogre::MeshPtr Room(const std::string& name, float length, float halfWidth, float height)
{
    std::vector<Box> boxes;
    FloorAndCeiling(boxes, 0, length, -halfWidth, halfWidth, height);
    WallAlongZ(boxes, 0, -halfWidth, halfWidth, height, true, false);
    WallAlongZ(boxes, length, -halfWidth, halfWidth, height, false, true);
    WallAlongX(boxes, -halfWidth, 0, length, height, false);
    WallAlongX(boxes, halfWidth, 0, length, height, false);
    return BuildBoxes(name, "Station/Room", boxes);
}

// Vertices of one box in BuildBoxes' meshes.
// How far each door panel slides, and how long the slide takes as authored.
constexpr float kDoorSlide = 3.8f;
constexpr float kDoorOpenSeconds = 2.0f;

// A door across a hallway's opening (in the plane x = 0, 8 wide and 6
// high): two panels that slide apart along z in the skeleton's "open"
// animation. Bone 1 moves the panel at -z, bone 2 the one at +z.
Ogre::MeshPtr Door()
{
    const std::vector<Box> panels = {{V(-0.2f, 0, -kHalfHall), V(0.2f, kHeight, 0)},
                                     {V(-0.2f, 0, 0), V(0.2f, kHeight, kHalfHall)}};
    Ogre::MeshPtr mesh = BuildBoxes("StationDoor.mesh", "Station/Door", panels);
    Ogre::SubMesh* sub = mesh->getSubMesh(0);
    for (unsigned i = 0; i < panels.size() * kBoxVertices; ++i)
    {
        Ogre::VertexBoneAssignment assignment;
        assignment.vertexIndex = i;
        assignment.boneIndex = static_cast<unsigned short>(1 + i / kBoxVertices);
        assignment.weight = 1.0f;
        sub->addBoneAssignment(assignment);
    }
    Ogre::SkeletonPtr skeleton =
        Ogre::SkeletonManager::getSingleton().create("StationDoor.skeleton", Ogre::RGN_DEFAULT, true);
    skeleton->load();
    Ogre::Bone* root = skeleton->createBone("Root", 0);
    Ogre::Bone* panelBones[2] = {skeleton->createBone("PanelLeft", 1), skeleton->createBone("PanelRight", 2)};
    root->addChild(panelBones[0]);
    root->addChild(panelBones[1]);
    skeleton->setBindingPose();
    Ogre::Animation* open = skeleton->createAnimation("open", kDoorOpenSeconds);
    for (unsigned short b = 0; b < 2; ++b)
    {
        Ogre::NodeAnimationTrack* track = open->createNodeTrack(static_cast<unsigned short>(b + 1), panelBones[b]);
        track->createNodeKeyFrame(0.0f)->setTranslate(V::ZERO);
        track->createNodeKeyFrame(kDoorOpenSeconds)->setTranslate(V(0, 0, b == 0 ? -kDoorSlide : kDoorSlide));
    }
    mesh->_notifySkeleton(skeleton);
    return mesh;
}

// A medical scanner head hanging from a ceiling mount: the mount holds a
// yoke that turns about y, which holds the head that tilts and looks along +x.
Ogre::MeshPtr MedicalEye()
{
    return BuildYawPitchRig("MedicalEye", "Station/Door",
                            {{V(-0.3f, 0, -0.3f), V(0.3f, 0.6f, 0.3f)},
                             {V(-0.2f, -0.8f, -0.2f), V(0.2f, 0, 0.2f)},
                             {V(-0.6f, -1.6f, -0.5f), V(1.4f, -0.8f, 0.5f)}},
                            V(0, -0.8f, 0));
}
}

void AddStationMeshes(std::vector<Ogre::MeshPtr>& meshes)
{
    // A straight hallway 20 long along x, open at both ends (x = -10, 10).
    std::vector<Box> hallway;
    FloorAndCeiling(hallway, -10, 10, -kHalfHall, kHalfHall, kHeight);
    WallAlongX(hallway, -kHalfHall, -10, 10, kHeight, false);
    WallAlongX(hallway, kHalfHall, -10, 10, kHeight, false);
    meshes.push_back(BuildBoxes("StationHallway.mesh", "Station/Hallway", hallway));

    // A junction 12 by 12, open at x = -6, x = 6 and z = 6.
    std::vector<Box> junction;
    FloorAndCeiling(junction, -6, 6, -6, 6, kHeight);
    WallAlongZ(junction, -6, -6, 6, kHeight, true, false);
    WallAlongZ(junction, 6, -6, 6, kHeight, true, true);
    WallAlongX(junction, -6, -6, 6, kHeight, false);
    WallAlongX(junction, 6, -6, 6, kHeight, true);
    meshes.push_back(BuildBoxes("StationJunction.mesh", "Station/Hallway", junction));

    // Rooms at the ends of hallways: 16 deep and 16 wide.
    meshes.push_back(Room("StationArmory.mesh", 16, 8, kHeight));
    meshes.push_back(Room("StationMedical.mesh", 16, 8, kHeight));
    // The holo room, reached only by its teleporters: a closed hall 50 deep,
    // 50 wide and 12 high around the challenges' platform.
    std::vector<Box> holoRoom;
    FloorAndCeiling(holoRoom, 0, 50, -25, 25, 12);
    WallAlongZ(holoRoom, 0, -25, 25, 12, false, false);
    WallAlongZ(holoRoom, 50, -25, 25, 12, false, true);
    WallAlongX(holoRoom, -25, 0, 50, 12, false);
    WallAlongX(holoRoom, 25, 0, 50, 12, false);
    meshes.push_back(BuildBoxes("StationHoloRoom.mesh", "Station/Room", holoRoom));
    // The hangar: 30 deep, 30 wide and 12 high, entered from a hallway; its
    // far wall opens to space through a gate 20 wide and 10 high.
    std::vector<Box> hangar;
    FloorAndCeiling(hangar, 0, 30, -15, 15, 12);
    WallAlongZ(hangar, 0, -15, 15, 12, true, false);
    WallAlongX(hangar, -15, 0, 30, 12, false);
    WallAlongX(hangar, 15, 0, 30, 12, false);
    hangar.push_back({V(30, 0, -15), V(30 + kWall, 12, -kHangarGateHalfWidth)});
    hangar.push_back({V(30, 0, kHangarGateHalfWidth), V(30 + kWall, 12, 15)});
    hangar.push_back({V(30, kHangarGateHeight, -kHangarGateHalfWidth), V(30 + kWall, 12, kHangarGateHalfWidth)});
    meshes.push_back(BuildBoxes("StationHangar.mesh", "Station/Room", hangar));
    // The two halves of the hangar gate, each 5 high, from their lower edge.
    const std::vector<Box> gateHalf = {{V(-0.25f, 0, -kHangarGateHalfWidth), V(0.25f, 5, kHangarGateHalfWidth)}};
    meshes.push_back(BuildBoxes("StationHangarGateLower.mesh", "Station/Door", gateHalf));
    meshes.push_back(BuildBoxes("StationHangarGateUpper.mesh", "Station/Door", gateHalf));
    meshes.push_back(Door());
    meshes.push_back(MedicalEye());
    // The foot of a holo screen: the screen floats above it.
    meshes.push_back(
        BuildBoxes("StationHoloProjector.mesh", "Station/Door", {{V(-0.5f, 0, -0.5f), V(0.5f, 0.4f, 0.5f)}}));
    // A teleporter of the training deck, its back to the wall (+z): a low
    // pad between two posts under a canopy. It collides by its pad and posts
    // alone: the canopy is out of reach overhead, where the beam's light
    // hangs.
    const std::vector<Box> teleporterBody = {{V(-0.8f, 0, -0.8f), V(0.8f, 0.1f, 0.8f)},
                                             {V(-0.85f, 0, 0.7f), V(-0.7f, 3.0f, 0.85f)},
                                             {V(0.7f, 0, 0.7f), V(0.85f, 3.0f, 0.85f)}};
    std::vector<Box> teleporter = teleporterBody;
    teleporter.push_back({V(-0.85f, 2.9f, -0.8f), V(0.85f, 3.05f, 0.85f)});
    meshes.push_back(BuildBoxes("TeleporterNew.mesh", "Station/Door", teleporter));
    meshes.push_back(BuildBoxes("TeleporterNewPhysics.mesh", "Station/Door", teleporterBody));
    // Cargo crates stacked in a corner of the hangar: two side by side and a
    // smaller one on top. They collide by the boxes of their physics-editor
    // file (StationCargoCrates.phs), one for each crate.
    meshes.push_back(BuildBoxes("StationCargoCrates.mesh", "Station/Door",
                                {{V(-1.0f, 0, -1.0f), V(1.0f, 2.0f, 1.0f)},
                                 {V(1.2f, 0, -0.7f), V(3.2f, 2.0f, 1.3f)},
                                 {V(-0.6f, 2.0f, -0.6f), V(1.0f, 3.6f, 1.0f)}}));
}
}
