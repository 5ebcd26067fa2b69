// The template factories of the colony and story kinds: reading the
// spreadsheets, finding templates by exact name, copies with their names,
// the armour research and the turret health multiplier, and saved objects
// that start from their template.
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <memory>

#include "combat/HealthData.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "objects/Vehicle.h"
#include "objects/VehicleFactory.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"
#include "strategy/CommandSystem.h"
#include "strategy/Faction.h"
#include "support/ObjectWorld.h"

namespace
{
// The spreadsheet names of each factory.
template <class F>
struct Sheet;
// Fills in the two element names for one factory. The primary template is only declared, so using
// SheetEntry or FreshFactory with a factory that has no SHEET line fails to compile. The struct
// ends without a semicolon because each use below supplies it.
#define SHEET(F, ROOT, ITEM)                                                                                           \
    template <>                                                                                                        \
    struct Sheet<F>                                                                                                    \
    {                                                                                                                  \
        static constexpr const char* kRoot = ROOT;                                                                     \
        static constexpr const char* kItem = ITEM;                                                                     \
    }
SHEET(BuildingFactory, "buildings", "building");
SHEET(TurretFactory, "turrets", "turret");
SHEET(VehicleFactory, "vehicles", "vehicle");
SHEET(DropShipFactory, "drop_ships", "drop_ship");
SHEET(DeviceFactory, "devices", "device");
SHEET(SpaceTurretFactory, "spaceturrets", "spaceturret");
SHEET(FlierFactory, "fliers", "flier");
#undef SHEET

// Keys every kind's templates must carry.
const char* const kBuildingKeys = "<building_type>Refinery</building_type><offset_from_ground>2</offset_from_ground>";

// The gun kinds' templates carry their gun; every item gets it.
const char* const kGunStats =
    "<weapon_stats><fire_type>Bullet</fire_type><fire_delay>1</fire_delay><speed>100</speed><range>200</range>"
    "<damage>10</damage><bullet_desc>bolt</bullet_desc><damage_type>Impact</damage_type>"
    "<sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol>"
    "<sound_dist_impact_full_vol>5</sound_dist_impact_full_vol>"
    "</weapon_stats><turn_rate>30</turn_rate><muzzle_flash_material></muzzle_flash_material>";
// The default for kinds that need no extra keys, such as buildings and devices. The
// specializations below must stand before the first call that would instantiate them, which is why
// SheetEntry comes after them.
template <class F>
std::string GunKeys()
{
    return "";
}
// Turrets need the shared gun keys plus those of their own meshes and kickback. Some elements are
// there but empty, such as the steering sound and the lift mesh.
template <>
std::string GunKeys<TurretFactory>()
{
    // The explicit std::string makes the + a string concatenation; two plain character pointers
    // cannot be added.
    return std::string(kGunStats) +
           "<fire_kickback_position>0 0 0</fire_kickback_position><fire_rotation>0</fire_rotation>"
           "<steering_sound></steering_sound><alternate_fire>false</alternate_fire>"
           "<secondary_mesh_swivel>TurretSwivel.mesh</secondary_mesh_swivel>"
           "<secondary_mesh_swivel_offset>0 1 0</secondary_mesh_swivel_offset>"
           "<secondary_mesh_lift></secondary_mesh_lift><secondary_mesh_lift_offset>0 0 0</secondary_mesh_lift_offset>";
}
template <>
std::string GunKeys<SpaceTurretFactory>()
{
    return std::string(kGunStats) + "<fire_offset>0 0 0</fire_offset>";
}
// A flier template carries the gun it strafes with.
template <>
std::string GunKeys<FlierFactory>()
{
    return "<weapon_stats><fire_delay>1</fire_delay><speed>100</speed><range>200</range><fire_type>Bullet</"
           "fire_type><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</"
           "sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</"
           "sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc></weapon_stats>";
}
// A drop ship template names its flight speeds and disembark delay.
template <>
std::string GunKeys<DropShipFactory>()
{
    return "<max_forward_speed>40</max_forward_speed><max_ascend_speed>10</max_ascend_speed>"
           "<max_descend_speed>8</max_descend_speed><disembark_delay>1</disembark_delay>";
}

// Builds one template element: template name, display name, the kind's required keys, then the
// caller's extra body. For DeviceFactory, "console" and "Console" give
// <device><template>console</template><name>Console</name></device>, since devices add no keys of
// their own.
template <class F>
std::string SheetEntry(const std::string& templateName, const std::string& name, const std::string& body = "")
{
    const std::string item = Sheet<F>::kItem;
    return "<" + item + "><template>" + templateName + "</template><name>" + name + "</name>" + GunKeys<F>() + body +
           "</" + item + ">";
}

// The factory read afresh from a small spreadsheet.
template <class F>
F* FreshFactory(const std::string& items)
{
    // The old singleton goes first, so the new one holds only the templates of this call.
    // Templates are then reached through the new instance, either from the returned pointer or
    // from F::Get().
    F::Destroy();
    F::Create();
    const std::string root = Sheet<F>::kRoot;
    // The extra <other/> child is an element of no known kind that the reader has to pass over:
    // with no items the list must still be empty, and with three items it must hold exactly three.
    F::Get()->LoadXML(ParseElement("<" + root + ">" + items + "<other/></" + root + ">"));
    return F::Get();
}

// A new fixture, and with it a new world, is made for each test and each factory type, so one
// test's assertion count does not carry over into the next.
template <class F>
class TemplateFactory : public ::testing::Test
{
protected:
    ObjectWorld world;
};
using Factories = ::testing::Types<BuildingFactory, TurretFactory, VehicleFactory, DropShipFactory, DeviceFactory,
                                   SpaceTurretFactory, FlierFactory>;
// Each TYPED_TEST below runs once per factory in the list. A kind added there also needs a SHEET
// line, and a GunKeys specialization if its templates demand more keys.
TYPED_TEST_SUITE(TemplateFactory, Factories);
}

