// Physics layer benchmark: 500 dynamic actors stepped at 60 Hz with 200 ray
// casts per step. Prints milliseconds per step for two scenes: a pile falling
// into an arena under gravity, and a zero-gravity field where nothing sleeps.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/physics/World.h"

using namespace physics;

namespace
{
constexpr int kActors = 500;
constexpr int kRaysPerStep = 200;
constexpr float kDt = 1.0f / 60.0f;

// Deterministic numbers for placing actors and aiming rays.
struct Numbers
{
    uint32_t state = 12345;
    float Next()  // 0..1
    {
        state = state * 214013u + 2531011u;
        return static_cast<float>((state >> 16) & 0x7FFF) / 32767.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

void AddBox(World& world, ActorType type, const Vec3& position, const Vec3& half, uint32_t group)
{
    ActorDesc d;
    d.type = type;
    d.pose = Pose(position);
    ShapeDesc s;
    s.type = ShapeType::Box;
    s.halfExtents = half;
    s.group = group;
    s.groupsMask = GroupsMask(1, 0, 0, 0);
    d.shapes.push_back(s);
    world.CreateActor(d);
}

// An arena 60 x 60 with walls, in group 5.
void BuildArena(World& world)
{
    AddBox(world, ActorType::Static, Vec3(0, -1, 0), Vec3(30, 1, 30), 5);
    AddBox(world, ActorType::Static, Vec3(0, 20, 30), Vec3(30, 20, 1), 5);
    AddBox(world, ActorType::Static, Vec3(0, 20, -30), Vec3(30, 20, 1), 5);
    AddBox(world, ActorType::Static, Vec3(30, 20, 0), Vec3(1, 20, 30), 5);
    AddBox(world, ActorType::Static, Vec3(-30, 20, 0), Vec3(1, 20, 30), 5);
    AddBox(world, ActorType::Static, Vec3(0, 41, 0), Vec3(30, 1, 30), 5);
}

void AddMovers(World& world, Numbers& numbers, bool drifting)
{
    for (int i = 0; i < kActors; ++i)
    {
        ActorDesc d;
        d.type = ActorType::Dynamic;
        d.density = 10.0f;
        d.pose = Pose(Vec3(numbers.Range(-25, 25), numbers.Range(2, 38), numbers.Range(-25, 25)));
        if (drifting)
        {
            d.linearDamping = 0.0f;
            d.angularDamping = 0.0f;
            d.linearVelocity = Vec3(numbers.Range(-5, 5), numbers.Range(-5, 5), numbers.Range(-5, 5));
        }
        ShapeDesc s;
        s.type = i % 3 == 0 ? ShapeType::Sphere : (i % 3 == 1 ? ShapeType::Box : ShapeType::Capsule);
        s.radius = numbers.Range(0.3f, 0.8f);
        s.height = numbers.Range(0.5f, 1.5f);
        s.halfExtents = Vec3(numbers.Range(0.3f, 0.8f), numbers.Range(0.3f, 0.8f), numbers.Range(0.3f, 0.8f));
        s.group = 1;
        s.groupsMask = GroupsMask(1, 0, 0, 0);
        d.shapes.push_back(s);
        d.contactReportFlags = ContactEvent::All;
        world.CreateActor(d);
    }
}

struct CountingReport : public ContactReport
{
    void OnContact(const ContactPair&) override { ++pairs; }
    long pairs = 0;
};

struct Timings
{
    std::vector<double> stepMs;
    std::vector<double> rayMs;
    long hits = 0;
};

Timings Run(bool drifting, int warmup, int measured)
{
    WorldDesc desc;
    if (drifting)
        desc.gravity = Vec3(0, 0, 0);
    World world(desc);
    CountingReport report;
    world.SetContactReport(&report);
    BuildArena(world);
    Numbers numbers;
    AddMovers(world, numbers, drifting);

    const GroupsMask normal(1, 0, 0, 0);
    QueryFilter filter;
    filter.groups = (1u << 1) | (1u << 5);
    filter.groupsMask = &normal;
    Timings t;
    RaycastHit hit;
    for (int frame = 0; frame < warmup + measured; ++frame)
    {
        const auto a = std::chrono::steady_clock::now();
        for (int r = 0; r < kRaysPerStep; ++r)
        {
            const Vec3 origin(numbers.Range(-28, 28), numbers.Range(1, 39), numbers.Range(-28, 28));
            const Vec3 direction(numbers.Range(-1, 1), numbers.Range(-1, 1), numbers.Range(-1, 1));
            if (world.RaycastClosest(origin, direction, 100.0f, filter, hit))
                ++t.hits;
        }
        const auto b = std::chrono::steady_clock::now();
        world.Step(kDt);
        const auto c = std::chrono::steady_clock::now();
        if (frame >= warmup)
        {
            t.rayMs.push_back(std::chrono::duration<double, std::milli>(b - a).count());
            t.stepMs.push_back(std::chrono::duration<double, std::milli>(c - b).count());
        }
    }
    return t;
}

double Mean(const std::vector<double>& v)
{
    double sum = 0;
    for (double x : v)
        sum += x;
    return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
}

double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

void Print(const char* name, const Timings& t)
{
    std::vector<double> total(t.stepMs.size());
    for (size_t i = 0; i < total.size(); ++i)
        total[i] = t.stepMs[i] + t.rayMs[i];
    std::printf("%-28s steps %4zu | step+rays ms: mean %6.3f  median %6.3f  p95 %6.3f | step %6.3f | %d rays %6.3f\n",
                name, total.size(), Mean(total), Percentile(total, 0.5), Percentile(total, 0.95), Mean(t.stepMs),
                kRaysPerStep, Mean(t.rayMs));
}
}

int main()
{
    std::printf("PhysicsBench: %d dynamic actors, %d ray casts per step, dt %.4f s\n", kActors, kRaysPerStep, kDt);
    Print("falling pile (first 10 s)", Run(false, 0, 600));
    Print("zero-g field (never sleeps)", Run(true, 60, 600));
    return 0;
}
