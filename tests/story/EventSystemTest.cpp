// The timed events: a rune picked up by the watched player brings its
// dialog a few seconds later, due events are tested every few seconds of
// game time, and the queue goes into the save game and comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/TimeSystem.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "objects/Person.h"
#include "story/EventSystem.h"
#include "support/ItemPlayer.h"
#include "support/ObjectWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "support/TestSupport.h"
#include "support/TestSystems.h"

namespace
{
const char* const kItems = R"(<items>
  <rune><name>Rune of the Sun</name><description>RUNE_OF_THE_SUN_DESCRIPTION</description><item_type>rune</item_type><cost>1</cost>
    <acquire_story_flag>Tutorial_TalkedToTrainer</acquire_story_flag>
    <auto_equip_on_pick_up>true</auto_equip_on_pick_up></rune>
</items>)";

// The watched player on a planet surface, with the log in a folder of the
// test's.
class Events : public ::testing::Test
{
protected:
    Events()
    {
        LoadTestItems(kItems);
        m_player = AddItemPlayer(m_world, Faction_Ostravine);
        LogSystem::Get()->OpenLog(m_log.Path(), false);
        // A rune picked up marks the player only once play has begun (the
        // start-up's load screen captions find no overlay here).
        TestSystems::FinishStartUp();
        m_startAsserts = m_world.NewAsserts();
    }
    int NewAsserts() const { return m_world.NewAsserts() - m_startAsserts; }

    static float Now() { return TimeSystem::Get()->GetGameTime(); }
    // One frame of normal play: the clock, then the event step.
    static void Frame(float dt)
    {
        TimeSystem::Get()->AddGameTime(dt);
        EventSystem::Get()->CheckEvents();
        EventSystem::Get()->RemoveFiredEvents();
    }
    // The queue as the save game holds it.
    static std::vector<XmlElement> Queued()
    {
        const XmlElement saved = EventSystem::Get()->SaveState();
        std::vector<XmlElement> events;
        for (const XmlElement& event : saved.Children("event"))
            events.push_back(event);
        return events;
    }
    std::string Log() const
    {
        LogSystem::Get()->Flush();
        return ReadLogFile(m_log.Path());
    }
    Item* PickUp(Person* person) const
    {
        const Item* tmpl = ItemFactory::Get()->FindTemplate("Rune of the Sun");
        return EquipmentSystem::Get()->CreateItemInSlot(person, "Rune of the Sun", tmpl->GetItemType(),
                                                        tmpl->GetEquipmentType(), EquipmentSlot_Inventory1, 1, false);
    }

    PersonHudWorld m_world{Scene::KindLandscape};
    Person* m_player = nullptr;
    TempDir m_log;
    int m_startAsserts = 0;
};
}

TEST_F(Events, ARunePickedUpByTheWatchedPlayerBringsItsDialogThreeSecondsLaterAndNotBefore)
{
    // A person nobody watches gets no dialog.
    Person* other = m_world.Add(Faction_Zid, Ogre::Vector3(5.0f, 0.0f, 0.0f));
    ASSERT_NE(nullptr, PickUp(other));
    EXPECT_TRUE(Queued().empty());

    // The event step has run before: the next test of due events comes a
    // whole period after the pick-up at the latest.
    Frame(0.0f);
    const float pickedUp = Now();
    ASSERT_NE(nullptr, PickUp(m_player));
    const std::vector<XmlElement> queued = Queued();
    ASSERT_EQ(1u, queued.size());
    EXPECT_EQ("RuneDialog", ChildText(queued[0], "type"));
    EXPECT_EQ("GameTime", ChildText(queued[0], "trigger"));
    float due = 0.0f;
    ASSERT_TRUE(XML::ReadFloat(queued[0], "game_time", due, true));
    EXPECT_FLOAT_EQ(pickedUp + 3.0f, due);

    while (Now() < pickedUp + 2.9f)
        Frame(0.1f);
    EXPECT_EQ(1u, Queued().size()) << "still waiting at " << Now() - pickedUp << " s";
    EXPECT_EQ(std::string::npos, Log().find("rune dialog"));

    while (!Queued().empty() && Now() < pickedUp + 10.0f)
        Frame(0.1f);
    EXPECT_TRUE(Queued().empty()) << "the dialog is done with once told";
    EXPECT_GE(Now() - pickedUp, 3.0f);
    EXPECT_LE(Now() - pickedUp, 3.0f + EventSystem::kCheckPeriod + 0.1f);
    const std::string log = Log();
    EXPECT_NE(std::string::npos, log.find("EventSystem::FireEvent: RuneDialog"));
    EXPECT_NE(std::string::npos, log.find("rune dialog \"Rune of the Sun\""));
    EXPECT_EQ(0, NewAsserts());
}

TEST_F(Events, AnEventDueInThePastFiresAtTheNextTestOfDueEvents)
{
    Frame(0.0f);
    const float tested = Now();
    EventDesc late;
    late.m_type = EventType_RuneDialog;
    late.m_trigger = EventTrigger_GameTime;
    late.m_gameTime = tested - 50.0f;
    late.m_dialog = "moon rune";
    EventSystem::Get()->AddEvent(late);

    // Between two tests it waits, however late it is.
    Frame(1.0f);
    EXPECT_EQ(1u, Queued().size());
    while (Now() < tested + EventSystem::kCheckPeriod)
        Frame(0.01f);
    EXPECT_TRUE(Queued().empty());
    EXPECT_NE(std::string::npos, Log().find("rune dialog \"moon rune\""));
}

