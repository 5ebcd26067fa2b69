// The custom scripts of beacons, swamp lizards, their essence, training
// dummies and runes on the ground, on the game's own templates and items, in a scene with real
// physics, particles and the game's layout.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>
#include <OgreMath.h>
#include <OgreParticleSystem.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneNode.h>
#include <OISKeyboard.h>

#include <algorithm>
#include <string>
#include <vector>

#include "combat/DamageRecord.h"
#include "combat/HealthData.h"
#include "core/XML.h"
#include "input/InputSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionDirectory.h"
#include "objects/ArtifactRuneCustomScript.h"
#include "objects/BeaconCustomScript.h"
#include "objects/DPSDummyCustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/PersonFactory.h"
#include "objects/SwampLizardEssenceCustomScript.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "support/DeviceSupport.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSystems.h"
#include "ui/UINameTag.h"

namespace
{
constexpr float kCustomScriptKindsDt = 1.0f / 60.0f;
// Names both the device template that lies in the scene and the item the player gets for it.
const char* const kEssence = "Swamp Lizard Essence";

// The texts of the visible name tags.
std::vector<std::string> Tags()
{
    // The tag windows are numbered from 1 up to and including kTags. A window that does not exist
    // or is hidden is left out, so the size of the result is the number of tags on show.
    std::vector<std::string> shown;
    for (int n = 1; n <= UINameTag::kTags; ++n)
        if (CEGUI::Window* tag = UISystem::FindWindow("NameTag/Name" + std::to_string(n)); tag && tag->isVisible())
            shown.push_back(tag->getText().c_str());
    return shown;
}

// The player on a planet with the game's person, device and item templates,
// and the game camera two metres up at the origin looking along -z.
class ScriptKinds : public ::testing::Test
{
protected:
    // The order matters: the effect files are written and parsed before any template that names
    // them is placed, and the camera is started before it is fetched and moved.
    ScriptKinds()
    {
        // The objects' particle effects.
        for (const char* file : {"object_effects.particle", "runes.material"})
            m_effects.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
        Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
        groups.addResourceLocation(m_effects.Path(), "FileSystem", "ScriptEffects");
        // Initialising the group is what makes Ogre parse the scripts in its locations, so the
        // files must be written and the location added before it.
        groups.initialiseResourceGroup("ScriptEffects");
        m_world.LoadGameTemplates();
        const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "device.xml", "devices"));
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "action.xml", "action_maps"));
        m_world.StartCamera();
        // The camera looks along -z from the origin, so the player at z = 5 stands behind it,
        // while the tests put most things in front at negative z.
        m_player = m_world.AddPlayer(Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 5.0f));
        Ogre::Camera* camera = CameraSystem::Get()->GetCamera();
        camera->getParentSceneNode()->setPosition(0.0f, 2.0f, 0.0f);
        camera->getParentSceneNode()->setOrientation(Ogre::Quaternion::IDENTITY);
        // The name tag screen is switched on by hand so that the dummies' readings have somewhere
        // to appear.
        m_world.GetScreen<UINameTag>()->SetActive(true, false);
    }

    // The devices go before the world; the world takes its persons.
    ~ScriptKinds() override { devicetest::DeleteDevices(m_world.GetScene()); }

    // A device of a game template placed and entered as the scene does.
    Device* PlaceDevice(const std::string& templateName, const Ogre::Vector3& at)
    {
        return devicetest::PlaceDevice(m_world.GetScene(), templateName, at);
    }
    Person* PlacePerson(const std::string& templateName, const Ogre::Vector3& at)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(templateName);
        EXPECT_TRUE(tmpl) << templateName;
        Person* person = m_world.AddPerson(*tmpl, at);
        person->SetPosition(at);
        return person;
    }
    // The essences lying in the scene.
    std::vector<Device*> Essences() const
    {
        // Essences already queued for deletion are skipped, so one that is on its way out does not
        // count as lying there.
        std::vector<Device*> found;
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->IsMobileType(MobileType_Device) && entry.second->GetTemplateName() == kEssence &&
                !entry.second->IsDeleteQueued())
                found.push_back(entry.second->AsDevice());
        return found;
    }
    // The turn relative to the parent node, between -180 and 180 degrees. The tests add up turns
    // only as far as 90, where the reading does not wrap.
    static float Yaw(const Ogre::SceneNode* node) { return node->getOrientation().getYaw().valueDegrees(); }

    // Declared first and so destroyed last of the members. The destructor's body runs before that,
    // which lets the devices be deleted while their scene still exists.
    PersonHudWorld m_world;
    TempDir m_effects;
    Person* m_player = nullptr;
};
}

