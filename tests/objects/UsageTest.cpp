// The "use" interactions: which entries are offered, which is chosen, when
// they go, and what using each kind does.
#include <gtest/gtest.h>

#include "fleets/EnergyFluctuationNewsItem.h"
#include "fleets/NewsSystem.h"
#include "input/InputSystem.h"
#include "support/TestItems.h"
#include "render/CameraSystem.h"
#include <unistd.h>

#include "combat/CombatData.h"
#include "objects/CustomScript.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "objects/Ship.h"
#include "objects/UsageSequence.h"
#include "screens/UICommunicate.h"
#include "screens/UIDialog.h"
#include "screens/UIShop.h"
#include "screens/UITextMessage.h"
#include "sound/SoundTestWorld.h"
#include "support/UITestWorld.h"
#include "story/ConversationData.h"
#include "story/IntroSystem.h"
#include "ui/UIScanDetails.h"
#include "core/UIScreenType.h"
#include "ui/UISelection.h"
#include "world/Landscape.h"
#include "world/Stellar.h"
#include "items/PossessionData.h"
#include "objects/ContextSensitiveUsageEntry.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"

namespace
{
// The texts the messages are made from. $TARGET$ is replaced by the name of the person addressed,
// so a call to Quinn reads "Quinn does not respond."
const char* const kTexts =
    "<text><ID>CANNOT_ENTER_SHIP</ID><english>Not your ship.</english>"
    "<ID>DOES_NOT_RESPOND</ID><english>$TARGET$ does not respond.</english>"
    "<ID>NO_ITEMS_FOR_SALE</ID><english>Nothing for sale.</english><ID>OK</ID><english>Fine</english>"
    "<ID>USE_RUNE_NOT_YET_TIME</ID><english>Not yet.</english>"
    "<ID>MISSION_OFFICER_HAIL_HINT</ID><english>Press $CONTROL$.</english>"
    "<ID>rifle</ID><english>rifle</english></text>";

// One person for each answer to a talk: "p" is plain, "vendor" has a shop, "engineer" has a shop
// and an occupation, "troop" and "mute" are never offered for a talk, and "chatty" also talks on a
// landscape.
const char* const kUsagePeople =
    "<people><person><template>p</template><name>Pat</name><mesh>Person.mesh</mesh></person>"
    "<person><template>vendor</template><name>Vera</name><mesh>Person.mesh</mesh>"
    "<shop_data><shop_item><item>rifle</item><type>equipment</type><equipment_type>gun</equipment_type>"
    "</shop_item></shop_data></person>"
    "<person><template>engineer</template><name>Enzo</name><mesh>Person.mesh</mesh><occupation>Engineer</occupation>"
    "<shop_data><shop_item><item>rifle</item><type>equipment</type><equipment_type>gun</equipment_type>"
    "</shop_item></shop_data></person>"
    "<person><template>troop</template><mesh>Person.mesh</mesh><combat_data><is_troop>true</is_troop></combat_data>"
    "</person>"
    "<person><template>mute</template><mesh>Person.mesh</mesh><conversation_data><talk_disabled>true"
    "</talk_disabled></conversation_data></person>"
    "<person><template>chatty</template><mesh>Person.mesh</mesh><conversation_data><talks_on_landscape>true"
    "</talks_on_landscape></conversation_data></person>"
    "</people>";

// A script that remembers who used its object.
class UsedScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    // Takes the place of the object's real reaction. A use without a user leaves -1 in usedBy,
    // while 0 means that it was never used.
    void OnUse(Mobile* user) override
    {
        used = true;
        usedBy = user ? user->GetMID() : -1;
    }
    bool used = false;
    MID usedBy = 0;
};

// An object of a kind the test names, registered under a MID.
class Thing : public Mobile
{
public:
    // The object is registered by passing only itself, so its MID has to be set before. From then
    // on the usage code can find it by that number.
    Thing(MobileType type, MID mid) : Mobile(type, false)
    {
        m_MID = mid;
        m_name = "thing";
        UniverseSystem::Get()->AddMobile(this);
    }
};

