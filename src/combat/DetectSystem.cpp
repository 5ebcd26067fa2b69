/*
 * Answers spatial questions about the game: what a ray, sphere, frustum or path meets, and whether
 * enemies are about. Physics queries return shapes or actors, and the user data on the actor leads
 * back to the game object. The line-of-fire tests share one classifying cast, which itself goes
 * through the general ray cast. Person look-ups take another road: they read a sorted list of
 * ground cells, kept between calls and changed even from const methods, so it must be brought up
 * to date before it is read. The enemy checks use no physics; they walk the scene's objects and
 * ask the faction relations.
 */
#include "combat/DetectSystem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include <OgreFrustum.h>
#include <OgreMesh.h>
#include <OgreStringConverter.h>
#include <OgreSubMesh.h>

#include "combat/CombatSystem.h"
#include "console/StackWalkerLog.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "objects/Mobile.h"
#include "physics/ActorUserData.h"
#include "strategy/FactionSystem.h"
#include "world/Scene.h"
#include "world/SceneShipIndex.h"
#include "world/SceneSystem.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/World.h"

namespace
{
// A ray needs a finite direction that is not zero.
bool IsUsableDirection(const Ogre::Vector3& direction)
{
    // The finite tests are needed beside the length test, since an infinite component would pass
    // the latter. The bound is on the squared length, so directions shorter than about 0.000001
    // are refused.
    return std::isfinite(direction.x) && std::isfinite(direction.y) && std::isfinite(direction.z) &&
           direction.squaredLength() > 1e-12f;
}

// The persons' ground cells are this wide; cells are counted within this
// many either side of the origin.
constexpr float kPersonCellSize = 8.0f;
// Clamping to this limit keeps the later conversion to an integer defined for far-off positions,
// and keeps a cell number within 32 signed bits, which the combined key relies on.
constexpr float kPersonCellLimit = 1.0e9f;
// A look-up wider than this many cells a side walks every person instead.
constexpr int64_t kPersonCellSpan = 16;

// The object a shape stands for: its own, else the one whose hit shape it
// is.
Mobile* ObjectOf(const ActorUserData& data)
{
    // Null when the actor stands for no object, as with landscape. RayCast asks in the opposite
    // order, so the two can name different objects for the same shape.
    return data.m_pMobile ? data.m_pMobile : data.m_pExtendedBulletPhysicsOwner;
}

// Whether a shape of the person's body is one the nearby-object query meets
// within the box.
bool PersonBodyMeets(const Mobile* person, const physics::World* world, const physics::Bounds& box)
{
    // Repeats the filter of the nearby-object query on one known body, without a search of the
    // physics world. A body in another physics world does not count.
    const physics::Actor* actor = person->Body().GetActor();
    if (!actor || &actor->GetWorld() != world)
        return false;
    // The actor must lead back to this very person, as the sphere query would report whatever
    // object the user data names.
    const ActorUserData* data = PhysicsSystem::GetActorUserData(actor);
    if (!data || ObjectOf(*data) != person)
        return false;
    // The shape's group number picks one bit of the group mask. Only the world bounds are compared
    // with the box, so this test is coarser than an exact overlap of the shape.
    for (const physics::Shape* shape : actor->Shapes())
        if (!shape->IsTrigger() && !(shape->Flags() & physics::ShapeFlag::DisableQueries) &&
            ((DetectSystem::kMobileSphereGroups >> shape->Group()) & 1u) && shape->WorldBounds().Overlaps(box))
            return true;
    return false;
}

// Narrows by kind alone; the groups stay at the filter's defaults.
physics::QueryFilter StaticOnly()
{
    physics::QueryFilter filter;
    filter.kinds = physics::QueryKind::Static;
    return filter;
}

// Appends the buffer's positions in world space: scaled first, then turned, then moved. With scale
// 2, no turn and position (10, 0, 0), the vertex (1, 0, 0) becomes (12, 0, 0). Without a position
// element or vertices nothing is appended.
void AppendPositions(const Ogre::VertexData& data, const Ogre::Vector3& position, const Ogre::Quaternion& orientation,
                     const Ogre::Vector3& scale, std::vector<Ogre::Vector3>& vertices)
{
    const Ogre::VertexElement* element = data.vertexDeclaration->findElementBySemantic(Ogre::VES_POSITION);
    if (!element || data.vertexCount == 0)
        return;
    const Ogre::HardwareVertexBufferSharedPtr buffer = data.vertexBufferBinding->getBuffer(element->getSource());
    Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
    // The start is counted in vertices and the lock covers the whole buffer, so it is turned into
    // bytes: start 10 at 32 bytes a vertex begins at byte 320.
    const unsigned char* vertex =
        static_cast<const unsigned char*>(lock.pData) + data.vertexStart * buffer->getVertexSize();
    for (size_t i = 0; i < data.vertexCount; ++i, vertex += buffer->getVertexSize())
    {
        // Ogre adds the element's offset within the vertex and wants a non-const pointer, hence
        // the cast; the data is only read. The position must be stored as at least three floats.
        float* p = nullptr;
        element->baseVertexPointerToElement(const_cast<unsigned char*>(vertex), &p);
        vertices.push_back(orientation * (Ogre::Vector3(p[0], p[1], p[2]) * scale) + position);
    }
}
}