TEST_F(ScriptKinds, ABeaconSpinsItsChildMeshesAndLeavesItsOwnNode)
{
    Device* beacon = PlaceDevice("signal beacon", Ogre::Vector3(0.0f, 0.0f, -20.0f));
    auto* script = dynamic_cast<BeaconCustomScript*>(beacon->GetCustomScript());
    ASSERT_TRUE(script);
    Ogre::Entity* lamp = beacon->SceneParts().GetChildEntity("lamp");
    ASSERT_TRUE(lamp);
    // The turn is read from the node the lamp hangs on, as the script turns the node and not the
    // mesh.
    Ogre::SceneNode* lampNode = lamp->getParentSceneNode();

    beacon->Update(0.5f);
    // The speed at the start is 45 degrees a second: half a second gives 22.5.
    EXPECT_NEAR(Yaw(lampNode), 22.5f, 1e-3f);
    beacon->Update(1.0f);
    // Turns add up over the updates: 22.5 and one second at 45 make 67.5.
    EXPECT_NEAR(Yaw(lampNode), 67.5f, 1e-3f);
    EXPECT_NEAR(Yaw(beacon->GetSceneNode()), 0.0f, 1e-3f) << "the beacon itself stands still";
    // About its own upright axis: the lamp stays where it is.
    EXPECT_TRUE(lampNode->getPosition().positionEquals(Ogre::Vector3(0, 3, 0)));

    // A new speed applies from the present angle and does not start over: 67.5 plus 0.25 s at 90
    // degrees a second is 90.
    script->SetSpinSpeed(90.0f);
    beacon->Update(0.25f);
    EXPECT_NEAR(Yaw(lampNode), 90.0f, 1e-3f);
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(ScriptKinds, AKilledLizardLeavesItsEssenceWhereItDiedButNotInADream)
{
    // Two lizards, because each can die only once: this one is killed during the dream, the other
    // after it has ended.
    Person* dreamt = PlacePerson("swamp lizard", Ogre::Vector3(-3.0f, 0.0f, -10.0f));
    Person* lizard = PlacePerson("swamp lizard", Ogre::Vector3(3.0f, 0.0f, -10.0f));
    ASSERT_TRUE(lizard->GetCustomScript());

    // A dream runs, as a save brings it back.
    xmlp::ParseError error;
    // LoadXML only defines the dream sequence for the planet swamp; the LoadState below starts it
    // by that name.
    StorySystem::Get()->LoadXML(xmlp::ParseDocument(
        "<StorySystem><dream_sequence><planet>swamp</planet><duration>60</duration><start_position>0 0 "
        "0</start_position><start_rotation>1 0 0 0</start_rotation>"
        "<creature>c</creature><creature_dam_mult>1</creature_dam_mult><creature_health_mult>1</"
        "creature_health_mult><intro_text>IN</intro_text><exit_text>OUT</exit_text><begin_story_flag>RevealPyroclast</"
        "begin_story_flag></dream_sequence></StorySystem>",
        error));
    StorySystem::Get()->LoadState(
        xmlp::ParseDocument("<StorySystem><cur_dream_sequence>swamp</cur_dream_sequence></StorySystem>", error));
    // Without a running dream the first death would test the ordinary case, so the test stops here
    // if the state did not take.
    ASSERT_TRUE(StorySystem::Get()->IsDreamSequenceActive());
    // Meant to kill in one blow. The essences are looked up right after it with no frame in
    // between, so a drop has to happen within the death itself.
    dreamt->TakeDamage(100000.0f, 0, m_player->GetMID(), m_player->GetFaction());
    EXPECT_TRUE(Essences().empty()) << "nothing is left in a dream";
    // Ends the dream, so that the second death counts as an ordinary one.
    StorySystem::Get()->Reset();

    // Noted before the blow, so that the comparison does not depend on what dying does to the
    // lizard's position.
    const Ogre::Vector3 diedAt = lizard->GetPosition();
    lizard->TakeDamage(100000.0f, 0, m_player->GetMID(), m_player->GetFaction());
    const std::vector<Device*> essences = Essences();
    ASSERT_EQ(essences.size(), 1u);
    EXPECT_EQ(essences[0]->GetName(), kEssence);
    EXPECT_TRUE(essences[0]->GetPosition().positionEquals(diedAt, 0.01f));
    // The dropped device has to carry the essence script, since that script is what lets the
    // player pick it up.
    EXPECT_NE(dynamic_cast<SwampLizardEssenceCustomScript*>(essences[0]->GetCustomScript()), nullptr);
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(ScriptKinds, TheEssenceGlowsWhileInTheSceneAndIsTakenOnlyWithRoomForIt)
{
    Device* essence = PlaceDevice(kEssence, Ogre::Vector3(0.0f, 0.0f, -2.0f));
    auto* script = dynamic_cast<SwampLizardEssenceCustomScript*>(essence->GetCustomScript());
    ASSERT_TRUE(script);
    // The effect is registered under a name built from the device's debug name, so it can be found
    // again after the essence has left and re-entered the scene.
    const std::string glowName = essence->GetDebugName() + " particles";
    particles::ParticleEffect* glow = particles::ParticleManager::Instance().Find(glowName);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->GetTemplateName(), "SwampLizardEssence");
    EXPECT_EQ(glow->GetSystem()->getRenderQueueGroup(), 80);
    ASSERT_TRUE(glow->GetSystem()->getParentSceneNode());
    // The glow sits on a node of its own beneath the essence's node, and so follows the essence
    // when that moves.
    EXPECT_EQ(glow->GetSystem()->getParentSceneNode()->getParentSceneNode(), essence->GetSceneNode());

    // Leaving the scene takes the glow; coming back makes it again.
    essence->RemoveFromScene();
    EXPECT_FALSE(particles::ParticleManager::Instance().Find(glowName));
    ASSERT_TRUE(essence->AddToScene(&m_world.GetScene()));
    EXPECT_TRUE(particles::ParticleManager::Instance().Find(glowName));

    // A full inventory: the essence stays where it lies.
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // Fills the twelve inventory slots one by one; the loop relies on their enum values being
    // consecutive.
    for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
        ASSERT_TRUE(equipment->CreateItemInSlot(m_player, "Sealed Data Core", ItemType_MissionItem, EquipmentType_None,
                                                slot, 1, false));
    // OnUse is called straight on the script, without the usage system or a key press.
    script->OnUse(m_player);
    EXPECT_FALSE(equipment->FindItem(m_player, kEssence, false));
    EXPECT_FALSE(essence->IsDeleteQueued());

    // With room it becomes the player's mission item and goes.
    const int lastSlot = EquipmentSlot_Inventory12;
    const Item* spare = equipment->FindItemInSlot(m_player, lastSlot);
    ASSERT_TRUE(spare);
    // Frees exactly one slot, which is all the essence needs.
    ASSERT_TRUE(equipment->RemoveItemFromSlot(m_player, lastSlot, spare));
    script->OnUse(m_player);
    Item* taken = equipment->FindItem(m_player, kEssence, false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetItemType(), ItemType_MissionItem);
    // The deletion is queued, not done at once, so the script and the essence are still valid for
    // the second use below.
    EXPECT_TRUE(essence->IsDeleteQueued());
    // A second use while it goes gives nothing more.
    script->OnUse(m_player);
    // Reads the item taken above: had the second use added to its stack, this would be 2.
    EXPECT_EQ(taken->GetNumStacked(), 1);
    // This also covers the full inventory: having no room is an ordinary refusal and not a
    // reported error.
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(ScriptKinds, ADummyShowsTheDamagePerSecondItTakesOverItsHead)
{
    Person* dummy = PlacePerson("training dummy", Ogre::Vector3(-2.0f, 0.0f, -10.0f));
    // A second dummy is needed because the name tag serves one person at a time.
    Person* other = PlacePerson("training dummy", Ogre::Vector3(2.0f, 0.0f, -10.0f));
    ASSERT_TRUE(dummy->GetCustomScript() && other->GetCustomScript());

    // Entering the scene reminds the player of the damage bonus.
    dummy->OnSceneActivated(&m_world.GetScene());
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Dialog));
    // rfind with position 0 can match only at the start, so this checks how the text begins and
    // leaves the rest free.
    EXPECT_EQ(std::string(UISystem::FindWindow("Dialog/OK")->getText().c_str()).rfind("Remember!  The player", 0), 0u);
    UISystem::Get()->GetScreen(UIScreen_Dialog)->SetActive(false, false);

    // 25 damage over two seconds.
    const Ogre::ColourValue white = Ogre::ColourValue::White;
    DamageRecord& record = dummy->GetHealthData()->GetDamageRecord();
    // The entries go straight into the damage record and not through TakeDamage: 20 now and 5 two
    // seconds later are 25 over 2 s, a rate of 12.5.
    record.AddEntry(m_player->GetMID(), m_player->GetFaction(), 20.0f, 0, white);
    // The game time must move between the two entries, as it gives the span the rate is divided
    // by.
    TimeSystem::Get()->AddGameTime(2.0f);
    record.AddEntry(m_player->GetMID(), m_player->GetFaction(), 5.0f, 0, white);
    // The order of these updates decides the outcome: the dummy updated last holds the tag when
    // the frame runs, so the undamaged one goes first.
    other->GetCustomScript()->Update(kCustomScriptKindsDt);
    dummy->GetCustomScript()->Update(kCustomScriptKindsDt);
    m_world.Frames(1, kCustomScriptKindsDt);
    EXPECT_EQ(m_world.GetScreen<UINameTag>()->GetTaggedMid(), dummy->GetMID()) << "the last one updated";
    const std::vector<std::string> tags = Tags();
    EXPECT_NE(std::find(tags.begin(), tags.end(), "DPS = 12.5"), tags.end()) << tags.size();

    // The other dummy, updated last, takes the tag with its own reading.
    other->GetCustomScript()->Update(kCustomScriptKindsDt);
    m_world.Frames(1, kCustomScriptKindsDt);
    EXPECT_EQ(m_world.GetScreen<UINameTag>()->GetTaggedMid(), other->GetMID());
    const std::vector<std::string> after = Tags();
    EXPECT_NE(std::find(after.begin(), after.end(), "DPS = 0.0"), after.end());
}

