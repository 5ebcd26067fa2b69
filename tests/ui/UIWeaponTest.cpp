// The weapon display and the charge-up meter of a person on foot on the
// game's layout: gun slot names and their highlight, the health lights with
// their warning sound, the stim belt coming and going with them, and the
// meter of a charging action.
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <iterator>
#include <memory>

#include "combat/HealthData.h"
#include "core/StringUtil.h"
#include "items/EffectData.h"
#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Gun.h"
#include "objects/Action.h"
#include "support/HudWorld.h"
#include "support/PersonHudWorld.h"
#include "support/TestItems.h"
#include "strategy/Faction.h"
#include "ui/UIChargeUp.h"
#include "ui/UICrosshairs.h"
#include "ui/UIWeapon.h"

namespace
{
// One frame at 60 Hz. Steps this short add almost nothing to game time, so a test that needs
// seconds to pass must ask for one long frame.
constexpr float kWeaponDt = 1.0f / 60.0f;
// A colour for each of the four corners, alpha first. Both are in lower case because Property()
// lowers what it reads; a capital here would make the comparisons fail. Grey marks a slot that is
// not selected, blue the selected one.
const char* const kGrey = "tl:ff999999 tr:ff999999 bl:ff999999 br:ff999999";
const char* const kBlue = "tl:ff5493ff tr:ff5493ff bl:ff5493ff br:ff5493ff";

// The window must exist, as the result of the lookup is used at once. Going through c_str() turns
// the interface library's string into a std::string that the tests can compare and print.
std::string WeaponText(const std::string& path)
{
    return UISystem::FindWindow(path)->getText().c_str();
}

// Colours come back from the interface library in capitals.
std::string Property(const std::string& path, const char* property)
{
    return ToLower(UISystem::FindWindow(path)->getProperty(property).c_str());
}

// The player on foot, with the sound on the loopback device.
class WeaponDisplay : public ::testing::Test
{
protected:
    // The tones, in Hz, that stand in for the real sounds, far enough apart for Heard() to tell
    // which one plays. Both danger files share a tone, so a test hears the warning whichever of
    // the two is chosen.
    static constexpr double kDanger = 900.0, kSwitch = 1300.0, kBad = 1700.0;

    // Builds the state each test starts from: a person in full health, guns in slots 1 and 3, slot
    // 2 left empty for the tests that need an empty slot. The person is armed, made the player and
    // watched before the weapon screen opens, and the last call runs a frame so that the windows
    // already show this state.
    void SetUp() override
    {
        m_world.StartSound({{"effects/shield_danger.ogg", kDanger},
                            {"effects/ostravine/shield_danger_ostravine.ogg", kDanger},
                            {"ui/ui_switch_weapon.ogg", kSwitch},
                            {"ui/ui_bad_weapon_slot.ogg", kBad}});
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::Group3D);
        SoundSystem::Get()->MuteChannelGroup(false, SoundSystem::GroupUI);
        OptionSystem::Get()->m_language = "english";
        TextDirectory::Get()->LoadXML(ParseXml("<text><ID>GUN_A</ID><english>Needle Rifle</english>"
                                               "<ID>GUN_C</ID><english>Scatter Gun</english></text>"));
        // The template flag is set before the copy and cleared on the copy afterwards, so the
        // person under test is an ordinary one whatever the copy takes over.
        m_template.SetTemplate(true);
        m_person = std::make_unique<Person>(m_template);
        m_person->SetTemplate(false);
        m_person->SetFaction(Faction_Ostravine);
        EquipmentData* equipment = m_person->GetEquipmentData();
        // The description of each gun is also the ID of its text, which is how "Needle Rifle" and
        // "Scatter Gun" reach the display. The empty weapon_stats leave the guns without a
        // magazine limit.
        LoadTestItems("<items><gun><name>GUN_A</name><description>GUN_A</description><item_type>equipment</item_type>"
                      "<cost>1</cost><weapon_stats/></gun><gun><name>GUN_C</name><description>GUN_C</description>"
                      "<item_type>equipment</item_type><cost>1</cost><weapon_stats/></gun></items>");
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem("GUN_A"));
        equipment->AddItemToSlot(3, ItemFactory::Get()->CreateItem("GUN_C"));
        IntroSystem::Get()->SetPlayerMIDs(m_person->GetMID(), 0);
        CameraSystem::Get()->SetWatchedMID(m_person->GetMID());
        UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, true);
        m_weapon = m_world.GetScreen<UIWeapon>();
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // against a display that did not open.
        ASSERT_TRUE(m_weapon->IsActive());
        SetHealth(1.0f);
    }
    // Runs before the fixture's members are destroyed, so the camera and the intro system no
    // longer hold the person's ID when the person goes. It also runs when SetUp stops early.
    void TearDown() override
    {
        CameraSystem::Get()->SetWatchedMID(0);
        IntroSystem::Get()->SetPlayerMIDs(0, 0);
    }

    // Writes the health directly, with no damage involved, then runs one frame so that the display
    // sees it. The maximum is 200 so that a fraction cannot pass for points: 0.25 is 50 of 200.
    // Nothing is clamped here, and 1.5 gives 300 of 200.
    void SetHealth(float fraction)
    {
        HealthData* health = m_person->GetHealthData();
        health->m_maxHealth = 200.0f;
        health->m_health = 200.0f * fraction;
        m_world.Frames(1, kWeaponDt);
    }
    // Whether a tone sounds now; then plays the sounds out.
    bool Heard(double hz)
    {
        // Measured before the rest is played out, or the sound would be over by the time it is
        // looked for.
        const bool heard = m_world.ToneLevel(hz) > 0.01;
        // Renders 180810 samples, 4.1 s at 44.1 kHz, so that one sound cannot be heard again by
        // the next check. No frame runs, so game time stands still and the wait between warnings
        // is not used up.
        audiotest::Render(*SoundSystem::Get()->GetDevice(), 4 * 44100 + 4410);
        return heard;
    }
    // Counts the visible lights without regard to which they are. The windows are numbered from 1,
    // hence the bounds of the loop.
    int LitLights() const
    {
        int lit = 0;
        for (int i = 1; i <= UIWeapon::kLightCount; ++i)
            lit += UISystem::FindWindow("Weapon/Meter/Light" + std::to_string(i))->isVisible() ? 1 : 0;
        return lit;
    }

    // Declared first, so it is built before the persons and destroyed after them.
    HudWorld m_world;
    Person m_template;
    std::unique_ptr<Person> m_person;
    // Borrowed from m_world; the fixture does not delete it.
    UIWeapon* m_weapon = nullptr;
};
}