DetectSystem::DetectSystem() = default;

DetectSystem::~DetectSystem() = default;

void DetectSystem::Init()
{
    LogMsg("DetectSystem::Init", 3);
}

void DetectSystem::QueryCameraObstacles(const Ogre::Vector3& position, float radius,
                                        std::set<physics::Actor*>& obstacles)
{
    // Emptied before the world is checked, so a failed call leaves no obstacles of an earlier one
    // behind.
    obstacles.clear();
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Every static group, not the ground's alone: the camera's lift and the
    // spacing of the vegetation ask this for the props and buildings in the
    // way and pass over the ground themselves.
    std::vector<physics::Shape*> shapes;
    world->OverlapSphere(PhysicsSystem::ToPhysics(position), radius, StaticOnly(), shapes);
    // An actor with several shapes in the sphere is met once per shape; the set keeps it once.
    for (physics::Shape* shape : shapes)
        obstacles.insert(&shape->GetActor());
}

// True when something was hit, which does not mean an object was: on landscape hitMobile stays
// null. The object and actor are reset at once, but hitPoint is written only on a hit, so callers
// must not read it after false.
bool DetectSystem::RayCast(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length, uint32_t groupMask,
                           bool staticOnly, Ogre::Vector3& hitPoint, Mobile*& hitMobile, physics::Actor** hitActor,
                           const physics::Actor* ignoreActor) const
{
    hitMobile = nullptr;
    if (hitActor)
        *hitActor = nullptr;
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // A direction should be a unit vector. One slightly off is used as one;
    // one far off is a fault of the caller, and the first of the run is
    // logged with the stack that asked while asserts are shown.
    const float offUnit = std::fabs(direction.squaredLength() - 1.0f);
    // Written as a negation so that a NaN length counts as off too. The measure is of the squared
    // length: a length of 1.001 is off by about 0.002 and passes without an assertion, while 1.01
    // is off by about 0.02 and asserts.
    if (!(offUnit <= 0.00001f))
    {
        if (!(offUnit <= 0.01f))
            GAME_ASSERT_FAIL();
        // Set only when the report is really written, so a bad direction met while asserts are
        // hidden does not use up the single report.
        static bool reported = false;
        if (!reported && OptionSystem::Get() && OptionSystem::Get()->m_displayAssertAlert)
        {
            reported = true;
            LogErr("DetectSystem::RayCast i_dir=" + Ogre::StringConverter::toString(direction) +
                       ", Printing call stack:",
                   2);
            StackWalkerLog::WriteCallStack();
        }
    }
    // No way to go along a zero or broken direction.
    if (!IsUsableDirection(direction))
        return false;
    physics::QueryFilter filter;
    filter.groups = groupMask;
    filter.groupsMask = &PhysicsFactory::Get()->GetNormalGroupsMask();
    filter.ignoreActor = ignoreActor;
    if (staticOnly)
        filter.kinds = physics::QueryKind::Static;
    physics::RaycastHit hit;
    if (!world->RaycastClosest(PhysicsSystem::ToPhysics(start), PhysicsSystem::ToPhysics(direction), length, filter,
                               hit))
        return false;
    hitPoint = PhysicsSystem::ToOgre(hit.point);
    if (hitActor)
        *hitActor = hit.actor;
    // A hit shape answers for its owner before the shape's own object.
    if (const ActorUserData* data = hit.actor ? PhysicsSystem::GetActorUserData(hit.actor) : nullptr)
        hitMobile = data->m_pExtendedBulletPhysicsOwner ? data->m_pExtendedBulletPhysicsOwner : data->m_pMobile;
    return true;
}

