// Game objects in the current scene: their Ogre objects, attachments, pose,
// bounds and distance hiding, on an engine without a window.
#include <gtest/gtest.h>

#include <OgreBillboard.h>
#include <OgreCamera.h>
#include <OgreRenderWindow.h>
#include <OgreViewport.h>
#include <OgreBillboardSet.h>
#include <OgreEntity.h>
#include <OgreLight.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSkeletonInstance.h>
#include <OgreSubEntity.h>
#include <OgreTagPoint.h>

#include "support/ObjectWorld.h"
#include "support/SceneSupport.h"
#include "support/TestSystems.h"
#include "items/ItemFactory.h"
#include "objects/ActionDirectory.h"
#include "objects/CustomScript.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Ship.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleManager.h"
#include "render/CameraSystem.h"
#include "render/CameraWorld.h"
#include "support/RenderTestFiles.h"
#include "world/Station.h"
#include "world/Stellar.h"

namespace
{
// The generated meshes with their materials and the objects' particle effects.
void AddGeneratedMedia(const TempDir& scripts)
{
    AddGeneratedModels(scripts, {"generated_models.material", "object_effects.particle"}, Ogre::RGN_DEFAULT);
}

// Names a stellar scene in a galaxy, with the caption texts its activation
// shows, as the game's text file has them.
void NamePlace(Stellar& scene, const std::string& name)
{
    TextDirectory::Get()->LoadXML(ParseElement("<text><ID>GALAXY_NAME</ID><english>$NAME$ galaxy</english>"
                                               "<ID>SOLAR_SYSTEM_NAME</ID><english>$NAME$ system</english>"
                                               "<ID>Inner Reach</ID><english>Inner Reach</english><ID>" +
                                               name + "</ID><english>" + name + "</english></text>"));
    // The name and the galaxy given here both have an entry in the texts loaded just before. A
    // scene with another galaxy would need its own text ID there.
    scene.LoadXML(ParseElement("<stellar><name>" + name +
                               "</name><galaxy>Inner Reach</galaxy><skybox>Sky/Test</skybox>"
                               "<allow_pirates>true</allow_pirates></stellar>"));
}

// A custom script that records the scene calls it gets.
class MobileSceneRecordingScript : public CustomScript
{
public:
    using CustomScript::CustomScript;
    // Counts the call and answers true without calling the base class. When AddToScene of the
    // owning object answers false, the failure therefore cannot have come from the script.
    bool AddToScene(Scene*) override
    {
        ++added;
        return true;
    }
    int added = 0;
};

// The camera's view of a test scene: only its scene manager matters here.
class SceneView : public CameraWorld
{
public:
    explicit SceneView(Scene* scene) : m_scene(scene) {}
    // Asked of the scene on each call instead of being stored, because a scene gets a fresh scene
    // manager each time it is activated and has none while it is inactive.
    Ogre::SceneManager* GetSceneManager() const override { return m_scene->GetSceneManager(); }
    int GetKind() const override { return m_scene->GetKind(); }
    // Hands out no camera target, so the tests place the camera node by hand.
    bool FindObject(MID, CameraTarget&) const override { return false; }

private:
    // Borrowed, not owned. The tests declare the view after the scene it points to, so the scene
    // outlives it.
    Scene* m_scene;
};

// A current stellar scene named "Testing" and objects read from XML.
class MobileSceneTest : public ::testing::Test
{
protected:
    MobileSceneTest() : m_root(true)
    {
        AddGeneratedMedia(m_scripts);
        NamePlace(m_scene, "Testing");
        // Activated last, once media and texts are in place. From here on an object that enters
        // m_scene has its Ogre objects built at once, while one that enters m_other stays without
        // them.
        SceneSystem::Get()->ActivateScene(&m_scene);
    }
    ~MobileSceneTest() override
    {
        // A test may already have deactivated the current scene itself, as the station test does,
        // so there may be nothing left to deactivate.
        if (SceneSystem::Get()->GetCurrentScene())
            SceneSystem::Get()->DeactivateCurrentScene();
        EXPECT_EQ(CameraSystem::Get()->GetCamera(), nullptr) << "the camera goes with its scene";
        CameraSystem::Get()->SetWorld(nullptr);
        m_scene.Clear();
        m_other.Clear();
        // The particle templates belong to Ogre's manager and not to a scene, so clearing the
        // scenes leaves them. The next test loads templates of the same names again.
        Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // An object of the kind read from the XML body, entered into a scene.
    template <class T>
    T* Make(const std::string& tag, const std::string& body, Scene* scene = nullptr)
    {
        // The XML is read before the object enters the scene, because the mesh, the attachments
        // and the names of the Ogre objects all come from it. Without a scene argument the object
        // goes into m_scene and is built at once. No test deletes the result itself.
        T* mobile = new T();
        mobile->LoadXML(ParseElement("<" + tag + ">" + body + "</" + tag + ">"));
        SceneSystem::Get()->EnterScene(mobile, scene ? scene : &m_scene, Ogre::Vector3::ZERO);
        return mobile;
    }

    Ogre::SceneManager* Manager() const { return m_scene.GetSceneManager(); }
    int Asserts() const { return world.Asserts(); }

    // These members are built in the order written and destroyed in reverse: the scenes go before
    // the Ogre root that their scene managers need, and the object world goes last.
    ObjectWorld world;
    HeadlessRoot m_root;
    TempDir m_scripts;
    Stellar m_scene;
    Stellar m_other;
};

// A person with everything an object can carry.
const char* const kLoadedProbe =
    "<template>probe</template><MID>1100</MID><name>Probe</name><mesh>Person.mesh</mesh>"
    "<child_entity><child_name>mast</child_name><mesh>Beacon.mesh</mesh><offset>0 2 0</offset>"
    "  <child_entity><child_name>top</child_name><mesh>Beacon.mesh</mesh><offset>0 7 0</offset></child_entity>"
    "</child_entity>"
    "<attach_mesh>Debris.mesh</attach_mesh><attach_to_bone>RightHand</attach_to_bone>"
    "<attach_particle>Objects/BeaconGlow</attach_particle><attach_particle_to_bone>Head</attach_particle_to_bone>"
    "<attached_light><type>point</type><colour>1 1 1 1</colour><position>1 0 "
    "0</position><flare_material>Generated/LightFlare</flare_material>"
    "  <flare_size>3</flare_size><flare_colour>1 0 0 1</flare_colour></attached_light>"
    "<attached_light><type>point</type><colour>1 1 1 1</colour><position>-1 0 0</position><flare_colour>0 1 0 "
    "1</flare_colour></attached_light>"
    "<attached_light><type>point</type><colour>1 1 1 1</colour><position>0 0 1</position></attached_light>";
}

TEST_F(MobileSceneTest, AnObjectBuildsAndTakesDownEveryNamedOgreObject)
{
    Person* probe = Make<Person>("person", kLoadedProbe);
    // The debug name, made of the object's name and MID, is the prefix of each Ogre name below.
    // Child nodes and entities add the child name, while bone attachments add mesh or effect, bone
    // and a number, as in "Probe (MID:1100):Debris.mesh:RightHand:1".
    const std::string debug = "Probe (MID:1100)";
    Ogre::SceneManager* manager = Manager();
    ASSERT_TRUE(manager);

    ASSERT_TRUE(probe->GetEntity());
    EXPECT_EQ(probe->GetEntityName(), debug);
    EXPECT_TRUE(probe->IsEntityInScene());
    EXPECT_EQ(probe->GetSceneNode(), manager->getSceneNode(debug));
    for (const std::string& node :
         {debug + ": mast", debug + ": top", debug + ": attached light 1", debug + ": attached light 3"})
        EXPECT_TRUE(manager->hasSceneNode(node)) << node;
    EXPECT_TRUE(manager->hasEntity(debug + ": top"));
    EXPECT_TRUE(manager->hasEntity(debug + ":Debris.mesh:RightHand:1"));
    EXPECT_TRUE(m_scene.Graph().HasParticleSystem(debug + ":Objects/BeaconGlow:Head:1"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(m_scene.Graph().HasLight(debug + ": attached light " + std::to_string(i))) << i;

    // One flare set for all three lights, every billboard in the first
    // light's colour at its light's position.
    ASSERT_TRUE(manager->hasBillboardSet(debug + ": light flare"));
    // The second light asks for a green flare and the third names no flare at all, yet both get a
    // billboard in the first light's red. The width of 3 is the first light's flare size too.
    Ogre::BillboardSet* flare = manager->getBillboardSet(debug + ": light flare");
    ASSERT_EQ(flare->getNumBillboards(), 3);
    EXPECT_FLOAT_EQ(flare->getDefaultWidth(), 3.0f);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flare->getBillboard(i)->getColour(), Ogre::ColourValue::Red) << i;
    EXPECT_EQ(flare->getBillboard(1)->getPosition(), Ogre::Vector3(-1, 0, 0));

    // Bone attachments sit on the skeleton's bones.
    ASSERT_EQ(probe->SceneParts().GetBoneEntities().size(), 1u);
    EXPECT_TRUE(probe->SceneParts().GetBoneEntities()[0].second->isAttached());
    EXPECT_EQ(probe->SceneParts().GetBoneEntities()[0].first, "RightHand");
    EXPECT_EQ(Asserts(), 0);

    // Leaving the current scene takes every one of them down again.
    SceneSystem::Get()->EnterScene(probe, &m_other, Ogre::Vector3::ZERO);
    // The object moved to m_other, which is not the current scene, so it is taken down without
    // being rebuilt. m_scene itself stays active, which is why the manager pointer fetched above
    // can still be asked.
    EXPECT_FALSE(probe->GetEntity());
    EXPECT_FALSE(manager->hasSceneNode(debug));
    EXPECT_FALSE(manager->hasSceneNode(debug + ": top"));
    EXPECT_FALSE(manager->hasEntity(debug));
    EXPECT_FALSE(manager->hasEntity(debug + ": mast"));
    EXPECT_FALSE(manager->hasEntity(debug + ":Debris.mesh:RightHand:1"));
    EXPECT_FALSE(manager->hasParticleSystem(debug + ":Objects/BeaconGlow:Head:1"));
    EXPECT_FALSE(manager->hasBillboardSet(debug + ": light flare"));
    EXPECT_FALSE(manager->hasLight(debug + ": attached light 2"));
    // The effect must be gone from the particle manager too, not just its particle system from
    // Ogre. An entry left behind would refer to a system that no longer exists.
    EXPECT_EQ(particles::ParticleManager::Instance().GetCount(), 0u);
    EXPECT_TRUE(probe->SceneParts().GetLights().empty());
    EXPECT_EQ(Asserts(), 0);

    // And coming back builds them once more under the same names.
    SceneSystem::Get()->EnterScene(probe, &m_scene, Ogre::Vector3::ZERO);
    // Ogre refuses a second object of the same name in one scene manager, so the rebuild also
    // shows that the first visit left none of these names in use.
    EXPECT_TRUE(manager->hasEntity(debug + ": top"));
    EXPECT_TRUE(m_scene.Graph().HasLight(debug + ": attached light 3"));
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(MobileSceneTest, ChildNodesTakeTheirOffsetsFromTheObjectsOrigin)
{
    Ship* ship =
        Make<Ship>("ship", "<MID>1100</MID><name>Tug</name><mesh>Ship.mesh</mesh>"
                           "<child_entity><child_name>turret</child_name><mesh>Beacon.mesh</mesh><offset>0 0 5</offset>"
                           "  <rotate_degrees>90</rotate_degrees></child_entity>"
                           "<child_entity><child_name>mast</child_name><mesh>Beacon.mesh</mesh><offset>0 2 0</offset>"
                           "  <render_queue>60</render_queue>"
                           "  <child_entity><child_name>top</child_name><mesh>Beacon.mesh</mesh><offset>0 7 0</offset>"
                           "  </child_entity></child_entity>"
                           "<child_entity><child_name>turret</child_name><mesh>Debris.mesh</mesh></child_entity>");
    Ogre::SceneManager* manager = Manager();
    Ogre::SceneNode* turret = manager->getSceneNode("Tug (MID:1100): turret");
    // The ship stands unturned at the origin, so the world position of a child's node equals the
    // offset given in the XML.
    EXPECT_TRUE(turret->_getDerivedPosition().positionEquals(Ogre::Vector3(0, 0, 5)));
    Ogre::Quaternion quarter;
    // The XML gives an angle without an axis; the turn is made about the Y axis.
    quarter.FromAngleAxis(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    EXPECT_TRUE(turret->_getDerivedOrientation().equals(quarter, Ogre::Degree(0.01f)));

    // A nested child stands at its own offset from the object, not from its
    // parent child.
    Ogre::SceneNode* top = manager->getSceneNode("Tug (MID:1100): top");
    EXPECT_EQ(top->getParentSceneNode(), manager->getSceneNode("Tug (MID:1100): mast"));
    // The mast is at height 2 and the top below it in the graph still ends at 7, not at 2 + 7 = 9.
    // In the mast's own frame the top therefore sits 5 up. Anyone changing how nested offsets are
    // applied must keep this difference.
    EXPECT_TRUE(top->_getDerivedPosition().positionEquals(Ogre::Vector3(0, 7, 0)));
    EXPECT_EQ(ship->SceneParts().GetChildEntity("mast")->getRenderQueueGroup(), 60);

    // A child name used twice: the later entity answers for it, both are shown.
    EXPECT_EQ(ship->SceneParts().GetChildEntity("turret")->getMesh()->getName(), "Debris.mesh");
    EXPECT_EQ(Asserts(), 0);
    EXPECT_EQ(ship->SceneParts().GetChildEntity("nothing"), nullptr);
    // Asking for an unknown child answers null and also files one report, so the count goes from 0
    // to 1 here.
    EXPECT_EQ(Asserts(), 1);

    ship->RemoveFromScene();
    // Both entities of the doubled child name must go, the plain one and the numbered one. Taking
    // down just the one that GetChildEntity answers with would leave the other in the scene.
    EXPECT_FALSE(manager->hasEntity("Tug (MID:1100): turret"));
    EXPECT_FALSE(manager->hasEntity("Tug (MID:1100): turret #2"));
}

TEST_F(MobileSceneTest, ObjectBuildEdgeCases)
{
    // A missing parent object: no node and no entity, and the answer is
    // false after the other steps have run.
    Ship* hung = new Ship();
    hung->LoadXML(ParseElement("<ship><MID>1100</MID><name>Hung</name><mesh>Ship.mesh</mesh>"
                               "<m_midParentMobile>4242</m_midParentMobile></ship>"));
    // Records whether the steps after the failed node still run: one call is expected although the
    // object as a whole fails.
    auto* script = new MobileSceneRecordingScript(hung);
    hung->SetCustomScript(script);
    // The object is put into the scene's books first and AddToScene is then called by hand,
    // because Make and EnterScene would not give the test its return value.
    PutInScene(m_scene, hung);
    EXPECT_FALSE(hung->AddToScene(&m_scene));
    EXPECT_EQ(script->added, 1);
    EXPECT_FALSE(hung->GetEntity());
    EXPECT_FALSE(Manager()->hasSceneNode("Hung (MID:1100)"));
    EXPECT_GE(Asserts(), 1);

    // An object hung under another one follows that object's node.
    Ship* carrier = Make<Ship>("ship", "<MID>1200</MID><name>Carrier</name><mesh>Ship.mesh</mesh>");
    // Moved after it was built, so the rider's position below shows that it follows where the
    // carrier's node is now: (10, 0, 0) plus the attach offset (0, 3, 0) gives (10, 3, 0).
    carrier->GetSceneNode()->setPosition(10, 0, 0);
    Ship* rider = Make<Ship>("ship", "<MID>1201</MID><name>Rider</name><mesh>Debris.mesh</mesh>"
                                     "<m_midParentMobile>1200</m_midParentMobile>"
                                     "<m_posParentMobileAttach>0 3 0</m_posParentMobileAttach>");
    ASSERT_TRUE(rider->GetSceneNode());
    EXPECT_EQ(rider->GetSceneNode()->getParentSceneNode(), carrier->GetSceneNode());
    EXPECT_TRUE(rider->GetPosition().positionEquals(Ogre::Vector3(10, 3, 0)));
    // Leaving and coming back leaves no empty node under the carrier.
    const size_t carrierChildren = carrier->GetSceneNode()->numChildren();
    // Several visits are made because a node left behind each time would add up, and the count
    // would drift away from the first one.
    for (int visit = 0; visit < 3; ++visit)
    {
        rider->RemoveFromScene();
        EXPECT_EQ(carrier->GetSceneNode()->numChildren(), carrierChildren - 1);
        ASSERT_TRUE(rider->AddToScene(&m_scene));
    }
    EXPECT_EQ(carrier->GetSceneNode()->numChildren(), carrierChildren);

    // Persons are scaled by the scene's character scale.
    m_scene.SetCharacterScale(1.2f);
    Person* walker =
        Make<Person>("person", "<template>walker</template><MID>1300</MID><name>Walker</name><mesh>Person.mesh</mesh>");
    // The scale was set before the walker was made, as it is applied when the node is built. It
    // goes to all three axes alike.
    EXPECT_TRUE(walker->GetSceneNode()->getScale().positionEquals(Ogre::Vector3(1.2f, 1.2f, 1.2f)));
    // Cumulative blending adds up the weighted animations of a skeleton instead of averaging them.
    EXPECT_EQ(walker->GetEntity()->getSkeleton()->getBlendMode(), Ogre::ANIMBLEND_CUMULATIVE);
}

TEST_F(MobileSceneTest, MaterialsFollowTheSplitShadowListOnlyWhenItFits)
{
    m_scene.SetUsesSplitShadowMaps(true);
    struct Case
    {
        // The materials expected on the first and the last of the three sub-entities, followed by
        // the number of reports the build may file. In the middle case the list has two entries
        // for three sub-entities: the mesh keeps its own materials, and even the override is not
        // applied.
        const char* list;
        const char* expectFirst;
        const char* expectLast;
        int asserts;
    } cases[] = {
        {"<pssm_material>Generated/Debris</pssm_material><pssm_material>Generated/Debris</pssm_material>"
         "<pssm_material>Generated/Planet</pssm_material>",
         "Generated/Debris", "Generated/Planet", 0},
        // Two materials for three sub-entities: nothing changes.
        {"<pssm_material>Generated/Debris</pssm_material><pssm_material>Generated/Planet</pssm_material>"
         "<material_override>Generated/Planet</material_override>",
         "Generated/BeaconBase", "Generated/BeaconLamp", 1},
        {"<material_override>Generated/Planet</material_override>", "Generated/Planet", "Generated/Planet", 0},
    };
    // Counted up per case, since the ships stay in the scene together and need MIDs of their own.
    MID mid = 1100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.list);
        // Reports add up over the cases, so each case compares with the count at its own start.
        const int before = Asserts();
        Ship* beacon = Make<Ship>("ship", "<MID>" + std::to_string(mid++) + "</MID><mesh>Beacon.mesh</mesh>" + c.list);
        // The cases rest on this number: a list of three fits the beacon and a list of two does
        // not. With another mesh they would test something else.
        ASSERT_EQ(beacon->GetEntity()->getNumSubEntities(), 3u);
        EXPECT_EQ(beacon->GetEntity()->getSubEntity(0)->getMaterialName(), c.expectFirst);
        EXPECT_EQ(beacon->GetEntity()->getSubEntity(2)->getMaterialName(), c.expectLast);
        EXPECT_EQ(Asserts() - before, c.asserts);
    }
    // Without split shadow maps the override is used.
    m_scene.SetUsesSplitShadowMaps(false);
    // The list here has one entry for three sub-entities, which would be a mismatch with split
    // shadow maps on. With them off the list is not consulted and the override reaches the
    // sub-entities.
    Ship* plain = Make<Ship>("ship", "<MID>1200</MID><mesh>Beacon.mesh</mesh>"
                                     "<material_override>Generated/Planet</material_override>"
                                     "<pssm_material>Generated/Debris</pssm_material>");
    EXPECT_EQ(plain->GetEntity()->getSubEntity(1)->getMaterialName(), "Generated/Planet");
}

TEST_F(MobileSceneTest, HidingAnObjectHidesItsParticlesButNotItsLights)
{
    Person* probe = Make<Person>("person", kLoadedProbe);
    // One call on the object is passed on to its child meshes, bone meshes and particle systems.
    // Lights and their flare keep their state, so the flare is still drawn while the object is
    // hidden.
    probe->SetVisible(false);
    EXPECT_FALSE(probe->IsVisible());
    EXPECT_FALSE(probe->SceneParts().GetChildEntity("top")->getVisible());
    EXPECT_FALSE(probe->SceneParts().GetBoneEntities()[0].second->getVisible());
    Ogre::ParticleSystem* glow = Manager()->getParticleSystem("Probe (MID:1100):Objects/BeaconGlow:Head:1");
    EXPECT_FALSE(glow->getVisible());
    for (Ogre::Light* light : probe->SceneParts().GetLights())
        EXPECT_TRUE(light->getVisible());
    EXPECT_TRUE(probe->SceneParts().GetLightFlare()->getVisible());
    probe->SetVisible(true);
    EXPECT_TRUE(glow->getVisible());
    EXPECT_TRUE(probe->IsVisible());

    // A faded-out glow is destroyed by the particle manager once its
    // particles are gone; the object then has nothing left to destroy.
    probe->SceneParts().FadeOutBoneParticles();
    // Fading marks the effect and leaves it registered, so it can still be found by name here. It
    // goes in the manager's Update, and not before its last particles have died.
    particles::ParticleEffect* effect =
        particles::ParticleManager::Instance().Find("Probe (MID:1100):Objects/BeaconGlow:Head:1");
    ASSERT_TRUE(effect);
    EXPECT_TRUE(effect->IsFading());
    // Skips three seconds ahead so that the remaining particles run out without waiting for
    // frames.
    effect->FastForward(3.0f);
    particles::ParticleManager::Instance().Update();
    EXPECT_FALSE(Manager()->hasParticleSystem("Probe (MID:1100):Objects/BeaconGlow:Head:1"));
    // Hiding the object and taking it out of the scene both go over its attachments. With the
    // effect already destroyed they must skip it quietly, which the report count of 0 confirms.
    probe->SetVisible(false);
    SceneSystem::Get()->EnterScene(probe, &m_other, Ogre::Vector3::ZERO);
    EXPECT_EQ(Asserts(), 0);
}

// The drawing settings of an object reach its entity and its attachments;
// switching shadows on later reaches the entity and the child meshes.
TEST_F(MobileSceneTest, TheEntityAndItsAttachmentsTakeTheObjectsDrawingSettings)
{
    // The option is read while the node is built, so it is on just around Make. The box still
    // shows after the option is off again, as checked below.
    OptionSystem::Get()->m_showBoundingBox = true;
    Person* probe = Make<Person>("person", std::string(kLoadedProbe) +
                                               "<render_queue>60</render_queue><cast_shadows>false</cast_shadows>"
                                               "<max_render_distance>300</max_render_distance>");
    OptionSystem::Get()->m_showBoundingBox = false;
    Ogre::Entity* entity = probe->GetEntity();
    Ogre::Entity* top = probe->SceneParts().GetChildEntity("top");
    Ogre::MovableObject* bone = probe->SceneParts().GetBoneEntities()[0].second;
    EXPECT_EQ(entity->getRenderQueueGroup(), 60);
    EXPECT_FLOAT_EQ(entity->getRenderingDistance(), 300.0f);
    // The XML sets no distance of its own for attachments, so the child takes the object's 300.
    EXPECT_FLOAT_EQ(top->getRenderingDistance(), 300.0f);
    EXPECT_TRUE(probe->GetSceneNode()->getShowBoundingBox());
    // The casts bring entity, child and bone mesh to one common type, which the braced list needs.
    for (const Ogre::MovableObject* object :
         {static_cast<Ogre::MovableObject*>(entity), static_cast<Ogre::MovableObject*>(top), bone})
        EXPECT_FALSE(object->getCastShadows()) << object->getName();

    // Shadows were off for all three by the XML. This call goes over the entity and the child
    // meshes but leaves out the meshes on bones.
    probe->EnableCastShadows();
    EXPECT_TRUE(entity->getCastShadows());
    EXPECT_TRUE(top->getCastShadows());
    EXPECT_FALSE(bone->getCastShadows()) << "bone meshes keep theirs";
    EXPECT_EQ(Asserts(), 0);
}

TEST_F(MobileSceneTest, MaterialClonesAreTheObjectsOwnAndGoAgain)
{
    Ship* beacon = Make<Ship>("ship", "<MID>1100</MID><name>Lamp</name><mesh>Beacon.mesh</mesh>"
                                      "<cast_shadows>false</cast_shadows>");
    beacon->SceneParts().CloneMaterials();
    // A clone is named after the original material plus the object's debug name, so two beacons
    // that both clone get separate materials and changing one does not colour the other.
    EXPECT_EQ(beacon->GetEntity()->getSubEntity(2)->getMaterialName(), "Generated/BeaconLamp: Lamp (MID:1100)");
    EXPECT_TRUE(Ogre::MaterialManager::getSingleton().resourceExists("Generated/BeaconLamp: Lamp (MID:1100)",
                                                                     Ogre::RGN_DEFAULT));
    // Materials live in Ogre's global manager and do not go with a scene or an entity. Leaving the
    // scene must remove the clones explicitly, or they would pile up and clash by name on the next
    // visit.
    SceneSystem::Get()->EnterScene(beacon, &m_other, Ogre::Vector3::ZERO);
    EXPECT_FALSE(Ogre::MaterialManager::getSingleton().resourceExists("Generated/BeaconLamp: Lamp (MID:1100)",
                                                                      Ogre::RGN_DEFAULT));
    // Restoring the clones lets the object cast shadows again.
    SceneSystem::Get()->EnterScene(beacon, &m_scene, Ogre::Vector3::ZERO);
    EXPECT_TRUE(beacon->GetEntity()->getCastShadows());
}

TEST_F(MobileSceneTest, PoseComesFromTheNodeWhileThereIsOneAndIsKeptWhenTheSceneGoes)
{
    // This ship is marked as spawned and the next one is not. The difference matters when the
    // scene is deactivated: the spawned one is queued for deletion, the other is kept for the
    // scene's return.
    Ship* ship = Make<Ship>("ship", "<MID>1100</MID><mesh>Ship.mesh</mesh><spawned>true</spawned>");
    Ship* stay = Make<Ship>("ship", "<MID>1101</MID><mesh>Ship.mesh</mesh>");
    // Without a rotation an object faces along negative Z.
    EXPECT_TRUE(ship->GetDirection().positionEquals(Ogre::Vector3(0, 0, -1)));
    ship->SetPositionOffset(Ogre::Vector3(0, 1, 0));
    ship->GetSceneNode()->setPosition(4, 1, 0);
    Ogre::Quaternion turn;
    turn.FromAngleAxis(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    ship->GetSceneNode()->setOrientation(turn);
    // The offset is taken off the node's place again: (4, 1, 0) minus (0, 1, 0) gives (4, 0, 0).
    // The facing is turned with the node, and a quarter turn about Y takes (0, 0, -1) to (-1, 0,
    // 0).
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(4, 0, 0)));
    EXPECT_TRUE(ship->GetDirection().positionEquals(Ogre::Vector3(-1, 0, 0)));
    // A save made now writes the pose of the node.
    // (A ship made without its template is reported when it is saved.)
    const XmlElement saved = ship->SaveXML("ship");
    // Saving filed one report of its own. The later check compares with this count, so leaving the
    // scene must add none.
    const int savedAsserts = Asserts();
    EXPECT_EQ(savedAsserts, 1);
    Ogre::Vector3 savedPosition;
    Ogre::Quaternion savedRotation;
    ASSERT_TRUE(XML::ReadVector3(saved, "position", savedPosition, true));
    ASSERT_TRUE(XML::ReadQuaternion(saved, "rotation", savedRotation, true));
    // The saved position is without the offset, like GetPosition. Writing the node's own (4, 1, 0)
    // would add the offset once more after a load.
    EXPECT_TRUE(savedPosition.positionEquals(Ogre::Vector3(4, 0, 0)));
    EXPECT_TRUE(savedRotation.equals(turn, Ogre::Degree(0.01f)));

    // Leaving the scene: the pose is stored, the Ogre objects forgotten with
    // the scene manager, and spawned objects queued for deletion.
    SceneSystem::Get()->DeactivateCurrentScene();
    EXPECT_EQ(m_scene.GetSceneManager(), nullptr);
    EXPECT_FALSE(m_scene.IsActive());
    EXPECT_EQ(ship->GetEntity(), nullptr);
    // There is no node any more, so these values come from the stored pose, which was filled in
    // from the node before the scene manager went.
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(4, 0, 0)));
    EXPECT_TRUE(ship->GetOrientation().equals(turn, Ogre::Degree(0.01f)));
    // Queued does not mean deleted: the ship is still there and can be asked until the scene works
    // through its queue.
    EXPECT_TRUE(ship->IsDeleteQueued());
    EXPECT_FALSE(stay->IsDeleteQueued());
    EXPECT_TRUE(stay->IsSceneNodeDetached());
    EXPECT_EQ(Asserts(), savedAsserts);

    // Back again: a fresh scene manager and the objects built in it.
    SceneSystem::Get()->ActivateScene(&m_scene);
    ASSERT_TRUE(m_scene.GetSceneManager());
    // An object without a name is called "unknown" in its debug name, so the MID alone tells such
    // objects apart.
    EXPECT_TRUE(m_scene.GetSceneManager()->hasEntity("unknown (MID:1101)"));
    EXPECT_FALSE(stay->IsSceneNodeDetached());
}