// Gives each test one user and a running UI. The persons made here are deleted in the destructor's
// body, before the UI and the world they live in are torn down.
class UsageTest : public ::testing::Test
{
protected:
    UsageTest()
    {
        // Loads the default rules; a test that needs certain priorities or flags loads its own
        // sheet over them.
        m_world.LoadUsages();
        m_world.LoadTemplates(kUsagePeople);
        // Selects which child element of each text is shown; kTexts has only english ones.
        OptionSystem::Get()->m_language = "english";
        TextDirectory::Get()->LoadXML(ParseXml(kTexts));
        // The vendors sell the rifle.
        LoadTestItems();
        m_user = Make("p");
        // The UI's start in an engine without a window reports what it
        // cannot load; only the reports after it count.
        m_assertsBefore = m_world.Asserts();
    }
    ~UsageTest() override
    {
        // Objects of type Thing are not in this list, as they live on the stack of their tests.
        for (Mobile* m : m_made)
            delete m;
    }
    Person* Make(const std::string& tmpl)
    {
        // As the game makes persons: with the template's display name.
        Person* person = PersonFactory::Get()->Instantiate(tmpl);
        // The fixture owns the person from here, so tests must not delete it.
        m_made.push_back(person);
        return person;
    }
    UsageData& Usage() const { return *m_user->GetUsageData(); }
    // Reports since the fixture was ready, so the tests can expect exact numbers whatever the
    // start of the UI has reported.
    int NewAsserts() const { return m_world.Asserts() - m_assertsBefore; }
    UISystem& UI() const { return *UISystem::Get(); }
    std::string Message() const
    {
        // An inactive screen may still hold an old text, so only an active one counts. An empty
        // result means that no message is shown.
        auto* screen = static_cast<UITextMessage*>(UI().GetScreen(UIScreen_TextMessage));
        return screen->IsActive() ? screen->GetText() : "";
    }

    PersonWorld m_world;
    UITestWorld m_ui{UITestWorld::kOverMadeSystems};
    Person* m_user = nullptr;
    std::vector<Mobile*> m_made;
    int m_assertsBefore = 0;
};
}

TEST_F(UsageTest, TheBestEntryIsOfTheHighestPriorityTheLaterOfEquals)
{
    // Two kinds share priority 2, one has 3 and one has 0, which covers a tie, a clear winner and
    // a kind that is never chosen.
    m_world.LoadUsages("<usage><usage_sequence><type>Scan</type><notify_message>a</notify_message>"
                       "<priority>2</priority></usage_sequence><usage_sequence><type>Device</type>"
                       "<notify_message>b</notify_message><priority>2</priority></usage_sequence>"
                       "<usage_sequence><type>Interact</type><notify_message>c</notify_message><priority>3"
                       "</priority></usage_sequence><usage_sequence><type>ComAccess</type><notify_message>d"
                       "</notify_message><priority>0</priority></usage_sequence></usage>");
    int type = 0;
    MID target = 0;
    std::string text;
    // AddEntry puts the entry in directly, without the checks that AddUsage makes, so the targets
    // need not exist.
    Usage().AddEntry(UsageType_Scan, 5, -1.0f, "");
    Usage().AddEntry(UsageType_Device, 6, -1.0f, "DEVICE_TEXT");
    ASSERT_TRUE(Usage().GetBestUsage(type, target, text));
    EXPECT_EQ(UsageType_Device, type) << "the later of two of priority 2";
    EXPECT_EQ(6, target);
    EXPECT_EQ("DEVICE_TEXT", text);
    Usage().AddEntry(UsageType_Interact, 7, -1.0f, "");
    // This entry is newer than the interaction but has priority 2, so being later must not help
    // it: order decides only between equals.
    Usage().AddEntry(UsageType_Scan, 8, -1.0f, "");
    ASSERT_TRUE(Usage().GetBestUsage(type, target, text));
    EXPECT_EQ(UsageType_Interact, type) << "3 wins over a later 2";

    Person* other = Make("p");
    // A second person is used, because the first still has entries of a higher priority that would
    // win.
    other->GetUsageData()->AddEntry(UsageType_ComAccess, 9, -1.0f, "");
    EXPECT_FALSE(other->GetUsageData()->GetBestUsage(type, target, text)) << "priority 0 is never used";
    EXPECT_EQ(UsageType_ComAccess, type) << "though it fills the outputs";
    EXPECT_FALSE(UsageSystem::Get()->Use(other));
    // The same answer as for priority 0: false tells the caller that there was nothing to use.
    EXPECT_FALSE(UsageSystem::Get()->Use(Make("p"))) << "nothing offered";
}