// Tells only whether anything lies between the points, not what: a hit on any known actor gives
// the same answer.
int DetectSystem::TestRayBetweenPoints(const Ogre::Vector3& from, const Ogre::Vector3& to, uint32_t groupMask) const
{
    if (!PhysicsSystem::GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_Error;
    }
    const Ogre::Vector3 line = to - from;
    const float length = line.length();
    // Points that coincide have nothing between them, and leaving here avoids dividing by a zero
    // length.
    if (length <= 0.0f)
        return LineOfFire_NothingHit;
    Ogre::Vector3 point;
    Mobile* mobile = nullptr;
    physics::Actor* actor = nullptr;
    if (!RayCast(from, line / length, length, groupMask, false, point, mobile, &actor))
        return LineOfFire_NothingHit;
    if (!PhysicsSystem::GetActorUserData(actor))
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_NothingHit;
    }
    return LineOfFire_Other;
}

// Casts one ray and names the first thing it meets. The order of the tests decides: landscape, an
// actor without an object, the target, an object of no faction, and only then friend or foe. The
// callable is therefore asked only about objects of a faction that are not the target.
template <class Hostile>
int DetectSystem::CastLineOfFire(const Ogre::Vector3& from, const Ogre::Vector3& direction, float length,
                                 Mobile* leaveOut, const Mobile* target, Ogre::Vector3* hitPoint, Hostile hostile) const
{
    PhysicsSystem* physics = PhysicsSystem::Get();
    // A ray that starts inside the shooter would meet its body first, so its shapes are masked out
    // during the cast. The mask must be restored before any return; otherwise later queries would
    // miss the object as well.
    if (leaveOut)
        physics->SetMobileGroupsMask(leaveOut, false);
    Ogre::Vector3 point;
    // The object RayCast reports is left aside, because it prefers the hit shape's owner; the
    // actor is kept and resolved by ObjectOf instead.
    Mobile* ignored = nullptr;
    physics::Actor* actor = nullptr;
    const bool any = RayCast(from, direction, length, kDefaultRayGroups, false, point, ignored, &actor);
    if (leaveOut)
        physics->SetMobileGroupsMask(leaveOut, true);
    if (!any)
        return LineOfFire_NothingHit;
    if (hitPoint)
        *hitPoint = point;
    const ActorUserData* data = actor ? PhysicsSystem::GetActorUserData(actor) : nullptr;
    if (!data)
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_NothingHit;
    }
    if (data->m_pLandscape)
        return LineOfFire_Landscape;
    const Mobile* hit = ObjectOf(*data);
    if (!hit)
        return LineOfFire_Other;
    // Comes before the faction test, so a target of no faction still counts as hit.
    if (target && hit == target)
        return LineOfFire_TargetHit;
    if (hit->GetFaction() == 0)
        return LineOfFire_Other;
    return hostile(hit) ? LineOfFire_HostileInTheWay : LineOfFire_FriendlyInTheWay;
}

// Line of fire from the shooter's body to the target's aim point, with hostility judged between
// the two objects by the combat system. The hit point is zeroed first and stays zero when nothing
// is hit.
int DetectSystem::TestLineOfFireFrom(Mobile* shooter, Mobile* target, Ogre::Vector3* hitPoint) const
{
    if (hitPoint)
        *hitPoint = Ogre::Vector3::ZERO;
    if (!shooter || !target || !PhysicsSystem::GetPhysicsScene() || !shooter->Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_Error;
    }
    // A target without a body is an ordinary case and gives the error result without an assertion,
    // unlike the missing arguments above.
    if (!target->Body().GetActor())
        return LineOfFire_Error;
    const Ogre::Vector3 from = PhysicsSystem::GetActorPosition(shooter->Body().GetActor());
    Ogre::Vector3 direction = target->GetPosition() + target->GetAimOffset() - from;
    // Ogre's normalise returns the length the vector had before, so the ray ends at the aim point.
    const float length = direction.normalise();
    const CombatSystem* combat = CombatSystem::Get();
    return CastLineOfFire(from, direction, length, shooter, target, hitPoint,
                          [&](const Mobile* hit) { return combat->IsHostile(shooter, hit); });
}