TEST_F(MobileSceneTest, SettingThePoseMovesTheNodeAndLeavesTheStoredPose)
{
    // Entering the current scene builds the node where the object is sent.
    Ship* ship = new Ship();
    ship->LoadXML(ParseElement("<ship><MID>1100</MID><mesh>Ship.mesh</mesh></ship>"));
    const Ogre::Vector3 entry(5, 0, -2);
    SceneSystem::Get()->EnterScene(ship, &m_scene, entry);
    ASSERT_TRUE(ship->GetSceneNode());
    EXPECT_TRUE(ship->GetPosition().positionEquals(entry));
    // Entering a scene stores the place the object is sent to. This stored value is what the
    // checks below compare with after the node has moved on.
    EXPECT_EQ(ship->GetStoredPosition(), entry);

    // The node stands at the position plus the offset; the read-back is the
    // new place while the stored pose stays as it was.
    ship->SetPositionOffset(Ogre::Vector3(0, 1, 0));
    ship->SetPosition(Ogre::Vector3(3, 0, 4));
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    ship->SetOrientation(turn);
    // The offset is added on the way in and taken off on the way out: the position (3, 0, 4) puts
    // the node at (3, 1, 4), and GetPosition answers (3, 0, 4) again.
    EXPECT_TRUE(ship->GetSceneNode()->getPosition().positionEquals(Ogre::Vector3(3, 1, 4)));
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(3, 0, 4)));
    EXPECT_TRUE(ship->GetOrientation().equals(turn, Ogre::Degree(0.01f)));
    EXPECT_EQ(ship->GetStoredPosition(), entry);
    // GetRotation answers with the stored rotation and GetOrientation with the node's, so the two
    // differ while the object is in the current scene and has been turned.
    EXPECT_EQ(ship->GetRotation(), Ogre::Quaternion::IDENTITY);
    EXPECT_EQ(Asserts(), 0);

    // Outside the current scene there is no node to move: reported, and
    // nothing changes.
    Ship* away = Make<Ship>("ship", "<MID>1101</MID><mesh>Ship.mesh</mesh>", &m_other);
    away->SetPosition(Ogre::Vector3(7, 7, 7));
    away->SetOrientation(turn);
    // One report for the position and one for the orientation.
    EXPECT_EQ(Asserts(), 2);
    // With no node the getters fall back on the stored pose, which is still the origin the ship
    // was entered at.
    EXPECT_EQ(away->GetPosition(), Ogre::Vector3::ZERO);
    EXPECT_EQ(away->GetOrientation(), Ogre::Quaternion::IDENTITY);

    // The pose kept when the scene goes is where the node stands when the
    // scene comes back.
    SceneSystem::Get()->DeactivateCurrentScene();
    SceneSystem::Get()->ActivateScene(&m_scene);
    ASSERT_TRUE(ship->GetSceneNode());
    // Deactivating copied the node's pose into the stored one, so the ship returns to (3, 0, 4)
    // and not to its entry at (5, 0, -2). The offset has to survive as well, since it is added
    // when the node is built and taken off when it is read.
    EXPECT_TRUE(ship->GetPosition().positionEquals(Ogre::Vector3(3, 0, 4)));
    EXPECT_TRUE(ship->GetOrientation().equals(turn, Ogre::Degree(0.01f)));
}