TEST_F(UsageTest, OneEntryPerKindAndTargetAndRemovalOfAnyTarget)
{
    Person* a = Make("chatty");
    Person* b = Make("chatty");
    UsageSystem& usage = *UsageSystem::Get();
    // The same kind and target are added twice and another target once, so two entries are
    // expected instead of three.
    usage.AddUsage(m_user, UsageType_Talk, a->GetMID(), -1.0f, "");
    usage.AddUsage(m_user, UsageType_Talk, a->GetMID(), -1.0f, "");
    usage.AddUsage(m_user, UsageType_Talk, b->GetMID(), -1.0f, "");
    EXPECT_EQ(2u, Usage().GetNumEntries());
    // A target of 0 stands for any target, so both talks go at once.
    usage.RemoveUsage(m_user, UsageType_Talk, 0);
    EXPECT_EQ(0u, Usage().GetNumEntries());
    // A missing user is reported and nothing else happens.
    usage.RemoveUsage(nullptr, UsageType_Talk, 0);
    EXPECT_EQ(1, NewAsserts());
}

TEST_F(UsageTest, AnEntryExpiresInTheFirstFrameAfterItsTime)
{
    TimeSystem::Get()->SetGameTime(100.0f);
    // Added at 100 s with 5 s to live, so the limit is 105 s. At exactly 105 the entry is still
    // there; only a later time removes it.
    Usage().AddEntry(UsageType_Scan, 5, 5.0f, "");
    TimeSystem::Get()->SetGameTime(105.0f);
    Usage().ExpireUsages();
    EXPECT_TRUE(Usage().HasUsage(UsageType_Scan, 5));
    TimeSystem::Get()->SetGameTime(105.02f);
    Usage().ExpireUsages();
    EXPECT_FALSE(Usage().HasUsage(UsageType_Scan, 5));
}

TEST_F(UsageTest, LeavingASceneDropsOnlyTheSceneBoundEntriesAndSavesKeepTheOthers)
{
    // Only the scan carries the flag for removal on a scene switch, so the device entry shows what
    // happens without it.
    m_world.LoadUsages("<usage><usage_sequence><type>Scan</type><notify_message>a</notify_message>"
                       "<remove_on_scene_switch>true</remove_on_scene_switch></usage_sequence></usage>");
    TimeSystem::Get()->SetGameTime(10.0f);
    Usage().AddEntry(UsageType_Scan, 5, -1.0f, "");
    // Added at 10 s for 20 s, so it is kept as the absolute time 30, the value found again after
    // loading.
    Usage().AddEntry(UsageType_Device, 6, 20.0f, "OVERRIDE");
    // Saved before the scene is left, so both entries are in it, although the user then loses the
    // scan.
    XmlElement saved = Usage().SaveXML("usage_data");
    Usage().OnRemoveFromScene();
    EXPECT_FALSE(Usage().HasUsage(UsageType_Scan, 0));
    EXPECT_TRUE(Usage().HasUsage(UsageType_Device, 6));

    Person* copy = Make("p");
    copy->GetUsageData()->LoadXML(saved);
    ASSERT_EQ(2u, copy->GetUsageData()->GetNumEntries());
    const ContextSensitiveUsageEntry& device = copy->GetUsageData()->GetEntries().back();
    EXPECT_FLOAT_EQ(30.0f, device.GetTimeout()) << "the absolute time";
    EXPECT_EQ("OVERRIDE", device.GetUsageTextOverride());
    // Of the two entries only the device has a text of its own, and the key is written only for
    // that one.
    EXPECT_EQ(1, CountOccurrences(xmlp::FormatDocument(saved), "<usage_text_override>"));
    EXPECT_EQ(0, NewAsserts());
}

