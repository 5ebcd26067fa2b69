// The story's own state: the factions' time lines and how far each is
// revealed, the alien planets that queue their entry for the loading screen,
// and the save element that keeps all of it (bad lists named, nothing else
// lost).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "objects/Person.h"
#include "story/StorySystem.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"
#include "world/Landscape.h"

namespace
{
// Builds one entry with fixed filler around its title. The planet element is left out when no
// planet is given, as the Zid entries have none.
std::string Event(const std::string& title, const std::string& planet = "")
{
    return "<event><title>" + title + "</title><subtitle>S</subtitle><date>D</date><year>2400</year><details>X" +
           "</details>" + (planet.empty() ? "" : "<planet>" + planet + "</planet>") + "</event>";
}

// Zid gets two time lines on purpose, to show which one is kept. The Alien line ties entry i - 1
// to "Alien Planet i", so planet 5 belongs to index 4.
std::string TimeLines()
{
    std::string xml = "<StorySystem>"
                      "<time_line><faction>Zid</faction>" +
                      Event("OLD") +
                      "</time_line>"
                      "<time_line><faction>Zid</faction>" +
                      Event("Z1") + Event("Z2") + Event("Z3") + "<troop_summary>ZID_TROOPS</troop_summary></time_line>";
    xml += "<time_line><faction>Alien</faction>";
    for (int i = 1; i <= 8; ++i)
        xml += Event("A" + std::to_string(i), "Alien Planet " + std::to_string(i));
    return xml + "</time_line></StorySystem>";
}

// Loads the time lines above into the shared story system and resets it afterwards. The
// destructor's body runs while world still exists.
class StoryState : public ::testing::Test
{
protected:
    StoryState()
    {
        Story()->LoadXML(ParseElement(TimeLines()));
        // Taken after the loading, so NewAsserts counts only what the test itself sets off.
        m_asserts = world.Asserts();
    }
    ~StoryState() override { Story()->Reset(); }
    static StorySystem* Story() { return StorySystem::Get(); }
    int NewAsserts() const { return world.Asserts() - m_asserts; }
    // Keeps the order and the repetitions of the children, so comparing two such lists also
    // compares the sequence in which a save was written.
    static std::vector<std::string> ChildNames(const XmlElement& e)
    {
        std::vector<std::string> names;
        for (const XmlElement& child : e.Children())
            names.push_back(child.GetName());
        return names;
    }

    ObjectWorld world;
    int m_asserts = 0;
};
}

TEST_F(StoryState, AdvancingATimeLineRevealsOneEntryAtATimeAndThenRefuses)
{
    // Each call returns the index of the entry it revealed, and -1 once none is left. The progress
    // then stays at 3, the number of entries.
    const int expected[] = {0, 1, 2, -1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], Story()->AdvanceTimeLine(Faction_Zid)) << "call " << i + 1;
    EXPECT_EQ(3, Story()->GetTimeLineProgress(Faction_Zid));
    EXPECT_EQ(1, NewAsserts()) << "the fourth call is reported";
    EXPECT_FALSE(Story()->HasUnshownTimeLineEntry(Faction_Zid));
    // The later time line of the faction is the one kept.
    EXPECT_EQ("Z1", Story()->GetTimeLineEntry(Faction_Zid, 0)->GetTitle());
    EXPECT_EQ("ZID_TROOPS", Story()->GetTimeLine(Faction_Zid)->GetTroopSummary());
    // Faction 0, a faction without a line and an index one past the last entry are answered with
    // -1 or null. The report count was checked before these calls and says nothing about them.
    EXPECT_EQ(-1, Story()->AdvanceTimeLine(0));
    EXPECT_EQ(nullptr, Story()->GetTimeLine(Faction_Pirate));
    EXPECT_EQ(nullptr, Story()->GetTimeLineEntry(Faction_Zid, 3));
}