TEST_F(WeaponDisplay, EightLightsShowTheHealth)
{
    const struct
    {
        float fraction;
        int lit;
    } cases[] = {{1.0f, 8}, {1.5f, 8}, {0.0f, 0}, {0.24f, 1}, {0.125f, 1}, {0.124f, 0}, {0.5f, 4}, {0.99f, 7}};
    // A light is lit only for a whole eighth of the health: 0.24 * 8 = 1.92 gives one, 0.99 * 8 =
    // 7.92 gives seven, and 0.124 * 8 = 0.992 gives none where 0.125 gives one. Above full health
    // the count stays at eight.
    for (const auto& c : cases)
    {
        SetHealth(c.fraction);
        EXPECT_EQ(LitLights(), c.lit) << c.fraction;
    }
}

TEST_F(WeaponDisplay, FallingToAQuarterWarnsAtMostEveryFiveSeconds)
{
    // The result is dropped; the call only plays out whatever SetUp may have started.
    Heard(kDanger);
    SetHealth(0.3f);
    EXPECT_FALSE(Heard(kDanger)) << "above a quarter";
    SetHealth(0.2f);
    EXPECT_TRUE(Heard(kDanger));
    // Back above a quarter first, so that the next line is a fresh fall and silence can only come
    // from the wait. Only a few short frames have passed since the warning.
    SetHealth(0.9f);
    SetHealth(0.25f);
    EXPECT_FALSE(Heard(kDanger)) << "within 5 s of game time";
    // One frame of five seconds ends the wait. The health is still at a quarter here, so it is
    // raised and lowered again to get a new fall.
    m_world.Frames(1, 5.0f);
    SetHealth(0.9f);
    SetHealth(0.25f);
    EXPECT_TRUE(Heard(kDanger)) << "exactly a quarter, 5 s later";
    // Showing the display again allows it at once.
    SetHealth(0.9f);
    // Health is already back at 0.9, and hardly any game time has passed since the last warning.
    // The sound that follows therefore shows that reopening the screen ends the wait.
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, false, true);
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, true, true);
    SetHealth(0.1f);
    EXPECT_TRUE(Heard(kDanger));
}