TYPED_TEST(TemplateFactory, AnEmptySheetHoldsNoTemplateAndEveryLookUpFails)
{
    auto factory = FreshFactory<TypeParam>("");
    // Replacing the factory and reading a sheet without items must itself report nothing;
    // otherwise the count of 1 after the failed look-up would prove nothing.
    EXPECT_EQ(this->world.Asserts(), 0);
    EXPECT_TRUE(factory->GetTemplates().empty());
    EXPECT_EQ(factory->FindTemplate("anything"), nullptr);
    EXPECT_EQ(this->world.Asserts(), 1);
}

// The asteroid and wormhole factories report a name they do not hold, once
// for a look-up and once for a copy.
TEST(TemplateFactoryMiss, AsteroidsAndWormholesReportATemplateTheyDoNotHold)
{
    ObjectWorld world;
    // Remembers whether the world already had this factory, so that the end of the test can leave
    // things as it found them.
    const bool ownAsteroids = AsteroidFactory::Get() == nullptr;
    if (ownAsteroids)
        AsteroidFactory::Create();
    const bool ownWormholes = WormholeFactory::Get() == nullptr;
    if (ownWormholes)
        WormholeFactory::Create();
    // From here the expected count rises by exactly one per call through ++asserts. Starting from
    // 0, the four misses must give 1, 2, 3 and 4, so both a silent miss and a double report fail.
    int asserts = world.Asserts();
    EXPECT_EQ(AsteroidFactory::Get()->FindTemplate("no such rock"), nullptr);
    EXPECT_EQ(world.Asserts(), ++asserts);
    EXPECT_EQ(AsteroidFactory::Get()->Instantiate("no such rock"), nullptr);
    EXPECT_EQ(world.Asserts(), ++asserts);
    EXPECT_EQ(WormholeFactory::Get()->FindTemplate("no such gate"), nullptr);
    EXPECT_EQ(world.Asserts(), ++asserts);
    EXPECT_EQ(WormholeFactory::Get()->Instantiate("no such gate"), nullptr);
    EXPECT_EQ(world.Asserts(), ++asserts);
    // A factory gone already is reported from the factory's own source.
    AsteroidFactory::Destroy();
    // Taken after the first Destroy, which removed a live factory, so only the second call, with
    // nothing left to remove, counts towards the one extra report.
    const int before = world.Asserts();
    AsteroidFactory::Destroy();
    EXPECT_EQ(world.Asserts(), before + 1);
    EXPECT_NE(world.LogText().find("AsteroidFactory.cpp"), std::string::npos) << world.LogText();
    EXPECT_EQ(world.LogText().find("Singleton.h"), std::string::npos);
    // The asteroid factory is gone by now, so it is made again only if the world had one at the
    // start. The wormhole factory is still there, so it is removed only if this test made it.
    if (!ownAsteroids)
        AsteroidFactory::Create();
    if (ownWormholes)
        WormholeFactory::Destroy();
}