TEST_F(StoryState, AQueuedTimeLineEntryComesWithTheDropShipsDescentUntilTheLineIsRead)
{
    int faction = 0, index = -1;
    bool descent = false;
    EXPECT_FALSE(Story()->GetQueuedTimeLine(faction, index, descent));
    // One entry is revealed, so the progress is 1. Queueing then takes the next entry, index 1,
    // and raises the progress to 2.
    Story()->AdvanceTimeLine(Faction_Zid);
    Story()->QueueTimeLine(Faction_Zid);
    ASSERT_TRUE(Story()->GetQueuedTimeLine(faction, index, descent));
    EXPECT_EQ(Faction_Zid, faction);
    EXPECT_EQ(1, index);
    EXPECT_TRUE(descent);
    EXPECT_EQ(2, Story()->GetTimeLineProgress(Faction_Zid));

    // A read line queues nothing and leaves the queued entry as it was.
    Story()->AdvanceTimeLine(Faction_Zid);
    Story()->QueueTimeLine(Faction_Zid);
    ASSERT_TRUE(Story()->GetQueuedTimeLine(faction, index, descent));
    EXPECT_EQ(1, index);
    // Asking for the queued entry does not remove it, as the repeated calls show. Only this call
    // empties the queue.
    Story()->ClearQueuedTimeLine();
    EXPECT_FALSE(Story()->HasQueuedTimeLine());
}

TEST_F(StoryState, ReachingAnAlienPlanetQueuesItsEntryAndSetsTheAlienLineToIt)
{
    // All eight entries are revealed first. Had the line stood lower, setting the progress to 5
    // could not be told from raising it.
    for (int i = 0; i < 8; ++i)
        Story()->AdvanceTimeLine(Faction_Alien);
    // It has the name of an alien planet but is a resource planet, so the name alone must not
    // queue anything.
    Landscape resource;
    resource.LoadXML(ParseElement("<landscape><name>Alien Planet 5</name><resource_planet>true</resource_planet>"
                                  "</landscape>"));
    Landscape alien;
    alien.LoadXML(ParseElement("<landscape><name>Alien Planet 5</name><resource_planet>false</resource_planet>"
                               "</landscape>"));
    Landscape other;
    other.LoadXML(ParseElement("<landscape><name>Nowhere</name><resource_planet>false</resource_planet>"
                               "</landscape>"));
    Person visitor;
    int faction = 0, index = -1;
    // Starts as true so that the false found later must have been written by the call.
    bool descent = true;

    Story()->OnEnterLandscape(&visitor, &resource);
    Story()->OnEnterLandscape(&visitor, &other);
    EXPECT_FALSE(Story()->HasQueuedTimeLine());
    EXPECT_EQ(8, Story()->GetTimeLineProgress(Faction_Alien));

    Story()->OnEnterLandscape(&visitor, &alien);
    ASSERT_TRUE(Story()->GetQueuedTimeLine(faction, index, descent));
    EXPECT_EQ(Faction_Alien, faction);
    // The fifth planet's entry has index 4, and the progress becomes 5, which makes that entry the
    // last one revealed.
    EXPECT_EQ(4, index);
    EXPECT_FALSE(descent);
    EXPECT_EQ(5, Story()->GetTimeLineProgress(Faction_Alien)) << "set, not raised";
}

TEST_F(StoryState, TheSaveElementKeepsTheStoryAndAResetOneWritesNothing)
{
    EXPECT_TRUE(ChildNames(Story()->SaveState()).empty());
    Story()->LoadState(ParseElement("<StorySystem/>"));
    EXPECT_TRUE(ChildNames(Story()->SaveState()).empty()) << "an empty element leaves every member at its start";

    // The children stand in the order in which the story writes them, because the name lists are
    // compared as a whole below. The two comet targets are there to show that a repeated element
    // comes back as often as it was saved.
    const XmlElement saved = ParseElement(
        "<StorySystem><m_tmLastNewUnstableWormholeCheck>31.5</m_tmLastNewUnstableWormholeCheck>"
        "<m_tmUnstableWormholeCollapse>12</m_tmUnstableWormholeCollapse>"
        "<m_bIsRuneOfTheContinuumActive>true</m_bIsRuneOfTheContinuumActive>"
        "<m_tmCelestialOblivionActivated>30</m_tmCelestialOblivionActivated>"
        "<m_posCenterCelestialOblivion>1 2 3</m_posCenterCelestialOblivion>"
        "<m_listCometTarget>0</m_listCometTarget><m_listCometTarget>1007</m_listCometTarget>"
        "<m_nNumCometsCreated>2</m_nNumCometsCreated>"
        "<comet_explosion_position>4 5 6</comet_explosion_position><comet_explosion_time>32</comet_explosion_time>"
        "<m_midPathOfTheSunOrVoid>1020</m_midPathOfTheSunOrVoid>"
        "<m_eQueuedTimeLineEvent>Alien</m_eQueuedTimeLineEvent><m_iQueuedTimeLineEvent>3</m_iQueuedTimeLineEvent>"
        "<m_bDropShipDescent>true</m_bDropShipDescent>"
        "<time_line_events_faction>Zid</time_line_events_faction>"
        "<time_line_events_num_revealed>2</time_line_events_num_revealed>"
        "<time_line_events_faction>Alien</time_line_events_faction>"
        "<time_line_events_num_revealed>4</time_line_events_num_revealed></StorySystem>");
    Story()->LoadState(saved);
    EXPECT_TRUE(Story()->IsContinuumActive());
    EXPECT_EQ(1020, Story()->GetPathOfTheSunOrVoid());
    // Factions and counts are two lists matched by position: the first faction, Zid, gets the
    // first count, 2, and Alien gets the second, 4.
    EXPECT_EQ(2, Story()->GetTimeLineProgress(Faction_Zid));
    EXPECT_EQ(4, Story()->GetTimeLineProgress(Faction_Alien));
    const XmlElement again = Story()->SaveState();
    EXPECT_EQ(ChildNames(saved), ChildNames(again));
    for (const char* key : {"m_tmLastNewUnstableWormholeCheck", "m_posCenterCelestialOblivion",
                            "comet_explosion_position", "m_eQueuedTimeLineEvent", "time_line_events_faction"})
        EXPECT_EQ(ChildText(saved, key), ChildText(again, key)) << key;
    // A well-formed save loads and is written again without a single report.
    EXPECT_EQ(0, NewAsserts());

    // After a reset nothing of it is left.
    Story()->Reset();
    EXPECT_TRUE(ChildNames(Story()->SaveState()).empty());
}

