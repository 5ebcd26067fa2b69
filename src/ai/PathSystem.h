#pragma once
#include <vector>

#include <OgreVector.h>

#include "core/Singleton.h"
#include "core/XML.h"

namespace physics
{
class Actor;
}
class Landscape;
class Mobile;

// Path finding on ground maps: the planet surface whose path map answers
// where persons can walk, the cells obstacles cover, and the cover
// positions of that surface.
class PathSystem : public XML, public Singleton<PathSystem>
{
public:
    PathSystem();
    ~PathSystem() override;

    void Init();
    // Frees the path position reserved for the mobile; reservations come
    // with the AI's tactics, so there is none to free yet.
    void ReleaseReservedPosition(MID mid) {}

    // The landscape being activated becomes the one whose path map is asked;
    // one still attached is reported and replaced.
    void AttachLandscape(Landscape* landscape);
    // The landscape is left: it is forgotten.
    void OnLandscapeDeactivated();
    Landscape* GetLandscape() const { return m_landscape; }

    // Marks the cells of the landscape's path map that the actor covers as
    // blocked by the owner (0 for static scenery).
    void BuildPathMap(Landscape* landscape, physics::Actor* actor, MID owner);

    // A cell no steeper than the person's walking limit. Index 0 stands for
    // no cell.
    bool IsCellWalkable(int index, const Mobile* mobile) const;
    // A position on the current path map whose cell is walkable for the person.
    bool IsPositionWalkable(const Ogre::Vector3& position, const Mobile* mobile) const;
    // The first walkable point 10, 20, ... 50 units from the position, towards
    // -Z, +Z, -X and +X at each distance; the position itself when there is
    // none.
    Ogre::Vector3 FindNearbyWalkablePosition(const Ogre::Vector3& position, const Mobile* mobile) const;

    // The cover positions of the current landscape, in the order they came.
    void AddCoverPoint(const Ogre::Vector3& position);
    const std::vector<Ogre::Vector3>& GetCoverPoints() const { return m_coverPoints; }
    void ClearCoverPositions();

private:
    Landscape* m_landscape = nullptr;
    std::vector<Ogre::Vector3> m_coverPoints;
};