TYPED_TEST(TemplateFactory, TheFirstOfTwoEqualNamesWinsAndCaseMatters)
{
    // Building templates need their type and ground offset in every entry. The other kinds get
    // what they need from GunKeys, so their body stays empty.
    const std::string body = std::is_same<TypeParam, BuildingFactory>::value ? kBuildingKeys : "";
    auto factory = FreshFactory<TypeParam>(SheetEntry<TypeParam>("tower", "First", body) +
                                           SheetEntry<TypeParam>("tower", "Second", body) +
                                           SheetEntry<TypeParam>("Tower", "Capital", body));
    // A repeated name is kept in the list, not dropped or merged, hence three and not two. This is
    // an ASSERT because the indices 0 and 2 are used below.
    ASSERT_EQ(factory->GetTemplates().size(), 3u);
    const int asserts = this->world.Asserts();
    for (const auto* tmpl : factory->GetTemplates())
        EXPECT_TRUE(tmpl->IsTemplate());
    // Drop ship templates are called "template" whatever <name> their entry gives; the other kinds
    // take the name from the entry.
    const std::string first = std::is_same<TypeParam, DropShipFactory>::value ? "template" : "First";
    // Compares addresses, not names: both "tower" entries have the same template name, so only the
    // pointer tells the first from the second.
    EXPECT_EQ(factory->FindTemplate("tower"), factory->GetTemplates()[0]);
    EXPECT_EQ(factory->FindTemplate("tower")->GetName(), first);
    EXPECT_EQ(factory->FindTemplate("Tower"), factory->GetTemplates()[2]);
    EXPECT_EQ(this->world.Asserts(), asserts);
    // Matches neither "tower" nor "Tower", so it must fail and report once, while the successful
    // look-ups before it left the count alone.
    EXPECT_EQ(factory->FindTemplate("TOWER"), nullptr);
    EXPECT_EQ(this->world.Asserts(), asserts + 1);
}

TEST(TemplateFactoryCopies, CopiesCarryTheTemplateNameAndTheirOwnDisplayName)
{
    ObjectWorld world;
    // The caller owns what a factory makes, so each copy goes into a unique_ptr. They are declared
    // after the world and are therefore destroyed before it.
    std::unique_ptr<Building> building(
        FreshFactory<BuildingFactory>(SheetEntry<BuildingFactory>("hq", "Headquarters", kBuildingKeys))
            ->Instantiate("hq"));
    std::unique_ptr<SpaceTurret> spaceTurret(
        FreshFactory<SpaceTurretFactory>(SheetEntry<SpaceTurretFactory>("cone", "Cone Gun"))->Instantiate("cone"));
    std::unique_ptr<Flier> flier(
        FreshFactory<FlierFactory>(SheetEntry<FlierFactory>("bat", "Bat"))->Instantiate("bat"));
    // InstantiateNamed takes the template name first and the display name second. Instantiate,
    // used above, leaves the copy with the template's own name.
    std::unique_ptr<Turret> turret(
        FreshFactory<TurretFactory>(SheetEntry<TurretFactory>("gun", "Gun"))->InstantiateNamed("gun", "North Gun"));
    std::unique_ptr<DropShip> dropShip(FreshFactory<DropShipFactory>(SheetEntry<DropShipFactory>("lander", "Lander"))
                                           ->InstantiateNamed("lander", "Lander 7"));
    // The factory is kept in a variable because two copies come from it; calling FreshFactory
    // again would replace it between them.
    auto devices = FreshFactory<DeviceFactory>(SheetEntry<DeviceFactory>("console", "Console"));
    std::unique_ptr<Device> device(devices->Instantiate("console"));
    std::unique_ptr<Device> namedDevice(devices->InstantiateNamed("console", "Bridge Console"));
    // The table only borrows the copies as Mobile pointers, so one loop can check every kind while
    // the unique_ptrs above stay the owners.
    const struct
    {
        const Mobile* made;
        const char* templateName;
        const char* name;
    } cases[] = {
        {building.get(), "hq", "Headquarters"},
        {spaceTurret.get(), "cone", "Cone Gun"},
        {flier.get(), "bat", "Bat"},
        {turret.get(), "gun", "North Gun"},
        {dropShip.get(), "lander", "Lander 7"},
        {device.get(), "console", "Console"},
        {namedDevice.get(), "console", "Bridge Console"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.made, nullptr);
        EXPECT_EQ(c.made->GetTemplateName(), c.templateName);
        EXPECT_EQ(c.made->GetName(), c.name);
        EXPECT_FALSE(c.made->IsTemplate());
        // -1 would mean the copy was given no object id.
        EXPECT_NE(c.made->GetMID(), -1);
    }
    // The display name given to the copy must not reach its template: the copy is "Lander 7", the
    // template is still "template".
    EXPECT_EQ(DropShipFactory::Get()->FindTemplate("lander")->GetName(), "template");
    EXPECT_EQ(world.Asserts(), 0);

    // Unknown names: null and a report each, nothing made.
    EXPECT_EQ(BuildingFactory::Get()->Instantiate("HQ"), nullptr);
    // "Gun" is the display name of the template "gun", so this also shows that look-ups go by
    // template name and not by display name.
    EXPECT_EQ(TurretFactory::Get()->InstantiateNamed("Gun", "x"), nullptr);
    EXPECT_EQ(DeviceFactory::Get()->InstantiateNamed("Console", "x"), nullptr);
    // The count was 0 just before, so three misses must make exactly three reports, one per kind.
    EXPECT_EQ(world.Asserts(), 3);
    // The quiet finder answers without a report.
    EXPECT_EQ(DeviceFactory::Get()->FindTemplate("Console", true), nullptr);
    EXPECT_EQ(world.Asserts(), 3);
}