// The two pairs of lists are treated differently. Explosions are restored up to the shorter list,
// here one of two. Time line progress is dropped altogether, since a count could end up with the
// wrong faction.
TEST_F(StoryState, UnequalSavedListsAreNamedAndTheRestOfTheSaveComesBack)
{
    Story()->LoadState(ParseElement(
        "<StorySystem><m_midPathOfTheSunOrVoid>1020</m_midPathOfTheSunOrVoid>"
        "<comet_explosion_position>4 5 6</comet_explosion_position>"
        "<comet_explosion_position>7 8 9</comet_explosion_position><comet_explosion_time>32</comet_explosion_time>"
        "<time_line_events_faction>Zid</time_line_events_faction>"
        "<time_line_events_faction>Alien</time_line_events_faction>"
        "<time_line_events_num_revealed>2</time_line_events_num_revealed>"
        "<cur_dream_sequence>Atlantis</cur_dream_sequence></StorySystem>"));
    // Read before the story is saved again, so the messages looked for come from the loading.
    const std::string log = world.LogText();
    EXPECT_NE(std::string::npos, log.find("2 comet explosion positions but 1 times; the first 1 are restored"));
    EXPECT_NE(std::string::npos, log.find("2 time line factions but 1 revealed counts; no time line progress"));
    EXPECT_NE(std::string::npos, log.find("the saved dream sequence \"Atlantis\" is not in story.xml"));
    const XmlElement saved = Story()->SaveState();
    EXPECT_EQ("4 5 6", ChildText(saved, "comet_explosion_position"));
    EXPECT_EQ(1u, saved.CountChildren("comet_explosion_time"));
    // Zid stays at 0 although a count of 2 stood first in the list.
    EXPECT_EQ(0, Story()->GetTimeLineProgress(Faction_Zid));
    EXPECT_FALSE(Story()->IsDreamSequenceActive());
    // A value on its own is not touched by the faults in the lists.
    EXPECT_EQ(1020, Story()->GetPathOfTheSunOrVoid());
}

// A story without an Alien time line is a fault of the story's data (the
// game's story always holds one): an alien planet reached reports it and
// queues nothing.
TEST(StoryWithoutAliens, ReachingAnAlienPlanetAssertsAndQueuesNothing)
{
    ObjectWorld world;
    // A story system made anew has not loaded any time lines. This is why the test stands outside
    // the fixture, whose constructor would load the Alien line.
    StorySystem::Destroy();
    StorySystem::Create();
    // Fetched after the new one is made, as a pointer to the destroyed system would no longer be
    // valid.
    StorySystem* story = StorySystem::Get();
    Landscape alien;
    alien.LoadXML(ParseElement("<landscape><name>Alien Planet 5</name><resource_planet>false</resource_planet>"
                               "</landscape>"));
    Person visitor;
    // Only the entry into the landscape lies between the two counts, so the one new report comes
    // from there.
    const int before = world.Asserts();
    story->OnEnterLandscape(&visitor, &alien);
    EXPECT_EQ(before + 1, world.Asserts());
    EXPECT_FALSE(story->HasQueuedTimeLine());
}
