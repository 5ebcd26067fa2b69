// Construction kits: where they may be used, the limit on objects built
// with the Construct action, and building at the end of that action, once.
#include <gtest/gtest.h>

#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include <string>
#include <vector>

#include "core/TextDirectory.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/ItemFactory.h"
#include "objects/Action.h"
#include "objects/ActionDirectory.h"
#include "objects/ActionData.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "story/IntroSystem.h"
#include "screens/UITextMessage.h"
#include "support/ItemPlayer.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestItems.h"

namespace
{
// Each kit isolates one behaviour. A kit with construction_action makes UseItem request that
// action and build nothing yet, while a kit without one builds inside UseItem itself. The spaced
// kit adds a minimum separation, the glowing kit adds particles, and the guard kit builds a Person
// instead of a Device. The tests find kits by these names, and constructed_object_template must
// match a template in kDevices or, for the guard, one that the test loads itself.
const char* const kItems = R"(<items>
  <kit><name>post kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use><construction_action>Construct</construction_action>
    <constructed_object_template>post</constructed_object_template><constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 2</creation_offset>
    <align_with_ground>false</align_with_ground></kit>
  <kit><name>quick post kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use>
    <constructed_object_template>post</constructed_object_template><constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 2</creation_offset>
    <align_with_ground>false</align_with_ground></kit>
  <kit><name>spaced post kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use>
    <constructed_object_template>post</constructed_object_template><constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 2</creation_offset>
    <align_with_ground>false</align_with_ground><min_separation>12.5</min_separation></kit>
  <kit><name>glowing post kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use><construction_action>Construct</construction_action>
    <constructed_object_template>post</constructed_object_template><constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 2</creation_offset>
    <align_with_ground>false</align_with_ground><construction_particles>Test/Dust</construction_particles>
    <sec_delete_construction_particles>5</sec_delete_construction_particles></kit>
  <kit><name>turret kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use>
    <constructed_object_template>ZidConstructedTurret</constructed_object_template>
    <constructed_object_type>Device</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 2</creation_offset>
    <align_with_ground>false</align_with_ground></kit>
  <kit><name>guard kit</name><description>d</description><item_type>kit</item_type><cost>1</cost>
    <destroyed_on_use>true</destroyed_on_use>
    <constructed_object_template>guard</constructed_object_template><constructed_object_type>Person</constructed_object_type>
    <allowed_scene>landscape</allowed_scene><creation_offset>0 0 3</creation_offset>
    <align_with_ground>false</align_with_ground></kit>
</items>)";

// The two devices differ only in template and display name, so a test that tells turrets from
// posts depends on the template and not on the mesh.
const char* const kDevices = R"(<devices>
  <device><template>post</template><name>Post</name><mesh>Beacon.mesh</mesh></device>
  <device><template>ZidConstructedTurret</template><name>Turret</name><mesh>Beacon.mesh</mesh></device>
</devices>)";

// Holds one scene of the chosen kind, a player of the Zid faction in it and the loaded kits. Tests
// give the player a stack, call MoveOn for a free site, use the kit through EquipmentSystem and
// then read the result from Posts, KitsLeft and Message. Devices built along the way are removed
// and deleted by the destructor, but persons are not, so a test that builds one must clean it up
// itself.
class Construction
{
public:
    explicit Construction(int kind) : m_world(kind)
    {
        LoadTestItems(kItems);
        DeviceFactory::Get()->LoadXML(ParseXml(kDevices));
        m_world.LoadUsages();
        m_player = AddItemPlayer(m_world, Faction_Zid);
    }
    ~Construction()
    {
        // The empty name matches devices of every template, so turrets go as well as posts. Posts
        // returns its own vector, so taking devices out of the scene does not disturb this loop.
        // The body runs before m_world is destroyed, so the scene still exists here.
        for (Device* post : Posts(""))
        {
            post->RemoveFromScene();
            TakeFromScene(m_world.GetScene(), post);
            delete post;
        }
    }