TEST(TemplateFactoryLoad, VehicleTemplatesAreNamedTemplateAndTheGameSheetsLoad)
{
    ObjectWorld world;
    // The factories open their sheets from the game's working folder.
    char old[4096];
    // The working folder belongs to the whole process, so the old one is kept here and restored at
    // the end for the tests that run later.
    ASSERT_TRUE(getcwd(old, sizeof(old)));
    ASSERT_EQ(0, chdir((std::string(TALMIREK_STAGE_DIR) + "/bin/game").c_str()));
    VehicleFactory::Destroy();
    // Load reads the game's own sheet through a path relative to the working folder, so it has to
    // come after the chdir. Create returns the new factory, which lets the two calls be chained.
    VehicleFactory::Create()->Load();
    // Without this check an empty list would let the loop below pass without comparing a single
    // name.
    ASSERT_FALSE(VehicleFactory::Get()->GetTemplates().empty());
    for (const Vehicle* tmpl : VehicleFactory::Get()->GetTemplates())
        EXPECT_EQ(tmpl->GetName(), "template");
    BuildingFactory::Destroy();
    BuildingFactory::Create()->Load();
    TurretFactory::Destroy();
    TurretFactory::Create()->Load();
    SpaceTurretFactory::Destroy();
    SpaceTurretFactory::Create()->Load();
    DropShipFactory::Destroy();
    DropShipFactory::Create()->Load();
    DeviceFactory::Destroy();
    DeviceFactory::Create()->Load();
    FlierFactory::Destroy();
    FlierFactory::Create()->Load();
    EXPECT_FALSE(BuildingFactory::Get()->GetTemplates().empty());
    EXPECT_FALSE(TurretFactory::Get()->GetTemplates().empty());
    EXPECT_FALSE(SpaceTurretFactory::Get()->GetTemplates().empty());
    EXPECT_FALSE(DropShipFactory::Get()->GetTemplates().empty());
    EXPECT_FALSE(FlierFactory::Get()->GetTemplates().empty());
    // These look-ups by exact name stand in for the emptiness check on devices. A miss would also
    // add a report and so fail the zero count at the end.
    EXPECT_NE(DeviceFactory::Get()->FindTemplate("Swamp Lizard Essence"), nullptr);
    EXPECT_NE(DeviceFactory::Get()->FindTemplate("AlienPortalDestroyed"), nullptr);
    // An object's health defaults to 1: every sample template that can be
    // hurt gives itself its own.
    const auto healthOf = [](const auto& templates) {
        // The parameter is generic because each factory returns a list of its own pointer type;
        // every element converts to Mobile here, where the health data is reached.
        for (const Mobile* tmpl : templates)
        {
            const HealthData& health = *tmpl->GetHealthData();
            EXPECT_GT(health.m_maxHealth, 1.0f) << tmpl->GetTemplateName();
            EXPECT_GT(health.m_baseHealth, 1.0f) << tmpl->GetTemplateName();
            // Templates must start undamaged: current health equals the maximum.
            EXPECT_FLOAT_EQ(health.m_health, health.m_maxHealth) << tmpl->GetTemplateName();
        }
    };
    healthOf(VehicleFactory::Get()->GetTemplates());
    healthOf(BuildingFactory::Get()->GetTemplates());
    healthOf(TurretFactory::Get()->GetTemplates());
    healthOf(SpaceTurretFactory::Get()->GetTemplates());
    healthOf(DropShipFactory::Get()->GetTemplates());
    healthOf(DeviceFactory::Get()->GetTemplates());
    healthOf(FlierFactory::Get()->GetTemplates());
    // One count covers the loading of all seven sheets and the look-ups after it; the log is
    // printed on failure to show which entry was reported.
    EXPECT_EQ(world.Asserts(), 0) << world.LogText();
    EXPECT_EQ(0, chdir(old));
}