// Each gun and blade of the game's items, in the first slot, reads as its
// English name.
TEST_F(WeaponDisplay, TheGamesGunsAndBladeReadAsTheirNames)
{
    // These are the game's own sheets from the source tree, so a change to an item's name or its
    // English text there has to be matched in the table below.
    const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    TextDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "english_loc.xml", "text"));
    ItemFactory::Get()->LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
    const struct
    {
        const char* item;
        const char* text;
    } cases[] = {{"pulse rifle", "Pulse Rifle"},
                 {"ZidConstructedTurret", "Zid Turret Gun"},
                 {"blast bomb", "Blast Bomb"},
                 {"rocket launcher", "Rocket Launcher"},
                 {"ion torch", "Ion Torch"},
                 {"leech tendril gun", "Leech Tendril Gun"},
                 {"deflector shield gun", "Deflector Shield Gun"},
                 {"combat blade", "Combat Blade"},
                 {"soul blade", "Soul Blade"},
                 // The holo simulator's training arms.
                 {"Standard Blaster", "Standard Blaster"},
                 {"Resonance Pistol", "Resonance Pistol"},
                 {"Disassembler", "Disassembler"},
                 {"Exo-Cannon", "Exo-Cannon"},
                 {"Disintegrator", "Disintegrator"},
                 {"Electro Blade v-1", "Electro Blade v-1"},
                 {"Energy Drain v-1", "Energy Drain v-1"},
                 {"Zapper", "Zapper"},
                 {"Shred Claw", "Shred Claw"}};
    EquipmentData* equipment = m_person->GetEquipmentData();
    for (const auto& c : cases)
    {
        std::unique_ptr<Item> item = ItemFactory::Get()->CreateItem(c.item);
        ASSERT_TRUE(item) << c.item;
        // Slot 1 is emptied first, as it holds the gun from SetUp or from the row before.
        equipment->RemoveSlot(1);
        equipment->AddItemToSlot(1, std::move(item));
        // Brings the new name into the window without running a frame.
        m_weapon->Refresh();
        EXPECT_EQ(WeaponText("Weapon/Display1/Text"), c.text) << c.item;
    }
    // And no other gun or blade of the game goes without a name.
    XmlElement items = XML::OpenDocument(sheets + "item.xml", "items");
    // Counts the guns and weapons in the sheet. The count must equal the 18 rows above, so a new
    // weapon fails the test until it gets a row of its own.
    int named = 0;
    for (const XmlElement& e : items.Children())
    {
        if (e.GetName() != "gun" && e.GetName() != "weapon")
            continue;
        std::string name;
        ASSERT_TRUE(e.GetChild("name").GetText(name));
        // A lookup that yields "INVALID" means that the name has no text. The check is not fatal,
        // so one run reports every nameless weapon.
        EXPECT_NE(TextDirectory::Get()->LookupText(name), "INVALID") << name << " has no text";
        ++named;
    }
    EXPECT_EQ(named, int(std::size(cases)));
}

TEST_F(WeaponDisplay, GunSlotsNameTheGunsAndHighlightTheSelectedOne)
{
    EXPECT_EQ(WeaponText("Weapon/Display1/Text"), "Needle Rifle");
    EXPECT_EQ(WeaponText("Weapon/Display2/Text"), "") << "an empty slot";
    EXPECT_EQ(WeaponText("Weapon/Display3/Text"), "Scatter Gun");
    // No slot has been chosen by the test yet; slot 1 is selected from the start.
    EXPECT_EQ(Property("Weapon/Display1/Text", "TextColours"), kBlue) << "slot 1 is selected";
    EXPECT_EQ(Property("Weapon/Display3/Text", "TextColours"), kGrey);
    EXPECT_TRUE(UISystem::Get()->IsScreenActive(UIScreen_StimBelt)) << "the belt comes with the weapons";

    // The equipment system selects slot 3: it lights and sounds the switch.
    Heard(kSwitch);
    std::string message;
    bool show = false;
    // Goes through the equipment system, not the display, so it also covers the way the selection
    // reaches the screen. The two out parameters are needed for the call, and the message explains
    // a refusal if the test fails.
    ASSERT_TRUE(EquipmentSystem::Get()->SelectWeaponSlot(m_person.get(), 3, message, show)) << message;
    EXPECT_TRUE(Heard(kSwitch));
    EXPECT_EQ(Property("Weapon/Display3/Text", "TextColours"), kBlue);
    EXPECT_EQ(Property("Weapon/Display1/Text", "TextColours"), kGrey);

    // The empty slot: refused, the highlight stays.
    m_weapon->SelectSlot(2, true);
    EXPECT_TRUE(Heard(kBad));
    EXPECT_EQ(Property("Weapon/Display3/Text", "TextColours"), kBlue);
    EXPECT_EQ(Property("Weapon/Display2/Text", "TextColours"), kGrey);

    // A slot outside 1 to 3 is reported and changes nothing.
    const int asserts = m_world.UI().Asserts();
    // Unlike the empty slot, a number out of range raises one assert and makes no refusal sound.
    // The earlier refusal was already played out by Heard(), so it cannot be mistaken for a new
    // one.
    m_weapon->SelectSlot(4, true);
    EXPECT_EQ(m_world.UI().Asserts(), asserts + 1);
    EXPECT_FALSE(Heard(kBad));
    EXPECT_EQ(Property("Weapon/Display3/Text", "TextColours"), kBlue);

    // Hiding the weapons takes the belt with them.
    UISystem::Get()->SetScreenActive(UIScreen_Weapon, false, true);
    EXPECT_FALSE(UISystem::Get()->IsScreenActive(UIScreen_StimBelt));
}

