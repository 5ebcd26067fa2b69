/*
 * Shows the watched person's skills as a grid of check boxes and spends skill points on new ones.
 * Init collects the boxes by layout name and has to run first, because Refresh looks them up to
 * tie each to a skill. A click reaches OnSkillCheckChanged, which keeps the skill in
 * m_pendingSkill and asks through UIDialog; OnDialogResult then spends the point and gives the
 * skill, or unticks the box. Setting a box in code raises the same event as a click, so such
 * changes go through SetSelected, whose m_updating flag silences the handler.
 */
#include "screens/UISkillTree.h"

#include <algorithm>
#include <cmath>

#include <CEGUI/CEGUI.h>

#include "core/LogSystem.h"
#include "core/Numbers.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "core/UIText.h"
#include "items/Effect.h"
#include "items/EffectSystem.h"
#include "items/EquipmentSystem.h"
#include "items/Item.h"
#include "items/ItemFactory.h"
#include "items/Stim.h"
#include "missions/Skill.h"
#include "missions/SkillData.h"
#include "missions/SkillDirectory.h"
#include "missions/SkillSystem.h"
#include "objects/Person.h"
#include "render/CameraSystem.h"
#include "screens/UIDialog.h"
#include "sound/SoundSystem.h"
#include "sound/UISoundType.h"
#include "ui/UISystem.h"

namespace
{
constexpr const char* kSkillColumns[] = {"Defensive", "Offensive", "Stim_Capsule", "Stim_Capacity"};
constexpr float kSkillSlideTime = 0.5f;
constexpr const char* kSkillNoticeColour = "ff5493ff";

// Columns and rows count from 0, but the layout counts rows from 1: column 2, row 0 gives
// "SkillTree/Skill_Stim_Capsule_1". The full name is the key of m_boxes, so a skill's m_uiSlot has
// to hold exactly this text.
std::string SkillBoxName(int column, int row)
{
    return std::string("SkillTree/Skill_") + kSkillColumns[column] + "_" + std::to_string(row + 1);
}

std::string SkillText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// An absent property, an empty name or an undefined image leaves the box as it was. The property
// is tested first because CEGUI throws when asked to set one it does not know.
void SetSkillImage(CEGUI::Window* box, const char* property, const std::string& image)
{
    // The check box look shows the skill's icons where it has the images.
    if (box->isPropertyPresent(property) && !image.empty() &&
        CEGUI::ImageManager::getSingleton().isDefined(ToCEGUIString(image)))
        box->setProperty(property, ToCEGUIString(image));
}
}

UISkillTree::UISkillTree() : UIScreen(ScreenAlign_KeepLeft, kType, "SkillTree", true, false) {}

void UISkillTree::Init()
{
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            const std::string name = SkillBoxName(column, row);
            CEGUI::Window* box = LayoutWindow(name);
            // A box missing from the layout stays out of m_boxes, so later lookups have to allow
            // for its absence.
            if (!box)
                continue;
            m_boxes[name] = box;
            box->setMouseAutoRepeatEnabled(false);
            box->setWantsMultiClickEvents(false);
            box->subscribeEvent(CEGUI::ToggleButton::EventSelectStateChanged,
                                CEGUI::Event::Subscriber(&UISkillTree::OnSkillCheckChanged, this));
        }
    if (CEGUI::Window* close = LayoutWindow("SkillTree/CloseButton"))
    {
        close->subscribeEvent(CEGUI::PushButton::EventClicked,
                              CEGUI::Event::Subscriber(&UISkillTree::OnCloseClicked, this));
        close->subscribeEvent(CEGUI::Window::EventMouseEntersArea,
                              CEGUI::Event::Subscriber(&UISkillTree::OnCloseHovered, this));
    }
    BuildDPadMap();
}

