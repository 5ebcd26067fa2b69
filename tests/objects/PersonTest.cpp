// Persons: templates found by name, copies and their saved form, the per-frame
// order, idle variation, bounds, the talk trigger and bad input.
#include <gtest/gtest.h>

#include <OgreSceneNode.h>

#include "ai/PilotData.h"
#include "combat/CombatData.h"
#include "combat/HealthData.h"
#include "core/MathUtil.h"
#include "items/EquipmentData.h"
#include "items/PossessionData.h"
#include "objects/Action.h"
#include "support/PersonWorld.h"
#include "support/SceneSupport.h"
#include "objects/Ship.h"
#include "physics/Trigger.h"
#include "support/TestItems.h"
#include "world/CrewRoles.h"
#include "world/Stellar.h"
#include "objects/UsageData.h"

namespace
{
// The map has only the two actions the tests use: Idle, which a person requests by itself in
// Update, and Sleep, which gives the save test a speed to change.
const char* const kPersonMaps =
    "<action_maps><action_map><template>m</template>"
    "<action><type>Idle</type><animation>Idle</animation><play_full_anim>false</play_full_anim><loop>true</loop></"
    "action>"
    "<action><type>Sleep</type><animation>Sleep</animation><play_full_anim>false</play_full_anim><loop>true</loop>"
    "</action></action_map></action_maps>";

// The rows are chosen for their edges. Two share the name "crew" to show which one a lookup
// returns, and the first has three alternate meshes besides its own. The trooper's 25 health does
// not halve evenly. The box row sets capsule_radius to -1, so that its bounds come from the box
// sizes instead.
const char* const kPeople =
    "<people>"
    "<person><template>crew</template><name>Deckhand</name><mesh>Person.mesh</mesh>"
    "<alternate_mesh>Beacon.mesh</alternate_mesh><alternate_mesh>Debris.mesh</alternate_mesh>"
    "<alternate_mesh>Ship.mesh</alternate_mesh><occupation>Cartographer</occupation><upgrade_level>3</upgrade_level>"
    "<action_data><action_map>m</action_map></action_data>"
    "<equipment_data><item>knife</item><slot>weapon 1</slot><num_stacked>1</num_stacked><ammo>0</ammo>"
    "</equipment_data><possession_data><cred>40</cred></possession_data></person>"
    "<person><template>crew</template><name>Second of the name</name><mesh>Ship.mesh</mesh></person>"
    "<person><template>trooper</template><name>Trooper</name><mesh>Person.mesh</mesh>"
    "<health_data><base_health>25</base_health><health>25</health><max_health>25</max_health></health_data>"
    "<combat_data><is_troop>true</is_troop></combat_data></person>"
    "<person><template>mech</template><mesh>Person.mesh</mesh>"
    "<action_data><action_map>m</action_map></action_data><combat_data><is_mech>true</is_mech></combat_data></person>"
    "<person><template>capsule</template><mesh>Person.mesh</mesh><person_movement_data>"
    "<capsule_radius>0.5</capsule_radius><capsule_height>1</capsule_height></person_movement_data></person>"
    "<person><template>box</template><mesh>Person.mesh</mesh><person_movement_data><capsule_radius>-1"
    "</capsule_radius><box_width>2</box_width><box_height>4</box_height><box_depth>4</box_depth>"
    "</person_movement_data></person>"
    "</people>";

class PersonTest : public ::testing::Test
{
protected:
    PersonTest()
    {
        // The items must be known before the templates are read, because "crew" equips a knife.
        // The maps could also come later, since their names are checked in a separate step.
        m_world.LoadMaps(kPersonMaps);
        LoadTestItems();
        m_world.LoadTemplates(kPeople);
    }
    PersonWorld m_world;
};

// Reads a person element as a load would.
std::unique_ptr<Person> Read(const std::string& xml)
{
    // The person belongs to the caller and is in no scene. As no game load is running, equipment
    // listed in the element is added to the template's.
    auto person = std::make_unique<Person>();
    person->LoadXML(ParseXml(xml));
    return person;
}
}

