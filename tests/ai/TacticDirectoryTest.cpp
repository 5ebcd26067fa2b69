// The tactic kinds as tactic.xml gives them: steps in document order with
// their conditions, the defaults of a kind, the game's file with all 21
// kinds, and bad files: a missing kind, a duplicate type, a step without a
// task, an unknown condition. Each is reported and play goes on.
#include <gtest/gtest.h>

#include <string>

#include "ai/TacticDirectory.h"
#include "ai/TacticSequence.h"
#include "ai/TaskType.h"
#include "core/LogSystem.h"
#include "support/ObjectWorld.h"
#include "support/TestSystems.h"

namespace
{
// Holds the systems a test needs for as long as the object lives. A test builds it first and only
// then asks TacticDirectory::Get() for the directory, because the pointer belongs to the systems
// started here.
struct DirectoryWorld
{
    TestSystems systems{{"LogSystem", "OptionSystem", "TimeSystem", "TacticDirectory"}};
    // Gives a running total, not a difference. A test that has already provoked reports has to
    // take the total beforehand and compare against that plus the new ones.
    int Asserts() const { return LogSystem::Get()->GetCountedAssertTotal(); }
};

// Every kind's element but the ones left out, each declaring its own type.
std::string AllKinds(const std::string& leftOut = "", const std::string& extra = "")
{
    // Each name serves twice, as the element's name and as the type declared inside it, so an
    // entry has to be spelled as the directory expects in both places. A new kind must be added
    // here too, or the tests expecting no report would load an incomplete file.
    static const char* const kKinds[] = {"BattleShipPilot",
                                         "ChargeTarget",
                                         "ConstructTurret",
                                         "FighterPilot",
                                         "FireLine",
                                         "FireRing",
                                         "Flee",
                                         "MeleeMonster",
                                         "PursueAndAttack",
                                         "RayBeam",
                                         "ShootRocket",
                                         "StandAndFire",
                                         "StandAndMelee",
                                         "StrafeAndFire",
                                         "Summon",
                                         "WatchSummonFight",
                                         "TakeCoverAndAttack",
                                         "ThrowBomb",
                                         "UseShieldGun",
                                         "UseStim",
                                         "MechLaunchRocket"};
    std::string xml = "<tactic>";
    // The comparison is by content, since leftOut is a std::string. With leftOut "Summon" the loop
    // writes 20 elements instead of 21, each holding nothing but its type, so the optional keys
    // are left to their defaults.
    for (const char* kind : kKinds)
        if (leftOut != kind)
            xml += std::string("<") + kind + "><type>" + kind + "</type></" + kind + ">";
    // The extra text comes after the generated elements. A replacement is therefore read last,
    // which matters when it declares a type that an earlier element has already taken.
    return xml + extra + "</tactic>";
}
}

TEST(TacticDirectoryTest, StepsKeepTheirOrderAndConditionsAndAKindItsDefaults)
{
    DirectoryWorld world;
    TacticDirectory& directory = *TacticDirectory::Get();
    // FighterPilot is left out of the generated elements and supplied by hand, so there is still
    // one element of each kind and no report is due. The generated ThrowBomb element serves as the
    // example of a kind without optional keys.
    directory.LoadXML(ParseElement(
        AllKinds("FighterPilot",
                 "<FighterPilot><type>FighterPilot</type>"
                 "<tactic><task>PilotChooseTarget</task><exclusive>false</exclusive><throttle>0.5</throttle></tactic>"
                 "<tactic><task>PilotAvoidDamage</task><exclusive>true</exclusive><throttle>2</throttle>"
                 "<condition>TakingDamage</condition><condition>HasObstacle</condition></tactic>"
                 "<sec_interrupt_check>0</sec_interrupt_check></FighterPilot>")));
    EXPECT_EQ(world.Asserts(), 0);
    const TacticSequence* pilot = directory.GetTacticSequence(TacticType_FighterPilot);
    ASSERT_TRUE(pilot);
    // Stops the test on a wrong count, because the checks below index steps 0 and 1 directly.
    ASSERT_EQ(pilot->GetTactics().size(), 2u);
    EXPECT_EQ(pilot->GetTactics()[0].GetTask(), TaskType_PilotChooseTarget);
    // A step without a condition element has an empty list. That differs from a step whose
    // condition could not be read, which holds one None entry.
    EXPECT_TRUE(pilot->GetTactics()[0].GetConditions().empty());
    EXPECT_TRUE(pilot->GetTactics()[1].IsExclusive());
    // A throttle above 1 is kept as written: 2 in the file comes back as 2, not cut to 1.
    EXPECT_FLOAT_EQ(pilot->GetTactics()[1].GetThrottle(), 2.0f);
    EXPECT_EQ(pilot->GetTactics()[1].GetConditions(),
              (std::vector<int>{TacticCondition_TakingDamage, TacticCondition_HasObstacle}));
    // Zero seconds still switches the check on. The key has to be absent, as in the ThrowBomb
    // element, for HasInterruptCheck to be false.
    EXPECT_TRUE(pilot->HasInterruptCheck()) << "0 or more checks";
    // A kind without its optional keys: 20 s, timing out only when not
    // attacking, taking the cycling bonus, never interrupting.
    const TacticSequence* bomb = directory.GetTacticSequence(TacticType_ThrowBomb);
    ASSERT_TRUE(bomb);
    EXPECT_FLOAT_EQ(bomb->GetTimeout(), 20.0f);
    EXPECT_TRUE(bomb->EncouragesTacticCycling());
    EXPECT_FALSE(bomb->IsConcurrentTactic());
    EXPECT_FALSE(bomb->HasInterruptCheck());
    EXPECT_FLOAT_EQ(bomb->GetInterruptMinEval(), 1.0f);
}