// Links the boxes for the direction pad. Columns wrap both ways and the bottom row leads down to
// the top one, but up from the top row goes to the close button instead of wrapping.
void UISkillTree::BuildDPadMap()
{
    CEGUI::Window* close = LayoutWindow("SkillTree/CloseButton");
    const auto box = [this](int column, int row) -> CEGUI::Window* {
        // Adding 4 first keeps the index from going negative, since % keeps the sign of a negative
        // number in C++: column -1 becomes 3 and column 4 becomes 0.
        const auto found = m_boxes.find(SkillBoxName((column + 4) % 4, (row + 4) % 4));
        return found != m_boxes.end() ? found->second : nullptr;
    };
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            CEGUI::Window* window = box(column, row);
            CEGUI::Window* up = row == 0 ? close : box(column, row - 1);
            if (!window || !up)
                continue;
            AddDPadNeighbour(window, {{DPad_Up, up},
                                      {DPad_Down, box(column, row + 1)},
                                      {DPad_Right, box(column + 1, row)},
                                      {DPad_Left, box(column - 1, row)}});
        }
    if (close && box(3, 0) && box(0, 0))
        AddDPadNeighbour(close, {{DPad_Down, box(3, 0)}, {DPad_Left, box(0, 0)}});
}

void UISkillTree::Update(float dt)
{
    // The slides advance even while the screen is inactive, because SetActive(false) starts the
    // slide-out after the base class has been told to hide. The glows need an active screen.
    UpdateSlideIn();
    UpdateSlideOut();
    if (m_active)
        UpdateGlows();
}

void UISkillTree::SetActive(bool show, bool runHooks)
{
    if (show == m_active)
        return;
    UIScreen::SetActive(show, runHooks);
    UISystem* ui = UISystem::Get();
    if (show)
    {
        SlideIn(Slide_DownRight, kSkillSlideTime);
        Refresh();
        for (int screen : {UIScreen_BountyList, UIScreen_CentralMenu, UIScreen_Communicate, UIScreen_Mission,
                           UIScreen_MissionSummary, UIScreen_Scanner, UIScreen_Shop, UIScreen_Ship, UIScreen_SpeedMeter,
                           UIScreen_TimeLine})
            ui->SetScreenActive(screen, false, false);
        SetFocusWindow(LayoutWindow("SkillTree/Skill_Defensive_1"));
    }
    else
    {
        SlideOut(Slide_UpLeft, kSkillSlideTime);
        // The speed meter comes back only with a watched ship. The other screens closed on opening
        // are not reopened here.
        if (CameraSystem::Get()->GetWatchedShip())
            ui->SetScreenActive(UIScreen_SpeedMeter, true, false);
        // Drops a question that is still open, so a late answer cannot spend a point.
        m_pendingSkill = nullptr;
    }
}

void UISkillTree::SetSelected(CEGUI::Window* box, bool selected)
{
    auto* toggle = dynamic_cast<CEGUI::ToggleButton*>(box);
    if (!toggle)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // setSelected raises the change event before it returns, so the flag has to be up around the
    // call. Without it OnSkillCheckChanged would ask about learning the skill or play the error
    // sound.
    m_updating = true;
    toggle->setSelected(selected);
    m_updating = false;
}