TEST_F(PersonTest, TemplatesAreFoundByTheirTemplateNameFirstInFileOrder)
{
    PersonFactory& factory = *PersonFactory::Get();
    // Two rows are named "crew" and the first one wins, so "Second of the name" is never returned.
    EXPECT_EQ("Deckhand", factory.FindTemplate("crew")->GetName());
    // The last argument counts the alternate meshes from 0, so 0 is Beacon.mesh and 2 would be
    // Ship.mesh.
    std::unique_ptr<Person> person(factory.InstantiateNamed("crew", "Ada", 0));
    EXPECT_EQ("Ada", person->GetName());
    EXPECT_EQ("Beacon.mesh", person->GetMeshName()) << "the first template's variants";
    std::unique_ptr<Person> named(factory.Instantiate("crew"));
    EXPECT_EQ("Deckhand", named->GetName()) << "the display name, not the template name";
    EXPECT_EQ("crew", named->GetTemplateName());
    EXPECT_EQ(0, m_world.Asserts());
    // Templates are not found by their display name. This miss and the unknown name on the next
    // line each return null and raise one report, which makes the 2 below.
    EXPECT_EQ(nullptr, factory.FindTemplate("Deckhand"));
    EXPECT_EQ(nullptr, factory.Instantiate("nobody"));
    EXPECT_EQ(2, m_world.Asserts());
    EXPECT_TRUE(factory.IsMechTemplate("mech"));
    EXPECT_FALSE(factory.IsMechTemplate("crew"));
}

TEST_F(PersonTest, MeshVariants)
{
    PersonFactory& factory = *PersonFactory::Get();
    std::set<std::string> seen;
    // A fixed seed makes the thirty picks the same on every run, so the test cannot fail by an
    // unlucky draw that misses a mesh.
    MathUtil::SeedRandom(3);
    // Each person lives only until the end of this statement; the set keeps a copy of the mesh
    // name.
    for (int i = 0; i < 30; ++i)
        seen.insert(std::unique_ptr<Person>(factory.InstantiateNamed("crew", "x", -1))->GetMeshName());
    EXPECT_EQ((std::set<std::string>{"Beacon.mesh", "Debris.mesh", "Ship.mesh"}), seen) << "-1 picks among the three";
    // Valid choices are 0 to 2, and -1 for a random one. 3 and -2 are the nearest values outside
    // on either side, and each raises one report.
    for (int variant : {3, -2})
    {
        std::unique_ptr<Person> person(factory.InstantiateNamed("crew", "x", variant));
        EXPECT_EQ("Person.mesh", person->GetMeshName()) << variant << " keeps the template's mesh";
    }
    EXPECT_EQ(2, m_world.Asserts());
}

// This test and the next two build their own PersonWorld instead of using the fixture, whose
// constructor would already have loaded the templates before the setting could be changed.
TEST(PersonFactoryTroops, TroopHealthIsScaledByTheDeveloperSetting)
{
    PersonWorld world;
    OptionSystem::Get()->m_troopHealthMultiplier = 0.5f;
    LoadTestItems();
    world.LoadTemplates(kPeople);
    const HealthData& health = *PersonFactory::Get()->FindTemplate("trooper")->GetHealthData();
    // Half of 25 is 12.5. The base and the maximum end up as the whole number 12, while the
    // current health keeps its fraction.
    EXPECT_FLOAT_EQ(12.0f, health.m_baseHealth);
    EXPECT_FLOAT_EQ(12.0f, health.m_maxHealth);
    EXPECT_FLOAT_EQ(12.5f, health.m_health);
    EXPECT_FLOAT_EQ(1.0f, PersonFactory::Get()->FindTemplate("crew")->GetHealthData()->m_health)
        << "no troop, and no health of its own: the default";
    EXPECT_EQ(0, world.Asserts());
}

// A person's health defaults to 1: each of the game's persons gives itself
// its own, from which its maximum is made.
TEST(PersonFactoryTroops, EveryGamePersonHasHealthOfItsOwn)
{
    PersonWorld world;
    world.LoadGameTemplates();
    // The file is read a second time as plain rows, so that every row can be held against the
    // template the factory made from it.
    const XmlElement people =
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/person.xml", "people");
    size_t seen = 0;
    for (const XmlElement& row : people.Children("person"))
    {
        std::string name;
        XML::ReadStdString(row, "template", name, true);
        const Person* tmpl = PersonFactory::Get()->FindTemplate(name);
        ASSERT_NE(tmpl, nullptr) << name;
        const HealthData& health = *tmpl->GetHealthData();
        // The default is 1, so a value above 1 can only come from the row itself. A row that left
        // its health out would fail here under its own name.
        EXPECT_GT(health.m_baseHealth, 1.0f) << name;
        EXPECT_GT(health.m_maxHealth, 1.0f) << name;
        ++seen;
    }
    // Equal counts show that no row was dropped and that no template came from anywhere else.
    EXPECT_EQ(seen, PersonFactory::Get()->GetTemplateCount());
}