TEST_F(UsageTest, ABestEntryWhoseTargetIsGoneIsReportedAndDroppedAndTheNextUseFindsTheRest)
{
    // The lever gets MID 2005 and stays registered while the test runs, whereas no object has the
    // 4242 used below.
    Thing lever(MobileType_Building, 2005);
    auto* script = new UsedScript(&lever);
    lever.SetCustomScript(script);
    // The scan outranks the interaction, so the first press has to go to the entry whose object is
    // missing.
    m_world.LoadUsages("<usage><usage_sequence><type>Scan</type><notify_message>a</notify_message>"
                       "<priority>5</priority></usage_sequence><usage_sequence><type>Interact</type>"
                       "<notify_message>b</notify_message><priority>1</priority></usage_sequence></usage>");
    Usage().AddEntry(UsageType_Interact, 2005, -1.0f, "");
    Usage().AddEntry(UsageType_Scan, 4242, -1.0f, "");
    // The press counts as used although nothing was done. The dead entry is reported and dropped,
    // and the lever is left for the next press.
    EXPECT_TRUE(UsageSystem::Get()->Use(m_user)) << "the press went to the scan, whose object has gone";
    EXPECT_EQ(1, NewAsserts());
    EXPECT_FALSE(Usage().HasUsage(UsageType_Scan, 4242));
    EXPECT_FALSE(script->used);
    EXPECT_FALSE(UI().GetScreen(UIScreen_ScanDetails)->IsActive());
    EXPECT_TRUE(UsageSystem::Get()->Use(m_user)) << "the lever is still there";
    EXPECT_TRUE(script->used);
    EXPECT_EQ(1, NewAsserts());
}

TEST_F(UsageTest, TalkIsNotOfferedToTroopsMutesOrOnPlanetsToThoseWhoDoNotTalkThere)
{
    UsageSystem& usage = *UsageSystem::Get();
    struct Case
    {
        // The person to talk to, whether the user stands on a landscape, and whether the talk is
        // then offered. "p" is in the table twice, because the landscape alone turns the offer
        // into a refusal.
        const char* tmpl;
        bool onLandscape;
        bool offered;
    };
    for (const Case& c : {Case{"p", false, true}, Case{"troop", false, false}, Case{"mute", false, false},
                          Case{"p", true, false}, Case{"chatty", true, true}})
    {
        Person* target = Make(c.tmpl);
        // A fresh landscape for each case. The user is taken out again before it is destroyed at
        // the end of the pass, so he never points to a scene that has gone.
        Landscape landscape;
        if (c.onLandscape)
            PutInScene(landscape, m_user);
        usage.AddUsage(m_user, UsageType_Talk, target->GetMID(), -1.0f, "");
        EXPECT_EQ(c.offered, Usage().HasUsage(UsageType_Talk, target->GetMID())) << c.tmpl << c.onLandscape;
        if (c.onLandscape)
            TakeFromScene(landscape, m_user);
    }
    usage.AddUsage(m_user, UsageType_Talk, 0, -1.0f, "");
    // The two are left from the loop: "p" away from a landscape and "chatty" on one.
    EXPECT_EQ(2u, Usage().GetNumEntries()) << "no target, no talk";
}