// Walks the skill directory and gives each fitting skill its box. The maps are emptied before the
// early return, so without a person no box keeps a skill of the one watched before.
void UISkillTree::Refresh()
{
    m_skillOfBox.clear();
    m_skillOfGlow.clear();
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    const SkillData* data = person ? person->GetSkillData() : nullptr;
    if (!data)
        return;
    for (const auto& [name, skill] : SkillDirectory::Get()->GetSkills())
    {
        // Faction 0 lets a skill through for a person of any faction; otherwise the two factions
        // have to match.
        if (skill->GetFaction() != 0 && skill->GetFaction() != person->GetFaction())
            continue;
        const auto found = m_boxes.find(skill->m_uiSlot);
        if (found == m_boxes.end())
        {
            // A skill whose box the tree lacks is reported; the tree runs on.
            GAME_ASSERT_FAIL();
            LogErr("UISkillTree: no box \"" + skill->m_uiSlot + "\" for the skill " + name, 2);
            continue;
        }
        CEGUI::Window* box = found->second;
        SetSkillImage(box, "PushedImage", skill->m_icon);
        SetSkillImage(box, "HoverImage", skill->m_iconDisabled);
        SetSkillImage(box, "NormalImage", skill->m_iconDisabled);
        SetSelected(box, data->HasSkill(name));
        m_skillOfBox[box] = name;
        // CEGUI's getChild throws for an unknown name, hence the isChild test. A box without a
        // glow can still be clicked.
        if (CEGUI::Window* glow = box->isChild("Glow") ? box->getChild("Glow") : nullptr)
            m_skillOfGlow[glow] = name;
        box->setTooltipText(ToCEGUIString(GetSkillTooltip(skill.get(), "")));
    }
    UpdatePoints();
    // The hint changes at one full point, the price OnDialogResult takes: 0.9 points still give
    // the text for no points.
    if (CEGUI::Window* hint = LayoutWindow("SkillTree/Hint"))
        hint->setText(ToCEGUIString(SkillText(data->GetCombatSkillPoints() >= 1.0f ? "UI_SKILL_HINT_SKILL_POINTS"
                                                                                   : "UI_SKILL_HINT_NO_SKILL_POINTS")));
}

// Splits the points into whole ones, shown as text, and the part towards the next, shown as the
// bar: 2.25 points give the text 2, a bar a quarter full and 25 as the progress in the tooltip. It
// runs from Refresh, not on each frame.
void UISkillTree::UpdatePoints()
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    const SkillData* data = person ? person->GetSkillData() : nullptr;
    CEGUI::Window* text = LayoutWindow("SkillTree/Points/Text");
    CEGUI::Window* bar = LayoutWindow("SkillTree/Points/Meter/MeterBar");
    if (!data || !text || !bar)
        return;
    if (!SkillSystem::Get()->HasLearnableSkill(person))
    {
        text->setText("");
        text->setTooltipText(ToCEGUIString(SkillText("MAX_SKILL_POINTS_TOOLTIP")));
        bar->setWidth(CEGUI::UDim(0.0f, 0.0f));
        return;
    }
    const float points = data->GetCombatSkillPoints();
    GAME_ASSERT(points >= 0.0f);
    const int whole = ToIntChecked(std::floor(points));
    const float fraction = std::clamp(points - static_cast<float>(whole), 0.0f, 1.0f);
    text->setText(ToCEGUIString(std::to_string(whole)));
    std::string tip = SkillText("SKILL_POINTS_TOOLTIP");
    TextDirectory::InsertVar(tip, "$SKILL_POINTS$", std::to_string(whole));
    TextDirectory::InsertVar(tip, "$PROGRESS$", std::to_string(static_cast<int>(fraction * 100.0f)));
    text->setTooltipText(ToCEGUIString(tip));
    bar->setWidth(CEGUI::UDim(fraction, 0.0f));
}

void UISkillTree::UpdateGlows()
{
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    if (!person)
        return;
    // A triangle wave made from the fraction of the clock: 0.25 gives 0.5, 0.5 gives the peak of
    // 1, and 0.75 gives 1.5, which is folded back to 0.5. Using the clock instead of dt needs no
    // stored phase.
    float pulse = (RealNow() - std::floor(RealNow())) * 2.0f;
    if (pulse > 1.0f)
        pulse = 2.0f - pulse;
    // Maps the pulse to the range 0.3 to 1, so a lit glow dims but does not vanish; a pulse of 0.5
    // gives 0.65.
    const float alpha = pulse * 0.7f + 0.3f;
    const std::vector<const Skill*> learnable = SkillSystem::Get()->GetLearnableSkills(person);
    for (const auto& [glow, name] : m_skillOfGlow)
    {
        bool lit = false;
        for (const Skill* skill : learnable)
            lit = lit || skill->GetName() == name;
        glow->setVisible(lit);
        if (lit)
            glow->setAlpha(alpha);
    }
}

void UISkillTree::ShowNotice(const std::string& text)
{
    UISystem::Get()->GetScreen<UIDialog>()->ShowOKWithColours(this, text, kSkillNoticeColour, "OK");
}