TEST(TacticDirectoryTest, TheGamesFileHoldsEveryKindAndInterruptsOnlyForMeleeAndTheShieldGun)
{
    DirectoryWorld world;
    TacticDirectory& directory = *TacticDirectory::Get();
    directory.LoadXML(XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/tactic.xml", "tactic"));
    EXPECT_EQ(world.Asserts(), 0);
    // The range runs from MeleeMonster up to but not including Count, so every value in it must
    // have a kind in the file.
    for (int type = TacticType_MeleeMonster; type < TacticType_Count; ++type)
    {
        const TacticSequence* kind = directory.GetTacticSequence(static_cast<TacticType>(type));
        // The pointer is dereferenced right below, so a missing kind ends the test here and its
        // name is printed.
        ASSERT_TRUE(kind) << TacticTypeName[type];
        EXPECT_EQ(kind->GetType(), type);
        // Comparing two truth values checks both directions: the two named kinds must have an
        // interrupt check and the others must not.
        EXPECT_EQ(kind->HasInterruptCheck(), type == TacticType_StandAndMelee || type == TacticType_UseShieldGun)
            << TacticTypeName[type];
        if (type == TacticType_FighterPilot || type == TacticType_BattleShipPilot)
        {
            EXPECT_EQ(kind->GetTactics().front().GetTask(), TaskType_PilotChooseTarget);
        }
    }
}

TEST(TacticDirectoryTest, BadFilesAreReportedAndTheKindsThatCanBeReadServe)
{
    struct Case
    {
        const char* what;
        std::string xml;
        // A lower bound, compared with EXPECT_GE. One bad element can cause more than one report:
        // a Summon element declaring FireRing duplicates one type and also leaves Summon without a
        // kind.
        int asserts;
    };
    const Case cases[] = {
        {"a missing kind", AllKinds("Summon"), 1},
        {"a duplicate type", AllKinds("Summon", "<Summon><type>FireRing</type></Summon>"), 1},
        {"a step without a task",
         AllKinds("Flee", "<Flee><type>Flee</type><tactic><exclusive>true</exclusive><throttle>1</throttle></tactic>"
                          "</Flee>"),
         1},
        {"an unknown condition",
         AllKinds("Flee", "<Flee><type>Flee</type><tactic><task>Retreat</task><exclusive>true</exclusive>"
                          "<throttle>1</throttle><condition>Sleepy</condition></tactic></Flee>"),
         1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A world for each case, so a kind read from one file cannot stand in for a kind missing
        // from the next.
        DirectoryWorld world;
        TacticDirectory& directory = *TacticDirectory::Get();
        directory.LoadXML(ParseElement(c.xml));
        EXPECT_GE(world.Asserts(), c.asserts);
        EXPECT_TRUE(directory.GetTacticSequence(TacticType_StandAndFire)) << "the other kinds are read";
    }
    // The element declaring another type serves that type: the one its name
    // stands for has no kind.
    DirectoryWorld world;
    TacticDirectory& directory = *TacticDirectory::Get();
    directory.LoadXML(
        ParseElement(AllKinds("Summon", "<Summon><type>FireRing</type><sec_timeout>7</sec_timeout></Summon>")));
    // Taken after loading and before the lookup, so the single extra report counted below comes
    // from asking for a kind that is not there. The lookup itself returns null.
    const int before = world.Asserts();
    EXPECT_FALSE(directory.GetTacticSequence(TacticType_Summon));
    EXPECT_EQ(world.Asserts(), before + 1);
    ASSERT_TRUE(directory.GetTacticSequence(TacticType_FireRing));
    // Shows that the later element wins. The generated FireRing has no timeout key and would give
    // 20 seconds; the Summon element declaring FireRing is read after it and gives 7.
    EXPECT_FLOAT_EQ(directory.GetTacticSequence(TacticType_FireRing)->GetTimeout(), 7.0f);
    // A step without a task keeps None; an unknown condition reads as None.
    DirectoryWorld bad;
    // The directory is fetched again, since the reference above was taken before this second world
    // was built.
    TacticDirectory::Get()->LoadXML(
        ParseElement(AllKinds("Flee", "<Flee><type>Flee</type><tactic><task>Retreat</task><exclusive>true</exclusive>"
                                      "<throttle>1</throttle><condition>Sleepy</condition></tactic></Flee>")));
    const TacticSequence* flee = TacticDirectory::Get()->GetTacticSequence(TacticType_Flee);
    ASSERT_TRUE(flee);
    EXPECT_EQ(flee->GetTactics().at(0).GetConditions(), std::vector<int>{TacticCondition_None});
}