// The variant for a shooter known only by a point and a faction. Hostility is judged from the
// factions alone, and the object to leave out may be null.
int DetectSystem::TestLineOfFire(const Ogre::Vector3& start, Mobile* target, int shooterFaction, Mobile* leaveOut,
                                 Ogre::Vector3* hitPoint) const
{
    if (hitPoint)
        *hitPoint = Ogre::Vector3::ZERO;
    if (!target || !PhysicsSystem::GetPhysicsScene())
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_Error;
    }
    if (!target->Body().GetActor())
        return LineOfFire_Error;
    Ogre::Vector3 direction = target->GetPosition() + target->GetAimOffset() - start;
    direction.normalise();
    const float length = start.distance(target->GetPosition());
    const FactionSystem* factions = FactionSystem::Get();
    const int result = CastLineOfFire(start, direction, length, leaveOut, target, hitPoint, [&](const Mobile* hit) {
        return factions->AreFactionsHostile(shooterFaction, hit->GetFaction());
    });
    // A shooter of no faction has no friends or enemies in the way.
    if (shooterFaction == 0 && (result == LineOfFire_FriendlyInTheWay || result == LineOfFire_HostileInTheWay))
        return LineOfFire_Other;
    return result;
}

std::set<Mobile*> DetectSystem::QueryNearbyMobiles(const Ogre::Vector3& centre, float radius) const
{
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    physics::QueryFilter filter;
    filter.groups = kMobileSphereGroups;
    std::vector<physics::Shape*> shapes;
    world->OverlapSphere(PhysicsSystem::ToPhysics(centre), radius, filter, shapes);
    // Scenery is reported as a fault here: the groups asked for are meant to hold objects only.
    return MobilesOf(shapes, true);
}

// The physics query lists an object once for each of its shapes, so the list is sorted and then
// thinned. Shapes of objects 7, 3 and 7 become 3, 7, 7 and finally 3, 7.
void DetectSystem::CollectNearbyMobiles(const Ogre::Vector3& centre, float radius, std::vector<Mobile*>& mobiles) const
{
    CollectNearbyMobilesInAnyOrder(centre, radius, mobiles);
    // By MID, each object once: the order (and so any tie the callers
    // break by it) does not hang on where the objects lie in memory.
    std::sort(mobiles.begin(), mobiles.end(), [](const Mobile* a, const Mobile* b) {
        // The pointer breaks ties between different objects with the same MID. Without it their
        // entries could interleave, and unique, which drops only neighbours, would leave
        // duplicates.
        return a->GetMID() != b->GetMID() ? a->GetMID() < b->GetMID() : std::less<const Mobile*>()(a, b);
    });
    mobiles.erase(std::unique(mobiles.begin(), mobiles.end()), mobiles.end());
}

// Height plays no part in the cell; people above each other share one, and the distance test of
// the look-up tells them apart.
int64_t DetectSystem::PersonCellOf(float x, float z)
{
    return PersonCell(PersonAxis(x), PersonAxis(z));
}

int64_t DetectSystem::PersonAxis(float value)
{
    // The cell size is a power of two: scaling by its inverse is exact.
    return int64_t(std::floor(std::clamp(value * (1.0f / kPersonCellSize), -kPersonCellLimit, kPersonCellLimit)));
}

// With z within a thousand million either way, rows cannot overlap: the highest key of row 0 is
// 1000000000, the lowest of row 1 is 3294967296. Multiplying instead of shifting keeps negative x
// well defined.
int64_t DetectSystem::PersonCell(int64_t x, int64_t z)
{
    // Ordered by x, then z: a row of cells along z is one run of keys.
    return x * (int64_t(1) << 32) + z;
}