TEST(PersonFactoryTroops, ATemplateNeverDiesOfTheScaling)
{
    PersonWorld world;
    // With a factor of 0 the trooper's 25 would become 0 and every copy would start out dead. The
    // scaling is refused instead, and each of base, maximum and current health keeps its value
    // with a report of its own.
    OptionSystem::Get()->m_troopHealthMultiplier = 0.0f;
    LoadTestItems();
    world.LoadTemplates(kPeople);
    const Person* trooper = PersonFactory::Get()->FindTemplate("trooper");
    EXPECT_FALSE(trooper->IsDestroyed());
    EXPECT_FLOAT_EQ(25.0f, trooper->GetHealthData()->m_health);
    EXPECT_EQ(3, world.Asserts()) << "one report for each value";
    EXPECT_NE(std::string::npos, world.LogText().find("troop template \"trooper\" keeps its health"));
}

TEST_F(PersonTest, AFileWithoutPersonsLeavesTheTemplatesAlone)
{
    // Loading an empty list does not clear the templates which the fixture has already loaded.
    m_world.LoadTemplates("<people></people>");
    EXPECT_NE(nullptr, PersonFactory::Get()->FindTemplate("crew"));
}

TEST_F(PersonTest, ASavedPersonWritesOnlyWhatDiffersFromItsTemplate)
{
    std::unique_ptr<Person> person(PersonFactory::Get()->InstantiateNamed("crew", "Ada", 0));
    XmlElement saved = person->SaveXML("person");
    // The template's occupation is Cartographer and its upgrade level 3, neither of them a
    // default. Leaving them out shows that the save compares with the template, not with an empty
    // person.
    EXPECT_EQ(0, saved.CountChildren("occupation"));
    EXPECT_EQ(0, saved.CountChildren("upgrade_level"));
    EXPECT_EQ(0, saved.CountChildren("colony_id"));
    EXPECT_EQ(0, saved.CountChildren("troop_invasion_force_id"));
    for (const char* empty : {"activity_data", "animation_data", "knowledge_data", "mission_data", "pilot_data",
                              "rank_data", "shop_data", "skill_data", "action_data"})
        EXPECT_EQ(0, saved.CountChildren(empty)) << empty;
    // The tactics always say whether the person fires in bursts, and nothing
    // else of a fresh person.
    const XmlElement tactic = saved.GetChild("tactic_data");
    ASSERT_TRUE(tactic);
    EXPECT_EQ(1, tactic.CountAllChildren());
    // This starts as true, so the false checked below must have been read from the element.
    bool bursts = true;
    EXPECT_TRUE(XML::ReadBool(tactic, "use_fire_burst", bursts, true));
    EXPECT_FALSE(bursts);
    std::string instance;
    XML::ReadStdString(saved, "person_instance", instance, true);
    EXPECT_EQ("crew", instance);
    EXPECT_EQ(0, saved.CountChildren("template"));

    // Each value now differs from the template, for example level 4 against 3, so each has to
    // appear in the next save.
    person->SetOccupation(Occupation_Medic);
    person->SetUpgradeLevel(4);
    person->SetColonyId(7);
    person->SetTroopInvasionForceId(9);
    // A changed speed is enough to make the action data differ, so a part that was left out of the
    // first save is written in this one.
    person->GetActionData()->AddActionSpeedup(ActionType_Sleep, 2.0f);
    saved = person->SaveXML("person");
    std::string occupation;
    XML::ReadStdString(saved, "occupation", occupation, true);
    EXPECT_EQ("Medic", occupation);
    for (const char* key : {"upgrade_level", "colony_id", "troop_invasion_force_id", "action_data"})
        EXPECT_EQ(1, saved.CountChildren(key)) << key;
    EXPECT_EQ(0, m_world.Asserts());

    // Reading it back copies the template, then applies the saved values.
    // Outside a game load the copy already holds the template's equipment,
    // so the saved equipment (checked through a whole save elsewhere) is left
    // out here; the original leaves the universe so its MID is free again.
    std::string text = xmlp::FormatDocument(saved);
    const size_t equipment = text.find("<equipment_data>");
    // Without this check a save without equipment would call erase with npos, which throws.
    if (equipment != std::string::npos)
    {
        const std::string close = "</equipment_data>";
        // The cut runs from the opening tag through the closing one. With the block at 100 and its
        // closing tag, 17 characters long, at 180, it removes 180 + 17 - 100 = 97 characters.
        text.erase(equipment, text.find(close, equipment) + close.size() - equipment);
    }
    person.reset();
    std::unique_ptr<Person> back = Read(text);
    EXPECT_EQ("crew", back->GetTemplateName());
    EXPECT_EQ("Ada", back->GetName());
    EXPECT_EQ(Occupation_Medic, back->GetOccupation());
    EXPECT_EQ(4, back->GetUpgradeLevel());
    EXPECT_EQ(7u, back->GetColonyId());
    EXPECT_EQ(9u, back->GetTroopInvasionForceId());
    EXPECT_EQ("m", back->GetActionData()->GetActionMapName()) << "from the template";
    // The speed comes from the save and the map name from the template, so both sources have met
    // in the same part.
    EXPECT_FLOAT_EQ(2.0f, back->GetActionData()->GetActionSpeed(ActionType_Sleep, false));
    EXPECT_EQ(0, m_world.Asserts());
}

