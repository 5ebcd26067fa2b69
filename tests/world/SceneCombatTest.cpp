// What a place's frame makes of the persons in it: which of them put the
// player in combat (a wild creature only while it hunts something of the
// place that is not the player's, the player's squad while it fights), that
// while the Continuum holds the world still only the player moves on, and
// what its areas of effect touch until they end.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ai/ActivityData.h"
#include "ai/TacticSupport.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "story/StorySystem.h"
#include "support/PersonWorld.h"
#include "world/EffectArea.h"
#include "world/SceneSoundtrack.h"

namespace
{
constexpr int kOstravine = 2;
constexpr int kZid = 3;
constexpr int kWild = 6;
constexpr int kNeutral = 8;

// A person that notes each frame it was moved on.
struct Counted : Person
{
    explicit Counted(const Person& tmpl) : Person(tmpl) {}
    void Update(float dt) override
    {
        ++frames;
        Person::Update(dt);
    }
    int frames = 0;
};

// The player (Ostravine) at the origin, where the camera is, and persons
// added around him.
class SceneCombat : public ::testing::Test
{
protected:
    SceneCombat() : tmpl(PersonWorld::CapsuleTemplate(0.4f, 1.8f))
    {
        world.AddGround();
        player = Add(kOstravine, Ogre::Vector3::ZERO);
        world.Control(player);
        world.Watch(player);
    }
    ~SceneCombat() override
    {
        for (Counted* person : people)
        {
            person->RemoveFromScene();
            TakeFromScene(world.GetScene(), person);
            delete person;
        }
    }

    Counted* Add(int faction, const Ogre::Vector3& position)
    {
        auto* person = new Counted(*tmpl);
        person->SetTemplate(false);
        person->SetFaction(faction);
        person->SetStoredPosition(position);
        PutInScene(world.GetScene(), person);
        person->AddToScene(&world.GetScene());
        people.push_back(person);
        return person;
    }
    bool InCombatAfterAFrame()
    {
        world.GetScene().Update(0.02f);
        return world.GetScene().Soundtrack().IsInCombat();
    }

    PersonWorld world;
    std::unique_ptr<Person> tmpl;
    std::vector<Counted*> people;
    Counted* player = nullptr;
};
}

TEST_F(SceneCombat, AWildCreatureNearCountsOnlyWhileItHuntsSomethingHereThatIsNotThePlayers)
{
    struct Case
    {
        const char* what;
        // Whom the creature hunts: 0 nobody, 1 the player, 2 a neutral person
        // of this place.
        int prey;
        float distance;
        bool combat;
    };
    const Case cases[] = {
        {"hunting nothing", 0, 10.0f, false},
        {"hunting the player", 1, 10.0f, false},
        {"hunting a neutral person here", 2, 10.0f, true},
        {"hunting a neutral person, out of range", 2, 200.0f, false},
    };
    Counted* neutral = Add(kNeutral, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    Counted* creature = Add(kWild, Ogre::Vector3(10.0f, 0.0f, 0.0f));
    for (const Case& c : cases)
    {
        creature->SetPosition(Ogre::Vector3(c.distance, 0.0f, 0.0f));
        const MID prey = c.prey == 1 ? player->GetMID() : c.prey == 2 ? neutral->GetMID() : 0;
        if (prey)
            tactic::SetCombatTarget(creature, prey, false);
        else
            tactic::ClearCombatTarget(creature);
        EXPECT_EQ(c.combat, InCombatAfterAFrame()) << c.what;
    }

    // Any other hostile person near counts without a target.
    creature->SetFaction(kZid);
    tactic::ClearCombatTarget(creature);
    creature->SetPosition(Ogre::Vector3(10.0f, 0.0f, 0.0f));
    EXPECT_TRUE(InCombatAfterAFrame());
}

TEST_F(SceneCombat, ThePlayersSquadFightingPutsHimInCombatWhereverTheEnemyIs)
{
    // The enemy is far beyond the combat range.
    Counted* enemy = Add(kZid, Ogre::Vector3(0.0f, 0.0f, -400.0f));
    Counted* mate = Add(kOstravine, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    EXPECT_FALSE(InCombatAfterAFrame());

    tactic::SetCombatTarget(mate, enemy->GetMID(), false);
    EXPECT_FALSE(InCombatAfterAFrame()) << "a fighter who does not follow the player";

    mate->GetActivityData()->SetLeader(player->GetMID());
    tactic::ClearCombatTarget(mate);
    EXPECT_FALSE(InCombatAfterAFrame()) << "a follower who does not fight";

    tactic::SetCombatTarget(mate, enemy->GetMID(), false);
    EXPECT_TRUE(InCombatAfterAFrame());
}

TEST_F(SceneCombat, WhileTheContinuumHoldsTheWorldStillOnlyThePlayerMovesOn)
{
    Counted* other = Add(kZid, Ogre::Vector3(30.0f, 0.0f, 0.0f));
    world.GetScene().Update(0.02f);
    EXPECT_EQ(1, player->frames);
    EXPECT_EQ(1, other->frames);

    StorySystem::Get()->SetContinuum(true);
    world.GetScene().Update(0.02f);
    world.GetScene().Update(0.02f);
    EXPECT_EQ(3, player->frames);
    EXPECT_EQ(1, other->frames);

    StorySystem::Get()->SetContinuum(false);
    world.GetScene().Update(0.02f);
    EXPECT_EQ(4, player->frames);
    EXPECT_EQ(2, other->frames);
}

TEST_F(SceneCombat, AnAreaOfEffectTouchesTheOtherFactionsInsideItUntilItsEndTime)
{
    EffectSystem::Get()->LoadXML(
        ParseXml("<effects><effect><ID>haste</ID><type>Speed</type><duration>100</duration></effect></effects>"));
    Counted* inside = Add(kZid, Ogre::Vector3(3.0f, 0.0f, 0.0f));
    Counted* outside = Add(kZid, Ogre::Vector3(20.0f, 0.0f, 0.0f));
    Scene& place = world.GetScene();
    const float now = TimeSystem::Get()->GetGameTime();
    // The player's own area, around him and the nearer enemy; beside it one
    // that names no effect.
    EffectArea::Create(Ogre::Vector3(1.5f, 0.0f, 0.0f), &place, 4.0f, "haste", 0.5f, "", now + 1.0f, now + 2.0f, 0,
                       kOstravine);
    EffectArea::Create(Ogre::Vector3(20.0f, 0.0f, 0.0f), &place, 4.0f, "", 0.5f, "", now + 1.0f, now + 2.0f, 0,
                       kOstravine);
    place.Update(0.02f);
    const EffectSystem* effects = EffectSystem::Get();
    EXPECT_TRUE(effects->HasEffect(inside, EffectType_Speed));
    EXPECT_FALSE(effects->HasEffect(player, EffectType_Speed)) << "the area's own faction";
    EXPECT_FALSE(effects->HasEffect(outside, EffectType_Speed)) << "outside, or in the area of no effect";
    EXPECT_EQ(place.GetEffectAreas().size(), 2u);

    TimeSystem::Get()->SetGameTime(now + 2.0f);
    place.Update(0.02f);
    EXPECT_TRUE(place.GetEffectAreas().empty()) << "both ended at their end time";
}