TEST_F(UsageTest, UsesNotAllowedInCombatWaitForThePeace)
{
    m_world.LoadUsages("<usage><usage_sequence><type>Hail</type><notify_message>a</notify_message>"
                       "<allowed_in_combat>false</allowed_in_combat></usage_sequence></usage>");
    Person* officer = Make("p");
    UsageSystem& usage = *UsageSystem::Get();
    // A fight on either side is enough to hold back the offer, so the test lets first the target
    // and then the user fight. The offer is not stored for later; it has to be made again when the
    // fight is over.
    officer->GetCombatData()->SetTacticRunning(true);
    usage.AddUsage(m_user, UsageType_Hail, officer->GetMID(), -1.0f, "");
    EXPECT_EQ(0u, Usage().GetNumEntries()) << "the officer fights";
    officer->GetCombatData()->SetTacticRunning(false);
    m_user->GetCombatData()->SetTacticRunning(true);
    usage.AddUsage(m_user, UsageType_Hail, officer->GetMID(), -1.0f, "");
    EXPECT_EQ(0u, Usage().GetNumEntries()) << "the user fights";
    m_user->GetCombatData()->SetTacticRunning(false);
    usage.AddUsage(m_user, UsageType_Hail, officer->GetMID(), -1.0f, "");
    EXPECT_EQ(1u, Usage().GetNumEntries());
    // A kind without rules is refused with a report.
    usage.AddUsage(m_user, UsageType_None, officer->GetMID(), -1.0f, "");
    EXPECT_EQ(1u, Usage().GetNumEntries());
    EXPECT_EQ(1, NewAsserts());
}