TEST(TemplateFactoryArmour, ResearchedArmourStrengthensNewBuildingsAndTurrets)
{
    ObjectWorld world;
    const std::string health =
        "<health_data><base_health>100</base_health><max_health>400</max_health><health>400</health></health_data>";
    FreshFactory<BuildingFactory>(SheetEntry<BuildingFactory>("hq", "HQ", kBuildingKeys + health));
    FreshFactory<TurretFactory>(SheetEntry<TurretFactory>("gun", "Gun", health));
    // The two factories are asked in different ways, Instantiate and InstantiateNamed. The lambdas
    // hide that and return a common Mobile owner, so the table can hold either. They go through
    // Get() when called, not when defined.
    const auto building = [] { return std::unique_ptr<Mobile>(BuildingFactory::Get()->Instantiate("hq")); };
    const auto turret = [] { return std::unique_ptr<Mobile>(TurretFactory::Get()->InstantiateNamed("gun", "G")); };
    // The order of the rows matters: the research stays unlocked once a row asks for it, so the
    // rows without it must come first. Researched armour multiplies all three values, by 2.5 for
    // buildings (100 to 250, 400 to 1000) and by 2 for turrets (100 to 200, 400 to 800).
    const struct
    {
        const char* kind;
        bool researched;
        std::function<std::unique_ptr<Mobile>()> make;
        float base, max, health;
    } cases[] = {
        {"building", false, building, 100, 400, 400},
        {"turret", false, turret, 100, 400, 400},
        {"building", true, building, 250, 1000, 1000},
        {"turret", true, turret, 200, 800, 800},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.kind) + (c.researched ? " researched" : ""));
        // Only the first researched row unlocks the technology; the turret row after it finds it
        // already unlocked.
        if (c.researched && !CommandSystem::Get()->IsTechUnlocked(TechType_BuildingTurretArmor))
            CommandSystem::Get()->UnlockTech(TechType_BuildingTurretArmor);
        // The research is applied while the copy is made, so it must be unlocked before this call.
        std::unique_ptr<Mobile> made = c.make();
        ASSERT_TRUE(made);
        EXPECT_FLOAT_EQ(made->GetHealthData()->m_baseHealth, c.base);
        EXPECT_FLOAT_EQ(made->GetHealthData()->m_maxHealth, c.max);
        EXPECT_FLOAT_EQ(made->GetHealthData()->m_health, c.health);
    }
    // The templates themselves are untouched.
    EXPECT_FLOAT_EQ(BuildingFactory::Get()->FindTemplate("hq")->GetHealthData()->m_maxHealth, 400.0f);
    // If the bonus were written into the template, later copies would grow again, a turret from
    // 800 to 1600 for instance.
    EXPECT_FLOAT_EQ(TurretFactory::Get()->FindTemplate("gun")->GetHealthData()->m_maxHealth, 400.0f);
    EXPECT_EQ(world.Asserts(), 0);
}

