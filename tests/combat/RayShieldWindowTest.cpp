// A creature's ray and a shield gun's shield drawn in a window (under Xvfb)
// and read back by pixels: the beam runs from the creature to the person it
// hits and no farther; the shield glows in its colour in front of its
// holder and flares when a shot meets it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include <OgreCamera.h>
#include <OgreEntity.h>
#include <OgreSubEntity.h>
#include <OgreParticleEmitter.h>
#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>
#include <OgreResourceGroupManager.h>

#include "combat/CombatData.h"
#include "combat/CombatSystem.h"
#include "combat/HealthData.h"
#include "items/EquipmentData.h"
#include "strategy/FactionSystem.h"
#include "support/LitFrontCamera.h"
#include "support/PersonTestWorld.h"
#include "support/RenderTestFiles.h"
#include "support/TestItems.h"

namespace
{
class RayShieldWindow : public ::testing::Test
{
protected:
    RayShieldWindow()
    {
        if (!std::getenv("DISPLAY"))
            return;
        m_world = std::make_unique<PersonTestWorld>(Scene::KindNone, 0.0f, true);
        FactionSystem::Get()->LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/faction.xml", "factions"));
        // The meshes find their materials in their own group: the models'
        // group is made again with the scripts beside the meshes.
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Models");
        AddGeneratedModels(m_scripts,
                           {"colony.material", "combat.material", "CombatShield.vert", "CombatShield.frag",
                            "EnergyShield.vert", "EnergyShield.frag"},
                           "Models");
        Ogre::ParticleSystemManager::getSingleton()
            .createTemplate("pu_CombatShield", Ogre::RGN_DEFAULT)
            ->addEmitter("Point")
            ->setEmissionRate(0);
        LoadTestItems(R"(<items>
  <gun><name>deflector</name><description>deflector</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Shield</fire_type><max_ammo>0</max_ammo></weapon_stats></gun>
</items>)");
        m_camera = LitFrontCamera(m_world->GetSceneManager(), 0.0f, Ogre::Vector3(0.0f, 1.0f, 40.0f),
                                  Ogre::Vector3(0.0f, 1.0f, 0.0f));
        TimeSystem::Get()->SetGameTime(50.0f);
    }
    ~RayShieldWindow() override
    {
        if (m_world)
            CombatSystem::Get()->OnSceneDeactivated();
        if (Ogre::ParticleSystemManager::getSingletonPtr())
            Ogre::ParticleSystemManager::getSingleton().removeAllTemplates();
    }

    // A person of the mesh at a point facing along the direction, drawn
    // unseen so that only its weapon's effect shows.
    Person* Add(const std::string& mesh, int faction, const Ogre::Vector3& at, const Ogre::Vector3& facing)
    {
        auto tmpl = std::make_unique<Person>();
        tmpl->SetTemplate(true);
        xmlp::ParseError error;
        tmpl->LoadXML(xmlp::ParseDocument("<person><template>t</template><mesh>" + mesh + "</mesh></person>", error));
        tmpl->GetMovementData()->capsule_radius = 0.4f;
        tmpl->GetMovementData()->capsule_height = 1.0f;
        Person* person = m_world->AddPerson(*tmpl, at);
        m_templates.push_back(std::move(tmpl));
        person->SetPosition(at);
        person->SetOrientation(Ogre::Vector3::NEGATIVE_UNIT_Z.getRotationTo(facing, Ogre::Vector3::UNIT_Y));
        person->SetFaction(faction);
        person->GetHealthData()->m_maxHealth = 100.0f;
        person->GetHealthData()->m_health = 100.0f;
        // Its own body unseen (what hangs on its bones still shows).
        for (unsigned i = 0; i < person->GetEntity()->getNumSubEntities(); ++i)
            person->GetEntity()->getSubEntity(i)->setVisible(false);
        return person;
    }

    // The window column where a world point shows.
    int Column(const Ogre::Vector3& point, int width) const
    {
        const Ogre::Vector3 screen = m_camera->getProjectionMatrix() * (m_camera->getViewMatrix() * point);
        return static_cast<int>((screen.x * 0.5f + 0.5f) * width);
    }

    TempDir m_scripts;
    std::unique_ptr<PersonTestWorld> m_world;
    std::vector<std::unique_ptr<Person>> m_templates;
    Ogre::Camera* m_camera = nullptr;
};
}