    static EquipmentSystem& Equipment() { return *EquipmentSystem::Get(); }
    Item* Give(const std::string& kit, int count)
    {
        // The stack goes into the first inventory slot because that is the slot KitsLeft reads.
        // Kits placed in another slot are not counted there.
        return Equipment().CreateItemInSlot(m_player, kit, ItemType_Kit, EquipmentType_None, EquipmentSlot_Inventory1,
                                            count, false);
    }
    // The built devices of the scene of a template.
    std::vector<Device*> Posts(const std::string& templateName = "post") const
    {
        std::vector<Device*> posts;
        // The type test has to come before the cast, since static_cast checks nothing at run time
        // and the scene also holds persons, the player among them.
        for (const auto& entry : m_world.GetScene().GetMobiles())
            if (entry.second->IsMobileType(MobileType_Device) &&
                (templateName.empty() || entry.second->GetTemplateName() == templateName))
                posts.push_back(static_cast<Device*>(entry.second));
        return posts;
    }
    int KitsLeft() const
    {
        const Item* kits = m_player->GetEquipmentData()->GetItem(EquipmentSlot_Inventory1);
        // An empty slot counts as zero, so a test can expect 0 after the last unit without caring
        // whether the item itself is gone.
        return kits ? kits->GetNumStacked() : 0;
    }
    // Walks far from what was built before.
    void MoveOn()
    {
        // The position adds up from the origin: 40, then 80, then 120. It starts from m_at and not
        // from where the player stands, so a small SetPosition made by a test in between does not
        // shift the next site. Steps of 40 also clear the 12.5 separation of the spaced kit.
        m_at += Ogre::Vector3(40.0f, 0.0f, 0.0f);
        m_player->SetPosition(m_at);
    }
    std::string Message() const
    {
        // An inactive message screen reads as empty text, so an old message that is no longer
        // shown cannot satisfy a comparison.
        auto* message = m_world.GetScreen<UITextMessage>();
        return message->IsActive() ? message->GetText() : "";
    }

    PersonHudWorld m_world;
    Person* m_player = nullptr;
    Ogre::Vector3 m_at = Ogre::Vector3::ZERO;
};
}

TEST(ConstructionKit, AKitForPlanetsIsRefusedInAStationAndKept)
{
    Construction c(Scene::KindStation);
    // This kit has no construction action, so an accepted use would put a post in the scene at
    // once. That makes the empty Posts below real evidence of the refusal.
    Item* kit = c.Give("quick post kit", 2);
    EXPECT_FALSE(Construction::Equipment().UseItem(c.m_player, kit));
    EXPECT_EQ(TextDirectory::Get()->LookupText("KIT_CANNOT_BE_USED"), c.Message());
    EXPECT_TRUE(c.Posts().empty());
    EXPECT_EQ(2, c.KitsLeft());
}

TEST(ConstructionKit, TheConstructActionsHookBuildsFromTheStoredKitAndTooManyAreRefused)
{
    Construction c(Scene::KindLandscape);
    Item* kit = c.Give("post kit", 5);
    for (int built = 1; built <= 3; ++built)
    {
        c.MoveOn();
        // The use spends one unit and requests the action. The test then calls
        // BuildConstructedObject itself, without running the animation. In the first round there
        // are 0 posts before that call, then 1 post and 4 kits left.
        ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit)) << built;
        EXPECT_TRUE(c.m_player->GetActionData()->IsActionRequested(ActionType_Construct));
        EXPECT_EQ(built - 1, int(c.Posts().size())) << "nothing stands before the action's hook";
        ASSERT_TRUE(Construction::Equipment().BuildConstructedObject(c.m_player));
        ASSERT_EQ(built, int(c.Posts().size()));
        EXPECT_EQ(5 - built, c.KitsLeft());
    }
    for (Device* post : c.Posts())
    {
        EXPECT_EQ(c.m_player->GetMID(), post->GetConstructedBy());
        EXPECT_EQ("post kit", post->GetConstructedFromKit());
    }
    // The kit stays stored: another hook builds from it again.
    ASSERT_TRUE(Construction::Equipment().BuildConstructedObject(c.m_player));
    // Three rounds of use and build gave 3 posts and left 2 of the 5 kits. The extra build adds a
    // fourth post, yet the stack stays at 2.
    EXPECT_EQ(4u, c.Posts().size());
    EXPECT_EQ(2, c.KitsLeft()) << "the unit was spent by the use";

    c.MoveOn();
    // The site is free after MoveOn, so the refusal comes from the number already built. The last
    // accepted use met two standing posts, this one meets four.
    EXPECT_FALSE(Construction::Equipment().UseItem(c.m_player, kit));
    EXPECT_EQ(TextDirectory::Get()->LookupText("TURRET_TOO_MANY_CONSTRUCTED"), c.Message());
    EXPECT_EQ(2, c.KitsLeft());

    // A kit that builds at once has no such limit.
    Item* quick = Construction::Equipment().CreateItemInSlot(
        c.m_player, "quick post kit", ItemType_Kit, EquipmentType_None, EquipmentSlot_Inventory1 + 1, 1, false);
    // Four posts of the same template already stand, and the fifth is still allowed because this
    // kit has no construction action.
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, quick));
    EXPECT_EQ(5u, c.Posts().size());
}

