// The skill tree on the game's layouts and skills: the points and the
// progress towards the next, the refusals of a click, the glow of the
// skills that can be learned now, and learning a skill after the question
// (a skill used like a stim goes onto the belt from its last free slot).
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>

#include <string>

#include "items/EquipmentData.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "screens/UISkillTree.h"
#include "support/PersonHudWorld.h"
#include "support/SceneSupport.h"
#include "support/TestItems.h"
#include "support/TestSystems.h"

namespace
{
class SkillTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string sheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
        SkillDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "skill.xml", "skills"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(sheets + "item.xml", "items"));
        TestSystems::FinishStartUp();
        m_player = m_world.AddPlayer();
        CEGUI::System::getSingleton().getDefaultGUIContext().setMouseClickEventGenerationEnabled(false);
    }
    SkillData* Skills() const { return m_player->GetSkillData(); }
    void SetPoints(float points) { Skills()->SetCombatSkillPoints(points); }
    void Open()
    {
        UISystem::Get()->SetScreenActive(UIScreen_SkillTree, true, true);
        m_world.Frames(20, 0.05f);
    }
    static CEGUI::Window* Box(const std::string& name) { return UISystem::FindWindow("SkillTree/" + name); }
    static bool Checked(const std::string& name) { return static_cast<CEGUI::ToggleButton*>(Box(name))->isSelected(); }
    static bool Glows(const std::string& name) { return Box(name)->getChild("Glow")->isVisible(); }
    void Click(const std::string& name)
    {
        const CEGUI::Rectf area = Box(name)->getUnclippedOuterRect().get();
        CEGUI::GUIContext& context = CEGUI::System::getSingleton().getDefaultGUIContext();
        context.injectMousePosition(area.left() + area.getWidth() / 2, area.top() + area.getHeight() / 2);
        context.injectMouseButtonDown(CEGUI::LeftButton);
        context.injectMouseButtonUp(CEGUI::LeftButton);
    }
    UIDialog* Dialog() const { return m_world.GetScreen<UIDialog>(); }
    std::string DialogText(const char* layout) const
    {
        return Dialog()->IsActive() ? UISystem::FindWindow(std::string("Dialog/") + layout)->getText().c_str() : "";
    }
    void CloseDialog()
    {
        Dialog()->HandleConfirm();
        m_world.Frames(10, 0.05f);
    }

    PersonHudWorld m_world{Scene::KindStation};
    Person* m_player = nullptr;
};
}

// Three quarters of a point: no point to spend, the progress shown.
TEST_F(SkillTree, ThreeQuartersOfAPointShowTheProgressAndRefuseAChoice)
{
    SetPoints(0.75f);
    Open();
    CEGUI::Window* points = UISystem::FindWindow("SkillTree/Points/Text");
    EXPECT_EQ(std::string(points->getText().c_str()), "0");
    EXPECT_EQ(std::string(points->getTooltipText().c_str()), "0 skill points, 75% towards the next.");
    EXPECT_FLOAT_EQ(UISystem::FindWindow("SkillTree/Points/Meter/MeterBar")->getWidth().d_scale, 0.75f);
    EXPECT_EQ(std::string(UISystem::FindWindow("SkillTree/Hint")->getText().c_str()),
              "Win battles and solve missions to earn skill points.");
    Click("Skill_Offensive_1");
    EXPECT_EQ(DialogText("OK"), "You need a skill point to learn this skill.");
    EXPECT_FALSE(Checked("Skill_Offensive_1"));
    CloseDialog();

    // A learned skill stays checked and says so.
    SkillSystem::Get()->GiveSkill("Accuracy", m_player);
    UISystem::Get()->GetScreen<UISkillTree>()->Refresh();
    EXPECT_TRUE(Checked("Skill_Offensive_1"));
    Click("Skill_Offensive_1");
    EXPECT_EQ(DialogText("OK"), "You have already learned this skill.");
    EXPECT_TRUE(Checked("Skill_Offensive_1"));
}

// Skills whose first step is learned glow, points or none.
TEST_F(SkillTree, TheNextSkillOfALearnedOneGlowsEvenWithoutPoints)
{
    SetPoints(0.0f);
    SkillSystem::Get()->GiveSkill("Stim Capacity +1", m_player);
    Open();
    EXPECT_TRUE(Checked("Skill_Stim_Capacity_1"));
    EXPECT_FALSE(Glows("Skill_Stim_Capacity_1")) << "learned";
    EXPECT_TRUE(Glows("Skill_Stim_Capacity_2")) << "its first step is learned";
    EXPECT_FALSE(Glows("Skill_Stim_Capacity_3")) << "its first step is not";
    EXPECT_TRUE(Glows("Skill_Offensive_1")) << "no first step";

    // Learned, it stops glowing and the next one starts.
    SkillSystem::Get()->GiveSkill("Stim Capacity +2", m_player);
    m_world.Frames(1, 0.05f);
    EXPECT_FALSE(Glows("Skill_Stim_Capacity_2"));
    EXPECT_TRUE(Glows("Skill_Stim_Capacity_3"));
}