TEST_F(MobileSceneTest, ALoadInShowModeRemembersWhereTheControlledObjectStands)
{
    Ship* ship = Make<Ship>("ship", "<MID>1100</MID><mesh>Ship.mesh</mesh>");
    const Ogre::Quaternion turn(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
    ship->SetPosition(Ogre::Vector3(3, 0, 4));
    ship->SetOrientation(turn);
    // The mode and the controlled MID are both set before the load is announced, because that call
    // is what looks up the object and notes its pose.
    OptionSystem::Get()->m_gdcMode = true;
    InputSystem::Get()->SetControlledMID(1100);
    DemoSystem::Get()->OnGameLoaded();
    // SetPosition moved the node and left the stored pose at the origin. Remembering (3, 0, 4)
    // therefore shows that the live pose is taken and not the stored one.
    EXPECT_TRUE(DemoSystem::Get()->GetRememberedPosition().positionEquals(Ogre::Vector3(3, 0, 4)));
    EXPECT_TRUE(DemoSystem::Get()->GetRememberedOrientation().equals(turn, Ogre::Degree(0.01f)));
    // The controlled MID lives in a system and not in this scene, so it is put back before the
    // ship goes.
    InputSystem::Get()->SetControlledMID(0);
}

TEST_F(MobileSceneTest, BoundsAreCachedOnlyForUnscaledNodes)
{
    // Without an entity the mesh is loaded for the bounds.
    Ship* away = Make<Ship>("ship", "<MID>1100</MID><mesh>Beacon.mesh</mesh>", &m_other);
    // The beacon is 4.5 high and 3 wide and long; Ogre pads mesh bounds a little.
    const float height = away->GetHeight();
    EXPECT_NEAR(height, 4.5f, 0.1f);
    // Length plus half the width: 3 + 3 / 2 = 4.5, with the same tolerance for the padding.
    EXPECT_NEAR(away->GetLengthPlusHalfWidth(), 3.0f + 1.5f, 0.1f);
    const float radius = away->GetBoundingRadius();
    // Ogre measures a mesh's radius from the mesh's own origin, so it can be larger than the
    // height and is not half the size of the box.
    EXPECT_GT(radius, 4.5f);
    {
        // Copies from a template take its caches along.
        Ship copy(*away);
        EXPECT_FLOAT_EQ(copy.GetBoundingRadius(), radius);
    }

    // A node scaled by 2: the entity's radius, a doubled box, caches kept.
    SceneSystem::Get()->EnterScene(away, &m_scene, Ogre::Vector3::ZERO);
    away->GetSceneNode()->setScale(2, 2, 2);
    // The radius comes from the entity, which does not count the scale of the node, while the
    // height comes from the box and doubles.
    EXPECT_FLOAT_EQ(away->GetBoundingRadius(), radius);
    EXPECT_FLOAT_EQ(away->GetHeight(), 2 * height);
    away->GetSceneNode()->setScale(1, 1, 1);
    // Back at scale 1 the first height returns. Had the doubled height been put in the cache, it
    // would be answered here instead.
    EXPECT_FLOAT_EQ(away->GetHeight(), height);
    EXPECT_FLOAT_EQ(away->GetBoundingSphere().getRadius(), radius);

    // A mesh that cannot be found: 0 and a zero box, reported every time.
    Ship* lost = Make<Ship>("ship", "<MID>1101</MID><mesh>NoSuch.mesh</mesh>", &m_other);
    const int before = Asserts();
    // Asked twice on purpose: the failure is not cached, so the second call tries the mesh again
    // and files a second report.
    EXPECT_EQ(lost->GetBoundingRadius(), 0.0f);
    EXPECT_EQ(lost->GetBoundingRadius(), 0.0f);
    EXPECT_EQ(Asserts() - before, 2);
    const Ogre::AxisAlignedBox box = lost->GetBoundingBox();
    // The box must be finite and not Ogre's null box, so that callers can do sums with its
    // corners.
    EXPECT_TRUE(box.isFinite());
    EXPECT_EQ(box.getMinimum(), Ogre::Vector3::ZERO);
    EXPECT_EQ(box.getMaximum(), Ogre::Vector3::ZERO);
}

TEST_F(MobileSceneTest, FarObjectsLeaveTheRenderGraphWithHysteresis)
{
    SceneView view(&m_scene);
    CameraSystem::Get()->SetWorld(&view);
    // The world was set first, as the camera belongs to the scene manager that the world answers
    // with.
    ASSERT_TRUE(CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    Ogre::SceneNode* camera = CameraSystem::Get()->GetCameraNode();
    Ship* far =
        Make<Ship>("ship", "<MID>1100</MID><mesh>Debris.mesh</mesh><max_render_distance>100</max_render_distance>");
    // Has no render distance of its own and serves as the control: it must stay attached at all
    // the camera distances below, even at 1000.
    Ship* always = Make<Ship>("ship", "<MID>1101</MID><mesh>Debris.mesh</mesh>");
    EXPECT_EQ(far->GetEntity()->getRenderingDistance(), 100.0f);

    TimeSystem* time = TimeSystem::Get();
    // Runs the checks every 0.1 s of game time for that long and answers
    // whether the far object was detached at the end.
    auto run = [&](float seconds) {
        // Advances in small ticks because the checks go by game time. A step of 1.2 seconds makes
        // about twelve calls for each ship, enough for a change to show.
        for (float t = 0; t < seconds; t += 0.1f)
        {
            time->AddGameTime(0.1f);
            far->UpdateRenderDistance();
            always->UpdateRenderDistance();
        }
        return far->IsSceneNodeDetached();
    };
    // The steps build on each other, so their order matters. At 150 the ship is detached, at
    // exactly 100 it stays detached, and 99 brings it back. At 100 again it now stays attached,
    // and 1000 detaches it. The limit itself thus keeps whatever state there was, which stops an
    // object at the edge from flickering.
    struct Step
    {
        float distance;
        float seconds;
        bool detached;
    } steps[] = {{50, 1.2f, false}, {150, 1.2f, true},  {100, 2.5f, true},
                 {99, 1.2f, false}, {100, 2.5f, false}, {1000, 1.2f, true}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.distance);
        camera->setPosition(0, 0, step.distance);
        // The steps that expect no change at exactly 100 run for 2.5 seconds, so a late change
        // would be caught too.
        EXPECT_EQ(run(step.seconds), step.detached);
        EXPECT_FALSE(always->IsSceneNodeDetached());
    }
}

TEST_F(MobileSceneTest, StationObjectsAreNeverHiddenByDistance)
{
    Station station;
    station.SetName("Dock");
    // The fixture's scene is the current one, so it has to make way before the station can be
    // activated.
    SceneSystem::Get()->DeactivateCurrentScene();
    SceneSystem::Get()->ActivateScene(&station);
    SceneView view(&station);
    CameraSystem::Get()->SetWorld(&view);
    ASSERT_TRUE(CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Basic));
    // Fifty times the ship's limit of 10, which in a stellar scene would detach it.
    CameraSystem::Get()->GetCameraNode()->setPosition(0, 0, 500);
    Ship* far = Make<Ship>(
        "ship", "<MID>1100</MID><mesh>Debris.mesh</mesh><max_render_distance>10</max_render_distance>", &station);
    // Thirty ticks of 0.1 make 3 seconds, well over the 1.2 seconds that were enough to detach a
    // ship in the stellar scene.
    for (int i = 0; i < 30; ++i)
    {
        TimeSystem::Get()->AddGameTime(0.1f);
        far->UpdateRenderDistance();
    }
    EXPECT_FALSE(far->IsSceneNodeDetached());
    // The station is a local of this test, so it is deactivated and cleared here, before it goes
    // out of scope. The fixture's destructor then finds no current scene.
    SceneSystem::Get()->DeactivateCurrentScene();
    station.Clear();
}