// CEGUI has already flipped the box when this runs. A skill that can be learned keeps its new tick
// while the question is open, and OnDialogResult settles it. A refused one is set back to what the
// person owns, so a learned skill that is refused ends up ticked again.
bool UISkillTree::OnSkillCheckChanged(const CEGUI::EventArgs& args)
{
    if (m_updating)
        return true;
    CEGUI::Window* box = static_cast<const CEGUI::WindowEventArgs&>(args).window;
    const auto found = m_skillOfBox.find(box);
    const auto& skills = SkillDirectory::Get()->GetSkills();
    const auto skill = found != m_skillOfBox.end() ? skills.find(found->second) : skills.end();
    if (!dynamic_cast<CEGUI::ToggleButton*>(box) || skill == skills.end())
    {
        GAME_ASSERT_FAIL();
        return true;
    }
    std::string reason;
    if (SkillSystem::Get()->CheckCanLearnSkill(skill->second.get(), reason))
    {
        m_pendingSkill = skill->second.get();
        std::string text = SkillText("CONFIRM_SKILL_SELECTION");
        TextDirectory::InsertVar(text, "$SKILL_NAME$", TextDirectory::Get()->LookupTextOrSame(m_pendingSkill->m_name));
        UISystem::Get()->GetScreen<UIDialog>()->ShowOKCancel(this, text, "OK", "Cancel", m_pendingSkill->m_icon);
        return true;
    }
    SoundSystem::Get()->PlayUISound(UISound_Error, false);
    const Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    SetSelected(box, person && person->GetSkillData() && person->GetSkillData()->HasSkill(skill->first));
    if (!reason.empty())
        ShowNotice(reason);
    return true;
}

void UISkillTree::OnDialogOK()
{
    SetFocusWindow(GetFocusWindow());
}

// Finishes what OnSkillCheckChanged began. On acceptance the point is spent and the skill given
// before Refresh, so that ticks, points and hint are read from the new state.
void UISkillTree::OnDialogResult(bool accepted)
{
    const Skill* skill = m_pendingSkill;
    Person* person = CameraSystem::Get()->GetWatchedPerson(true);
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (accepted)
    {
        if (!person || !person->GetSkillData())
            return;
        person->GetSkillData()->SpendCombatSkillPoints(1.0f);
        SkillSystem::Get()->GiveSkill(skill->m_name, person);
        Refresh();
        UISystem* ui = UISystem::Get();
        if (ui->IsScreenActive(UIScreen_StimBelt))
        {
            ui->SetScreenActive(UIScreen_StimBelt, false, false);
            ui->SetScreenActive(UIScreen_StimBelt, true, false);
        }
        // The usage effect is tested first: a skill with both an effect and an unlocked stim gets
        // the belt item and the notice about its use, not the stim's notice.
        if (!skill->m_usageEffect.empty())
        {
            // A skill used like a stim goes on the belt, from its last free
            // slot.
            EquipmentSystem* equipment = EquipmentSystem::Get();
            const int slot = equipment->FindFreeBeltSlotFromEnd(person);
            const Item* item = slot != EquipmentSlot_None
                                   ? equipment->CreateItemInSlot(person, skill->m_name + " SkillItem", ItemType_Skill,
                                                                 EquipmentType_None, slot, 1, false)
                                   : nullptr;
            if (!item)
            {
                GAME_ASSERT_FAIL();
                return;
            }
            ShowNotice(SkillText("USABLE_SKILL"));
        }
        else if (!skill->m_unlockedStim.empty())
        {
            if (const Stim* stim = ItemFactory::Get()->FindStim(skill->m_unlockedStim, true))
            {
                std::string text = SkillText("UNLOCKED_STIM");
                TextDirectory::InsertVar(text, "$UNLOCKED_STIM_NAME$",
                                         TextDirectory::Get()->LookupTextOrSame(stim->GetName()));
                ShowNotice(text);
            }
            else
                GAME_ASSERT_FAIL();
        }
    }
    else
    {
        // The click ticked the box before the question was asked and the skill was not learned, so
        // the tick is taken off again.
        const auto found = m_boxes.find(skill->m_uiSlot);
        if (found != m_boxes.end())
            SetSelected(found->second, false);
        else
            GAME_ASSERT_FAIL();
    }
    SetFocusWindow(GetFocusWindow());
    m_pendingSkill = nullptr;
}