// Learning a skill costs a point after the question; cancelled, nothing is
// learned. A skill used like a stim goes onto the last free belt slot.
TEST_F(SkillTree, ALearnedSkillCostsAPointAndAUsableOneGoesOnTheBelt)
{
    SetPoints(2.5f);
    SkillSystem::Get()->GiveSkill("Berserk", m_player);
    SkillSystem::Get()->GiveSkill("Bandolier", m_player);
    EquipmentSystem::Get()->CreateItemInSlotByName(m_player, "med stim", EquipmentSlot_Belt1 + 1);
    Open();
    Click("Skill_Offensive_4");
    EXPECT_EQ(DialogText("OKCancel"), "Learn Battle Trance for one skill point?");
    Dialog()->HandleBack();
    m_world.Frames(10, 0.05f);
    EXPECT_FALSE(Checked("Skill_Offensive_4"));
    EXPECT_FALSE(Skills()->HasSkill("Battle Trance"));
    EXPECT_FLOAT_EQ(Skills()->GetCombatSkillPoints(), 2.5f);

    Click("Skill_Offensive_4");
    Dialog()->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_TRUE(Skills()->HasSkill("Battle Trance"));
    EXPECT_FLOAT_EQ(Skills()->GetCombatSkillPoints(), 1.5f);
    EXPECT_TRUE(Checked("Skill_Offensive_4"));
    // Belt slots 5 and 6 are usable, 6 holds a stim: the skill takes 5.
    const Item* item = m_player->GetEquipmentData()->GetItem(EquipmentSlot_Belt1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetName(), "Battle Trance SkillItem");
    EXPECT_EQ(DialogText("OK"), "The skill is on your stim belt: use it from there.");
}

// The tooltip of Berserk names its bonuses.
TEST_F(SkillTree, BerserksTooltipNamesItsBonuses)
{
    const std::string tip = UISkillTree::GetSkillTooltip(SkillDirectory::Get()->FindSkill("Berserk"), "");
    EXPECT_NE(tip.find("50%"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("$DAMAGE_BONUS$"), std::string::npos) << tip;
    EXPECT_EQ(tip.find("$FIRE_RATE_BONUS$"), std::string::npos) << tip;
}

// A skill whose box the tree lacks is reported with its box's name; the
// others are shown all the same.
TEST_F(SkillTree, ASkillNamingNoBoxIsReportedAndTheTreeRunsOn)
{
    xmlp::ParseError error;
    SkillDirectory::Get()->LoadXML(xmlp::ParseDocument(
        "<skills><skill><name>Lost Art</name><description>d</description><icon>i</icon>"
        "<icon_disabled>i</icon_disabled><ui_slot>SkillTree/Skill_Lost_1</ui_slot></skill></skills>",
        error));
    const int before = m_world.NewAsserts();
    Open();
    EXPECT_GT(m_world.NewAsserts(), before);
    EXPECT_NE(m_world.LogText().find("UISkillTree: no box \"SkillTree/Skill_Lost_1\" for the skill Lost Art"),
              std::string::npos);
    EXPECT_TRUE(Glows("Skill_Offensive_1")) << "the other skills are shown";
}

// Flying his ship, the player opens the tree on his pilot: a click on a
// skill asks to learn it, and the answer teaches it to the pilot.
TEST_F(SkillTree, ThePilotOfTheWatchedShipLearnsASkillInFlight)
{
    SetPoints(1.0f);
    Ship shipTemplate;
    shipTemplate.SetTemplate(true);
    auto* ship = new Ship(shipTemplate);
    ship->SetTemplate(false);
    PutInScene(m_world.GetScene(), ship);
    ship->SetPilotMID(m_player->GetMID());
    ship->AddPassenger(m_player);
    m_player->SetParent(ship);
    CameraSystem::Get()->SetWatchedMID(ship->GetMID());
    InputSystem::Get()->SetControlledMID(ship->GetMID());
    Open();
    EXPECT_TRUE(Glows("Skill_Offensive_1")) << "the pilot's learnable skills glow";
    Click("Skill_Offensive_1");
    EXPECT_EQ(DialogText("OKCancel"), "Learn Accuracy for one skill point?");
    Dialog()->HandleConfirm();
    m_world.Frames(2, 0.05f);
    EXPECT_TRUE(Skills()->HasSkill("Accuracy"));
    EXPECT_FLOAT_EQ(Skills()->GetCombatSkillPoints(), 0.0f);
    EXPECT_TRUE(Checked("Skill_Offensive_1"));

    CameraSystem::Get()->SetWatchedMID(m_player->GetMID());
    InputSystem::Get()->SetControlledMID(m_player->GetMID());
    m_player->SetParent(nullptr);
    ship->RemovePassenger(m_player);
    ship->SetPilotMID(0);
    TakeFromScene(m_world.GetScene(), ship);
    delete ship;
}