TEST_F(PersonTest, PersonsReadFromFilesIdleAtElevenSpeedsInTurn)
{
    std::vector<float> speeds;
    // Thirteen persons are one round of eleven and two more. That gives a twelfth speed to compare
    // with the first, and twelve steps, which must include the jump back wherever the round began.
    for (int i = 0; i < 13; ++i)
        speeds.push_back(Read("<person><person_instance>crew</person_instance></person>")
                             ->GetActionData()
                             ->GetActionSpeed(ActionType_Idle, false));
    // Whatever came before, the speeds step by 0.05 through 0.75 .. 1.25.
    for (size_t i = 1; i < speeds.size(); ++i)
    {
        // The step is 0.05 within a round and -0.5 where 1.25 is followed by 0.75. The tolerance
        // covers the rounding of float sums.
        const float step = speeds[i] - speeds[i - 1];
        EXPECT_TRUE(std::fabs(step - 0.05f) < 1e-4f || std::fabs(step + 0.5f) < 1e-4f) << i << ": " << step;
    }
    EXPECT_NEAR(speeds[0], speeds[11], 1e-5f) << "eleven steps make a round";
    EXPECT_NEAR(0.75f, *std::min_element(speeds.begin(), speeds.end()), 1e-5f);
    EXPECT_NEAR(1.25f, *std::max_element(speeds.begin(), speeds.end()), 1e-5f);

    // Only persons read through LoadXML are varied; one copied by the factory has no speedups at
    // all.
    std::unique_ptr<Person> made(PersonFactory::Get()->Instantiate("crew"));
    EXPECT_TRUE(made->GetActionData()->GetSpeedups().empty()) << "no variation for the factory's persons";
    // The flag has to be set before the person is read, because the variation is given during the
    // reading.
    IntroSystem::Get()->SetCreatingPlayer(true);
    EXPECT_TRUE(
        Read("<person><person_instance>crew</person_instance></person>")->GetActionData()->GetSpeedups().empty())
        << "nor for the player being made";
}

TEST_F(PersonTest, BoundsOfACapsuleAndABoxFollowTheNodeScale)
{
    Person* capsule = m_world.Spawn("capsule", Ogre::Vector3(0, 2, 0));
    capsule->GetSceneNode()->setScale(2, 2, 2);
    // The capsule's height of 1 leaves out its round ends. Half of it plus the radius is 0.5 + 0.5
    // = 1, and the node's scale of 2 makes it 2.
    EXPECT_FLOAT_EQ(2.0f, capsule->GetBoundingRadius());
    const Ogre::AxisAlignedBox box = capsule->GetBoundingBox();
    // The width is twice the radius, 1, and the full height is 1 + 2 * 0.5 = 2; scaled by 2 they
    // give 2 and 4.
    EXPECT_EQ(Ogre::Vector3(2, 4, 2), box.getSize());
    // The person stands at height 2, yet the centre is zero: the box is relative to the person and
    // not to the scene.
    EXPECT_EQ(Ogre::Vector3::ZERO, box.getCenter());

    Person* boxy = m_world.Spawn("box", Ogre::Vector3(5, 3, 0));
    // The radius reaches from the centre to a corner of the 2 x 4 x 4 box: the root of 1 + 4 + 4
    // is 3.
    EXPECT_FLOAT_EQ(3.0f, boxy->GetBoundingRadius());
    EXPECT_EQ(Ogre::Vector3(2, 4, 4), boxy->GetBoundingBox().getSize());
}