// The swamp lizards of the game's person sheet carry a crest on the head
// bone, mouth motes on the jaw's tip and a glow at the jaw: each is built on
// its bone of the creature's skeleton when a lizard enters the scene.
TEST_F(MobileSceneTest, TheSampleSwampLizardsCarryTheirBoneAttachmentsAndGlow)
{
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    ActionDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "action.xml", "action_maps"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
    PersonFactory::Get()->LoadXML(XML::OpenDocument(sheets + "person.xml", "people"));
    Ogre::SceneManager* manager = Manager();
    for (const char* name : {"swamp lizard", "swamplizard"})
    {
        SCOPED_TRACE(name);
        const Person* tmpl = PersonFactory::Get()->FindTemplate(name);
        ASSERT_TRUE(tmpl);
        Person* lizard = new Person(*tmpl);
        // The copy takes over the template flag, which is cleared before the lizard enters the
        // scene as an object in its own right.
        lizard->SetTemplate(false);
        SceneSystem::Get()->EnterScene(lizard, &m_scene, Ogre::Vector3::ZERO);
        ASSERT_TRUE(lizard->GetEntity());
        ASSERT_TRUE(lizard->GetEntity()->hasSkeleton());
        const std::string debug = lizard->GetDebugName();
        Ogre::SkeletonInstance* skeleton = lizard->GetEntity()->getSkeleton();

        const std::string crestName = debug + ":LizardCrest.mesh:Head:1";
        ASSERT_TRUE(manager->hasEntity(crestName));
        // Ogre hangs an object attached to a bone under a tag point, and the tag point's parent is
        // the bone. The cast gives null when the crest hangs on an ordinary scene node instead.
        auto* crestPoint = dynamic_cast<Ogre::TagPoint*>(manager->getEntity(crestName)->getParentNode());
        ASSERT_TRUE(crestPoint);
        EXPECT_EQ(crestPoint->getParent(), skeleton->getBone("Head"));

        const std::string motesName = debug + ":SwampLizardEssence:Bone24:1";
        EXPECT_TRUE(m_scene.Graph().HasParticleSystem(motesName));
        // The effect is registered with the particle manager under the same name as its Ogre
        // system, so one string finds both.
        particles::ParticleEffect* motes = particles::ParticleManager::Instance().Find(motesName);
        ASSERT_TRUE(motes);
        auto* motesPoint = dynamic_cast<Ogre::TagPoint*>(motes->GetSystem()->getParentNode());
        ASSERT_TRUE(motesPoint);
        EXPECT_EQ(motesPoint->getParent(), skeleton->getBone("Bone24"));

        const std::string glowName = debug + ": attached light 1";
        ASSERT_TRUE(m_scene.Graph().HasLight(glowName));
        Ogre::Light* glow = manager->getLight(glowName);
        EXPECT_EQ(glow->getDiffuseColour(), Ogre::ColourValue(0.3f, 1.0f, 0.4f));
        EXPECT_FALSE(glow->getCastShadows());
        // The position is relative to the parent node, which the next check shows to be the
        // lizard's own node. The glow thus sits at a fixed place in front of the creature and does
        // not follow the jaw's animation, unlike the crest and the motes on their bones.
        EXPECT_EQ(glow->getParentSceneNode()->getPosition(), Ogre::Vector3(0, 1, -1.3f));
        EXPECT_EQ(glow->getParentSceneNode()->getParentSceneNode(), lizard->GetSceneNode());
        EXPECT_FALSE(manager->hasBillboardSet(debug + ": light flare")) << "the glow has no flare";

        // Out of the scene they all go with it.
        SceneSystem::Get()->EnterScene(lizard, &m_other, Ogre::Vector3::ZERO);
        // The manager is still that of the current scene, since the lizard alone moved. Each pass
        // therefore starts without the names of the one before.
        EXPECT_FALSE(manager->hasEntity(crestName));
        EXPECT_FALSE(manager->hasParticleSystem(motesName));
        EXPECT_FALSE(manager->hasLight(glowName));
    }
    EXPECT_EQ(Asserts(), 0);
}