// Needs no world, since FormatRate is static. 2.54 gives 2.5 and 2.56 gives 2.6, so the second
// decimal is rounded and not cut off; a whole number still shows its .0.
TEST(DPSDummyReading, TheRateHasOneDecimal)
{
    const struct
    {
        float rate;
        const char* text;
    } cases[] = {{0.0f, "DPS = 0.0"}, {2.54f, "DPS = 2.5"}, {2.56f, "DPS = 2.6"}, {1234.0f, "DPS = 1234.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(DPSDummyCustomScript::FormatRate(c.rate), c.text) << c.rate;
}

TEST_F(ScriptKinds, ARuneGlowsInItsColourAndRemindsThePlayerOnceAfterTwentyFiveSeconds)
{
    Device* rune = PlaceDevice("Rune of the Sun", Ogre::Vector3(0.0f, 0.0f, -4.0f));
    ASSERT_TRUE(dynamic_cast<ArtifactRuneCustomScript*>(rune->GetCustomScript()));
    // The reminder's delay is counted from this time, so it is set to the present before the clock
    // is moved on.
    rune->SetTimeEnteredScene(TimeSystem::Get()->GetGameTime());
    Ogre::Entity* stone = rune->SceneParts().GetChildEntity("rune");
    ASSERT_TRUE(stone);
    // The rune's name selects the material of its child mesh.
    EXPECT_EQ(stone->getSubEntity(0)->getMaterialName(), "ArtifactRune7");
    const std::string glow = "Rune of the Sun MID:" + std::to_string(rune->GetMID()) + ": Rune Particles";
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem(glow));

    rune->Update(0.5f);
    // Half a second turns the stone by 30 degrees, a rate of 60 a second. Update does not move the
    // game clock, so this step uses up none of the reminder's delay.
    EXPECT_NEAR(Yaw(stone->getParentSceneNode()), 30.0f, 1e-3f);
    CEGUI::Window* hint = UISystem::FindWindow("Hint/Text");
    ASSERT_TRUE(hint);
    // Brings the elapsed time to exactly the delay, which is not yet enough; the further 0.1 s
    // below passes it.
    TimeSystem::Get()->AddGameTime(ArtifactRuneCustomScript::kHintDelay);
    rune->Update(kCustomScriptKindsDt);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_Hint)) << "not before 25 s have passed";
    TimeSystem::Get()->AddGameTime(0.1f);
    rune->Update(kCustomScriptKindsDt);
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_Hint));
    EXPECT_EQ(std::string(hint->getText().c_str()).rfind("A rune lies here", 0), 0u);
    // The text is blanked so that a second reminder would show itself by writing it again.
    hint->setText("");
    rune->Update(kCustomScriptKindsDt);
    EXPECT_EQ(std::string(hint->getText().c_str()), "") << "once per rune";
    EXPECT_EQ(m_world.NewAsserts(), 0);
}

