// Physics layer benchmark: 500 dynamic actors stepped at 60 Hz with 200 ray
// casts per step, in two scenes: a pile falling into an arena under gravity,
// and a zero-gravity field where nothing sleeps. Each scene also runs on
// Bullet's own btDiscreteDynamicsWorld, built the same way (same shapes,
// masses, materials, damping, sleeping, solver and bounds settings, same rays
// through the world's own rayTest), so that the price of our layer shows as a
// ratio. The two worlds take turns of 20 steps; runs are repeated and the
// figures are the medians of the per-run means (the machine may be busy).
//
//   PhysicsBench [repeats]     (default 5)
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BenchTiming.h"
#include "platform/physics/World.h"

using namespace physics;

namespace
{
constexpr int kActors = 500;
constexpr int kRaysPerStep = 200;
constexpr int kSteps = 600;
// Must divide kSteps evenly: Compare runs whole turns until kSteps is reached, and MakeScene
// provides rays for exactly kSteps steps. 600 / 20 gives 30 turns; with 610 steps the 31st turn
// would read past the end of the rays.
constexpr int kTurn = 20;  // steps each world takes in its turn
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265358979f;

using bench::Clock;
using bench::Median;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Deterministic numbers for placing actors and aiming rays.
struct Numbers
{
    uint32_t state = 12345;
    float Next()  // 0..1
    {
        // The unsigned arithmetic wraps modulo 2^32, which the generator relies on. The result
        // uses bits 16 to 30, a value from 0 to 32767, so both 0 and 1 can come out.
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// The scene both worlds build: boxes of the arena, then the movers.
struct Body
{
    ShapeType type = ShapeType::Box;
    Vec3 position;
    Vec3 velocity;
    Vec3 half;
    float radius = 0.0f;
    float height = 0.0f;
    bool dynamic = false;
    uint32_t group = 0;
};

struct Ray
{
    Vec3 origin;
    Vec3 direction;
};

struct SceneSpec
{
    bool drifting = false;
    std::vector<Body> bodies;
    std::vector<Ray> rays;  // kRaysPerStep per step
};

// Draws everything random up front, so that both worlds get identical bodies and rays and no
// number is generated inside a timed section.
SceneSpec MakeScene(bool drifting, int steps)
{
    SceneSpec scene;
    // Each entry is a centre and its half extents. The floor's top lies at y = 0, the ceiling's
    // underside at 40 and the side walls' inner faces at 29 from the middle, so movers placed
    // within 25 sideways and between 2 and 38 in height start inside.
    scene.drifting = drifting;
    // An arena 60 x 60 with walls, in group 5.
    const Vec3 walls[][2] = {{Vec3(0, -1, 0), Vec3(30, 1, 30)},   {Vec3(0, 20, 30), Vec3(30, 20, 1)},
                             {Vec3(0, 20, -30), Vec3(30, 20, 1)}, {Vec3(30, 20, 0), Vec3(1, 20, 30)},
                             {Vec3(-30, 20, 0), Vec3(1, 20, 30)}, {Vec3(0, 41, 0), Vec3(30, 1, 30)}};
    for (const auto& wall : walls)
    {
        Body b;
        b.position = wall[0];
        b.half = wall[1];
        b.group = 5;
        scene.bodies.push_back(b);
    }
    Numbers numbers;
    for (int i = 0; i < kActors; ++i)
    {
        Body b;
        b.dynamic = true;
        b.group = 1;
        b.position = Vec3(numbers.Range(-25, 25), numbers.Range(2, 38), numbers.Range(-25, 25));
        // These three extra draws shift the sequence, so from the first mover's sizes on the
        // drifting scene differs from the pile in more than its velocities.
        if (drifting)
            b.velocity = Vec3(numbers.Range(-5, 5), numbers.Range(-5, 5), numbers.Range(-5, 5));
        b.type = i % 3 == 0 ? ShapeType::Sphere : (i % 3 == 1 ? ShapeType::Box : ShapeType::Capsule);
        // All sizes are drawn whatever the shape, so each mover takes the same count of numbers
        // and changing the mix of shapes leaves the positions as they were.
        b.radius = numbers.Range(0.3f, 0.8f);
        b.height = numbers.Range(0.5f, 1.5f);
        b.half = Vec3(numbers.Range(0.3f, 0.8f), numbers.Range(0.3f, 0.8f), numbers.Range(0.3f, 0.8f));
        scene.bodies.push_back(b);
    }
    // 600 steps of 200 rays make 120,000, stored step after step. The origins lie inside the
    // arena, whose longest inner diagonal is about 91, so a ray of length 100 cannot end short of
    // the walls.
    for (int r = 0; r < steps * kRaysPerStep; ++r)
    {
        Ray ray;
        ray.origin = Vec3(numbers.Range(-28, 28), numbers.Range(1, 39), numbers.Range(-28, 28));
        ray.direction = Vec3(numbers.Range(-1, 1), numbers.Range(-1, 1), numbers.Range(-1, 1));
        scene.rays.push_back(ray);
    }
    return scene;
}

// Run adds to the two times on each call, so they hold sums over the steps until Compare divides
// them by kSteps.
struct RunResult
{
    double stepMs = 0.0;  // mean per step
    double rayMs = 0.0;   // mean per step (all its rays)
    long hits = 0;
    long contactPairs = 0;
};

// ---------------------------------------------------------------- our layer

struct CountingReport : public ContactReport
{
    // Counts calls, not distinct pairs: a pair reported again in a later step counts again.
    void OnContact(const ContactPair&) override { ++pairs; }
    long pairs = 0;
};

// Keeps a reference to the scene and reads its rays on each Run, so the SceneSpec must outlive it.
class OurScene
{
public:
    explicit OurScene(const SceneSpec& scene) : m_scene(scene), m_world(Desc(scene))
    {
        m_world.SetContactReport(&m_report);
        for (const Body& b : scene.bodies)
        {
            ActorDesc d;
            d.type = b.dynamic ? ActorType::Dynamic : ActorType::Static;
            d.pose = Pose(b.position);
            if (b.dynamic)
            {
                // The same density BulletScene uses when it works out masses by hand; change both
                // together.
                d.density = 10.0f;
                // BulletScene asks for no contact reports, so whatever the reporting costs falls
                // on our layer's side of the ratio.
                d.contactReportFlags = ContactEvent::All;
                if (scene.drifting)
                {
                    d.linearDamping = 0.0f;
                    d.angularDamping = 0.0f;
                    d.linearVelocity = b.velocity;
                }
            }
            ShapeDesc s;
            s.type = b.type;
            s.radius = b.radius;
            s.height = b.height;
            s.halfExtents = b.half;
            s.group = b.group;
            s.groupsMask = GroupsMask(1, 0, 0, 0);
            d.shapes.push_back(s);
            m_world.CreateActor(d);
        }
        // Bit 1 stands for the movers' group and bit 5 for the walls'. A body given another group
        // in MakeScene needs its bit here too, or the two worlds' hits stop being comparable.
        m_filter.groups = (1u << 1) | (1u << 5);
        m_filter.groupsMask = &m_normal;
    }

    // Casts this step's rays, then steps.
    void Run(int steps, RunResult& result)
    {
        RaycastHit hit;
        for (int step = 0; step < steps; ++step, ++m_step)
        {
            // m_step carries on between calls, so the second turn starts at step 20 with ray
            // 4,000. BulletScene indexes the same way, which gives both worlds the same rays at
            // the same step.
            const Ray* ray = &m_scene.rays[static_cast<size_t>(m_step) * kRaysPerStep];
            const auto a = Clock::now();
            for (int r = 0; r < kRaysPerStep; ++r, ++ray)
            {
                if (m_world.RaycastClosest(ray->origin, ray->direction, 100.0f, m_filter, hit))
                    ++result.hits;
            }
            const auto b = Clock::now();
            m_world.Step(kDt);
            const auto c = Clock::now();
            result.rayMs += Ms(a, b);
            result.stepMs += Ms(b, c);
        }
        // Assigned rather than added, because the report's counter already runs on over all turns.
        result.contactPairs = m_report.pairs;
    }

private:
    static WorldDesc Desc(const SceneSpec& scene)
    {
        WorldDesc desc;
        if (scene.drifting)
            desc.gravity = Vec3(0, 0, 0);
        return desc;
    }

    const SceneSpec& m_scene;
    World m_world;
    CountingReport m_report;
    const GroupsMask m_normal{1, 0, 0, 0};
    QueryFilter m_filter;
    int m_step = 0;
};

// ------------------------------------------------------------ Bullet alone

btVector3 Bt(const Vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}

class BulletScene
{
public:
    explicit BulletScene(const SceneSpec& scene)
        : m_scene(scene), m_dispatcher(&m_configuration),
          m_world(&m_dispatcher, &m_broadphase, &m_solver, &m_configuration)
    {
        const WorldDesc desc;  // the same settings as our world's defaults
        m_world.setGravity(scene.drifting ? btVector3(0, 0, 0) : Bt(desc.gravity));
        // Bullet's default of true would recompute the bounds of static and sleeping bodies in
        // each step as well.
        m_world.setForceUpdateAllAabbs(false);
        m_world.getSolverInfo().m_numIterations = desc.solverIterations;
        m_world.getSolverInfo().m_restitutionVelocityThreshold = desc.bounceThreshold;

        // Bullet multiplies the two bodies' friction and restitution; the
        // square roots give the same combined values as our layer's average
        // of equals.
        const btScalar friction = std::sqrt(desc.defaultMaterial.dynamicFriction);
        // For example 0.25 has the root 0.5, and 0.5 * 0.5 is 0.25 again, equal to the average of
        // 0.25 and 0.25. This holds only while all bodies share the default material.
        const btScalar restitution = std::sqrt(desc.defaultMaterial.restitution);
        for (const Body& b : scene.bodies)
        {
            btCollisionShape* shape = nullptr;
            float volume = 0.0f;
            switch (b.type)
            {
            case ShapeType::Sphere:
                shape = new btSphereShape(b.radius);
                volume = 4.0f / 3.0f * kPi * b.radius * b.radius * b.radius;
                break;
            case ShapeType::Capsule:
                shape = new btCapsuleShape(b.radius, b.height);
                // Bullet's capsule height is the cylinder part alone, so the two caps add a whole
                // sphere. Radius 0.5 and height 1 give 0.785 + 0.524 = 1.309, a mass of about
                // 13.1.
                volume = kPi * b.radius * b.radius * b.height + 4.0f / 3.0f * kPi * b.radius * b.radius * b.radius;
                break;
            default:
            {
                auto* box = new btBoxShape(Bt(b.half));
                // The margin is capped at a fifth of the smallest half extent, so that a thin box
                // is not mostly margin: with 0.3 it is at most 0.06.
                box->setMargin(std::min(desc.collisionMargin, 0.2f * std::min(b.half.x, std::min(b.half.y, b.half.z))));
                shape = box;
                volume = 8.0f * b.half.x * b.half.y * b.half.z;
                break;
            }
            }
            m_shapes.emplace_back(shape);
            // Bullet treats mass 0 as static, and the inertia then stays zero.
            const btScalar mass = b.dynamic ? 10.0f * volume : 0.0f;
            btVector3 inertia(0, 0, 0);
            if (b.dynamic)
                shape->calculateLocalInertia(mass, inertia);
            // Without a motion state the body takes its pose from m_startWorldTransform, set
            // below.
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            info.m_friction = friction;
            info.m_restitution = restitution;
            info.m_linearDamping = 0.0f;
            info.m_angularDamping = scene.drifting ? 0.0f : 0.05f;
            info.m_linearSleepingThreshold = desc.sleepLinearVelocity;
            info.m_angularSleepingThreshold = desc.sleepAngularVelocity;
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(b.position));
            m_bodies.emplace_back(new btRigidBody(info));
            m_world.addRigidBody(m_bodies.back().get());
            if (b.dynamic)
                m_bodies.back()->setLinearVelocity(Bt(b.velocity));
        }
    }
    // The members are destroyed in reverse order, bodies and shapes before the world, so the
    // bodies have to leave the world first or its destructor would reach freed ones.
    ~BulletScene()
    {
        for (auto& body : m_bodies)
            m_world.removeRigidBody(body.get());
    }

    void Run(int steps, RunResult& result)
    {
        for (int step = 0; step < steps; ++step, ++m_step)
        {
            const Ray* ray = &m_scene.rays[static_cast<size_t>(m_step) * kRaysPerStep];
            const auto a = Clock::now();
            for (int r = 0; r < kRaysPerStep; ++r, ++ray)
            {
                const btVector3 from = Bt(ray->origin);
                // rayTest takes two end points, so the direction is made unit length first: (0, 0,
                // -0.5) becomes (0, 0, -1) and the ray ends 100 away, the reach OurScene passes.
                const btVector3 to = from + Bt(ray->direction).normalized() * 100.0f;
                btCollisionWorld::ClosestRayResultCallback closest(from, to);
                m_world.rayTest(from, to, closest);
                if (closest.hasHit())
                    ++result.hits;
            }
            const auto b = Clock::now();
            // With 0 as the most sub-steps Bullet advances once by exactly kDt, without its time
            // accumulator, so one call is one step as in OurScene.
            m_world.stepSimulation(kDt, 0, kDt);
            const auto c = Clock::now();
            result.rayMs += Ms(a, b);
            result.stepMs += Ms(b, c);
        }
    }

private:
    const SceneSpec& m_scene;
    // The world holds pointers to the four objects above it, so they must be declared first to be
    // built before it and destroyed after it.
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher;
    btDbvtBroadphase m_broadphase;
    btSequentialImpulseConstraintSolver m_solver;
    btDiscreteDynamicsWorld m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    int m_step = 0;
};

void Compare(const char* name, bool drifting, int repeats)
{
    const SceneSpec scene = MakeScene(drifting, kSteps);
    std::vector<double> ourStep, ourRays, btStep, btRays;
    RunResult ours, bullet;
    for (int i = 0; i < repeats; ++i)
    {
        // Both worlds advance in turns of a few steps, so that whatever else
        // the machine does falls on both alike.
        ours = RunResult();
        bullet = RunResult();
        // New worlds for each repeat, so that each run starts from the same state instead of a
        // settled pile.
        OurScene ourScene(scene);
        BulletScene bulletScene(scene);
        for (int done = 0; done < kSteps; done += kTurn)
        {
            ourScene.Run(kTurn, ours);
            bulletScene.Run(kTurn, bullet);
        }
        ourStep.push_back(ours.stepMs / kSteps);
        ourRays.push_back(ours.rayMs / kSteps);
        btStep.push_back(bullet.stepMs / kSteps);
        btRays.push_back(bullet.rayMs / kSteps);
    }
    // The times are medians over the repeats, but the hits and contact reports printed below come
    // from the last run alone, since both results are reset each time.
    const double os = Median(ourStep), orr = Median(ourRays), bs = Median(btStep), br = Median(btRays);
    std::printf("%s (%d steps, median of %d runs)\n", name, kSteps, repeats);
    std::printf(
        "  our layer:    step %6.3f ms  %d rays %6.3f ms  step+rays %6.3f ms  (%ld hits, %ld contact reports)\n", os,
        kRaysPerStep, orr, os + orr, ours.hits, ours.contactPairs);
    std::printf("  Bullet alone: step %6.3f ms  %d rays %6.3f ms  step+rays %6.3f ms  (%ld hits)\n", bs, kRaysPerStep,
                br, bs + br, bullet.hits);
    // Above 1 our layer is the slower: 1.5 ms against 1.0 ms prints 1.50x.
    std::printf("  ratio:        step %6.2fx         rays %6.2fx           step+rays %6.2fx\n", os / bs, orr / br,
                (os + orr) / (bs + br));
}
}

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is no number, which becomes one run; Median needs at least one
    // value.
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("PhysicsBench: %d dynamic actors, %d ray casts per step, dt %.4f s\n", kActors, kRaysPerStep, kDt);
    Compare("falling pile (first 10 s)", false, repeats);
    Compare("zero-g field (never sleeps)", true, repeats);
    return 0;
}