// Takes the cheapest of three ways: keep the list when nothing was placed and no object came or
// went, reread the positions when only placements changed, or else build it anew from the scene.
void DetectSystem::UpdatePersonCells(const Scene& scene, const void* world) const
{
    PersonCells& cells = m_personCells;
    const uint64_t placements = PhysicsSystem::GetPlacementCount();
    const uint64_t objectChanges = SceneShipIndex::GetObjectChangeCount();
    // The stored person pointers may be followed only while this holds. The world serves as an
    // identity to compare and is not used otherwise.
    const bool sameObjects =
        cells.built && cells.scene == &scene && cells.world == world && cells.objectChanges == objectChanges;
    if (sameObjects && cells.placements == placements)
        return;
    cells.placements = placements;
    const auto before = [](const PersonCells::Entry& a, const PersonCells::Entry& b) {
        return a.cell != b.cell ? a.cell < b.cell : a.mid < b.mid;
    };
    // The same persons as when the list was made (no object came or went
    // since, and none stood nowhere): only where they stand is read again,
    // and the order, nearly kept from one tick to the next, is mended.
    if (sameObjects && cells.complete && RefreshPersonCells())
    {
        std::vector<PersonCells::Entry>& entries = cells.entries;
        for (size_t i = 1; i < entries.size(); ++i)
        {
            if (!before(entries[i], entries[i - 1]))
                continue;
            // One step of an insertion sort: larger entries move up by one until the gap fits.
            // Keys 5, 9, 7 need a single move to become 5, 7, 9, so a list nearly in order costs
            // little more than one pass.
            PersonCells::Entry moved = entries[i];
            size_t j = i;
            for (; j > 0 && before(moved, entries[j - 1]); --j)
                entries[j] = entries[j - 1];
            entries[j] = moved;
        }
        return;
    }
    cells.scene = &scene;
    cells.world = world;
    cells.objectChanges = objectChanges;
    cells.built = true;
    // Turns false when a person without a finite position is left out. A refresh could not notice
    // that person's return, so the list is then rebuilt at the next placement instead.
    cells.complete = true;
    cells.entries.clear();
    for (const auto& [mid, mobile] : scene.GetMobiles())
    {
        if (!mobile || !mobile->IsMobileType(MobileType_Person))
            continue;
        const Ogre::Vector3 at = mobile->GetPosition();
        if (std::isfinite(at.x) && std::isfinite(at.z))
            cells.entries.push_back({PersonCellOf(at.x, at.z), mid, mobile, at});
        else
            cells.complete = false;
    }
    std::sort(cells.entries.begin(), cells.entries.end(), before);
}

// Follows each stored pointer without looking it up, so it may run only while the scene's objects
// are unchanged. On false some entries are already updated and the order may be broken; the caller
// must rebuild.
bool DetectSystem::RefreshPersonCells() const
{
    for (PersonCells::Entry& entry : m_personCells.entries)
    {
        const Ogre::Vector3 at = entry.person->GetPosition();
        // The whole position is compared, height included, because the look-up measures its
        // distance from the stored copy.
        if (at == entry.position)
            continue;
        if (!std::isfinite(at.x) || !std::isfinite(at.z))
            return false;
        entry.position = at;
        entry.cell = PersonCellOf(at.x, at.z);
    }
    return true;
}

// Finds persons of the current scene whose position lies within the radius and whose body meets
// the box around it. This is stricter than the sphere query: someone standing 5.2 away is not
// found at radius 5, however wide the body. The result is ordered by MID, and each person appears
// once because the cells hold one entry per person.
void DetectSystem::CollectNearbyPersons(const Ogre::Vector3& centre, float radius, std::vector<Mobile*>& persons,
                                        const Mobile* except) const
{
    persons.clear();
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    const Scene* scene = SceneSystem::Get() ? SceneSystem::Get()->GetCurrentScene() : nullptr;
    if (!world || !scene)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The negated comparison refuses a NaN radius along with negative ones; a zero radius is
    // allowed.
    if (!(radius >= 0.0f) || !std::isfinite(centre.x) || !std::isfinite(centre.y) || !std::isfinite(centre.z))
        return;
    UpdatePersonCells(*scene, world);
    physics::Bounds box;
    box.min = PhysicsSystem::ToPhysics(centre - Ogre::Vector3(radius));
    box.max = PhysicsSystem::ToPhysics(centre + Ogre::Vector3(radius));
    const float squared = radius * radius;
    const auto consider = [&](const PersonCells::Entry& entry) {
        // Those who stood beyond the radius are passed over unread; only an
        // object still in the scene is looked at (one gone since the cells
        // were made is never read).
        if (entry.person == except || entry.position.squaredDistance(centre) > squared ||
            scene->GetMobile(entry.mid) != entry.person)
            return;
        // The stored position only sorted out the distant ones; the present position and body
        // decide.
        if (entry.person->GetPosition().squaredDistance(centre) <= squared && PersonBodyMeets(entry.person, world, box))
            persons.push_back(entry.person);
    };
    const std::vector<PersonCells::Entry>& entries = m_personCells.entries;
    // The range includes the cells at both ends: centre 10 and radius 12 reach from -2 to 22, that
    // is cells -1 to 2.
    const int64_t x0 = PersonAxis(centre.x - radius);
    const int64_t x1 = PersonAxis(centre.x + radius);
    const int64_t z0 = PersonAxis(centre.z - radius);
    const int64_t z1 = PersonAxis(centre.z + radius);
    // The difference is one less than the number of cells, so up to 17 a side go by rows; that
    // covers a radius of 64. Beyond it, or at an infinite radius, one walk over the list replaces
    // the many row searches.
    if (x1 - x0 > kPersonCellSpan || z1 - z0 > kPersonCellSpan)
    {
        for (const PersonCells::Entry& entry : entries)
            consider(entry);
    }
    else
    {
        const auto below = [](const PersonCells::Entry& entry, int64_t cell) { return entry.cell < cell; };
        // Moves only forward through the sorted entries and is carried from row to row.
        auto at = entries.begin();
        for (int64_t x = x0; x <= x1; ++x)
        {
            // One row of cells along z is one run of the sorted entries; the
            // next row's run starts after this one's, mostly soon after, so it
            // is looked for in steps growing from here.
            const int64_t first = PersonCell(x, z0);
            const int64_t last = PersonCell(x, z1);
            if (x == x0)
                at = std::lower_bound(entries.begin(), entries.end(), first, below);
            else if (at != entries.end() && at->cell < first)
            {
                // The entry at low is known to lie before the row, and the steps double while that
                // stays true. If the row starts 5 entries on, low goes to 1 and then 3, the step
                // of 4 overshoots to 7, and the search is left with entries 4 to 6.
                auto low = at;
                ptrdiff_t step = 1;
                // The distance to the end is checked first, so the entry looked at exists.
                while (entries.end() - low > step && (low + step)->cell < first)
                {
                    low += step;
                    step *= 2;
                }
                // When the search finds nothing below the stop, it returns the end of its range,
                // which is then the right place or the end of the list.
                at = std::lower_bound(low + 1, low + std::min(step, ptrdiff_t(entries.end() - low)), first, below);
            }
            // Stops at the first entry past the row, where the search for the next row begins.
            for (; at != entries.end() && at->cell <= last; ++at)
                consider(*at);
        }
    }
    std::sort(persons.begin(), persons.end(),
              [](const Mobile* a, const Mobile* b) { return a->GetMID() < b->GetMID(); });
}