TEST_F(PersonTest, APoweredDownMechStillAnimatesAndARiderRunsNoActions)
{
    Person* mech = m_world.Spawn("mech", Ogre::Vector3(0, 1, 0));
    mech->GetActionData()->SetPoweredDown(true);
    mech->Update(0.1f);
    mech->Update(0.1f);
    EXPECT_TRUE(mech->GetActionData()->IsActionCurrent(ActionType_Idle)) << "Idle is requested every frame";
    // Both frames of 0.1 count in full, so Idle already starts and advances within the first
    // Update.
    EXPECT_NEAR(0.2f, PersonWorld::State(mech, "Idle")->getTimePosition(), 1e-5f);

    Ship ship;
    Person* rider = m_world.Spawn("mech", Ogre::Vector3(3, 1, 0));
    // The rider leaves the scene before it gets the ship as its parent, and the ship then enters
    // the scene with the rider aboard.
    rider->RemoveFromScene();
    TakeFromScene(m_world.GetScene(), rider);
    rider->SetParent(&ship);
    ship.AddPassenger(rider);
    PutInScene(m_world.GetScene(), &ship);
    rider->Update(0.1f);
    // Idle is not even requested, whereas the mech on foot above requests it every frame. Riding
    // therefore stops the actions at their source.
    EXPECT_FALSE(rider->GetActionData()->IsActionRequested(ActionType_Idle));
    EXPECT_FALSE(rider->GetActionData()->HasCurrentActions());
    // The ship is a local that dies at the end of this test, while the rider belongs to the world.
    // The rider is taken off and put back into the scene first, so that no parent pointer outlives
    // the ship.
    ship.RemovePassenger(rider);
    rider->SetParent(nullptr);
    TakeFromScene(m_world.GetScene(), &ship);
    PutInScene(m_world.GetScene(), rider);
    rider->AddToScene(&m_world.GetScene());
}

TEST_F(PersonTest, ATalkTriggerOffersTalkToThoseWhoComeNear)
{
    m_world.LoadUsages();
    Person* officer = m_world.Spawn("crew", Ogre::Vector3(0, 1, 0));
    officer->OnSceneActivated(&m_world.GetScene());
    Trigger* trigger = officer->GetTalkTrigger();
    ASSERT_NE(nullptr, trigger);
    EXPECT_EQ(UsageType_Talk, trigger->GetUsageType());
    // The trigger made on activation is kept, and the refusal raises the one report that the later
    // checks expect.
    EXPECT_FALSE(officer->CreateTalkTrigger()) << "a second one is refused";
    EXPECT_EQ(1, m_world.Asserts());

    Person* visitor = m_world.Spawn("capsule", Ogre::Vector3(20, 1, 0));
    // The world has to run after each move of the visitor, since the trigger notices who is near
    // only while time passes. At 20 units nothing is offered; at 2 units the visitor gets a usage
    // tied to the officer's MID.
    m_world.Run(0.2f);
    EXPECT_FALSE(visitor->GetUsageData()->HasUsage(UsageType_Talk, officer->GetMID()));
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(2, 1, 0), visitor);
    m_world.Run(0.2f);
    EXPECT_TRUE(visitor->GetUsageData()->HasUsage(UsageType_Talk, officer->GetMID()));
    // The trigger follows its person.
    PhysicsSystem::Get()->SetMobilePosition(Ogre::Vector3(10, 1, 0), officer);
    // A single Update of the officer brings the trigger's actor along, without running the world.
    officer->Update(0.02f);
    EXPECT_LT(PhysicsSystem::ToOgre(trigger->GetActor()->GlobalPose().position).distance(officer->GetPosition()),
              0.01f);
    EXPECT_EQ(1, m_world.Asserts());
    officer->RemoveFromScene();
    EXPECT_EQ(nullptr, officer->GetTalkTrigger());
    // Removing the trigger also withdraws what it had offered, so no visitor is left with a usage
    // for an officer who is out of the scene.
    EXPECT_FALSE(visitor->GetUsageData()->HasUsage(UsageType_Talk, officer->GetMID())) << "gone with the trigger";
    officer->AddToScene(&m_world.GetScene());

    // A crewman aboard a ship gets his trigger as well.
    Ship ship;
    PutInScene(m_world.GetScene(), &ship);
    Person* aboard = m_world.Spawn("crew", Ogre::Vector3(6, 1, 0));
    // The parent is set before the activation, so the trigger is made for a person who is already
    // aboard.
    aboard->SetParent(&ship);
    aboard->OnSceneActivated(&m_world.GetScene());
    EXPECT_NE(nullptr, aboard->GetTalkTrigger());
    // The parent is cleared because this ship, too, is a local that goes before the world does.
    aboard->SetParent(nullptr);
    TakeFromScene(m_world.GetScene(), &ship);
}