TEST(MobileAttachments, AttachedEntityRenderDistanceRules)
{
    ScopedLog log;
    TestSystems systems{TestSystems::kAll};
    // A positive distance for attachments is taken as it is, so 40 gives 40. Zero or less falls
    // back on the object's own distance: 0 with 500 gives 500, and -5 with 300 gives 300. When
    // that is not set either, the result is the very large default.
    struct Case
    {
        const char* xml;
        float expected;
    } cases[] = {
        {"<ship/>", 10000000000.0f},
        {"<ship><attached_entity_max_render_dist>40</attached_entity_max_render_dist></ship>", 40.0f},
        {"<ship><attached_entity_max_render_dist>0</attached_entity_max_render_dist>"
         "<max_render_distance>500</max_render_distance></ship>",
         500.0f},
        {"<ship><attached_entity_max_render_dist>0</attached_entity_max_render_dist></ship>", 10000000000.0f},
        {"<ship><attached_entity_max_render_dist>-5</attached_entity_max_render_dist>"
         "<max_render_distance>300</max_render_distance></ship>",
         300.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.xml);
        // The ship enters no scene: the rule depends on nothing but the values read from the XML.
        Ship ship;
        ship.LoadXML(ParseElement(c.xml));
        EXPECT_EQ(ship.SceneParts().GetAttachedEntityRenderDistance(), c.expected);
    }
}

