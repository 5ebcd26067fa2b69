#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "physics/GameObjectWorld.h"
#include "physics/Trigger.h"

namespace
{
using physics::Vec3;

// An object that notes the trigger events it receives as an owner, and
// whether the trigger already counted the object at that moment.
class Watcher : public WithEntity<Ship>
{
public:
    struct Event
    {
        std::string what;
        MID mid;
        bool counted;
    };

    void OnTriggerEnter(Mobile* mobile, const ActorUserData* data) override { Note("enter", mobile); }
    void OnTriggerLeave(Mobile* mobile, const ActorUserData* data) override { Note("leave", mobile); }

    // The events about one object.
    std::vector<Event> About(MID mid) const
    {
        std::vector<Event> out;
        for (const Event& e : events)
            if (e.mid == mid)
                out.push_back(e);
        return out;
    }

    Trigger* trigger = nullptr;
    std::vector<Event> events;

private:
    void Note(const char* what, Mobile* mobile)
    {
        events.push_back({what, mobile->GetMID(), trigger && trigger->HasOccupant(mobile->GetMID())});
    }
};

constexpr int kEnterShip = 1;

TEST(TriggerReports, WalkerIsOfferedTheUsageWhileInsideAndTheOwnerHearsFirst)
{
    GameObjectWorld world;
    auto owner = world.MakeAs<Watcher>(Ogre::Vector3::ZERO);
    auto walker = world.Make<Ship>(Ogre::Vector3(-30.0f, 0.0f, 3.0f));
    // The owner's own small actor stands inside its trigger.
    world.GiveBall(owner.get(), Vec3(), Vec3());
    owner->Body().GetActor()->SetKinematic(true);
    Trigger trigger(owner.get(), 10.0f, Ogre::Vector3::ZERO);
    trigger.SetUsage(kEnterShip, "BOARD_SHIP");
    owner->trigger = &trigger;
    // Passing 3 beside the centre at 20 per second: inside from about 1 s to 2 s.
    world.GiveBall(walker.get(), Vec3(-30.0f, 0.0f, 3.0f), Vec3(20.0f, 0.0f, 0.0f));

    // One unit a frame.
    world.Run(15);
    EXPECT_FALSE(trigger.HasOccupant(walker->GetMID()));
    world.Run(15);
    EXPECT_TRUE(trigger.HasOccupant(walker->GetMID()));
    EXPECT_TRUE(walker->GetUsageData()->HasUsage(kEnterShip, owner->GetMID()));
    EXPECT_EQ(1u, walker->SceneParts().GetOccupiedTriggers().count(trigger.GetId()));
    // The owner never becomes an occupant of its own trigger.
    EXPECT_FALSE(trigger.HasOccupant(owner->GetMID()));
    EXPECT_TRUE(owner->SceneParts().GetOccupiedTriggers().empty());
    EXPECT_EQ(0u, owner->GetUsageData()->GetNumEntries());

    world.Run(30);
    EXPECT_FALSE(trigger.HasOccupant(walker->GetMID()));
    EXPECT_FALSE(walker->GetUsageData()->HasUsage(kEnterShip, owner->GetMID()));
    EXPECT_TRUE(walker->SceneParts().GetOccupiedTriggers().empty());

    // The owner heard of the entry before the trigger counted the walker,
    // and of the exit while it still counted it.
    const std::vector<Watcher::Event> heard = owner->About(walker->GetMID());
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("enter", heard[0].what);
    EXPECT_FALSE(heard[0].counted);
    EXPECT_EQ("leave", heard[1].what);
    EXPECT_TRUE(heard[1].counted);
    EXPECT_EQ(0, world.Asserts());
    owner->trigger = nullptr;
    world.Forget(owner.get());
    world.Forget(walker.get());
}

TEST(TriggerReports, AnObjectsOwnVolumeTellsOnlyTheObject)
{
    GameObjectWorld world;
    // A radius and a box: only the sphere is made.
    auto owner = world.MakeBare<Watcher>(
        Ogre::Vector3::ZERO, "<trigger_radius>10</trigger_radius><trigger_box_size>100 100 100</trigger_box_size>");
    // The ship's own sphere stays out of the way.
    owner->Body().SetCollisionGroupOverride(CollisionGroup_NonCollidable);
    ASSERT_TRUE(owner->AddToScene(&world.GetScene()));
    ASSERT_NE(nullptr, owner->Body().GetSecondActor());
    EXPECT_EQ(physics::ShapeType::Sphere, owner->Body().GetSecondActor()->Shapes()[0]->Type());
    EXPECT_EQ(CollisionGroup_Trigger, owner->Body().GetSecondActor()->Shapes()[0]->Group());
    auto walker = world.Make<Ship>(Ogre::Vector3(-30.0f, 0.0f, 0.0f));
    world.GiveBall(walker.get(), Vec3(-30.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f));

    world.Run(60);

    const std::vector<Watcher::Event> heard = owner->About(walker->GetMID());
    ASSERT_EQ(2u, heard.size());
    EXPECT_EQ("enter", heard[0].what);
    EXPECT_EQ("leave", heard[1].what);
    EXPECT_TRUE(walker->SceneParts().GetOccupiedTriggers().empty());

    // Leaving the scene queues both actors; the next step releases them.
    physics::Actor* volume = owner->Body().GetSecondActor();
    ASSERT_NE(nullptr, owner->Body().GetActor());
    owner->RemoveFromScene();
    EXPECT_EQ(nullptr, owner->Body().GetActor());
    EXPECT_EQ(nullptr, owner->Body().GetSecondActor());
    EXPECT_FALSE(PhysicsFactory::Get()->IsRegisteredActor(volume));
    EXPECT_EQ(2u, PhysicsSystem::Get()->GetDeletionListSize());
    world.Run(1);
    EXPECT_EQ(0u, PhysicsSystem::Get()->GetDeletionListSize());
    EXPECT_EQ(0, world.Asserts());
    world.Forget(owner.get());
    world.Forget(walker.get());
}

TEST(TriggerReports, BulletsAndDebrisEnterNothing)
{
    GameObjectWorld world;
    auto owner = world.MakeAs<Watcher>(Ogre::Vector3(0.0f, 500.0f, 0.0f));
    Trigger trigger(owner.get(), 10.0f, Ogre::Vector3::ZERO);
    owner->trigger = &trigger;
    physics::ActorDesc desc;
    desc.type = physics::ActorType::Dynamic;
    desc.pose.position = Vec3(-30.0f, 0.0f, 0.0f);
    desc.linearVelocity = Vec3(20.0f, 0.0f, 0.0f);
    desc.shapes.emplace_back();
    int bulletSlot = 0;
    PhysicsFactory::Get()->CreateActor(&world.World(), desc, new ActorUserData(reinterpret_cast<Bullet*>(&bulletSlot)));

    world.Run(20);

    EXPECT_TRUE(owner->events.empty());
    EXPECT_EQ(0u, trigger.GetOccupantCount());
    EXPECT_EQ(0, world.Asserts());
    owner->trigger = nullptr;
    world.Forget(owner.get());
}

TEST(TriggerReports, ATriggerWhoseDecorIsGoneReportsNothing)
{
    GameObjectWorld world;
    // No decor of the scene has this id.
    Trigger trigger(41, 10.0f, Ogre::Vector3::ZERO);
    constexpr int kUse = 13;
    trigger.SetUsage(kUse, "USE");
    auto walker = world.Make<Ship>(Ogre::Vector3(-30.0f, 0.0f, 0.0f));
    world.GiveBall(walker.get(), Vec3(-30.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f));

    // Through the volume and out again; at no time is it counted inside.
    for (int frame = 0; frame < 60; ++frame)
    {
        world.Run(1);
        ASSERT_FALSE(trigger.HasOccupant(walker->GetMID())) << "frame " << frame;
        ASSERT_FALSE(walker->GetUsageData()->HasUsage(kUse, 0));
    }
    EXPECT_GT(PhysicsSystem::GetActorPosition(walker->Body().GetActor()).x, 10.0f);
    EXPECT_TRUE(walker->SceneParts().GetOccupiedTriggers().empty());
    // The entry and the exit are reported.
    EXPECT_EQ(2, world.Asserts());
    world.Forget(walker.get());
}

TEST(TriggerLifetime, DeletingATriggerSendsTheMissingLeaves)
{
    GameObjectWorld world;
    auto person = world.Make<Ship>(Ogre::Vector3::ZERO);
    auto a = world.Make<Ship>(Ogre::Vector3(1.0f, 0.0f, 0.0f));
    auto b = world.Make<Ship>(Ogre::Vector3(2.0f, 0.0f, 0.0f));
    constexpr int kScan = 13;
    auto trigger = std::make_unique<Trigger>(person.get(), 5.0f, Ogre::Vector3::ZERO);
    trigger->SetUsage(kScan, "SCAN");
    const int id = trigger->GetId();
    physics::Actor* actor = trigger->GetActor();
    ASSERT_NE(nullptr, actor);
    EXPECT_EQ(trigger.get(), world.GetScene().GetTrigger(id));
    trigger->OnEnter(a.get());
    trigger->OnEnter(b.get());
    ASSERT_TRUE(a->GetUsageData()->HasUsage(kScan, person->GetMID()));
    ASSERT_TRUE(b->GetUsageData()->HasUsage(kScan, person->GetMID()));

    trigger.reset();

    EXPECT_FALSE(a->GetUsageData()->HasUsage(kScan, person->GetMID()));
    EXPECT_FALSE(b->GetUsageData()->HasUsage(kScan, person->GetMID()));
    EXPECT_TRUE(a->SceneParts().GetOccupiedTriggers().empty());
    EXPECT_TRUE(b->SceneParts().GetOccupiedTriggers().empty());
    EXPECT_FALSE(PhysicsFactory::Get()->IsRegisteredActor(actor));
    EXPECT_EQ(0, world.Asserts());
    // The scene no longer knows the id: looking it up is reported.
    EXPECT_EQ(nullptr, world.GetScene().GetTrigger(id));
    EXPECT_EQ(1, world.Asserts());
    for (Mobile* m : {person.get(), a.get(), b.get()})
        world.Forget(m);
}

TEST(TriggerLifetime, ScenesNumberTheirTriggersAndSendLeavesForObjectsThatGo)
{
    GameObjectWorld world;
    auto mover = world.Make<Ship>(Ogre::Vector3::ZERO);
    Trigger first(&world.GetScene(), Ogre::Vector3(4.0f, 4.0f, 4.0f), Ogre::Vector3::ZERO);
    Trigger second(&world.GetScene(), 3.0f, Ogre::Vector3::ZERO);
    // Ids start at 1 (0 is no trigger).
    EXPECT_EQ(1, first.GetId());
    EXPECT_EQ(2, second.GetId());
    EXPECT_EQ(&second, world.GetScene().GetTrigger(2));
    first.OnEnter(mover.get());
    second.OnEnter(mover.get());

    world.GetScene().RemoveMobileFromTriggers(mover.get());

    EXPECT_EQ(0u, first.GetOccupantCount());
    EXPECT_EQ(0u, second.GetOccupantCount());
    EXPECT_TRUE(mover->SceneParts().GetOccupiedTriggers().empty());
    EXPECT_EQ(0, world.Asserts());

    // A second enter of the same object is reported and counted once.
    first.OnEnter(mover.get());
    first.OnEnter(mover.get());
    EXPECT_EQ(1u, first.GetOccupantCount());
    EXPECT_EQ(2, world.Asserts());

    // An object deleted while inside leaves on its way out.
    mover.reset();
    EXPECT_EQ(0u, first.GetOccupantCount());
    EXPECT_EQ(2, world.Asserts());
}

TEST(TriggerLifetime, TriggerForASceneThatIsNotCurrentStaysInert)
{
    GameObjectWorld world;
    Trigger kept(&world.GetScene(), 3.0f, Ogre::Vector3::ZERO);
    Scene elsewhere;
    {
        Trigger inert(&elsewhere, 3.0f, Ogre::Vector3::ZERO);
        EXPECT_EQ(1, world.Asserts());
        EXPECT_EQ(nullptr, inert.GetActor());
        EXPECT_EQ(1u, PhysicsFactory::Get()->GetRegisteredActorCount());
    }
    // No actor to release and no registration to undo.
    EXPECT_EQ(3, world.Asserts());
    EXPECT_EQ(&kept, world.GetScene().GetTrigger(kept.GetId()));
}

TEST(TriggerLifetime, ReleasingAnActorInsideAReportWaitsForTheNextRelease)
{
    // An owner that drops the entering object's actor while it hears of it.
    class Dropper : public Watcher
    {
    public:
        void OnTriggerEnter(Mobile* mobile, const ActorUserData* data) override
        {
            Watcher::OnTriggerEnter(mobile, data);
            physics::Actor* actor = mobile->Body().GetActor();
            if (!actor || mobile == this)
                return;
            const auto& actors = actor->GetWorld().Actors();
            stillThere = std::find(actors.begin(), actors.end(), actor) != actors.end();
            PhysicsFactory::Get()->ReleaseMobileActor(mobile);
            stillThereAfterRelease = std::find(actors.begin(), actors.end(), actor) != actors.end();
        }
        bool stillThere = false;
        bool stillThereAfterRelease = false;
    };
    GameObjectWorld world;
    auto owner = world.MakeBare<Dropper>(Ogre::Vector3::ZERO, "<trigger_radius>10</trigger_radius>");
    owner->Body().SetCollisionGroupOverride(CollisionGroup_NonCollidable);
    owner->AddToScene(&world.GetScene());
    auto walker = world.Make<Ship>(Ogre::Vector3(-30.0f, 0.0f, 0.0f));
    world.GiveBall(walker.get(), Vec3(-30.0f, 0.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f));

    world.Run(20);

    EXPECT_TRUE(owner->stillThere);
    EXPECT_TRUE(owner->stillThereAfterRelease);
    EXPECT_EQ(nullptr, walker->Body().GetActor());
    // Only the owner's sphere and volume are left in the world.
    EXPECT_EQ(2u, world.World().Actors().size());
    EXPECT_EQ(1, CountOccurrences(world.LogText(), "PhysicsSystem::HandleDeletionList: 0x"));
    EXPECT_EQ(0, world.Asserts());
    world.Forget(owner.get());
    world.Forget(walker.get());
}
}