TEST_F(PersonTest, APersonWithoutItsOwnPresenceGetsNoControllerAndOneOutsideALoadedSceneKeepsItsOwn)
{
    // A person whose model cannot be made stays out of the scene's physics,
    // and its parts hear of no scene (a pilot's missile timer, which a
    // scene entry restarts, runs on).
    Person* ghost = m_world.Spawn("capsule", Ogre::Vector3(0, 1, 0));
    // The controller is there after the spawn, so its absence further down comes from the removal
    // and then from the failed entry.
    ASSERT_NE(nullptr, ghost->GetMovementData()->GetController());
    ghost->RemoveFromScene();
    EXPECT_EQ(nullptr, ghost->GetMovementData()->GetController());
    ghost->SetMesh("NoSuchModel.mesh");
    // The value is set before the failed entry. Had the pilot part been told of a scene, the timer
    // would have restarted and 50 would be gone.
    ghost->GetPilotData()->SetTimeNextMissile(50.0f);
    // The check only asks for more reports than before, as the number a missing model raises is
    // not the point.
    const int before = m_world.Asserts();
    EXPECT_FALSE(ghost->AddToScene(&m_world.GetScene()));
    EXPECT_GT(m_world.Asserts(), before);
    EXPECT_EQ(nullptr, ghost->GetMovementData()->GetController());
    EXPECT_EQ(nullptr, ghost->GetEntity());
    EXPECT_FLOAT_EQ(50.0f, ghost->GetPilotData()->GetTimeNextMissile());

    // Taking a person out of no scene is reported and leaves it whole.
    Person* walker = m_world.Spawn("capsule", Ogre::Vector3(4, 1, 0));
    physics::CharacterController* controller = walker->GetMovementData()->GetController();
    ASSERT_NE(nullptr, controller);
    ASSERT_NE(nullptr, walker->GetEntity());
    // This leaves the person with its model and controller but without a scene, the state in which
    // RemoveFromScene has nothing to take it out of.
    walker->SetScene(nullptr);
    const int asserts = m_world.Asserts();
    walker->RemoveFromScene();
    EXPECT_EQ(asserts + 1, m_world.Asserts());
    // The same pointer as before shows that the controller was left alone, not destroyed and made
    // again.
    EXPECT_EQ(controller, walker->GetMovementData()->GetController());
    EXPECT_NE(nullptr, walker->GetEntity());
    // With its scene back, the same call removes the person as usual: the controller goes and no
    // second report is raised.
    walker->SetScene(&m_world.GetScene());
    walker->RemoveFromScene();
    EXPECT_EQ(asserts + 1, m_world.Asserts());
    EXPECT_EQ(nullptr, walker->GetMovementData()->GetController());
}