TEST_F(UsageTest, WhatEachKindOfUseDoes)
{
    // These objects live on the stack and go before the fixture's persons do, which is why the end
    // of the test has to undo each link to them.
    Thing ownShip(MobileType_Ship, 2001);
    Thing otherShip(MobileType_Ship, 2002);
    Thing dropShip(MobileType_DropShip, 2003);
    Thing device(MobileType_Device, 2004);
    Thing lever(MobileType_Building, 2005);
    auto* deviceScript = new UsedScript(&device);
    device.SetCustomScript(deviceScript);
    auto* leverScript = new UsedScript(&lever);
    lever.SetCustomScript(leverScript);
    Person* stranger = Make("p");
    stranger->SetName("Quinn");
    Person* vendor = Make("vendor");
    Person* engineer = Make("engineer");
    // Makes 2001 the user's own ship. The other ship, 2002, is refused for this reason alone.
    m_user->GetPossessionData()->SetShipMID(2001);
    auto* selection = static_cast<UISelection*>(UI().GetScreen(UIScreen_Selection));
    // Officers' calls reach the player only in the player's star system.
    Stellar system;
    system.SetName("Velmora");
    PutInScene(system, m_user);
    PutInScene(system, stranger);
    PutInScene(system, &ownShip);
    // The scan details show what lies in the current scene.
    PutInScene(m_world.GetScene(), &lever);
    // Makes the user the player, since officers' calls are answered only for him.
    IntroSystem::Get()->SetPlayerMIDs(m_user->GetMID(), 0);

    struct Case
    {
        int type;
        MID target;
        // Whether the entry is still offered after its use. A talk can be repeated and stays,
        // while a boarding, even a refused one, or an opened news item goes.
        bool kept;
        // The exact text expected on the message screen, or empty when none may appear.
        std::string message;
        std::function<bool()> effect;
    };
    // The order matters. Boarding the own ship comes last, because it makes the ship the user's
    // parent, while the two refused boardings at the top check that he has none.
    const std::vector<Case> cases = {
        {UsageType_EnterShip, 2002, false, "Not your ship.", [&] { return m_user->GetParent() == nullptr; }},
        // Drop ships are boarded in their station; out in space he stays where he is.
        {UsageType_EnterDropShip, 2003, false, "", [&] { return m_user->GetParent() == nullptr; }},
        {UsageType_Talk, stranger->GetMID(), true, "Quinn does not respond.",
         [&] { return selection->GetTarget() == 0; }},
        {UsageType_Talk, vendor->GetMID(), true, "",
         [&] {
             // The shop has to open for this vendor and not just open. The engineer below also has
             // a shop but does not respond, so goods alone are not enough.
             auto* shop = static_cast<UIShop*>(UI().GetScreen(UIScreen_Shop));
             return shop->IsActive() && shop->GetVendorMID() == vendor->GetMID();
         }},
        {UsageType_Talk, engineer->GetMID(), true, "Enzo does not respond.", [] { return true; }},
        {UsageType_HailRequest, stranger->GetMID(), false, "Quinn does not respond.", [] { return true; }},
        {UsageType_Hail, stranger->GetMID(), true, "Quinn does not respond.", [] { return true; }},
        {UsageType_MissionContact, stranger->GetMID(), false, "Quinn does not respond.", [] { return true; }},
        // The news offered opens, and is offered no more.
        {UsageType_GalacticNews, 2005, false, "", [] { return NewsSystem::Get()->GetPendingNewsItem() == nullptr; }},
        {UsageType_StoredEffect, 2005, true, "", [] { return true; }},
        {UsageType_Device, 2004, true, "", [&] { return deviceScript->usedBy == m_user->GetMID(); }},
        {UsageType_Interact, 2005, true, "", [&] { return leverScript->usedBy == m_user->GetMID(); }},
        {UsageType_ActivateRune, 2005, true, "Not yet.", [] { return true; }},
        // A communications access point offers the faction leaders to call.
        {UsageType_ComAccess, 2005, true, "",
         [&] {
             return UI().GetScreen(UIScreen_Dialog)->IsActive() && UISystem::FindWindow("Dialog/List")->isVisible();
         }},
        {UsageType_Scan, 2005, false, "",
         [&] { return static_cast<UIScanDetails*>(UI().GetScreen(UIScreen_ScanDetails))->GetShownMID() == 2005; }},
        {UsageType_EnterShip, 2001, false, "", [&] { return m_user->GetParent() == &ownShip; }},
    };
    // The news row needs an item that is waiting, so it is put in place before the loop; opening
    // it clears it again.
    NewsSystem::Get()->SetPendingNewsItem(
        NewsSystem::Get()->AddNewsItem(std::make_unique<EnergyFluctuationNewsItem>(GameNow())));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(UsageTypeName[c.type]) + " " + std::to_string(c.target));
        // Closes the message of the row before, which would otherwise be read as the answer to
        // this one.
        UI().GetScreen(UIScreen_TextMessage)->SetActive(false, false);
        // A selected target that no object has. The row for the stranger expects 0 afterwards,
        // which shows that the talk cleared it.
        selection->SetTarget(77, false);
        Usage().AddEntry(c.type, c.target, -1.0f, "");
        // The vendor sells to the person the player watches and steers.
        const bool buying = c.target == vendor->GetMID();
        if (buying)
        {
            // Set only for this row and cleared after it, so the other rows run without a watched
            // or steered person.
            CameraSystem::Get()->SetWatchedMID(m_user->GetMID());
            InputSystem::Get()->SetControlledMID(m_user->GetMID());
        }
        // The user has no other entry at this point, so the choice of the best one falls on the
        // row's own whatever its priority.
        EXPECT_TRUE(UsageSystem::Get()->Use(m_user));
        EXPECT_EQ(c.kept, Usage().HasUsage(c.type, c.target));
        EXPECT_EQ(c.message, Message());
        EXPECT_TRUE(c.effect());
        if (buying)
        {
            CameraSystem::Get()->SetWatchedMID(0);
            InputSystem::Get()->SetControlledMID(0);
        }
        // Removes the entry if its use has kept it, for any target, so the next row starts with
        // none.
        UsageSystem::Get()->RemoveUsage(m_user, c.type, 0);
    }
    NewsSystem::Get()->ResetState();
    // The sum is 1 + 1 + 1 for the three refused uses, 3 for the scan and 2 for the emblems. A new
    // row that reports something has to be added here.
    EXPECT_EQ(8, NewAsserts()) << "a drop ship boarded outside a station, "
                                  "unleashing with no stored effect, a rune used before its time, and the pictures "
                                  "an engine without a window cannot draw: the scan's of the object (3) and the news "
                                  "report's two emblems";
    // The user leaves the ship before the ship goes, and the scenes are emptied before the locals
    // are destroyed. Otherwise the fixture would later delete a person whose parent or scene no
    // longer exists.
    ownShip.RemovePassenger(m_user);
    m_user->SetParent(nullptr);
    TakeFromScene(system, m_user);
    TakeFromScene(system, stranger);
    TakeFromScene(system, &ownShip);
    TakeFromScene(m_world.GetScene(), &lever);
}