TEST_F(WeaponDisplay, TheAmmunitionOfTheGunInHandOrAStarForOneWithoutLimit)
{
    // Slot 1 holds a gun without a magazine limit, slot 2 nothing yet; slot
    // 3 gets a knife and then slot 2 a pistol with seven rounds left.
    LoadTestItems();
    // Taken before the selections, so that the last check can show that neither an empty slot nor
    // a knife raises an assert.
    const int asserts = m_world.UI().Asserts();
    EquipmentData* equipment = m_person->GetEquipmentData();
    // Sets the slot in the equipment data and runs a frame, as the ammunition text is read after
    // the display has been updated.
    const auto select = [&](int slot) {
        equipment->SetSelectedWeaponSlot(slot);
        m_world.Frames(1, kWeaponDt);
        return WeaponText("Weapon/Hub/Ammo");
    };
    EXPECT_EQ(select(1), "*") << "a gun without a limit";
    EXPECT_EQ(select(2), "") << "an empty slot";
    equipment->RemoveSlot(3);
    equipment->AddItemToSlot(3, ItemFactory::Get()->CreateItem("knife"));
    EXPECT_EQ(select(3), "") << "a weapon that is no gun";
    equipment->AddItemToSlot(2, ItemFactory::Get()->CreateItem("pistol"));
    // The cast is unchecked and relies on the test item "pistol" being a gun. The equipment keeps
    // the item; the pointer is only borrowed to change the rounds.
    Gun* pistol = static_cast<Gun*>(equipment->GetItem(2));
    pistol->GetWeaponStats().SetAmmo(7);
    EXPECT_EQ(select(2), "7");
    // A shot shows on the next frame.
    pistol->GetWeaponStats().SetAmmo(6);
    m_world.Frames(1, kWeaponDt);
    EXPECT_EQ(WeaponText("Weapon/Hub/Ammo"), "6");
    EXPECT_EQ(m_world.UI().Asserts(), asserts);
}

namespace
{
// Walk has no charge time, which makes it the case where no meter may show. The weapon action
// charges for 1, so progress added in the test reads directly as a fraction of full.
const char* const kMaps =
    "<action_maps><action_map><template>m</template>"
    "<action><type>Walk</type><animation>Walk</animation><play_full_anim>false</play_full_anim><loop>true</loop>"
    "</action>"
    "<action><type>SlowChargedWeapon</type><animation>ChargedShot</animation><play_full_anim>true</play_full_anim>"
    "<loop>false</loop><charge_up_time>1</charge_up_time><anim_hold_charge_time>0.5</anim_hold_charge_time></action>"
    "</action_map></action_maps>";
}