// The site is checked when the kit is used: what stands there by the end
// of the action does not stop the build, which goes where the builder now
// stands.
TEST(ConstructionKit, TheActionsEndBuildsWhereTheBuilderNowStandsWhateverCameMeanwhile)
{
    Construction c(Scene::KindLandscape);
    Item* kit = c.Give("post kit", 2);
    c.MoveOn();
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    const Kit* postKit = ItemFactory::Get()->FindKit("post kit");
    // Taken while the builder still stands where he used the kit, so it is the reference for the
    // shifted position checked below.
    const Ogre::Vector3 site = Construction::Equipment().GetConstructionPosition(postKit, c.m_player);
    c.m_world.Add(Faction_Zid, site);
    std::string message;
    ASSERT_FALSE(Construction::Equipment().CanConstruct(c.m_player, postKit, message)) << "the site is taken now";
    // A shift of one metre along x tells the two possible sites apart: a build at the site of the
    // use would give site.x, a build at the builder's present place gives site.x + 1.
    c.m_player->SetPosition(c.m_at + Ogre::Vector3(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(Construction::Equipment().BuildConstructedObject(c.m_player));
    ASSERT_EQ(1u, c.Posts().size());
    const Ogre::Vector3 built = c.Posts().front()->GetPosition();
    EXPECT_NEAR(site.x + 1.0f, built.x, 1e-3f);
    EXPECT_NEAR(site.z, built.z, 1e-3f);
    EXPECT_EQ(1, c.KitsLeft());
}

TEST(ConstructionKit, TurretsBuiltAreCountedForTheSceneAndForTheirBuilder)
{
    Construction c(Scene::KindLandscape);
    Item* kit = c.Give("turret kit", 2);
    for (int i = 0; i < 2; ++i)
    {
        c.MoveOn();
        // Turret kits build within the use, so no hook call is needed. Both units are spent by the
        // end of the loop, and the post kit can then take the same slot.
        ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    }
    c.MoveOn();
    Item* post = Construction::Equipment().CreateItemInSlot(c.m_player, "quick post kit", ItemType_Kit,
                                                            EquipmentType_None, EquipmentSlot_Inventory1, 1, false);
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, post));
    ASSERT_EQ(2u, c.Posts("ZidConstructedTurret").size());
    // The call returns the total for the scene and writes the given builder's share into own.
    // Starting at -1 shows that the value was really written.
    int own = -1;
    EXPECT_EQ(2, Construction::Equipment().CountConstructedTurrets(c.m_player->GetMID(), own)) << "not the post";
    EXPECT_EQ(2, own);
    // An ID one above the player's belongs to no builder here: the scene total stays 2 while the
    // share drops to 0.
    EXPECT_EQ(2, Construction::Equipment().CountConstructedTurrets(c.m_player->GetMID() + 1, own));
    EXPECT_EQ(0, own);
}

TEST(ConstructionKit, APersonBuiltFromAKitBelongsToItsBuilder)
{
    Construction c(Scene::KindLandscape);
    c.m_world.LoadTemplates("<people><person><template>guard</template><mesh>Person.mesh</mesh></person></people>");
    Item* kit = c.Give("guard kit", 1);
    c.MoveOn();
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    Mobile* guard = nullptr;
    for (const auto& entry : c.m_world.GetScene().GetMobiles())
        if (entry.second->IsMobileType(MobileType_Person) && entry.second->GetTemplateName() == "guard")
            guard = entry.second;
    ASSERT_NE(nullptr, guard) << "the guard stands in the scene";
    EXPECT_EQ(c.m_player->GetMID(), guard->GetConstructedBy());
    EXPECT_EQ(0, c.KitsLeft());
    // The fixture's destructor collects devices only, so the guard has to leave the scene and be
    // deleted here.
    guard->RemoveFromScene();
    TakeFromScene(c.m_world.GetScene(), guard);
    delete guard;
}