TEST_F(UsageTest, TalkingWhileInAConversationDoesNothing)
{
    // A conversation is a person's own state, never its template's.
    Person* talking = Make("p");
    // Sets the running conversation through the saved form, so no real conversation has to be
    // started.
    talking->GetConversationData()->LoadXML(
        ParseXml("<conversation_data><current_conversation>1</current_conversation></conversation_data>"));
    Person* stranger = Make("p");
    for (int type : {UsageType_Talk, UsageType_HailRequest, UsageType_Hail})
    {
        talking->GetUsageData()->AddEntry(type, stranger->GetMID(), -1.0f, "");
        // Calls Dispatch directly, so each kind is tried whatever the priorities say. The entry
        // must survive, since nothing was done with it.
        UsageSystem::Get()->Dispatch(talking, type, stranger->GetMID());
        EXPECT_TRUE(talking->GetUsageData()->HasUsage(type, stranger->GetMID())) << UsageTypeName[type];
        EXPECT_EQ("", Message());
    }
}

TEST_F(UsageTest, BadDispatchesAreReportedAndDoNothing)
{
    Thing ship(MobileType_Ship, 2001);
    UsageSystem& usage = *UsageSystem::Get();
    // Five different faults, each with one report: an unknown target, a kind without a meaning, no
    // user, a talk with a ship, and a ship used as a device.
    usage.Dispatch(m_user, UsageType_Scan, 4242);
    usage.Dispatch(m_user, UsageType_None, 2001);
    usage.Dispatch(nullptr, UsageType_Scan, 2001);
    usage.Dispatch(m_user, UsageType_Talk, 2001);
    usage.Dispatch(m_user, UsageType_Device, 2001);
    EXPECT_EQ(5, NewAsserts());
    EXPECT_FALSE(UI().GetScreen(UIScreen_ScanDetails)->IsActive());
    // Without a user there is nothing to use, and the answer is false as for a person without
    // entries.
    EXPECT_FALSE(usage.Use(nullptr));
}

// On the loopback device: boarding a ship that is not one's own shows the
// refusal and sounds the error.
TEST(UsageRefusal, AnothersShipIsRefusedWithTheErrorSound)
{
    // Maps only the error sound to a tone, so any level measured below comes from the refusal.
    soundtest::SoundWorld world(false, "<sounds><sound><type>UI_Error</type><file>tone.wav</file></sound></sounds>");
    UITestWorld ui(UITestWorld::kOverMadeSystems);
    // The UI starts in the staged game folder; the tone is in the sound
    // world's media.
    ASSERT_EQ(0, chdir((world.Dir().Path() + "/bin/game").c_str()));
    TextDirectory::Get()->LoadXML(ParseXml(kTexts));
    UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
    {
        Person walker;
        // The walker owns no ship, so 2002 cannot be his.
        Thing ship(MobileType_Ship, 2002);
        walker.GetUsageData()->AddEntry(UsageType_EnterShip, 2002, -1.0f, "");
        // Quiet before the press, so that the level measured after it belongs to this use.
        world.Silence();
        // A refused boarding still counts as a use: the result is true and the entry is gone
        // afterwards.
        EXPECT_TRUE(UsageSystem::Get()->Use(&walker));
        EXPECT_GT(world.ToneLevel(), 0.05) << "UI_Error is heard";
        auto* message = static_cast<UITextMessage*>(UISystem::Get()->GetScreen(UIScreen_TextMessage));
        EXPECT_TRUE(message->IsActive());
        EXPECT_EQ("Not your ship.", message->GetText());
        EXPECT_FALSE(walker.GetUsageData()->HasUsage(UsageType_EnterShip, 2002));
        EXPECT_NE(std::string::npos, world.LogText().find("UsageSystem: CANNOT_ENTER_SHIP: ")) << "and logged";
    }
}