// Collects static actors of the collidable environment that are marked as obstacles and have an
// entity or paged geometry behind them; others in the same group are passed over.
std::set<physics::Actor*> DetectSystem::QueryNearbyStaticObjects(const Ogre::Vector3& centre, float radius,
                                                                 bool accurate) const
{
    std::set<physics::Actor*> actors;
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return actors;
    }
    physics::QueryFilter filter;
    filter.groups = 1u << CollisionGroup_CollidableEnvironment;
    filter.kinds = physics::QueryKind::Static;
    std::vector<physics::Shape*> shapes;
    world->OverlapSphere(PhysicsSystem::ToPhysics(centre), radius, filter, shapes, accurate);
    for (physics::Shape* shape : shapes)
        if (const ActorUserData* data = PhysicsSystem::GetActorUserData(&shape->GetActor()))
            if (data->m_bIsObstacle && (data->m_pEntity || data->m_bPagedGeometry))
                actors.insert(&shape->GetActor());
    return actors;
}

// Looks for one hostile object anywhere in the scene and stops at the first. Neutral has no
// enemies here, and Wild objects do not count, whatever their relation; IsEnemyNear does count
// them.
bool DetectSystem::IsHostileInScene(const Scene* scene, int faction) const
{
    constexpr int kWild = 6;
    const FactionSystem* factions = FactionSystem::Get();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (faction == FactionSystem::kFactionNeutral)
        return false;
    for (const auto& entry : scene->GetMobiles())
    {
        const int other = entry.second->GetFaction();
        if (other != kWild && factions->GetRelation(other, faction) == Relation_Hostile)
            return true;
    }
    return false;
}

// Sweeps a sphere along the motion, whose length is also the reach. On a miss only the actor is
// reset; the hit point and the distance travelled keep their old values.
bool DetectSystem::RayCastStatic(const Ogre::Vector3& start, const Ogre::Vector3& motion, float radius,
                                 Ogre::Vector3& hitPoint, physics::Actor*& hitActor, float* travelled)
{
    hitActor = nullptr;
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    physics::SweepHit hit;
    if (!world->SweepClosest(physics::QueryVolume::MakeSphere(PhysicsSystem::ToPhysics(start), radius),
                             PhysicsSystem::ToPhysics(motion), StaticOnly(), hit))
        return false;
    hitPoint = PhysicsSystem::ToOgre(hit.point);
    hitActor = hit.actor;
    if (travelled)
        *travelled = hit.distance;
    return true;
}