TEST_F(RayShieldWindow, TheRayBeamRunsFromTheCreatureToThePersonItHitsAndNoFarther)
{
    if (!m_world)
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    Person* target = Add("Person.mesh", Faction_Ostravine, Ogre::Vector3(6.0f, 0.0f, 0.0f), Ogre::Vector3::UNIT_Z);
    Person* creature =
        Add("Creature.mesh", FactionSystem::kFactionAlien, Ogre::Vector3(-10.0f, 0.0f, 0.0f), Ogre::Vector3::UNIT_X);
    creature->GetCombatData()->SetTarget(target->GetMID());
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    CombatSystem::Get()->ShootRayStart(creature);
    CombatData& combat = *creature->GetCombatData();
    ASSERT_TRUE(combat.IsRayActive());
    // A frame long enough to turn it onto its target.
    CombatSystem::Get()->UpdateRay(creature, 1.0f);

    const Shot shot = m_world->Window()->Shoot(m_camera);
    const Ogre::ColourValue low(0.8f, 0.8f, 0.8f, 0.0f);
    const Ogre::ColourValue high(1.0f, 1.0f, 1.0f, 1.0f);
    const int from = Column(combat.GetRayOrigin(), shot.width);
    // The beam stops at the near side of the target's capsule.
    const int to = Column(target->GetPosition() - Ogre::Vector3(0.4f, 0.0f, 0.0f), shot.width);
    ASSERT_LT(from + 20, to);
    EXPECT_GT(shot.Count(low, high, from + 2, 0, to - 2, shot.height), (to - from - 4) * 3)
        << "the beam all the way from the creature to its target";
    // It runs half a unit into the target: nothing of it a unit past its
    // middle.
    const int past = Column(target->GetPosition() + Ogre::Vector3(1.0f, 0.0f, 0.0f), shot.width);
    EXPECT_EQ(shot.Count(low, high, past, 0, shot.width, shot.height), 0) << "nothing of it beyond the target";

    // Turned away from everything the beam runs its full length, out of the
    // window.
    combat.SetRayDirection(Ogre::Vector3(1.0f, 0.0f, 0.3f).normalisedCopy());
    target->SetPosition(Ogre::Vector3(6.0f, 0.0f, 200.0f));
    PhysicsSystem::Get()->Tick(1.0f / 60.0f);
    CombatSystem::Get()->UpdateRay(creature, 0.0001f);
    const Shot away = m_world->Window()->Shoot(m_camera);
    EXPECT_GT(away.Count(low, high, away.width - 20, 0, away.width, away.height), 20)
        << "the beam leaves the window on the right";
}

TEST_F(RayShieldWindow, TheShieldGlowsInFrontOfItsHolderAndFlaresWhenHit)
{
    if (!m_world)
        GTEST_SKIP() << "needs a display; run under xvfb-run";
    Person* holder = Add("Person.mesh", Faction_Ostravine, Ogre::Vector3(0.0f, 0.0f, 0.0f), Ogre::Vector3::UNIT_Z);
    EquipmentData* equipment = holder->GetEquipmentData();
    equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("deflector"));
    equipment->SetSelectedWeaponSlot(1);
    CombatSystem::Get()->StartShield(holder);
    CombatData& combat = *holder->GetCombatData();
    ASSERT_TRUE(combat.IsShieldRaised());

    // The shield's colour (blue above red), inside the middle of the window.
    const auto glow = [&](const Shot& shot, float least) {
        int count = 0;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
            {
                const uint8_t* p = &shot.rgb[(size_t(y) * shot.width + x) * 3];
                if (p[2] >= least * 255.0f && p[2] > p[0] + 40)
                    ++count;
            }
        return count;
    };
    // The flare whitens it: red as high as the other channels.
    const auto white = [](const Shot& shot) {
        return shot.Count(Ogre::ColourValue(0.6f, 0.6f, 0.6f, 0.0f), Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f));
    };
    // Seen from close by.
    m_camera->getParentSceneNode()->setPosition(0.0f, 1.0f, 12.0f);
    m_camera->getParentSceneNode()->lookAt(Ogre::Vector3(0.0f, 1.0f, 0.0f), Ogre::Node::TS_WORLD);
    // Raised a second ago: fully up, steady blue.
    TimeSystem::Get()->AddGameTime(1.0f);
    combat.SetShieldImpactTime(-1.0f);
    const Shot up = m_world->Window()->Shoot(m_camera);
    const int blue = glow(up, 0.3f);
    EXPECT_GT(blue, 1000) << "the shield's glow";
    EXPECT_EQ(white(up), 0);
    // Where it stands: around the holder's middle, in front of it.
    const int middle = Column(holder->GetPosition(), up.width);
    EXPECT_GT(up.Count(Ogre::ColourValue(0.0f, 0.0f, 0.3f, 0.0f), Ogre::ColourValue(1.0f, 1.0f, 1.0f, 1.0f), middle - 5,
                       0, middle + 5, up.height),
              20);

    // A shot met it just now: it flares white.
    combat.SetShieldImpactTime(TimeSystem::Get()->GetGameTime());
    const Shot hit = m_world->Window()->Shoot(m_camera);
    EXPECT_GT(white(hit), blue / 2) << "the flare of the impact";

    // Lowered, it is gone.
    CombatSystem::Get()->StopShield(holder);
    EXPECT_EQ(glow(m_world->Window()->Shoot(m_camera), 0.2f), 0);
}