TEST(ChargeUp, TheMeterShowsWhileAnActionChargesAndTurnsRedWhenFull)
{
    PersonHudWorld world;
    world.LoadMaps(kMaps);
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    Person* person = world.AddPerson(*PersonFactory::Get()->FindTemplate("p"), Ogre::Vector3::ZERO);
    world.Watch(person);
    ActionData& actions = *person->GetActionData();
    CEGUI::Window* root = UISystem::FindWindow("ChargeUp");
    CEGUI::Window* meter = UISystem::FindWindow("ChargeUp/Meter");

    actions.StartAction(ActionType_Walk, false, false);
    world.Frames(1, kWeaponDt);
    EXPECT_FALSE(root->isVisible()) << "nothing charges";

    // The action is made the charging one before it is requested and started. From then on the
    // meter is visible, even at a progress of zero.
    actions.SetChargeAction(ActionType_SlowChargedWeapon);
    actions.RequestAction(ActionType_SlowChargedWeapon);
    actions.StartAction(ActionType_SlowChargedWeapon, false, true);
    const std::string blue = "tl:ff364aab tr:ff364aab bl:ff364aab br:ff364aab";
    const std::string red = "tl:ffac2703 tr:ffac2703 bl:ffac2703 br:ffac2703";
    // The amounts add up from row to row: 0, 0.5, 0.999, 1.499. The percentage is cut, not
    // rounded, so 0.999 reads 99 and stays blue; beyond full it reads 100 and turns red. The
    // colour is a reference, so the two strings must outlive the table.
    const struct
    {
        float add;
        const char* percent;
        const std::string& colour;
    } steps[] = {{0.0f, "0", blue}, {0.5f, "50", blue}, {0.499f, "99", blue}, {0.5f, "100", red}};
    for (const auto& step : steps)
    {
        actions.AddChargeProgress(ActionType_SlowChargedWeapon, step.add);
        world.Frames(1, kWeaponDt);
        EXPECT_TRUE(root->isVisible()) << step.percent;
        EXPECT_EQ(WeaponText("ChargeUp/Meter/Percent"), step.percent);
        EXPECT_EQ(Property("ChargeUp/Meter", "ImageColours"), step.colour) << step.percent;
        EXPECT_FALSE(UISystem::FindWindow("ChargeUp/RangeText")->isVisible()) << "no distance for an action";
    }
    // A scale of 1 is the whole width of the parent window, so the bar itself is full as well as
    // the number.
    EXPECT_FLOAT_EQ(meter->getWidth().d_scale, 1.0f);

    // Released: the meter goes on the next frame.
    actions.SetUnleashingChargeup(ActionType_SlowChargedWeapon);
    world.Frames(1, kWeaponDt);
    EXPECT_FALSE(root->isVisible());
    EXPECT_EQ(world.NewAsserts(), 0);

    // Values beyond full are full; a distance shows below the meter.
    UIChargeUp* charge = world.GetScreen<UIChargeUp>();
    // Called on the screen itself, with no action behind it, to reach values outside 0 to 1: 1.7
    // reads 100 and -0.5 reads 0. A distance of 0 hides the range text again.
    charge->SetChargeValue(1.7f, 120.0f);
    EXPECT_EQ(WeaponText("ChargeUp/Meter/Percent"), "100");
    EXPECT_EQ(Property("ChargeUp/Meter", "ImageColours"), red);
    EXPECT_TRUE(UISystem::FindWindow("ChargeUp/RangeText")->isVisible());
    EXPECT_EQ(WeaponText("ChargeUp/RangeText"), UISystem::FormatDistance(120.0f, false).c_str());
    charge->SetChargeValue(-0.5f, 0.0f);
    EXPECT_EQ(WeaponText("ChargeUp/Meter/Percent"), "0");
    EXPECT_FALSE(UISystem::FindWindow("ChargeUp/RangeText")->isVisible());
}