TEST_F(PersonTest, ElementsNeedExactlyOneOfTemplateAndInstance)
{
    // While this object lives, reports about what is read start with its file name, which is why
    // it spans the whole test.
    XML::ReadingFile reading("saves/bad.xml");
    // The rule can be broken in two ways, and both are tried: the first element has neither key
    // and the second has both. Each raises one report with the same text.
    Read("<person><name>nobody</name></person>");
    Read("<person><template>t</template><person_instance>crew</person_instance></person>");
    EXPECT_EQ(2, m_world.Asserts());
    EXPECT_EQ(2, CountOccurrences(m_world.LogText(),
                                  "saves/bad.xml: a person needs exactly one of \"template\" and \"person_instance\""));
    // This element keeps the rule but names a template that does not exist. That is a different
    // report, and the rest of the element is still read.
    std::unique_ptr<Person> orphan =
        Read("<person><person_instance>retired</person_instance><name>Old</name></person>");
    EXPECT_NE(std::string::npos, m_world.LogText().find("saves/bad.xml: person \"retired\" names no template"));
    EXPECT_EQ("Old", orphan->GetName()) << "the game goes on with what could be read";
    const int before = m_world.Asserts();
    // Without a template there is nothing to compare with, so the save holds only the object's own
    // keys and the lack is reported.
    XmlElement saved = orphan->SaveXML("person");
    EXPECT_EQ(0, saved.CountChildren("person_instance")) << "only the object keys";
    EXPECT_GT(m_world.Asserts(), before);
}

// A bad template in person.xml is reported with the file's name; the game
// goes on: the other templates load and the bad one still makes persons with
// what could be read. The action maps are read after the templates, so their
// names are checked once both are in.
TEST(PersonFactoryBadInput, BadTemplatesAreReportedAndTheGameGoesOn)
{
    // Each row puts one mistake into an otherwise sound template, together with the text that must
    // then appear in the log.
    const struct
    {
        const char* what;
        const char* inside;
        const char* logged;
    } cases[] = {
        {"an unknown action map", "<action_data><action_map>winged</action_map></action_data>",
         "person.xml: person \"bad\" names the unknown action map \"winged\""},
        {"an unknown item",
         "<equipment_data><item>moon blade</item><slot>weapon 1</slot><num_stacked>1</num_stacked><ammo>0</ammo>"
         "</equipment_data>",
         "person.xml: saved item \"moon blade\" names no template"},
        {"an unknown occupation", "<occupation>Juggler</occupation>", "person.xml: unknown name \"Juggler\""},
        {"a movement part without its required speeds",
         "<person_movement_data><capsule_radius>0.4</capsule_radius><capsule_height>1</capsule_height><box_width>-1"
         "</box_width><box_height>-1</box_height><box_depth>-1</box_depth></person_movement_data>",
         "person.xml: \"person_movement_data\" lacks the required \"walk_speed\""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world for each row keeps the log and the count apart, so a report from one row
        // cannot satisfy the next.
        PersonWorld world;
        LoadTestItems();
        // The bad template comes before the good one, so finding "good" afterwards proves that the
        // reading went on past the mistake.
        const std::string bad = "<person><template>bad</template><name>Bad</name><mesh>Person.mesh</mesh>" +
                                std::string(c.inside) + "</person>";
        const std::string good = "<person><template>good</template><name>Good</name><mesh>Person.mesh</mesh>"
                                 "<action_data><action_map>m</action_map></action_data></person>";
        {
            XML::ReadingFile reading("../../media/spreadsheet/person.xml");
            // The movement values are filled in only where the row does not
            // leave them out on purpose.
            const std::string people = "<people>" + bad + good + "</people>";
            // The row that lacks its speeds has to be passed on as it is. Filling in the required
            // values would repair the very mistake it tests.
            PersonFactory::Get()->LoadXML(
                ParseXml(std::string(c.inside).find("person_movement_data") == std::string::npos
                             ? PersonWorld::WithRequiredMovement(people)
                             : people));
        }
        world.LoadMaps(kPersonMaps);
        // This has to follow LoadMaps, or the good template's "m" would count as unknown too. The
        // reading object is gone by now, yet the report for "winged" must still name person.xml.
        PersonFactory::Get()->CheckActionMaps();
        const std::string log = world.LogText();
        EXPECT_GE(world.Asserts(), 1);
        EXPECT_NE(std::string::npos, log.find(c.logged)) << log;
        std::unique_ptr<Person> other(PersonFactory::Get()->Instantiate("good"));
        ASSERT_NE(nullptr, other);
        EXPECT_EQ("Good", other->GetName());
        // A template with a mistake is still kept, and copies of it carry what could be read, here
        // the name.
        std::unique_ptr<Person> made(PersonFactory::Get()->Instantiate("bad"));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ("Bad", made->GetName());
        EXPECT_EQ(nullptr, PersonFactory::Get()->Instantiate("nobody")) << "an unknown template asked for";
    }
}
