#pragma once
// Poses pass between the physics layer and Ogre as plain values.
#include <OgreQuaternion.h>
#include <OgreVector3.h>

#include "platform/physics/PhysicsTypes.h"

inline physics::Vec3 ToPhysics(const Ogre::Vector3& v) { return physics::Vec3(v.x, v.y, v.z); }
inline physics::Quat ToPhysics(const Ogre::Quaternion& q) { return physics::Quat(q.w, q.x, q.y, q.z); }
inline Ogre::Vector3 ToOgre(const physics::Vec3& v) { return Ogre::Vector3(v.x, v.y, v.z); }
inline Ogre::Quaternion ToOgre(const physics::Quat& q) { return Ogre::Quaternion(q.w, q.x, q.y, q.z); }