// A damaged usage.xml: each fault is named with the file, and what could be
// read is there.
TEST(UsageFile, BadEntriesAreReportedWithTheFileAndTheRestLoads)
{
    PersonWorld world;
    UsageDirectory& usages = *UsageDirectory::Get();
    // Names the file that reports refer to while this object lives. The lines expected below
    // contain its last part, and the second load further down is still within its scope.
    XML::ReadingFile reading("../../media/spreadsheet/usage.xml");
    // Four entries with three faults: an unknown kind, a missing message, and a second scan. The
    // first two are skipped and the scan is replaced, so reading goes on after each fault.
    usages.LoadXML(ParseXml("<usage>"
                            "<usage_sequence><type>Fly</type><notify_message>A</notify_message></usage_sequence>"
                            "<usage_sequence><type>Talk</type></usage_sequence>"
                            "<usage_sequence><type>Scan</type><notify_message>SCAN</notify_message>"
                            "<priority>1</priority></usage_sequence>"
                            "<usage_sequence><type>Scan</type><notify_message>SCAN_AGAIN</notify_message>"
                            "<priority>2</priority></usage_sequence>"
                            "</usage>"));
    const std::string log = world.LogText();
    // The exact wording is checked, because it is what tells someone editing the sheet where to
    // look.
    for (const char* line : {"usage.xml: unknown name \"Fly\" in \"type\"",
                             "usage.xml: \"usage_sequence\" lacks the required \"notify_message\"",
                             "usage.xml: usage \"Scan\" is defined twice; the later one is kept"})
        EXPECT_NE(std::string::npos, log.find(line)) << line;
    EXPECT_GE(world.Asserts(), 3);
    const UsageSequence* scan = usages.GetUsageSequence(UsageType_Scan);
    ASSERT_NE(scan, nullptr);
    // The later of the two definitions wins, within one file as well as across files.
    EXPECT_EQ(scan->GetNotifyMessage(), "SCAN_AGAIN");

    // A later file that defines a usage again is reported the same way and
    // replaces it.
    const int before = world.Asserts();
    usages.LoadXML(ParseXml("<usage><usage_sequence><type>Scan</type><notify_message>SCAN_LATER</notify_message>"
                            "<priority>3</priority></usage_sequence></usage>"));
    // The exact count shows that replacing a usage from an earlier load is reported once and not
    // for each time it was defined before.
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_EQ(usages.GetUsageSequence(UsageType_Scan)->GetNotifyMessage(), "SCAN_LATER");
}

// In a ship's beam the use key boards it, also while an officer's call waits
// for an answer (which the player can give anywhere): boarding outranks the
// calls in the game's usage.xml.
TEST(UsageFile, BoardingAShipOutranksAnOfficersCall)
{
    PersonWorld world;
    UsageDirectory& usages = *UsageDirectory::Get();
    // This reads the game's own sheet and not a made-up one, so a change of priorities there can
    // fail this test.
    usages.LoadXML(XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/usage.xml", "usage"));
    // Two ways to board against three kinds of call make six pairs, each of which has to hold.
    for (int boarding : {UsageType_EnterShip, UsageType_EnterDropShip})
        for (int call : {UsageType_HailRequest, UsageType_Hail, UsageType_MissionContact})
        {
            // Both have to be in the sheet before their priorities can be compared; a missing one
            // ends the test here instead of being dereferenced.
            ASSERT_NE(usages.GetUsageSequence(boarding), nullptr);
            ASSERT_NE(usages.GetUsageSequence(call), nullptr);
            // Greater and not equal, because among equal priorities the later entry wins, and a
            // call arriving after the boarding offer would then take the key.
            EXPECT_GT(usages.GetUsageSequence(boarding)->GetPriority(), usages.GetUsageSequence(call)->GetPriority())
                << boarding << " over " << call;
        }
}