namespace
{
// Counts the pixels whose colour lies within [low, high] on every channel.
int CountPixels(const std::vector<uint8_t>& rgb, const Ogre::ColourValue& low, const Ogre::ColourValue& high)
{
    int count = 0;
    // Three bytes make a pixel. The test on i + 2 keeps the loop from reading past the end if the
    // last pixel were cut short.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    {
        // Bytes from 0 to 255 become 0 to 1 to match Ogre's colours; a byte of 153, for example,
        // becomes 0.6.
        const float r = rgb[i] / 255.0f, g = rgb[i + 1] / 255.0f, b = rgb[i + 2] / 255.0f;
        // Both ends of the range belong to it. Ranges of separate calls may overlap, so one pixel
        // can count for more than one colour.
        if (r >= low.r && r <= high.r && g >= low.g && g <= high.g && b >= low.b && b <= high.b)
            ++count;
    }
    return count;
}

// The window's picture as RGB bytes, after rendering a frame.
std::vector<uint8_t> Shoot(Ogre::Root& root, Ogre::RenderWindow* window)
{
    root.renderOneFrame();
    // Three bytes per pixel without padding between rows: a window of 320 by 240 needs 230400.
    std::vector<uint8_t> rgb(window->getWidth() * window->getHeight() * 3);
    // The pixel box wraps the vector's memory and does not own it, so the copy below writes
    // straight into rgb. The vector must keep its size until then.
    Ogre::PixelBox box(window->getWidth(), window->getHeight(), 1, Ogre::PF_BYTE_RGB, rgb.data());
    // The same box serves twice: its extents say which part of the window to read, and its data
    // pointer says where to put it.
    window->copyContentsToMemory(box, box);
    return rgb;
}
}