TEST(ConstructionKit, ASiteTooNearAnObjectOfTheSameKitIsRefusedWithTheDistance)
{
    Construction c(Scene::KindLandscape);
    Item* kit = c.Give("spaced post kit", 3);
    c.MoveOn();
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    ASSERT_EQ(1u, c.Posts().size());

    // The first post was built from x = 40 and the player now stands at 46. Both sites have the
    // same offset from him, so they lie 6 apart, less than the 12.5 required. The later MoveOn
    // goes to 80, which is 40 away and accepted.
    c.m_player->SetPosition(c.m_at + Ogre::Vector3(6.0f, 0.0f, 0.0f));
    EXPECT_FALSE(Construction::Equipment().UseItem(c.m_player, kit));
    EXPECT_EQ("This must be built at least 12.5 metres from another one.", c.Message());
    EXPECT_EQ(1u, c.Posts().size());
    EXPECT_EQ(2, c.KitsLeft());

    c.MoveOn();
    EXPECT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    EXPECT_EQ(2u, c.Posts().size());
}

TEST(ConstructionKit, UsesInARowNameTheirParticlesWithTheNextNumbers)
{
    Construction c(Scene::KindLandscape);
    // The kit names this particle template, so it must exist before the first use.
    Ogre::ParticleSystemManager::getSingleton()
        .createTemplate("Test/Dust", Ogre::RGN_DEFAULT)
        ->addEmitter("Point")
        ->setEmissionRate(20);
    Item* kit = c.Give("glowing post kit", 2);
    const Scene& scene = c.m_world.GetScene();
    c.MoveOn();
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    // The numbers run on over the whole run of the game.
    int first = 1;
    // Earlier uses in the same process may have advanced the counter, so the test searches for the
    // number the first use took instead of expecting 1. The bound ends the search if no such
    // system exists, and the assertion after it then fails.
    while (first < 10000 && !scene.Graph().HasParticleSystem("Construction" + std::to_string(first)))
        ++first;
    ASSERT_LT(first, 10000);
    ASSERT_TRUE(Construction::Equipment().BuildConstructedObject(c.m_player));
    c.MoveOn();
    ASSERT_TRUE(Construction::Equipment().UseItem(c.m_player, kit));
    EXPECT_TRUE(scene.Graph().HasParticleSystem("Construction" + std::to_string(first + 1)));
    // Together with the line before, this shows that the second use took exactly one number.
    EXPECT_FALSE(scene.Graph().HasParticleSystem("Construction" + std::to_string(first + 2)));
    // The particle manager is a singleton that outlives this test, and Ogre refuses to create a
    // second template under a name already taken.
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
}

// The game's own Construct action, as troops and the player play it with a
// kit: one pass of the animation builds one post, then the action is over
// (a troop's building task waits for that) and nothing more is built.
TEST(ConstructionKit, TheGamesConstructActionBuildsOncePlaysOnceAndEnds)
{
    Construction c(Scene::KindLandscape);
    ActionDirectory::Get()->LoadXML(
        XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/action.xml", "action_maps"));
    c.m_world.LoadTemplates("<people><person><template>builder</template><mesh>Person.mesh</mesh>"
                            "<action_data><action_map>human</action_map></action_data></person></people>");
    Person* builder =
        c.m_world.AddPerson(*PersonFactory::Get()->FindTemplate("builder"), Ogre::Vector3(40.0f, 0.0f, 0.0f));
    builder->SetFaction(Faction_Zid);
    // Give would hand the kit to the fixture's player, so the builder gets his stack directly.
    // Three units leave stock for a repeat, which would show up as extra posts.
    Item* kit = Construction::Equipment().CreateItemInSlot(builder, "post kit", ItemType_Kit, EquipmentType_None,
                                                           EquipmentSlot_Inventory1, 3, false);
    ASSERT_TRUE(kit);
    const int asserts = c.m_world.NewAsserts();
    ASSERT_TRUE(Construction::Equipment().UseItem(builder, kit));
    // BuildConstructedObject is not called in this test, so the post must come from the action's
    // own hook while the builder is run.
    PersonWorld::Run(builder, 4.0f, 0.05f);
    EXPECT_EQ(1u, c.Posts().size());
    const ActionData& actions = *builder->GetActionData();
    // UseItem leaves the action requested, so both states are checked: a request still waiting
    // would start another pass even if none were current.
    EXPECT_FALSE(actions.IsActionCurrent(ActionType_Construct));
    EXPECT_FALSE(actions.IsActionRequested(ActionType_Construct));
    EXPECT_EQ(asserts, c.m_world.NewAsserts());
}
