#pragma once
#include <cstdint>
#include <string>

#include <OgreVector.h>

class Mobile;
class Person;

// What the HUD screens ask about the one who looks: the watched object, the
// person behind it, how it sees others, and what lies under the camera's eye.
namespace hud
{
// The object the camera watches; null when none.
Mobile* WatchedMobile();
// The watched person (the pilot rule as CameraSystem::GetWatchedPerson
// takes it), else the pilot of the watched ship; null when neither.
Person* WatchedPersonOrPilot(bool pilotRule);
// How the viewer stands to a faction: a neutral viewer is neutral to all.
int RelationSeenBy(const Mobile* viewer, int faction);
// The text of a person's occupation; empty for anyone else, for a person
// without one and for a value outside the table.
std::string PersonOccupationText(const Mobile* mobile);
// A ray from the camera along its view, the viewer's own shapes out of its
// way for the cast: whether it hit, where and which object.
bool CastCameraRay(Mobile* viewer, float length, uint32_t groups, Ogre::Vector3& point, Mobile*& hit);
}