// Joins the submeshes into one vertex list and one index list. Indices are copied as stored,
// whatever the submesh's primitive type, so reading them in threes gives triangles only for
// triangle lists.
void DetectSystem::GetMeshInformation(const Ogre::Mesh& mesh, const Ogre::Vector3& position,
                                      const Ogre::Quaternion& orientation, const Ogre::Vector3& scale,
                                      std::vector<Ogre::Vector3>& vertices, std::vector<uint32_t>& indices)
{
    vertices.clear();
    indices.clear();
    size_t sharedOffset = 0;
    bool sharedAdded = false;
    for (unsigned short i = 0; i < mesh.getNumSubMeshes(); ++i)
    {
        const Ogre::SubMesh* sub = mesh.getSubMesh(i);
        size_t offset = vertices.size();
        if (sub->useSharedVertices)
        {
            if (!mesh.sharedVertexData)
                continue;
            // Shared vertices are appended once, by the first submesh that uses them, and later
            // ones reuse that offset. After a submesh with 4 vertices of its own the shared block
            // starts at 4, so shared index 3 becomes 7 for each of its users.
            if (!sharedAdded)
            {
                sharedOffset = vertices.size();
                AppendPositions(*mesh.sharedVertexData, position, orientation, scale, vertices);
                sharedAdded = true;
            }
            offset = sharedOffset;
        }
        else if (sub->vertexData)
        {
            AppendPositions(*sub->vertexData, position, orientation, scale, vertices);
        }

        const Ogre::IndexData* data = sub->indexData;
        if (!data || data->indexCount == 0 || !data->indexBuffer)
            continue;
        const Ogre::HardwareIndexBufferSharedPtr& buffer = data->indexBuffer;
        Ogre::HardwareBufferLockGuard lock(buffer, Ogre::HardwareBuffer::HBL_READ_ONLY);
        const bool wide = buffer->getType() == Ogre::HardwareIndexBuffer::IT_32BIT;
        for (size_t k = 0; k < data->indexCount; ++k)
        {
            // The start is counted in indices, not bytes, and so is applied after the cast to the
            // index width.
            const size_t at = data->indexStart + k;
            const uint32_t index =
                wide ? static_cast<const uint32_t*>(lock.pData)[at] : static_cast<const uint16_t*>(lock.pData)[at];
            indices.push_back(uint32_t(index + offset));
        }
    }
}

// Distance is taken to the object's position, not its body, and the edge counts: at radius 5 an
// object offset by (3, 0, 4) is near, as 25 is not above 25.
bool DetectSystem::IsEnemyNear(const Scene* scene, int faction, const Ogre::Vector3& position, float radius) const
{
    const FactionSystem* factions = FactionSystem::Get();
    if (!scene)
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    if (faction == FactionSystem::kFactionNeutral)
        return false;
    for (const auto& entry : scene->GetMobiles())
    {
        const Mobile* mobile = entry.second;
        // Rocks, planets and wormholes are nobody's fighters, and a ship in
        // the middle of its jump is leaving.
        if (mobile->IsMobileType(MobileType_Asteroid) || mobile->IsMobileType(MobileType_Planet) ||
            mobile->IsMobileType(MobileType_Wormhole) || mobile->HasJumpBegun())
            continue;
        if (mobile->GetPosition().squaredDistance(position) <= radius * radius &&
            factions->GetRelation(mobile->GetFaction(), faction) == Relation_Hostile)
            return true;
    }
    return false;
}

// --- Sweeps, culls and paths -------------------------------------------

bool DetectSystem::IsSceneryOnly(const ActorUserData& data)
{
    // Marks actors that a query for objects should not have met; an actor with neither object,
    // landscape nor entity is not reported.
    return !ObjectOf(data) && (data.m_pLandscape || data.m_pEntity);
}

// The set drops repeated shapes of one object but is ordered by address, so code that depends on
// the order should use CollectNearbyMobiles.
std::set<Mobile*> DetectSystem::MobilesOf(const std::vector<physics::Shape*>& shapes, bool reportScenery)
{
    std::set<Mobile*> mobiles;
    for (physics::Shape* shape : shapes)
        if (const ActorUserData* data = PhysicsSystem::GetActorUserData(&shape->GetActor()))
        {
            if (Mobile* mobile = ObjectOf(*data))
                mobiles.insert(mobile);
            else if (reportScenery && IsSceneryOnly(*data))
                GAME_ASSERT_FAIL();
        }
    return mobiles;
}