// A real GL window (under Xvfb): an object with child meshes, a bone mesh,
// a bone particle effect and flared lights is drawn while it is in the
// current scene, and nothing of it is left once it has gone.
TEST(MobileSceneWindow, AnObjectIsDrawnWhileInTheCurrentSceneAndGoneAfter)
{
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    ObjectWorld world;
    TempDir scripts;
    Ogre::Root root("", "", "");
    root.loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/RenderSystem_GL");
    root.loadPlugin("/usr/lib/x86_64-linux-gnu/OGRE/Plugin_ParticleFX");
    // A renderer is registered by its plugin, so the plugins must be loaded before the first one
    // in the list can be taken.
    root.setRenderSystem(root.getAvailableRenderers().front());
    // False keeps Ogre from opening a window of its own; the next lines make one with the
    // parameters chosen here.
    root.initialise(false);
    Ogre::NameValuePairList params;
    params["hidden"] = "true";
    Ogre::RenderWindow* window = root.createRenderWindow("Objects in the scene", 320, 240, false, &params);
    // Makes renderOneFrame draw into the hidden window as well, which Shoot relies on.
    window->setAutoUpdated(true);
    // Comes after the window because loading meshes and materials into GL needs the context that
    // the window brings.
    AddGeneratedMedia(scripts);

    DeclareLightSharedParams();
    Stellar scene;
    NamePlace(scene, "Window");
    Stellar elsewhere;
    SceneSystem::Get()->ActivateScene(&scene);
    Ogre::SceneManager* manager = scene.GetSceneManager();
    ASSERT_TRUE(manager);
    manager->setAmbientLight(Ogre::ColourValue(0.3f, 0.3f, 0.3f));
    Ogre::Camera* camera = manager->createCamera("Watcher");
    Ogre::SceneNode* eye = manager->getRootSceneNode()->createChildSceneNode(Ogre::Vector3(0, 3, 14));
    eye->attachObject(camera);
    eye->lookAt(Ogre::Vector3(0, 2, 0), Ogre::Node::TS_WORLD);
    camera->setNearClipDistance(0.1f);
    // Matches the window's 320 by 240, so shapes are not stretched and the pixel counts stay
    // comparable.
    camera->setAspectRatio(320.0f / 240.0f);
    Ogre::Viewport* viewport = window->addViewport(camera);
    // Black lies outside the colour ranges counted below, so the background adds nothing to the
    // counts, including the last one, which starts at 0.05.
    viewport->setBackgroundColour(Ogre::ColourValue::Black);

    Person* probe = new Person();
    probe->LoadXML(ParseElement(
        "<person><template>probe</template><MID>1100</MID><name>Probe</name><mesh>Person.mesh</mesh>"
        "<child_entity><child_name>left</child_name><mesh>Beacon.mesh</mesh><offset>-3 0 0</offset>"
        "  <child_entity><child_name>right</child_name><mesh>Beacon.mesh</mesh><offset>3 0 0</offset>"
        "  </child_entity></child_entity>"
        "<attach_mesh>Debris.mesh</attach_mesh><attach_to_bone>RightHand</attach_to_bone>"
        "<attach_particle>Objects/BeaconGlow</attach_particle><attach_particle_to_bone>Head</attach_particle_to_bone>"
        "<attached_light><type>point</type><colour>1 1 1 1</colour><position>0 5.5 "
        "0</position><flare_material>Generated/LightFlare</flare_material>"
        "  <flare_size>1.5</flare_size><flare_colour>1 0 0 1</flare_colour></attached_light>"
        "<attached_light><type>point</type><colour>1 1 1 1</colour><position>0 -1 "
        "3</position></attached_light></person>"));
    SceneSystem::Get()->EnterScene(probe, &scene, Ogre::Vector3::ZERO);
    const std::string debug = "Probe (MID:1100)";
    // Kept as a list because it is gone through twice: the names must exist now and be gone once
    // the probe has left.
    const std::vector<std::string> entities = {debug, debug + ": left", debug + ": right",
                                               debug + ":Debris.mesh:RightHand:1"};
    for (const std::string& name : entities)
        EXPECT_TRUE(manager->hasEntity(name)) << name;
    EXPECT_TRUE(manager->hasParticleSystem(debug + ":Objects/BeaconGlow:Head:1"));
    EXPECT_TRUE(manager->hasLight(debug + ": attached light 1"));
    EXPECT_TRUE(manager->hasLight(debug + ": attached light 2"));
    EXPECT_TRUE(manager->hasBillboardSet(debug + ": light flare"));
    // One second ahead, so that the glow has had time to emit particles before the first picture
    // is taken.
    particles::ParticleManager::Instance().Find(debug + ":Objects/BeaconGlow:Head:1")->FastForward(1.0f);

    // Each colour has a lower and an upper bound, since lighting shades the surfaces. The limits
    // on the other channels keep them apart: yellow needs at least 0.75 of green, while red allows
    // at most 0.2.
    const Ogre::ColourValue green(0.0f, 0.6f, 0.0f), greenHigh(0.3f, 1.0f, 0.35f);
    const Ogre::ColourValue yellow(0.85f, 0.75f, 0.0f), yellowHigh(1.0f, 1.0f, 0.4f);
    const Ogre::ColourValue red(0.8f, 0.0f, 0.0f), redHigh(1.0f, 0.2f, 0.2f);
    std::vector<uint8_t> shot = Shoot(root, window);
    // The counts are lower bounds and not exact numbers, as the pixels drawn can vary a little
    // with the renderer.
    EXPECT_GT(CountPixels(shot, green, greenHigh), 300) << "the two beacon bases";
    EXPECT_GT(CountPixels(shot, yellow, yellowHigh), 100) << "the beacon lamps";
    EXPECT_GT(CountPixels(shot, red, redHigh), 100) << "the light flare";
    // The person itself, lit by its own lights.
    EXPECT_GT(CountPixels(shot, Ogre::ColourValue(0.2f, 0.15f, 0.1f), Ogre::ColourValue(1.0f, 0.9f, 0.8f)), 300);

    // Gone from the current scene: no named object left, nothing drawn.
    SceneSystem::Get()->EnterScene(probe, &elsewhere, Ogre::Vector3::ZERO);
    for (const std::string& name : entities)
        EXPECT_FALSE(manager->hasEntity(name)) << name;
    EXPECT_FALSE(manager->hasSceneNode(debug));
    EXPECT_FALSE(manager->hasParticleSystem(debug + ":Objects/BeaconGlow:Head:1"));
    EXPECT_FALSE(manager->hasLight(debug + ": attached light 1"));
    EXPECT_FALSE(manager->hasBillboardSet(debug + ": light flare"));
    // A new frame has to be drawn first; the old picture would still show the probe.
    shot = Shoot(root, window);
    EXPECT_EQ(CountPixels(shot, Ogre::ColourValue(0.05f, 0.05f, 0.05f), Ogre::ColourValue::White), 0);
    EXPECT_EQ(world.Asserts(), 0);

    // The viewport refers to a camera that goes with the scene manager, so it is removed from the
    // window before the scene is deactivated.
    window->removeAllViewports();
    SceneSystem::Get()->DeactivateCurrentScene();
    elsewhere.Clear();
    scene.Clear();
    Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
}

