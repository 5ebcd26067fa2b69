// A bomb's blast on a planet surface (in a window, for the decal's
// material): at most 5 above the ground it leaves a scorch of the weapon's
// material, size and life on the terrain; higher up, off the terrain or
// without a decal material it leaves none.
#include <gtest/gtest.h>

#include <OgreManualObject.h>
#include <OgreMaterialManager.h>
#include <OgrePass.h>
#include <OgreSceneManager.h>
#include <OgreTechnique.h>

#include "combat/Bullet.h"
#include "combat/ExplosionSystem.h"
#include "combat/WeaponStats.h"
#include "core/TimeSystem.h"
#include "support/LandscapeTestTerrain.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "world/Landscape.h"

namespace
{
// Has to agree with the terrain below: its samples of 13107 are a fifth of 65535, which over the
// height of 100 gives 20.
constexpr float kGround = 20.0f;

// The member order matters: terrain is built from the scene of world, so world must come first.
// The destructor's body runs before either is destroyed, while scene and materials can still be
// used.
class BlastDecalTest : public ::testing::Test
{
protected:
    BlastDecalTest()
    {
        Ogre::MaterialPtr scorch = Ogre::MaterialManager::getSingleton().create("Test/Blast", Ogre::RGN_DEFAULT);
        scorch->getTechnique(0)->getPass(0)->createTextureUnitState();
        TimeSystem::Get()->SetGameTime(100.0f);
    }
    ~BlastDecalTest() override
    {
        world.GetScene().AsLandscape()->DestroyTerrainDecals();
        // Frees the name for the next test, as Ogre refuses a second material of the same name in
        // a group.
        Ogre::MaterialManager::getSingleton().remove("Test/Blast", Ogre::RGN_DEFAULT);
    }

    // The decal meshes on the ground.
    std::vector<Ogre::ManualObject*> Decals() const
    {
        // Searching with rfind from position 0 tests only the start of the name, so other manual
        // objects in the scene are left out. The scene keeps ownership; the pointers are of no use
        // once the decals are destroyed or updated away.
        std::vector<Ogre::ManualObject*> decals;
        for (const auto& object : world.GetSceneManager()->getMovableObjects("ManualObject"))
            if (object.first.rfind("TerrainDecal #", 0) == 0)
                decals.push_back(static_cast<Ogre::ManualObject*>(object.second));
        return decals;
    }

    // The keys are put in as further elements at the end, so the weapons in these tests differ in
    // nothing but their decal settings.
    static WeaponStats Weapon(const std::string& keys)
    {
        WeaponStats weapon;
        weapon.LoadXML(
            ParseElement("<weapon_stats><fire_type>Rocket</fire_type><explosion_radius>10</explosion_radius>"
                         "<damage>10</damage><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range>"
                         "<fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</"
                         "sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</"
                         "sound_dist_impact_full_vol>" +
                         keys + "</weapon_stats>"));
        return weapon;
    }

    void Blast(const WeaponStats& weapon, const Ogre::Vector3& position) const
    {
        Bullet bullet;
        // The bullet only points to the weapon, which must live until the explosion is made. A
        // weapon created in the call's own argument lasts just long enough.
        bullet.m_weapon = &weapon;
        ExplosionSystem::Get()->CreateBombExplosion(bullet, position);
    }

    PersonTestWorld world{Scene::KindLandscape, -50.0f, true};
    // Flat ground at 20, 128 a side.
    LandscapeTestTerrain terrain{world.GetSceneManager(),        *world.GetScene().AsLandscape(), 65, 128.0f, 100.0f,
                                 [](int, int) { return 13107u; }};
};
}

TEST_F(BlastDecalTest, ABlastNearTheGroundScorchesItWithTheWeaponsDecal)
{
    const WeaponStats weapon = Weapon("<blast_decal_material>Test/Blast</blast_decal_material>"
                                      "<blast_decal_size>6</blast_decal_size>"
                                      "<blast_decal_duration>30</blast_decal_duration>");
    struct Case
    {
        float height;
        bool scorched;
    };
    // 5 is still scorched and 6 is not, which fixes the limit between them; a blast below the
    // surface counts as near. The last case must leave a scorch, because the fading is checked on
    // it after the loop.
    const Case cases[] = {{0.0f, true}, {5.0f, true}, {6.0f, false}, {-2.0f, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.height);
        // Removes the mark of the case before, so the count belongs to this blast alone.
        world.GetScene().AsLandscape()->DestroyTerrainDecals();
        const Ogre::Vector3 at(40.0f, kGround + c.height, 70.0f);
        Blast(weapon, at);
        const std::vector<Ogre::ManualObject*> decals = Decals();
        ASSERT_EQ(decals.size(), c.scorched ? 1u : 0u);
        if (!c.scorched)
            continue;
        // Centred under the blast, the weapon's size across (whole cells of 2).
        const Ogre::AxisAlignedBox box = decals[0]->getBoundingBox();
        // 128 units over 64 cells make cells of 2, so the centre may be off by 1. A size of 6
        // widened by up to one cell on either side gives at most 10.
        EXPECT_NEAR(box.getCenter().x, at.x, 1.0f);
        EXPECT_NEAR(box.getCenter().z, at.z, 1.0f);
        EXPECT_GE(box.getSize().x, 6.0f);
        EXPECT_LE(box.getSize().x, 10.0f);
        EXPECT_EQ(decals[0]->getSection(0)->getMaterialName().rfind("TerrainDecal #", 0), 0u)
            << "a copy of the weapon's material";
    }
    EXPECT_EQ(world.Asserts(), 0);

    // It lasts the weapon's 30 seconds, then fades away.
    Landscape* landscape = world.GetScene().AsLandscape();
    // The blast came at time 100 and lasts 30, so at 129 the scorch is still there. At 136 it is 6
    // seconds past its end, and the fading must be over too.
    TimeSystem::Get()->SetGameTime(129.0f);
    landscape->UpdateTerrainDecals();
    EXPECT_EQ(Decals().size(), 1u);
    TimeSystem::Get()->SetGameTime(136.0f);
    landscape->UpdateTerrainDecals();
    landscape->UpdateTerrainDecals();
    EXPECT_TRUE(Decals().empty());
}

TEST_F(BlastDecalTest, NoDecalMaterialOrNoGroundUnderTheBlastLeavesNoScorch)
{
    Blast(Weapon(""), Ogre::Vector3(40.0f, kGround, 70.0f));
    EXPECT_TRUE(Decals().empty());
    // A weapon without a decal is a normal case and raises no assert.
    EXPECT_EQ(world.Asserts(), 0);
    // Beyond the terrain's edge the ground's height is not known.
    Blast(Weapon("<blast_decal_material>Test/Blast</blast_decal_material>"), Ogre::Vector3(-20.0f, 0.0f, 70.0f));
    EXPECT_TRUE(Decals().empty());
}