std::set<Mobile*> DetectSystem::QueryNearbyMobiles(const Ogre::Vector3& centre, float radius, bool accurate,
                                                   bool includeNoncollidable) const
{
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    physics::QueryFilter filter;
    filter.groups = includeNoncollidable ? kMobileSphereGroupsWithNoncollidable : kMobileSphereGroups;
    std::vector<physics::Shape*> shapes;
    world->OverlapSphere(PhysicsSystem::ToPhysics(centre), radius, filter, shapes, accurate);
    return MobilesOf(shapes, true);
}

std::set<Mobile*> DetectSystem::QueryMobilesInFrustum(const Ogre::Frustum& frustum) const
{
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return {};
    }
    // The frustum's planes face inward: what lies on their positive side is
    // in view.
    std::vector<physics::Plane> planes;
    for (unsigned short i = 0; i < 6; ++i)
    {
        const Ogre::Plane& plane = frustum.getFrustumPlane(i);
        planes.push_back(physics::Plane{PhysicsSystem::ToPhysics(plane.normal), plane.d});
    }
    physics::QueryFilter filter;
    filter.groups = kFrustumGroups;
    std::vector<physics::Shape*> shapes;
    world->CullShapes(planes, filter, shapes);
    std::set<Mobile*> mobiles;
    // Unlike ObjectOf, this takes both objects of an actor, so a hit shape in view brings in its
    // owner as well as its own object.
    for (physics::Shape* shape : shapes)
        if (const ActorUserData* data = PhysicsSystem::GetActorUserData(&shape->GetActor()))
            for (Mobile* mobile : {data->m_pMobile, data->m_pExtendedBulletPhysicsOwner})
                if (mobile)
                    mobiles.insert(mobile);
    return mobiles;
}

// The direction is taken by value so that it can be normalised here without touching the caller's.
int DetectSystem::TestPathClear(Mobile* mobile, Ogre::Vector3 direction, float distance) const
{
    if (!mobile)
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_Error;
    }
    if (std::abs(direction.squaredLength() - 1.0f) > 0.00001f)
    {
        GAME_ASSERT_FAIL();
        direction.normalise();
    }
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world || !mobile->Body().GetActor())
    {
        GAME_ASSERT_FAIL();
        return LineOfFire_Error;
    }
    physics::QueryFilter filter;
    filter.groups = kPathGroups;
    std::vector<physics::RaycastHit> hits;
    // The ray starts in the mobile's own body, so the closest hit alone could be the mobile
    // itself. With every hit at hand its own shapes can be skipped, and one foreign hit is enough,
    // whatever the order.
    world->RaycastAll(PhysicsSystem::ToPhysics(PhysicsSystem::GetActorPosition(mobile->Body().GetActor())),
                      PhysicsSystem::ToPhysics(direction), distance, filter, hits);
    for (const physics::RaycastHit& hit : hits)
    {
        const ActorUserData* data = hit.actor ? PhysicsSystem::GetActorUserData(hit.actor) : nullptr;
        if (!data)
        {
            GAME_ASSERT_FAIL();
            continue;
        }
        // The mobile's own shapes never block its way.
        if (data->m_pMobile == mobile || data->m_pExtendedBulletPhysicsOwner == mobile)
            continue;
        return LineOfFire_Other;
    }
    return LineOfFire_NothingHit;
}

bool DetectSystem::RayCastDefault(const Ogre::Vector3& start, const Ogre::Vector3& direction, float length,
                                  Ogre::Vector3& hitPoint, Mobile*& hitMobile) const
{
    return RayCast(start, direction, length, kDefaultRayGroups, false, hitPoint, hitMobile);
}

// The raw list behind CollectNearbyMobiles: an object appears once for each shape met, so callers
// that count or act once per object must remove the repeats.
void DetectSystem::CollectNearbyMobilesInAnyOrder(const Ogre::Vector3& centre, float radius,
                                                  std::vector<Mobile*>& mobiles) const
{
    mobiles.clear();
    physics::World* world = PhysicsSystem::GetPhysicsScene();
    if (!world)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Kept from call to call: the pilots ask hundreds of times a frame.
    static thread_local std::vector<physics::Shape*> shapes;
    physics::QueryFilter filter;
    filter.groups = kMobileSphereGroups;
    world->CollectSphereOverlaps(PhysicsSystem::ToPhysics(centre), radius, filter, shapes);
    for (physics::Shape* shape : shapes)
        if (const auto* data = static_cast<const ActorUserData*>(shape->GetActor().UserData()))
        {
            if (Mobile* mobile = ObjectOf(*data))
                mobiles.push_back(mobile);
            else if (IsSceneryOnly(*data))
                GAME_ASSERT_FAIL();
        }
}