TEST_F(ScriptKinds, AStoneNamedForNoRuneStaysOutOfTheScene)
{
    // Built step by step instead of through PlaceDevice, so that the name can be changed before
    // the scene takes the stone.
    Device* stone = DeviceFactory::Get()->Instantiate("Rune of the Sun");
    ASSERT_TRUE(stone);
    // The template is still that of a real rune; changing the name alone is enough to be refused,
    // so the script goes by the device's name.
    stone->SetName("Pebble");
    stone->SetStoredPosition(Ogre::Vector3(0.0f, 0.0f, -4.0f));
    PutInScene(m_world.GetScene(), stone);
    const int before = m_world.NewAsserts();
    // A refused device comes back as false together with at least one report; the exact number is
    // left open.
    EXPECT_FALSE(stone->AddToScene(&m_world.GetScene()));
    EXPECT_GT(m_world.NewAsserts(), before);
    stone->RemoveFromScene();
    // Taken out of the scene before the delete, so the fixture's destructor does not find a device
    // that is already gone.
    TakeFromScene(m_world.GetScene(), stone);
    delete stone;
}

TEST_F(ScriptKinds, AUsedRuneGoesIntoAFullPackInPlaceOfItsCheapestItem)
{
    // Unlike the essence, which stays on the ground when the inventory is full, a rune makes room
    // for itself.
    Device* rune = PlaceDevice("Rune of the Void", Ogre::Vector3(0.0f, 0.0f, -2.0f));
    EquipmentSystem* equipment = EquipmentSystem::Get();
    // A pack of rifles and, in its fifth slot, one cheaper blade.
    for (int slot = EquipmentSlot_Inventory1; slot <= EquipmentSlot_Inventory12; ++slot)
    {
        // Inventory1 + 4 is the fifth slot, so the pack holds eleven rifles and one blade. The
        // blade sits in the middle, so neither the first nor the last slot would be the right one
        // to clear by chance.
        const Item* tmpl =
            ItemFactory::Get()->FindTemplate(slot == EquipmentSlot_Inventory1 + 4 ? "combat blade" : "pulse rifle");
        ASSERT_TRUE(tmpl);
        ASSERT_TRUE(equipment->CreateItemInSlot(m_player, tmpl->GetName(), tmpl->GetItemType(),
                                                tmpl->GetEquipmentType(), slot, 1, false));
    }
    rune->GetCustomScript()->OnUse(m_player);

    Item* taken = equipment->FindItem(m_player, "Rune of the Void", false);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetItemType(), ItemType_Rune);
    EXPECT_FALSE(equipment->FindItem(m_player, "combat blade", false)) << "the cheapest item made room";
    // Only one item gives way: rifles are still in the pack after the blade has gone.
    EXPECT_TRUE(equipment->FindItem(m_player, "pulse rifle", false));
    EXPECT_TRUE(rune->IsDeleteQueued());
    EXPECT_TRUE(m_world.GetScene().Graph().HasParticleSystem("Rune Pick Up MID:" + std::to_string(rune->GetMID())));
}