TEST_F(MobileSceneTest, AnObjectDeletedFromTheCurrentSceneIsNoLongerDrawn)
{
    Ship* wreck = Make<Ship>(
        "ship",
        "<MID>1100</MID><name>Wreck</name><mesh>Beacon.mesh</mesh>"
        "<attached_light><type>point</type><colour>1 1 1 1</colour><position>0 1 0</position></attached_light>");
    ASSERT_TRUE(Manager()->hasEntity("Wreck (MID:1100)"));
    // Deleted after half a second of queue time. The first pass of 0.3 leaves 0.2 to go and the
    // wreck stays; the second brings the sum to 0.6 and deletes it.
    m_scene.QueueDelete(wreck, 0.5f);
    m_scene.ProcessDeleteQueue(0.3f, false);
    EXPECT_TRUE(Manager()->hasEntity("Wreck (MID:1100)"));
    m_scene.ProcessDeleteQueue(0.3f, false);
    // The pointer is no longer valid from here on, so the wreck is looked up by MID and by its
    // Ogre names.
    EXPECT_EQ(m_scene.GetMobile(1100), nullptr);
    EXPECT_FALSE(Manager()->hasEntity("Wreck (MID:1100)"));
    EXPECT_FALSE(Manager()->hasSceneNode("Wreck (MID:1100)"));
    EXPECT_FALSE(Manager()->hasLight("Wreck (MID:1100): attached light 1"));
    EXPECT_EQ(Asserts(), 0);
}