TEST_F(Events, AnEventWhoseWorkQueuesManyMoreFiresOnceAndTheQueuedOnesWaitTheirTurn)
{
    Frame(0.0f);
    const float start = Now();
    int demosFinished = 0;
    EventSystem::Get()->SetEventHandler(EventType_FinishedDemo, [&](const EventDesc&) {
        ++demosFinished;
        // Enough to move the list to new memory.
        for (int n = 0; n < 100; ++n)
        {
            EventDesc later;
            later.m_type = EventType_RuneDialog;
            later.m_trigger = EventTrigger_GameTime;
            later.m_gameTime = start + 1000.0f;
            later.m_dialog = "moon rune";
            EventSystem::Get()->AddEvent(later);
        }
    });
    EventDesc demo;
    demo.m_type = EventType_FinishedDemo;
    demo.m_trigger = EventTrigger_GameTime;
    demo.m_gameTime = start;
    EventSystem::Get()->AddEvent(demo);

    while (Now() < start + 3.0f * EventSystem::kCheckPeriod)
        Frame(0.1f);
    EventSystem::Get()->SetEventHandler(EventType_FinishedDemo, nullptr);
    EXPECT_EQ(demosFinished, 1) << "the event was marked fired in the list it was carried out from";
    const std::vector<XmlElement> queued = Queued();
    ASSERT_EQ(queued.size(), 100u);
    for (const XmlElement& event : queued)
    {
        EXPECT_EQ(ChildText(event, "type"), "RuneDialog");
        EXPECT_NE(ChildText(event, "fired"), "true");
    }
    EXPECT_EQ(std::string::npos, Log().find("rune dialog \"moon rune\""));
}

TEST_F(Events, EventsGoIntoTheSaveGameWithoutTheRunesNameAndComeBackAsSaved)
{
    EventDesc rune;
    rune.m_type = EventType_RuneDialog;
    rune.m_trigger = EventTrigger_GameTime;
    rune.m_gameTime = Now() + 3.0f;
    rune.m_dialog = "Rune of the Sun";
    EventSystem::Get()->AddEvent(rune);
    // Due now, but only while the player is of another faction: tested and
    // skipped, never triggered.
    EventDesc foreign = rune;
    foreign.m_gameTime = Now() - 1.0f;
    foreign.m_faction = Faction_Zid;
    EventSystem::Get()->AddEvent(foreign);
    Frame(0.0f);

    const XmlElement saved = EventSystem::Get()->SaveState();
    EXPECT_EQ("EventSystem", std::string(saved.GetName()));
    const std::vector<XmlElement> queued = Queued();
    ASSERT_EQ(2u, queued.size());
    for (const XmlElement& event : queued)
    {
        EXPECT_EQ("", ChildText(event, "dialog")) << "the rune's name is not kept";
        EXPECT_EQ("false", ChildText(event, "fired"));
        EXPECT_EQ("", ChildText(event, "time_triggered"));
    }
    EXPECT_EQ("Zid", ChildText(queued[1], "faction"));

    // A load replaces the queue: the rune's dialog comes back without its
    // name and still fires at its time.
    EventSystem::Get()->ResetState();
    EXPECT_TRUE(Queued().empty());
    EventSystem::Get()->LoadState(saved);
    ASSERT_EQ(2u, Queued().size());
    const float loaded = Now();
    while (Queued().size() == 2u && Now() < loaded + 10.0f)
        Frame(0.1f);
    ASSERT_EQ(1u, Queued().size());
    EXPECT_EQ("Zid", ChildText(Queued()[0], "faction"));
    EXPECT_NE(std::string::npos, Log().find("rune dialog \"\""));

    // A save without events keeps the queue a new game started with.
    EventSystem::Get()->LoadState(ParseElement("<EventSystem/>"));
    EXPECT_EQ(1u, Queued().size());
    EXPECT_EQ(0, NewAsserts());
}

// An event whose firing queues more events (as the alien invasion queues the
// reveal of Pyroclast) fires once, however far the queue grows meanwhile;
// the events it queued wait for their own time.
TEST_F(Events, AnEventThatQueuesMoreFiresOnceAndItsNewEventsWait)
{
    EventSystem* events = EventSystem::Get();
    int fired = 0;
    events->SetEventHandler(EventType_SoundEffect, [&fired, events](const EventDesc&) {
        ++fired;
        for (int i = 0; i < 64; ++i)
        {
            EventDesc later;
            later.m_type = EventType_RevealPyroclast;
            later.m_trigger = EventTrigger_GameTime;
            later.m_gameTime = Now() + 1000.0f;
            events->AddEvent(later);
        }
    });
    EventDesc first;
    first.m_type = EventType_SoundEffect;
    events->AddEvent(first);
    for (int check = 0; check < 3; ++check)
        for (const float start = Now(); Now() < start + EventSystem::kCheckPeriod;)
            Frame(0.05f);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(Queued().size(), 64u);
    events->SetEventHandler(EventType_SoundEffect, nullptr);
}