// The player walks into a rune's reach and presses E on the game's own
// keyboard scheme: the key goes from the input system through the person
// controller and the usage system to the rune. A colonist (the human action
// map) takes the rune into his pack; a beast roars at the key instead and
// leaves the rune lying.
TEST_F(ScriptKinds, UseOnTheGamesKeyboardTakesARuneForAHumanWhileABeastRoars)
{
    const std::string spreadsheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    // Loaded in this test alone: the others call OnUse themselves, while here the key has to reach
    // the rune by way of the usage system.
    UsageDirectory::Get()->LoadXML(XML::OpenDocument(spreadsheets + "usage.xml", "usage"));
    InputSystem* input = InputSystem::Get();
    // The folder must be set before LoadControlSchemes, which reads the schemes from it.
    input->m_defaultSchemeFolder = spreadsheets;
    input->LoadControlSchemes();
    // Play has begun: the input system takes input.
    TestSystems::FinishStartUp();
    m_world.GetScene().SetActive(true);
    const struct
    {
        const char* person;
        bool takes;
    } cases[] = {{"colonist", true}, {"swamp lizard", false}};
    float x = 0.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.person);
        // The pairs stand at x = 20 and x = 40, so the second player is well away from the first
        // rune and finds only his own within reach.
        x += 20.0f;
        Device* rune = PlaceDevice("Rune of the Sun", Ogre::Vector3(x, 0.0f, -4.0f));
        // Stands 1.5 units from the rune, at z = -2.5 against -4.
        Person* player = PlacePerson(c.person, Ogre::Vector3(x, 0.0f, -2.5f));
        // This and the next two lines make the new person the player, the one the camera watches
        // and the one the keys steer, in place of the fixture's own player.
        IntroSystem::Get()->SetPlayerMIDs(player->GetMID(), 0);
        CameraSystem::Get()->SetWatchedMID(player->GetMID());
        input->SetControlledMobile(player, false);
        // The rune's reach reports the player inside it.
        m_world.Run(0.1f);
        // Checked before the key is pressed, so that a rune out of reach is not mistaken for a key
        // that did nothing.
        ASSERT_TRUE(player->GetUsageData()->HasUsage(UsageType_Device, rune->GetMID()));

        // Pressed and released with no frame after it: the results below are read at once, so the
        // key must be handled inside these calls.
        input->keyPressed(OIS::KeyEvent(nullptr, OIS::KC_E, 'e'));
        input->keyReleased(OIS::KeyEvent(nullptr, OIS::KC_E, 'e'));

        const Item* taken = EquipmentSystem::Get()->FindItem(player, "Rune of the Sun", false);
        EXPECT_EQ(taken != nullptr, c.takes);
        EXPECT_EQ(rune->IsDeleteQueued(), c.takes);
        // The beast's roar is looked for among its requested actions, as no frame runs to carry it
        // out. The colonist must have requested none.
        EXPECT_EQ(player->GetActionData()->GetRequested().count(ActionType_Roar), c.takes ? 0u : 1u);
        // Lets go of this person before the next pass hands control to another.
        input->ClearControlledMobile();
    }
}