TEST(TemplateFactoryArmour, TheTurretHealthMultiplierScalesTemplatesOnceAndZeroKeepsThem)
{
    // Health starts at 200 of 400, so a multiplier that simply refilled it would show. With 1.5
    // the values 100, 400 and 200 become 150, 600 and 300. With 0 they stay as they are, and
    // loading the two templates makes four reports.
    const struct
    {
        float multiplier;
        float base, max, health;
        int asserts;
    } cases[] = {
        {1.0f, 100, 400, 200, 0},
        {1.5f, 150, 600, 300, 0},
        {0.0f, 100, 400, 200, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.multiplier);
        // A new world for each row, so the report count starts again and nothing from the previous
        // multiplier remains.
        ObjectWorld world;
        // Must be set before the sheet is read, because the templates are scaled during loading.
        OptionSystem::Get()->m_turretHealthMultiplier = c.multiplier;
        const std::string health = "<health_data><base_health>100</base_health><max_health>400</max_health>"
                                   "<health>200</health></health_data>";
        // Two templates, so that the loop below also shows that the second is scaled once and not
        // twice.
        auto factory = FreshFactory<TurretFactory>(SheetEntry<TurretFactory>("a", "A", health) +
                                                   SheetEntry<TurretFactory>("b", "B", health));
        EXPECT_EQ(world.Asserts(), c.asserts);
        for (const Turret* tmpl : factory->GetTemplates())
        {
            EXPECT_FLOAT_EQ(tmpl->GetHealthData()->m_baseHealth, c.base);
            EXPECT_FLOAT_EQ(tmpl->GetHealthData()->m_maxHealth, c.max);
            EXPECT_FLOAT_EQ(tmpl->GetHealthData()->m_health, c.health);
        }
        // With 1.5 the copy must have a maximum of 600, as its template has; scaling it again
        // would give 900.
        std::unique_ptr<Turret> copy(factory->InstantiateNamed("b", "B1"));
        EXPECT_FLOAT_EQ(copy->GetHealthData()->m_maxHealth, c.max) << "copies are not scaled again";
    }
}

TEST(TemplateFactorySaves, SavedObjectsNameTheirTemplateAndStartFromIt)
{
    ObjectWorld world;
    FreshFactory<BuildingFactory>(SheetEntry<BuildingFactory>("hq", "HQ", kBuildingKeys));
    FreshFactory<DeviceFactory>(SheetEntry<DeviceFactory>("console", "Console"));
    std::unique_ptr<Building> building(BuildingFactory::Get()->Instantiate("hq"));
    // The colony and the name are set to values the template does not have, so the checks after
    // loading can tell saved values from template values.
    building->SetColonyId(3);
    building->SetName("Ridge HQ");
    XmlElement saved = building->SaveXML("building");
    // The original is gone before loading, so the new object can draw only on the saved element
    // and the template in the factory.
    building.reset();
    EXPECT_EQ(ChildText(saved, "building_instance"), "hq");
    EXPECT_EQ(ChildText(saved, "colony_id"), "3");
    EXPECT_FALSE(saved.GetChild("building_type")) << "the type comes from the template";

    Building loaded;
    // Loading finds the template "hq" through building_instance and takes the type and the ground
    // offset from it. The saved values win over the template's, so the name is "Ridge HQ" and not
    // "HQ".
    loaded.LoadXML(saved);
    EXPECT_EQ(loaded.GetTemplateName(), "hq");
    EXPECT_EQ(loaded.GetBuildingType(), Building_Refinery);
    EXPECT_FLOAT_EQ(loaded.GetOffsetFromGround(), 2.0f);
    EXPECT_EQ(loaded.GetColonyId(), 3u);
    EXPECT_EQ(loaded.GetName(), "Ridge HQ");

    std::unique_ptr<Device> device(DeviceFactory::Get()->InstantiateNamed("console", "Bridge"));
    XmlElement savedDevice = device->SaveXML("device");
    device.reset();
    // Devices name their template under their own key, device_instance, where buildings use
    // building_instance.
    EXPECT_EQ(ChildText(savedDevice, "device_instance"), "console");
    Device loadedDevice;
    loadedDevice.LoadXML(savedDevice);
    EXPECT_EQ(loadedDevice.GetTemplateName(), "console");
    EXPECT_EQ(loadedDevice.GetName(), "Bridge");
    // Counted before the orphan below is loaded, so it covers only saves whose template exists.
    EXPECT_EQ(world.Asserts(), 0);

    // A saved building whose template is gone keeps its defaults.
    Building orphan;
    orphan.LoadXML(ParseElement("<building><building_instance>gone</building_instance>"
                                "<colony_id>4</colony_id></building>"));
    // No template means no type, but the values in the save itself are still read, so the colony
    // is 4.
    EXPECT_EQ(orphan.GetBuildingType(), Building_None);
    EXPECT_EQ(orphan.GetColonyId(), 4u);
}