TEST(ChargeUp, TheStoredEffectShowsItsChargeWhileTendrilsDrainOrAZozarOvizoAimsAWeaponThatStoresOne)
{
    PersonHudWorld world;
    world.LoadMaps("<action_maps><action_map><template>m</template>"
                   "<action><type>TendrilWeapon</type><animation>Tendril</animation><loop>true</loop></action>"
                   "<action><type>NonRepeatingWeapon</type><animation>Shoot</animation><loop>true</loop></action>"
                   "</action_map></action_maps>");
    world.LoadTemplates("<people><person><template>p</template><mesh>Person.mesh</mesh>"
                        "<action_data><action_map>m</action_map></action_data></person></people>");
    // The drainer fires tendrils and the rifle bullets. Soulblade and club differ in their stats
    // only by the stored effect, so that effect alone decides between their rows.
    LoadTestItems(R"(<items>
  <gun><name>drainer</name><description>d</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Tendril</fire_type><attack_action>TendrilWeapon</attack_action><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><range>33</range></weapon_stats></gun>
  <gun><name>rifle</name><description>r</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Bullet</fire_type><attack_action>NonRepeatingWeapon</attack_action><fire_delay>1</fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed><range>100</range></weapon_stats></gun>
  <weapon><name>soulblade</name><description>s</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>1</damage><stored_effect_name>Berserk</stored_effect_name><fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></weapon>
  <weapon><name>club</name><description>c</description><item_type>equipment</item_type><cost>1</cost>
    <weapon_stats><fire_type>Melee</fire_type><damage>1</damage><fire_delay>1</fire_delay><damage_type>Impact</damage_type><sound_impact>hit.ogg</sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</sound_dist_impact_full_vol></weapon_stats></weapon>
</items>)");
    CEGUI::Window* root = UISystem::FindWindow("ChargeUp");
    // Rows that show nothing each take one condition away from a row that shows. The tendrils need
    // the gun, its action playing and the Ostravine side; the aimed weapon needs a stored effect,
    // the crosshairs and the Zozar Ovizo side.
    const struct
    {
        int faction;
        const char* item;
        int playing;  // the current action, 0 none
        bool crosshairs;
        bool shows;
        const char* what;
    } rows[] = {
        {Faction_Ostravine, "drainer", ActionType_TendrilWeapon, false, true, "the tendrils drain"},
        {Faction_Ostravine, "drainer", 0, false, false, "the tendril gun at rest"},
        {Faction_Ostravine, "rifle", ActionType_NonRepeatingWeapon, false, false, "another gun firing"},
        {Faction_Zid, "drainer", ActionType_TendrilWeapon, false, false, "tendrils of another side"},
        {Faction_ZozarOvizo, "soulblade", 0, true, true, "aiming a weapon that stores an effect"},
        {Faction_ZozarOvizo, "soulblade", 0, false, false, "not aiming"},
        {Faction_ZozarOvizo, "club", 0, true, false, "a weapon that stores nothing"},
        {Faction_Ostravine, "soulblade", 0, true, false, "aimed by another side"},
    };
    for (const auto& row : rows)
    {
        // A new person for each row, so the charge is 0.4 every time and does not add up, and no
        // action is left over from the row before.
        Person* person = world.AddPerson(*PersonFactory::Get()->FindTemplate("p"), Ogre::Vector3::ZERO);
        person->SetFaction(row.faction);
        person->GetEffectData()->AddCharge(0.4f);
        EquipmentData* equipment = person->GetEquipmentData();
        equipment->AddItemToSlot(1, ItemFactory::Get()->CreateItem(row.item));
        equipment->SetSelectedWeaponSlot(1);
        if (row.playing)
            person->GetActionData()->StartAction(row.playing, false, false);
        // Set in both directions on each row, so that crosshairs opened by one row do not stay for
        // the next.
        UISystem::Get()->SetScreenActive(UIScreen_Crosshairs, row.crosshairs, false);
        world.Watch(person);
        world.Frames(1, kWeaponDt);
        EXPECT_EQ(root->isVisible(), row.shows) << row.what;
        if (row.shows)
        {
            EXPECT_EQ(WeaponText("ChargeUp/Meter/Percent"), "40") << row.what;
            EXPECT_FALSE(UISystem::FindWindow("ChargeUp/RangeText")->isVisible()) << row.what;
        }
        // With nobody watched the meter must go, even after a row that showed it. The next row
        // then starts from a hidden meter.
        CameraSystem::Get()->SetWatchedMID(0);
        world.Frames(1, kWeaponDt);
        EXPECT_FALSE(root->isVisible()) << "nobody watched: " << row.what;
    }
}

// The aim reaches as far as the gun in hand: the crosshairs colour what is
// within its range.
TEST_F(WeaponDisplay, TheCrosshairsReachIsTheRangeOfTheGunInHand)
{
    LoadTestItems(
        "<items><gun><name>GUN_L</name><description>GUN_L</description><item_type>equipment</item_type>"
        "<cost>1</cost><weapon_stats><fire_type>Bullet</fire_type><range>40</range><fire_delay>1</"
        "fire_delay><damage>10</damage><damage_type>Impact</damage_type><sound_impact>hit.ogg</"
        "sound_impact><sound_impact_vol>0.5</sound_impact_vol><sound_dist_impact_full_vol>5</"
        "sound_dist_impact_full_vol><bullet_desc>bolt</bullet_desc><speed>100</speed></weapon_stats></gun></items>");
    EquipmentData* equipment = m_person->GetEquipmentData();
    equipment->AddItemToSlot(2, ItemFactory::Get()->CreateItem("GUN_L"));
    // Without this the gun in slot 1 would still be in hand. Its stats give no range, so 40 can
    // only come from the gun just added.
    equipment->SetSelectedWeaponSlot(2);
    EXPECT_EQ(UICrosshairs::GetWeaponRange(m_person.get()), 40.0f);
}