bool UISkillTree::OnCloseClicked(const CEGUI::EventArgs&)
{
    SetActive(false, true);
    return true;
}

bool UISkillTree::OnCloseHovered(const CEGUI::EventArgs&)
{
    // While the screen slides, the button can pass under a resting pointer; no sound is played
    // then, as the player did not point at it.
    if (!IsSlidingIn() && !IsSlidingOut())
        SoundSystem::Get()->PlayUISound(UISound_Hover, false);
    return true;
}

// Builds the markup with tokens and fills them afterwards. The description is completed in a
// string of its own, where its tokens can be looked for, and goes into the tip after that.
std::string UISkillTree::GetSkillTooltip(const Skill* skill, const std::string& optionalTextId)
{
    if (!skill)
    {
        GAME_ASSERT_FAIL();
        return std::string();
    }
    const TextDirectory* texts = TextDirectory::Get();
    std::string tip = "[font='FontNormal'][colour='FF000000']$SKILL_NAME$\n";
    tip += "[top-padding='5'][bottom-padding='10'][image-width='70'][image-height='70'][colour='FFFFFFFF'][image='" +
           skill->m_icon + "']\n";
    tip += "$OPTIONAL_TEXT$[top-padding='0'][bottom-padding='0'][font='FontSmall'][colour='FF000000']$DESCRIPTION$\n";
    TextDirectory::InsertVar(tip, "$SKILL_NAME$", texts->LookupTextOrSame(skill->m_name));
    std::string description = texts->LookupTextOrSame(skill->m_description);
    if (!skill->m_unlockedStim.empty())
    {
        const Stim* stim = ItemFactory::Get()->FindStim(skill->m_unlockedStim, true);
        if (!stim)
            GAME_ASSERT_FAIL();
        else if (description.find("$UNLOCKED_STIM_NAME$") != std::string::npos)
        {
            TextDirectory::InsertVar(description, "$UNLOCKED_STIM_NAME$", texts->LookupTextOrSame(stim->GetName()));
            if (description.find("$UNLOCKED_STIM_DESCRIPTION$") != std::string::npos)
                TextDirectory::InsertVar(description, "$UNLOCKED_STIM_DESCRIPTION$",
                                         texts->LookupTextOrSame(stim->GetDescription()));
        }
    }
    if (!skill->m_usageEffect.empty())
    {
        const Effect* effect = EffectSystem::Get()->FindTemplate(skill->m_usageEffect);
        if (!effect)
            GAME_ASSERT_FAIL();
        else if (effect->m_duration != -1.0f && description.find("$DURATION$") != std::string::npos)
            TextDirectory::InsertVar(description, "$DURATION$", effect->m_duration);
    }
    // Both values are multipliers, while the text gets the percentage above 1: 1.25 becomes (1.25
    // - 1) * 100 = 25. The cast cuts off any fraction.
    if (skill->m_name == "Berserk")
        for (const auto& [token, value] : {std::make_pair("$DAMAGE_BONUS$", skill->m_modifier),
                                           std::make_pair("$FIRE_RATE_BONUS$", skill->m_actionSpeedMultiplier)})
            if (description.find(token) != std::string::npos)
                TextDirectory::InsertVar(description, token, std::to_string(static_cast<int>((value - 1.0f) * 100.0f)));
    TextDirectory::InsertVar(tip, "$DESCRIPTION$", description);
    TextDirectory::InsertVar(tip, "$OPTIONAL_TEXT$",
                             optionalTextId.empty() ? std::string() : texts->LookupText(optionalTextId));
    // Line breaks go in last, after the tokens have been replaced, because the texts put in change
    // the length of the lines.
    return ToUTF8(InsertLineBreaks(ToCEGUIString(tip), 55));
}
