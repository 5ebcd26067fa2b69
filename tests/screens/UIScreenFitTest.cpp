// Every screen of the game's layouts at the resolutions the graphics screen
// offers, in every language of the texts: each text window holds the
// longest text it shows (its own, or from the table of texts the screens put
// into it), whole and inside the windows around it, and no two windows a
// player reads or clicks lie over each other.
//
// Covered: every screen window of the main layout with the layout file of
// its own (main menu and its settings, control, load, save, help, credits
// and character pages, central menu, ship, repair, equipment, shop, skills,
// bio, time line, missions, briefing, summary, communication, response,
// bounties, galaxy map and its controls, news, history, command screens,
// fleet, observatory, landing, alerts, dialog, text messages, demo) and the
// HUD windows the main layout holds itself (meters, slots, radar, weapon,
// stims, scanner, hint, use prompt, name tag, messages, story text).
#include <gtest/gtest.h>

#include <CEGUI/CEGUI.h>
#include <CEGUI/RendererModules/Null/Renderer.h>
#include <CEGUI/LeftAlignedRenderedString.h>
#include <CEGUI/RenderedStringWordWrapper.h>

#include <algorithm>
#include <fnmatch.h>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include <boost/filesystem.hpp>

#include "core/EnumMap.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "core/UIScreenType.h"
#include "input/ControlScheme.h"
#include "input/InputControl.h"
#include "input/InputSystem.h"
#include "input/JoyStickSteerInput.h"
#include "app/LoadSaveSystem.h"
#include "screens/UIControlEdit.h"
#include "screens/UIMainMenu.h"
#include "support/HudWorld.h"
#include "support/TestSupport.h"
#include "support/UITestWorld.h"
#include "ui/UIScreen.h"
#include "ui/UISystem.h"
#include "ui/UIWrappedListEntry.h"
#include "core/UIText.h"

namespace
{
struct FitResolution
{
    float width;
    float height;
};

const FitResolution kFitResolutions[] = {{1024, 768}, {1280, 720}, {1280, 1024}, {1920, 1080}};

std::string FitMedia(const std::string& file)
{
    return std::string(TALMIREK_SOURCE_DIR) + "/media/" + file;
}

// The languages of the game's texts: every column of the text file but the id.
std::vector<std::string> FitLanguages()
{
    pugi::xml_document document;
    document.load_file(FitMedia("spreadsheet/english_loc.xml").c_str());
    std::set<std::string> names;
    for (pugi::xml_node node : document.child("text").children())
        if (std::string(node.name()) != "ID")
            names.insert(node.name());
    return {names.begin(), names.end()};
}

// The names of a spreadsheet's rows as the screens show them (a name is a
// text id when one is defined).
std::vector<std::string> SheetNames(const char* sheet, const char* names)
{
    std::vector<std::string> out;
    pugi::xml_document document;
    document.load_file(FitMedia(std::string("spreadsheet/") + sheet).c_str());
    for (pugi::xpath_node node : document.select_nodes(names))
        out.push_back(TextDirectory::Get()->LookupTextOrSame(node.node().text().get()));
    return out;
}

// The names of the star systems as the screens show them.
std::vector<std::string> StellarNames()
{
    std::vector<std::string> out;
    namespace fs = boost::filesystem;
    for (fs::directory_iterator it(FitMedia("stellar")), end; it != end; ++it)
    {
        pugi::xml_document document;
        document.load_file(it->path().c_str());
        out.push_back(TextDirectory::Get()->LookupTextOrSame(document.child("stellar").child("name").text().get()));
    }
    return out;
}

// The texts of every id that starts so.
std::vector<std::string> IdsStarting(const std::string& prefix)
{
    std::vector<std::string> out;
    pugi::xml_document document;
    document.load_file(FitMedia("spreadsheet/english_loc.xml").c_str());
    for (pugi::xml_node node : document.child("text").children("ID"))
        if (std::string(node.text().get()).compare(0, prefix.size(), prefix) == 0)
            out.push_back(TextDirectory::Get()->LookupText(node.text().get()));
    return out;
}

// The hints the tutorial and the game show in the hint box, their keys named.
std::vector<std::string> HintTexts()
{
    std::vector<std::string> out;
    pugi::xml_document document;
    document.load_file(FitMedia("spreadsheet/english_loc.xml").c_str());
    for (pugi::xml_node node : document.child("text").children("ID"))
    {
        const std::string id = node.text().get();
        if (id.size() > 5 && (id.compare(id.size() - 5, 5, "_HINT") == 0 || id.find("_HINT_") != std::string::npos))
        {
            std::string text = TextDirectory::Get()->LookupText(id);
            if (text.find("$CONTROL$") != std::string::npos)
                TextDirectory::InsertVar(text, "$CONTROL$", "Right Shift");
            out.push_back(text);
        }
    }
    return out;
}

// The factions' names as the screens show them.
std::vector<std::string> FactionTexts()
{
    std::vector<std::string> out;
    for (int faction = 0; faction < EnumMap::Count(EnumMap::Faction); ++faction)
        out.push_back(EnumMap::GetEnumText(EnumMap::Faction, faction));
    return out;
}

// A text of the game with a value put in for its token, once for each value.
std::vector<std::string> Filled(const char* id, const char* token, const std::vector<std::string>& values)
{
    std::vector<std::string> out;
    for (const std::string& value : values)
    {
        std::string text = TextDirectory::Get()->LookupText(id);
        TextDirectory::InsertVar(text, token, value);
        out.push_back(text);
    }
    return out;
}

// The texts of a run of numbered ids (Level0, Level1, ...).
std::vector<std::string> NumberedTexts(const std::string& prefix)
{
    std::vector<std::string> out;
    pugi::xml_document document;
    document.load_file(FitMedia("spreadsheet/english_loc.xml").c_str());
    for (pugi::xml_node node : document.child("text").children("ID"))
    {
        const std::string id = node.text().get();
        if (id.compare(0, prefix.size(), prefix) == 0 && id.size() > prefix.size() &&
            id.find_first_not_of("0123456789", prefix.size()) == std::string::npos)
            out.push_back(TextDirectory::Get()->LookupText(id));
    }
    return out;
}

// The missions' titles with the longest names of the sample galaxy's
// planets and of the people and ships a mission names.
std::vector<std::string> MissionTitles()
{
    auto longest = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& name : names)
            if (name.size() > out.size())
                out = name;
        return out;
    };
    const std::string planet = longest(SheetNames("initial_game.xml", "//planet/name"));
    std::vector<std::string> targets = IdsStarting("CHAR_NAME_");
    for (const std::string& ship : SheetNames("initial_game.xml", "//ship/name"))
        targets.push_back(ship);
    const std::string target = longest(targets);
    std::vector<std::string> titles;
    pugi::xml_document document;
    document.load_file(FitMedia("spreadsheet/english_loc.xml").c_str());
    for (pugi::xml_node node : document.child("text").children("ID"))
    {
        const std::string id = node.text().get();
        const std::string ending = "_MISSION_TITLE";
        if (id.size() <= ending.size() || id.compare(id.size() - ending.size(), ending.size(), ending) != 0)
            continue;
        std::string title = TextDirectory::Get()->LookupText(id);
        TextDirectory::InsertVar(title, "$PLANET$", planet);
        TextDirectory::InsertVar(title, "$TARGET$", target);
        titles.push_back(title);
    }
    return titles;
}

// The use prompt's texts: what each use would do with the longest name it
// can give its target (a person's post, a person's, a ship's or a place's
// name), a mission contact's longest mission title, the powers, the own
// texts of uses and the news as a player of high rank reads it.
std::vector<std::string> UsageTexts()
{
    auto longest = [](const std::vector<std::string>& names) {
        std::string out;
        for (const std::string& name : names)
            if (name.size() > out.size())
                out = name;
        return out;
    };
    const auto lookup = [](const char* id) { return TextDirectory::Get()->LookupText(id); };
    std::vector<std::string> names = IdsStarting("CHAR_NAME_");
    for (const std::string& name :
         SheetNames("initial_game.xml", "//ship/name | //station/name | //planet/name | //wormhole/name"))
        names.push_back(name);
    for (int occupation = Occupation_None + 1; occupation <= Occupation_FactionLeader; ++occupation)
        names.push_back(TextDirectory::Get()->LookupText(EnumMap::GetEnumName(EnumMap::Occupation, occupation)));
    const std::string name = longest(names);
    const std::string planet = longest(SheetNames("initial_game.xml", "//planet/name"));
    const std::string faction = longest(FactionTexts());
    std::vector<std::string> out;
    pugi::xml_document usages;
    usages.load_file(FitMedia("spreadsheet/usage.xml").c_str());
    for (pugi::xpath_node node : usages.select_nodes("//notify_message"))
        out.push_back(TextDirectory::Get()->LookupText(node.node().text().get()) + "\n" + name);
    for (const std::string& title : MissionTitles())
        out.push_back(lookup("USAGE_MISSION_CONTACT") + "\n" + title);
    for (const char* power : {"Energy Drain", "Unleash Rage"})
        out.push_back(lookup("USAGE_STORED_EFFECT") + "\n" + lookup(power));
    out.push_back(lookup("PLACE_ESSENCE_IN_BOWL"));
    out.push_back(lookup("Galactic News:") + "\n" + lookup("ENERGY_FLUCTUATION"));
    for (const char* id :
         {"NEW_BATTLESHIP_ADVANCED", "NEW_COLONY_ADVANCED", "NEW_STATION_ADVANCED", "PLANET_BATTLE_ADVANCED",
          "SPACE_BATTLE_ADVANCED", "ALIEN_INVASION_ADVANCED", "ALIEN_PLANET_INVASION_ADVANCED"})
    {
        std::string text = lookup(id);
        for (const char* token : {"$NAME$", "$LOCATION$", "$STELLAR$"})
            if (text.find(token) != std::string::npos)
                TextDirectory::InsertVar(text, token, name);
        for (const char* token : {"$WINNER$", "$LOSER$", "$FACTION$"})
            if (text.find(token) != std::string::npos)
                TextDirectory::InsertVar(text, token, faction);
        if (text.find("$PLANET$") != std::string::npos)
            TextDirectory::InsertVar(text, "$PLANET$", planet);
        out.push_back(text);
    }
    return out;
}

// The texts the screens put into windows that the layouts leave empty, by
// window path (a pattern) below the root.
struct ShownTexts
{
    const char* windows;
    std::function<std::vector<std::string>()> texts;
    // The font the screen sets for these texts, when not the window's own.
    const char* font = nullptr;
};

const std::vector<ShownTexts>& FitShownTexts()
{
    static const std::vector<ShownTexts> table = {
        {"Ship/*Name", [] { return SheetNames("component.xml", "/components/*[not(self::hull)]/name"); }},
        {"Ship/*Cost", [] { return std::vector<std::string>{"99999"}; }},
        {"Ship/Reputation", [] { return Filled("UISHIP_REPUTATION", "$REPUTATION$", NumberedTexts("Level")); }},
        {"Ship/Kills", [] { return Filled("UISHIP_NUM_KILLS", "$KILLS$", {"9999"}); }},
        {"Ship/HealthText", [] { return Filled("SHIP_HEALTH", "$PERCENT$", {"100"}); }},
        {"Ship/Credits", [] { return Filled("EQUIPMENT_UI_CRED", "$CRED$", {"9999999"}); }},
        {"Scanner/SceneName", [] { return StellarNames(); }},
        // The fleet panel: its target, or that it is destroyed, and what the
        // fleet does, with the longest gate, ship and star system names.
        {"Fleet/Target/Faction",
         [] {
             std::vector<std::string> texts = FactionTexts();
             texts.push_back(TextDirectory::Get()->LookupText("UI_FLEET_DESTROYED"));
             return texts;
         }},
        {"Fleet/Target/Name", [] { return SheetNames("initial_game.xml", "//ship/name | //station/name"); }},
        {"Fleet/Activity",
         [] {
             std::vector<std::string> gates;
             for (const std::string& end : SheetNames("initial_game.xml", "//stellar/name | //planet/name"))
             {
                 std::string gate = TextDirectory::Get()->LookupText("STABLE_WORMHOLE_NAME");
                 TextDirectory::InsertVar(gate, "$DESTINATION$", end);
                 gates.push_back(gate);
             }
             std::vector<std::string> texts = Filled("UI_FLEET_JUMP_TO_WORMHOLE", "$WORMHOLE$", gates);
             for (const std::string& text : Filled("UI_FLEET_NAVIGATE_WORMHOLE", "$WORMHOLE$", gates))
                 texts.push_back(text);
             for (const std::string& text : Filled("UI_FLEET_IN_COMBAT", "$SCENE$", StellarNames()))
                 texts.push_back(text);
             for (const std::string& text : Filled("UI_FLEET_JUMP_TO_TARGET", "$TARGET$",
                                                   SheetNames("initial_game.xml", "//ship/name | //planet/name")))
                 texts.push_back(text);
             for (const char* id : {"UI_FLEET_DOCKING_AT_HOME_STATION", "UI_FLEET_LAUNCHING"})
                 texts.push_back(TextDirectory::Get()->LookupText(id));
             return texts;
         }},
        // A parked ship's panel names its station or planet in the title font.
        {"Landing/Title", [] { return SheetNames("initial_game.xml", "//station/name | //planet/name"); }, "FontTitle"},
        {"Hint/Text", [] { return HintTexts(); }},
        {"Usage/Text", [] { return UsageTexts(); }},
        // The tips shown under the hint when the player has died.
        {"Hint/AdditionalText", [] { return IdsStarting("TIP_"); }},
        {"GalaxyView/ActiveMissionText", [] { return Filled("ACTIVE_MISSION", "$MISSION_TITLE$", MissionTitles()); }},
        {"Bio/Faction", [] { return FactionTexts(); }},
        {"CharGen/Title", [] { return FactionTexts(); }},
        {"Bio/Name", [] { return IdsStarting("CHAR_NAME_"); }},
        {"CharGen/Name", [] { return IdsStarting("CHAR_NAME_"); }},
        {"Shop/ItemName", [] { return SheetNames("item.xml", "/items/*/name"); }},
        {"Shop/VendorDescription", [] { return SheetNames("person.xml", "//vendor_description"); }},
        {"Shop/Cost", [] { return std::vector<std::string>{"999999"}; }},
        {"Shop/ItemTechLevel", [] { return Filled("TECH_LEVEL", "$LEVEL$", {"5"}); }},
        {"Shop/ItemNumberText",
         [] {
             std::string text = TextDirectory::Get()->LookupText("ITEM_X_OF_Y");
             TextDirectory::InsertVar(text, "$X$", "99");
             TextDirectory::InsertVar(text, "$TOTAL$", "99");
             return std::vector<std::string>{text};
         }},
    };
    return table;
}

// A part a widget makes of its own (a list's scroll bar, a box's button).
bool FitIsPart(const CEGUI::Window* window)
{
    return window->getName().compare(0, 2, "__") == 0;
}

// A widget whose parts are drawn inside it as one.
bool FitIsComposite(const CEGUI::Window* window)
{
    const std::string type = window->getType().c_str();
    for (const char* kind : {"Combobox", "Listbox", "MultiColumnList", "ScrollablePane", "Spinner", "Slider", "Tree"})
        if (type.find(kind) != std::string::npos)
            return true;
    return false;
}

// The area a window takes on the screen while closed (a combo box without
// its drop-down list).
CEGUI::Rectf FitOuter(const CEGUI::Window* window)
{
    CEGUI::Rectf rect = window->getUnclippedOuterRect().get();
    if (auto* combo = dynamic_cast<const CEGUI::Combobox*>(window))
        rect.setHeight(combo->getEditbox()->getUnclippedOuterRect().get().getHeight());
    return rect;
}

// Windows that a screen shows in turn, never together.
const std::pair<const char*, const char*> kFitAlternates[] = {
    {"CommandHeader/ColonyStats/*", "CommandHeader/StationStats/*"},
    {"CommandHeader/ColonyStats/*", "CommandHeader/PlanetInfo"},
    {"CommandHeader/StationStats/*", "CommandHeader/PlanetInfo"},
    {"Observatory/FleetList", "Observatory/NoActivityText"},
};

bool FitAlternate(const std::string& a, const std::string& b)
{
    for (const auto& [first, second] : kFitAlternates)
        if ((fnmatch(first, a.c_str(), 0) == 0 && fnmatch(second, b.c_str(), 0) == 0) ||
            (fnmatch(first, b.c_str(), 0) == 0 && fnmatch(second, a.c_str(), 0) == 0))
            return true;
    return false;
}

bool FitIsText(const CEGUI::Window* window)
{
    const std::string type = window->getType().c_str();
    for (const char* kind : {"StaticText", "Label", "Button", "Caption", "Checkbox", "RadioButton", "Titlebar"})
        if (type.find(kind) != std::string::npos && type.find("ImageButton") == std::string::npos)
            return true;
    return false;
}

bool FitIsClickable(const CEGUI::Window* window)
{
    const std::string type = window->getType().c_str();
    for (const char* kind : {"Button", "Checkbox", "RadioButton", "Listbox", "MultiColumnList", "Editbox", "Combobox",
                             "Slider", "Spinner", "ScrollablePane"})
        if (type.find(kind) != std::string::npos)
            return true;
    return false;
}

// The area a window's text is drawn in, in pixels.
CEGUI::Rectf FitTextArea(const CEGUI::Window* window)
{
    CEGUI::Rectf area = window->getUnclippedOuterRect().get();
    const std::string type = window->getType().c_str();
    if (type.find("Button") != std::string::npos && type.find("Radio") == std::string::npos)
    {
        // The button's end caps hold no text.
        const float cap = 12.0f;
        area.d_min.d_x += cap;
        area.d_max.d_x -= cap;
        return area;
    }
    if (!window->getLookNFeel().empty())
    {
        const CEGUI::WidgetLookFeel& look =
            CEGUI::WidgetLookManager::getSingleton().getWidgetLook(window->getLookNFeel());
        const bool frame = window->isPropertyPresent("FrameEnabled") && window->getProperty("FrameEnabled") == "true";
        const char* name = frame ? "WithFrameTextRenderArea" : "NoFrameTextRenderArea";
        if (look.isNamedAreaDefined(name))
            return look.getNamedArea(name).getArea().getPixelRect(*window);
    }
    return area;
}

// The size the window's text takes as the window draws it in an area.
CEGUI::Sizef FitTextSize(CEGUI::Window* window, const CEGUI::Rectf& area)
{
    const CEGUI::RenderedString& rendered = window->getRenderedString();
    const bool wraps = window->isPropertyPresent("HorzFormatting") &&
                       window->getProperty("HorzFormatting").find("WordWrap") != CEGUI::String::npos;
    if (wraps)
    {
        CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> wrapped(rendered);
        wrapped.format(window, area.getSize());
        return CEGUI::Sizef(wrapped.getHorizontalExtent(window), wrapped.getVerticalExtent(window));
    }
    CEGUI::LeftAlignedRenderedString lines(rendered);
    lines.format(window, area.getSize());
    return CEGUI::Sizef(lines.getHorizontalExtent(window), lines.getVerticalExtent(window));
}

std::string FitPath(const CEGUI::Window* window)
{
    const std::string path = window->getNamePath().c_str();
    return path.compare(0, 5, "root/") == 0 ? path.substr(5) : path;
}

std::string FitRect(const CEGUI::Rectf& r)
{
    std::ostringstream out;
    out << static_cast<int>(r.getWidth()) << "x" << static_cast<int>(r.getHeight()) << " at "
        << static_cast<int>(r.left()) << "," << static_cast<int>(r.top());
    return out.str();
}

bool FitInside(const CEGUI::Rectf& inner, const CEGUI::Rectf& outer)
{
    const float slack = 1.0f;
    return inner.left() >= outer.left() - slack && inner.top() >= outer.top() - slack &&
           inner.right() <= outer.right() + slack && inner.bottom() <= outer.bottom() + slack;
}

// The room between windows of screens shown together, in pixels.
constexpr float kFitApart = 2.0f;

class ScreenFit : public ::testing::TestWithParam<FitResolution>
{
protected:
    void SetUp() override
    {
        const FitResolution r = GetParam();
        auto& renderer = static_cast<CEGUI::NullRenderer&>(*CEGUI::System::getSingleton().getRenderer());
        renderer.setDisplaySize(CEGUI::Sizef(r.width, r.height));
        CEGUI::System::getSingleton().notifyDisplaySizeChanged(CEGUI::Sizef(r.width, r.height));
        m_root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    }

    std::string Where() const
    {
        return " at " + std::to_string(static_cast<int>(GetParam().width)) + "x" +
               std::to_string(static_cast<int>(GetParam().height));
    }

    template <class Fn>
    void EachWindow(CEGUI::Window* window, const Fn& fn)
    {
        fn(window);
        for (size_t i = 0; i < window->getChildCount(); ++i)
            EachWindow(window->getChildAtIdx(i), fn);
    }

    // Whether the window's text, one candidate after the other, fits.
    void CheckText(CEGUI::Window* window, const std::string& text, std::vector<std::string>& faults)
    {
        window->setText(ToCEGUIString(text));
        const CEGUI::Rectf area = FitTextArea(window);
        const CEGUI::Sizef size = FitTextSize(window, area);
        if (size.d_width > area.getWidth() + 0.5f || size.d_height > area.getHeight() + 0.5f)
            faults.push_back(FitPath(window) + ": \"" + text + "\" takes " +
                             std::to_string(static_cast<int>(size.d_width)) + "x" +
                             std::to_string(static_cast<int>(size.d_height)) + " in " + FitRect(area));
    }

    // Where what one screen of a pair shows (its texts and what a player
    // clicks) lies over or against what the other shows.
    template <size_t N>
    std::vector<std::string> OverlapsOf(const std::pair<const char*, const char*> (&pairs)[N])
    {
        std::vector<std::string> faults;
        for (const auto& [first, second] : pairs)
        {
            auto readable = [&](const char* name) {
                std::vector<CEGUI::Window*> out;
                EachWindow(m_root->getChild(name), [&](CEGUI::Window* window) {
                    if (!FitIsPart(window) && (FitIsClickable(window) || FitIsText(window)) && window->isVisible())
                        out.push_back(window);
                });
                return out;
            };
            for (CEGUI::Window* a : readable(first))
                for (CEGUI::Window* b : readable(second))
                {
                    CEGUI::Rectf around = FitOuter(a);
                    around.d_min -= CEGUI::Vector2f(kFitApart, kFitApart);
                    around.d_max += CEGUI::Vector2f(kFitApart, kFitApart);
                    const CEGUI::Rectf common = around.getIntersection(FitOuter(b));
                    if (common.getWidth() > 0.0f && common.getHeight() > 0.0f)
                        faults.push_back(FitPath(a) + " (" + FitRect(FitOuter(a)) + ") lies over or against " +
                                         FitPath(b) + " (" + FitRect(FitOuter(b)) + ")");
                }
        }
        return faults;
    }

    HudWorld m_world;
    CEGUI::Window* m_root = nullptr;
};

TEST_P(ScreenFit, EveryTextFitsItsWindowInEveryLanguage)
{
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        std::vector<std::string> faults;
        EachWindow(m_root, [&](CEGUI::Window* window) {
            if (!FitIsText(window) || window == m_root || FitIsPart(window))
                return;
            const std::string path = FitPath(window);
            const CEGUI::String own = window->getText();
            if (!own.empty())
                CheckText(window, own.c_str(), faults);
            const CEGUI::Font* ownFont = window->getFont();
            for (const ShownTexts& shown : FitShownTexts())
                if (fnmatch(shown.windows, path.c_str(), 0) == 0)
                {
                    if (shown.font)
                        window->setFont(shown.font);
                    for (const std::string& text : shown.texts())
                        CheckText(window, text, faults);
                    window->setFont(ownFont);
                }
            window->setText(own);
        });
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " texts do not fit in " << language << Where() << all.str();
    }
}

TEST_P(ScreenFit, WindowsLieInsideTheirParentsAndApart)
{
    std::vector<std::string> faults;
    for (size_t s = 0; s < m_root->getChildCount(); ++s)
    {
        CEGUI::Window* screen = m_root->getChildAtIdx(s);
        std::vector<CEGUI::Window*> shown;
        EachWindow(screen, [&](CEGUI::Window* window) {
            for (const CEGUI::Window* w = window->getParent(); w && w != screen; w = w->getParent())
                if (FitIsComposite(w))
                    return;
            if (window == screen || FitIsPart(window) ||
                !(FitIsClickable(window) || (FitIsText(window) && !window->getText().empty())))
                return;
            const CEGUI::Window* parent = window->getParent();
            if (window->isClippedByParent() && parent != screen &&
                !FitInside(window->getUnclippedOuterRect().get(), parent->getUnclippedInnerRect().get()))
                faults.push_back(FitPath(window) + " (" + FitRect(window->getUnclippedOuterRect().get()) +
                                 ") reaches out of " + FitPath(parent) + " (" +
                                 FitRect(parent->getUnclippedInnerRect().get()) + ")");
            // Only the windows the layout shows together.
            for (const CEGUI::Window* w = window; w != screen; w = w->getParent())
                if (!w->isVisible())
                    return;
            shown.push_back(window);
        });
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j)
            {
                if (shown[i]->isAncestor(shown[j]) || shown[j]->isAncestor(shown[i]) ||
                    FitAlternate(FitPath(shown[i]), FitPath(shown[j])))
                    continue;
                const CEGUI::Rectf a = FitOuter(shown[i]);
                const CEGUI::Rectf b = FitOuter(shown[j]);
                const CEGUI::Rectf common = a.getIntersection(b);
                if (common.getWidth() > 1.0f && common.getHeight() > 1.0f)
                    faults.push_back(FitPath(shown[i]) + " (" + FitRect(a) + ") lies over " + FitPath(shown[j]) + " (" +
                                     FitRect(b) + ")");
            }
    }
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows out of place" << Where() << all.str();
}

// The rows the control editor builds for each family of controls: every
// label and category header holds its text on one line, in every language.
TEST_P(ScreenFit, TheControlListsLabelsFit)
{
    TempDir dir;
    dir.Write("home/.keep", "");
    ScopedEnv home("HOME", dir.Path() + "/home");
    ScopedEnv data("XDG_DATA_HOME", dir.Path() + "/data");
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path() + "/config");
    LoadSaveSystem::Get()->InitFolders();
    InputSystem::Get()->m_defaultSchemeFolder = FitMedia("spreadsheet/");
    InputSystem::Get()->LoadControlSchemes();
    UIControlEdit* edit = m_world.GetScreen<UIControlEdit>();
    ASSERT_TRUE(edit);
    auto* pane = static_cast<CEGUI::ScrollablePane*>(UIControlEdit::FindEditWindow("ControlEdit/Scrollable"));
    ASSERT_TRUE(pane);
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        std::vector<std::string> faults;
        size_t labels = 0;
        for (int type : {Scheme_PersonKeyboard, Scheme_PersonGamepad, Scheme_PersonJoystick, Scheme_ShipKeyboard,
                         Scheme_ShipGamepad, Scheme_ShipJoystick})
        {
            edit->SetControlScheme(type);
            UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, true, true);
            m_world.Frames(40, 1.0f / 60.0f);
            const CEGUI::ScrolledContainer* content = pane->getContentPane();
            for (size_t i = 0; i < content->getChildCount(); ++i)
            {
                CEGUI::Window* window = content->getChildAtIdx(i);
                const std::string name = window->getName().c_str();
                const bool label = name.rfind("Control: ", 0) == 0 && name.find(", Button") == std::string::npos;
                if (!(label || name.rfind("Control Label: ", 0) == 0) || !window->isVisible())
                    continue;
                ++labels;
                CheckText(window, window->getText().c_str(), faults);
            }
            UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, false, true);
        }
        EXPECT_GT(labels, 80u) << "the lists were built";
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " control labels do not fit in " << language << Where()
                                    << all.str();
    }
}

// The menu's pages, laid over the menu's area (the screen's middle in the
// menu's shape) as the menu lays them out, for as long as it lives.
class MenuPagesInMenuArea
{
public:
    MenuPagesInMenuArea(CEGUI::Window* root, const FitResolution& resolution)
    {
        const UIMainMenu::Area area = UIMainMenu::ComputeMenuArea(resolution.width / resolution.height);
        const CEGUI::URect rect(CEGUI::UDim(area.left, 0.0f), CEGUI::UDim(area.top, 0.0f),
                                CEGUI::UDim(area.left + area.width, 0.0f), CEGUI::UDim(area.top + area.height, 0.0f));
        for (const char* name :
             {"MainMenu", "Load", "Save", "Graphics", "Sound", "Difficulty", "ControlSelect", "ControlEdit", "CharGen"})
        {
            CEGUI::Window* page = root->getChild(name);
            m_pages.emplace_back(page, page->getArea());
            page->setArea(rect);
        }
    }
    ~MenuPagesInMenuArea()
    {
        for (const auto& [page, area] : m_pages)
            page->setArea(area);
    }
    MenuPagesInMenuArea(const MenuPagesInMenuArea&) = delete;
    MenuPagesInMenuArea& operator=(const MenuPagesInMenuArea&) = delete;

private:
    std::vector<std::pair<CEGUI::Window*, CEGUI::URect>> m_pages;
};

// The panel a frame window without a title bar draws inside its borders
// (the fill of its client area, as its look draws it), in pixels.
CEGUI::Rectf FitFramePanel(const CEGUI::Window* frame)
{
    const CEGUI::WidgetLookFeel& look = CEGUI::WidgetLookManager::getSingleton().getWidgetLook(frame->getLookNFeel());
    CEGUI::ImagerySection::ImageryComponentIterator fill =
        look.getImagerySection("notitle_frame").getImageryComponentIterator();
    if (fill.isAtEnd())
        return frame->getUnclippedInnerRect().get();
    CEGUI::Rectf panel = fill.getCurrentValue().getComponentArea().getPixelRect(*frame);
    panel.offset(frame->getUnclippedOuterRect().get().getPosition());
    return panel;
}

// Every name an input bound to a control can show: the keys', the mouse
// buttons', the joystick's buttons, axes, sliders and hat, and the pad's sticks,
// triggers and bumpers.
std::vector<std::string> InputNames()
{
    std::vector<std::string> out;
    for (const std::string& name : IdsStarting("KEYBOARD_"))
        if (name != TextDirectory::Get()->LookupText("KEYBOARD_DETECTED"))
            out.push_back(name);
    for (const char* id : {"GAMEPAD_LEFT_STICK", "GAMEPAD_RIGHT_STICK", "GAMEPAD_LEFT_TRIGGER", "GAMEPAD_RIGHT_TRIGGER",
                           "GAMEPAD_LEFT_BUMPER", "GAMEPAD_RIGHT_BUMPER"})
        for (const std::string& name : IdsStarting(id))
            out.push_back(name);
    const InputSystem* input = InputSystem::Get();
    for (int button = 0; button < 8; ++button)
        out.push_back(input->GetMouseButtonText(button));
    for (int button = 0; button < 32; ++button)
        out.push_back(input->GetJoyStickButtonText(button));
    for (bool slider : {false, true})
        for (int direction : {-1, 0, 1})
            out.push_back(input->GetSteerInputText(JoyStickSteerInput(slider, 0, false), direction));
    for (int pov : {InputSystem::Pov_Centered, InputSystem::Pov_North, InputSystem::Pov_South, InputSystem::Pov_East,
                    InputSystem::Pov_West, InputSystem::Pov_NorthEast, InputSystem::Pov_SouthEast,
                    InputSystem::Pov_NorthWest, InputSystem::Pov_SouthWest})
        out.push_back(input->GetDPadText(pov));
    return out;
}

// Every binding button of the control editor, in the menu's area, holds the
// longest name of any input between its end caps, in every language.
TEST_P(ScreenFit, TheBindingButtonsHoldEveryInputName)
{
    TempDir dir;
    dir.Write("home/.keep", "");
    ScopedEnv home("HOME", dir.Path() + "/home");
    ScopedEnv data("XDG_DATA_HOME", dir.Path() + "/data");
    ScopedEnv config("XDG_CONFIG_HOME", dir.Path() + "/config");
    LoadSaveSystem::Get()->InitFolders();
    InputSystem::Get()->m_defaultSchemeFolder = FitMedia("spreadsheet/");
    InputSystem::Get()->LoadControlSchemes();
    MenuPagesInMenuArea menuArea(m_root, GetParam());
    UIControlEdit* edit = m_world.GetScreen<UIControlEdit>();
    ASSERT_TRUE(edit);
    auto* pane = static_cast<CEGUI::ScrollablePane*>(UIControlEdit::FindEditWindow("ControlEdit/Scrollable"));
    ASSERT_TRUE(pane);
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        const std::vector<std::string> names = InputNames();
        ASSERT_GT(names.size(), 150u);
        std::vector<std::string> faults;
        size_t buttons = 0;
        for (int type : {Scheme_PersonKeyboard, Scheme_ShipJoystick})
        {
            edit->SetControlScheme(type);
            UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, true, true);
            m_world.Frames(40, 1.0f / 60.0f);
            const CEGUI::ScrolledContainer* content = pane->getContentPane();
            for (size_t i = 0; i < content->getChildCount(); ++i)
            {
                CEGUI::Window* button = content->getChildAtIdx(i);
                if (std::string(button->getName().c_str()).find(", Button ") == std::string::npos ||
                    !button->isVisible())
                    continue;
                ++buttons;
                const CEGUI::String shown = button->getText();
                for (const std::string& name : names)
                    CheckText(button, name, faults);
                button->setText(shown);
            }
            UISystem::Get()->SetScreenActive(UIScreen_ControlEdit, false, true);
        }
        EXPECT_GT(buttons, 100u) << "the lists were built";
        // One line per button is enough to tell.
        std::sort(faults.begin(), faults.end());
        std::ostringstream all;
        for (size_t i = 0; i < faults.size() && i < 12; ++i)
            all << "\n  " << faults[i];
        EXPECT_TRUE(faults.empty()) << faults.size() << " input names do not fit their buttons in " << language
                                    << Where() << all.str();
    }
}

// The rows of the menu's framed pages (graphics, sound, difficulty, the
// controls, load and save) lie inside their frame's borders, with room; a text the
// screen fills in later counts as well.
TEST_P(ScreenFit, TheMenuPagesRowsLieInsideTheirFrames)
{
    constexpr float margin = 3.0f;
    MenuPagesInMenuArea menuArea(m_root, GetParam());
    std::vector<std::string> faults;
    for (const char* name : {"Graphics", "Sound", "Difficulty", "ControlSelect", "ControlEdit", "Load", "Save"})
    {
        CEGUI::Window* page = m_root->getChild(name);
        const CEGUI::Window* frame = page->getChild("Frame");
        CEGUI::Rectf inside = FitFramePanel(frame);
        ASSERT_LT(inside.getHeight() + 1.0f, frame->getUnclippedOuterRect().get().getHeight())
            << name << ": the frame has borders";
        inside.d_min += CEGUI::Vector2f(margin, margin);
        inside.d_max -= CEGUI::Vector2f(margin, margin);
        EachWindow(page, [&](CEGUI::Window* window) {
            for (const CEGUI::Window* w = window->getParent(); w && w != page; w = w->getParent())
                if (FitIsComposite(w) || !w->isVisible())
                    return;
            if (window == page || window == frame || FitIsPart(window) || !window->isVisible() ||
                !(FitIsClickable(window) || FitIsText(window)))
                return;
            const CEGUI::Rectf rect = FitOuter(window);
            if (!FitInside(rect, inside))
                faults.push_back(FitPath(window) + " (" + FitRect(rect) + ") lies on or out of the borders of " +
                                 FitPath(frame) + " (inside " + FitRect(inside) + ")");
        });
    }
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " rows out of their frames" << Where() << all.str();
}

// The scanner's columns: each header whole beside its sort arrow, and each
// column as wide as the longest type, name and distance band of the places
// and ships of the sample galaxy, in the rows' small font.
TEST_P(ScreenFit, TheScannersColumnsHoldTheirLongestEntries)
{
    auto* list = static_cast<CEGUI::MultiColumnList*>(UISystem::FindWindow("Scanner/ObjectList"));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->getColumnCount(), 3u);
    const CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    const float arrow = images.get("TaharezLook/HeaderBarSortUp").getRenderedSize().d_width + 5.0f;
    const float splitter = images.get("TaharezLook/HeaderBarSplitterNormal").getRenderedSize().d_width;
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        const std::vector<std::string> entries[3] = {
            [] {
                std::vector<std::string> types;
                for (const char* sheet : {"ship.xml", "asteroid.xml", "wormhole.xml"})
                    for (const std::string& type : SheetNames(sheet, "//short_description"))
                        types.push_back(type);
                return types;
            }(),
            [] {
                // The objects' names, and the gates' named after where they
                // lead: a star system, or a planet of the same one.
                std::vector<std::string> names = SheetNames("initial_game.xml", "/savegame/*/*/name");
                std::vector<std::string> ends = SheetNames("initial_game.xml", "//stellar/name");
                for (const std::string& planet : SheetNames("initial_game.xml", "//planet/name"))
                    ends.push_back(planet);
                for (const std::string& end : ends)
                {
                    std::string gate = TextDirectory::Get()->LookupText("STABLE_WORMHOLE_NAME");
                    TextDirectory::InsertVar(gate, "$DESTINATION$", end);
                    names.push_back(gate);
                }
                names.push_back(TextDirectory::Get()->LookupText("Unstable Wormhole"));
                return names;
            }(),
            IdsStarting("DISTANCE_"),
        };
        const CEGUI::Font& small = CEGUI::FontManager::getSingleton().get("FontSmall");
        std::vector<std::string> faults;
        for (CEGUI::uint column = 0; column < 3; ++column)
        {
            CEGUI::ListHeaderSegment& segment = list->getHeaderSegmentForColumn(column);
            const float width = segment.getPixelSize().d_width;
            const CEGUI::Font* font = segment.getFont();
            ASSERT_TRUE(font);
            const float header = font->getTextExtent(segment.getText());
            if (header > width - arrow - splitter + 0.5f)
                faults.push_back("header \"" + std::string(segment.getText().c_str()) + "\" takes " +
                                 std::to_string(static_cast<int>(header + arrow + splitter)) + " of " +
                                 std::to_string(static_cast<int>(width)));
            EXPECT_FALSE(entries[column].empty()) << column;
            for (const std::string& entry : entries[column])
            {
                const float extent = small.getTextExtent(ToCEGUIString(entry));
                if (extent > width + 0.5f)
                    faults.push_back("column " + std::to_string(column) + ": \"" + entry + "\" takes " +
                                     std::to_string(static_cast<int>(extent)) + " of " +
                                     std::to_string(static_cast<int>(width)));
            }
        }
        const float columns = list->getListHeader()->getTotalSegmentsPixelExtent();
        // A full list shows its vertical scroll bar, which takes its share
        // of the rows' width.
        const CEGUI::Scrollbar* scroll = list->getVertScrollbar();
        const float rows =
            list->getListRenderArea().getWidth() - (scroll->isVisible() ? 0.0f : scroll->getPixelSize().d_width);
        if (columns > rows + 0.5f)
            faults.push_back("the columns take " + std::to_string(static_cast<int>(columns)) + " of the list's " +
                             std::to_string(static_cast<int>(rows)));
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " scanner texts do not fit in " << language << Where()
                                    << all.str();
    }
}

// The equipment's slots stand apart: each bracket's corners clear of its
// neighbours'.
TEST_P(ScreenFit, TheEquipmentSlotsStandApart)
{
    std::vector<CEGUI::Window*> slots;
    CEGUI::Window* equipment = m_root->getChild("Equipment");
    for (size_t i = 0; i < equipment->getChildCount(); ++i)
    {
        const char* name = equipment->getChildAtIdx(i)->getName().c_str();
        if (fnmatch("*Slot", name, 0) == 0 || fnmatch("*Slot[0-9]", name, 0) == 0 ||
            fnmatch("*Slot[0-9][0-9]", name, 0) == 0)
            slots.push_back(equipment->getChildAtIdx(i));
    }
    ASSERT_GE(slots.size(), 16u);
    const float gap = 4.0f;
    std::vector<std::string> faults;
    for (size_t i = 0; i < slots.size(); ++i)
        for (size_t j = i + 1; j < slots.size(); ++j)
        {
            CEGUI::Rectf a = slots[i]->getUnclippedOuterRect().get();
            a.d_min -= CEGUI::Vector2f(gap, gap);
            a.d_max += CEGUI::Vector2f(gap, gap);
            const CEGUI::Rectf common = a.getIntersection(slots[j]->getUnclippedOuterRect().get());
            if (common.getWidth() > 0.0f && common.getHeight() > 0.0f)
                faults.push_back(FitPath(slots[i]) + " (" + FitRect(slots[i]->getUnclippedOuterRect().get()) +
                                 ") is within " + std::to_string(static_cast<int>(gap)) + " pixels of " +
                                 FitPath(slots[j]) + " (" + FitRect(slots[j]->getUnclippedOuterRect().get()) + ")");
        }
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " slots too close" << Where() << all.str();
}

// Screens a player sees at once, side by side: what one shows lies beside
// what the other shows, with room between (a landed ship's panel and its
// repairs; the game's title, which the menu keeps up over its pages, and
// character creation; the tutorial's hint above the panels it points to).
const std::pair<const char*, const char*> kFitShownTogether[] = {{"Landing", "ShipRepair"},
                                                                 {"MainMenu/Title", "CharGen"},
                                                                 {"MainMenu/Title", "Graphics"},
                                                                 {"MainMenu/Title", "Sound"},
                                                                 {"MainMenu/Title", "Difficulty"},
                                                                 {"MainMenu/Title", "ControlSelect"},
                                                                 {"MainMenu/Title", "ControlEdit"},
                                                                 {"MainMenu/Title", "Load"},
                                                                 {"MainMenu/Title", "Save"},
                                                                 {"Hint/Text", "Communicate"},
                                                                 {"Hint/Text", "Equipment"},
                                                                 {"Hint/Text", "Bio"},
                                                                 {"Hint/Text", "Ship"},
                                                                 {"Hint/Text", "Mission"},
                                                                 {"Hint/Text", "CentralMenu"},
                                                                 {"Hint/Text", "CommandResources"}};

TEST_P(ScreenFit, ScreensShownTogetherLieApart)
{
    const std::vector<std::string> faults = OverlapsOf(kFitShownTogether);
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows of screens shown together overlap or touch" << Where()
                                << all.str();
}

// A hint comes up while the player flies or walks by the radar: the box lies
// beside the radar, never over it.
TEST_P(ScreenFit, TheHintBoxLiesBesideTheRadar)
{
    const CEGUI::Rectf hint = FitOuter(m_root->getChild("Hint"));
    const CEGUI::Rectf radar = FitOuter(m_root->getChild("Radar"));
    const CEGUI::Rectf common = hint.getIntersection(radar);
    EXPECT_FALSE(common.getWidth() > 1.0f && common.getHeight() > 1.0f)
        << "the hint (" << FitRect(hint) << ") lies over the radar (" << FitRect(radar) << ")" << Where();
}

// The shop's price line: the ware's price and the buyer's credits, each after
// its label, the labels whole and clear of the longest numbers in every
// language.
TEST_P(ScreenFit, TheShopsPriceLineNamesItsNumbers)
{
    struct PriceLine
    {
        const char* label;
        const char* value;
        const char* text;
        const char* longest;
    };
    const PriceLine line[] = {{"Shop/CostLabel", "Shop/Cost", "SHOP_PRICE_LABEL", "999999"},
                              {"Shop/CreditsLabel", "Shop/Credits", "SHOP_CREDITS_LABEL", "9999999"}};
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        std::vector<std::string> faults;
        for (const PriceLine& part : line)
        {
            CEGUI::Window* label = UISystem::FindWindow(part.label);
            CEGUI::Window* value = UISystem::FindWindow(part.value);
            ASSERT_TRUE(label && value) << part.label;
            const std::string text = TextDirectory::Get()->LookupText(part.text);
            ASSERT_FALSE(text.empty() || text == part.text) << part.text << " has no text in " << language;
            CheckText(label, text, faults);
            CheckText(value, part.longest, faults);
            // The label's text ends before the number (drawn at the right of
            // its window) begins; a text's area lies within its window.
            const CEGUI::Rectf labelArea = FitTextArea(label);
            const CEGUI::Rectf valueArea = FitTextArea(value);
            const float labelEnd =
                label->getUnclippedOuterRect().get().left() + labelArea.left() + FitTextSize(label, labelArea).d_width;
            const float valueStart =
                value->getUnclippedOuterRect().get().left() + valueArea.right() - FitTextSize(value, valueArea).d_width;
            if (labelEnd + kFitApart > valueStart)
                faults.push_back(std::string(part.label) + ": \"" + text + "\" runs into \"" + part.longest + "\" (" +
                                 std::to_string(static_cast<int>(labelEnd)) + " to " +
                                 std::to_string(static_cast<int>(valueStart)) + ")");
            label->setText("");
            value->setText("");
        }
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << "the shop's price line in " << language << Where() << all.str();
    }
}

// The bounty list's band number in its row of buttons: "Bounty 10 of 10"
// whole in every language.
TEST_P(ScreenFit, TheBountyListsNumberFitsBesideItsButtons)
{
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        CEGUI::Window* number = UISystem::FindWindow("BountyList/Buttons/BountyNumber");
        ASSERT_TRUE(number);
        std::vector<std::string> faults;
        for (const std::string& text : Filled("BOUNTY_NUMBER", "$NUMBER$", {"10"}))
        {
            std::string filled = text;
            TextDirectory::InsertVar(filled, "$TOTAL$", "10");
            CheckText(number, filled, faults);
        }
        number->setText("");
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << "the bounty number in " << language << Where() << all.str();
    }
}

// The time line is one screen at every shape of screen: its two panels side
// by side, down to the same edge, and everything it shows inside one of
// them (the history, the markers, the details, the button, the loading text
// and the hint); of the panels' frames only the frames are drawn.
TEST_P(ScreenFit, TheTimeLineShowsEverythingInsideItsTwoPanels)
{
    UISystem::Get()->FitScreensToAspectRatio(GetParam().width / GetParam().height);
    CEGUI::Window* timeLine = m_root->getChild("TimeLine");
    CEGUI::Window* eventsFrame = timeLine->getChild("Events/Frame");
    CEGUI::Window* detailsFrame = timeLine->getChild("Details/Frame");
    const CEGUI::Rectf events = eventsFrame->getUnclippedOuterRect().get();
    const CEGUI::Rectf details = detailsFrame->getUnclippedOuterRect().get();
    EXPECT_NEAR(events.bottom(), details.bottom(), 1.0f) << "the panels end at one edge" << Where();
    EXPECT_LE(events.right(), details.left()) << "the panels lie side by side" << Where();
    EXPECT_GE(events.left(), 0.0f) << Where();
    EXPECT_LE(details.right(), m_root->getUnclippedOuterRect().get().right()) << Where();
    std::vector<std::string> faults;
    const auto within = [&](CEGUI::Window* panel, CEGUI::Window* frame, std::vector<CEGUI::Window*> more) {
        const CEGUI::Rectf inner = frame->getUnclippedInnerRect().get();
        EachWindow(panel, [&](CEGUI::Window* window) {
            if (window != panel && window != frame && !FitIsPart(window) && !window->isAncestor(frame) &&
                window->getType() != "DefaultWindow")
                more.push_back(window);
        });
        for (CEGUI::Window* window : more)
            if (!FitInside(window->getUnclippedOuterRect().get(), inner))
                faults.push_back(FitPath(window) + " (" + FitRect(window->getUnclippedOuterRect().get()) +
                                 ") lies out of " + FitPath(frame) + " (" + FitRect(inner) + ")");
        for (size_t i = 0; i < frame->getChildCount(); ++i)
            if (frame->getChildAtIdx(i)->isVisible())
                faults.push_back(FitPath(frame->getChildAtIdx(i)) + " is drawn on its frame");
    };
    within(timeLine->getChild("Events"), eventsFrame, {timeLine->getChild("GameHintText")});
    within(timeLine->getChild("Details"), detailsFrame,
           {timeLine->getChild("Continue"), timeLine->getChild("LoadingText")});
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows of the time line out of its panels" << Where()
                                << all.str();
}

// The time line's history row holds each entry of the galaxy's history (its
// date over its title, as the screen writes them) in every box, in every
// language.
TEST_P(ScreenFit, TheTimeLinesHistoryBoxesHoldEveryEntry)
{
    pugi::xml_document intro;
    ASSERT_TRUE(intro.load_file(FitMedia("spreadsheet/intro.xml").c_str()));
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        std::vector<std::string> entries;
        for (pugi::xpath_node node : intro.select_nodes("//history"))
            entries.push_back("[font='FontSmall'][colour='FFAAAAAA']" +
                              TextDirectory::Get()->LookupText(node.node().child_value("date")) +
                              "\n[font='FontSmall'][colour='FFe5e5e5']" +
                              TextDirectory::Get()->LookupText(node.node().child_value("title")));
        ASSERT_FALSE(entries.empty());
        std::vector<std::string> faults;
        for (int box = 1; box <= 21; ++box)
        {
            CEGUI::Window* window = m_root->getChild("TimeLine/Events/Event" + std::to_string(box));
            for (const std::string& entry : entries)
                CheckText(window, entry, faults);
            window->setText("");
        }
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " history entries do not fit in " << language << Where()
                                    << all.str();
    }
}

// Each button of the repair panel holds its word clear of its end caps (the
// caps as the skin draws them at this size), in every language.
TEST_P(ScreenFit, TheRepairButtonsKeepTheirWordsClearOfTheirEndCaps)
{
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    const float caps = images.get("TaharezLook/ButtonLeftNormal").getRenderedSize().d_width +
                       images.get("TaharezLook/ButtonRightNormal").getRenderedSize().d_width;
    std::vector<CEGUI::Window*> buttons;
    EachWindow(m_root->getChild("ShipRepair"), [&](CEGUI::Window* window) {
        if (window->getType() == "TaharezLook/Button")
            buttons.push_back(window);
    });
    ASSERT_EQ(buttons.size(), 4u);
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        std::vector<std::string> faults;
        for (CEGUI::Window* button : buttons)
        {
            const CEGUI::Rectf area = button->getUnclippedOuterRect().get();
            const float text = FitTextSize(button, area).d_width;
            // A fifth of a line's height between the word and each cap.
            const float room = 0.4f * button->getFont()->getLineSpacing();
            if (text + caps + room > area.getWidth())
                faults.push_back(FitPath(button) + ": \"" + button->getText().c_str() + "\" " +
                                 std::to_string(static_cast<int>(text)) + " px with caps of " +
                                 std::to_string(static_cast<int>(caps)) + " in " + FitRect(area));
        }
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " repair buttons too narrow in " << language << Where()
                                    << all.str();
    }
}

// The game fits the screens to the screen's shape as the camera does; the
// reference shape comes back after the test.
class FitAspect
{
public:
    explicit FitAspect(const FitResolution& r) { UISystem::Get()->FitScreensToAspectRatio(r.width / r.height); }
    ~FitAspect() { UISystem::Get()->FitScreensToAspectRatio(UISystem::kReferenceAspectRatio); }
    FitAspect(const FitAspect&) = delete;
    FitAspect& operator=(const FitAspect&) = delete;
};

// The longest of the names as the small font draws them.
std::string FitLongest(const std::vector<std::string>& names)
{
    const CEGUI::Font& small = CEGUI::FontManager::getSingleton().get("FontSmall");
    std::string longest;
    for (const std::string& name : names)
        if (small.getTextExtent(ToCEGUIString(name)) > small.getTextExtent(ToCEGUIString(longest)))
            longest = name;
    return longest;
}

// The observatory's lines with the longest names of the sample galaxy: a
// fleet named by the planet of its home station, in a star system, doing
// each thing a fleet does; an alien fleet attacking or idle.
std::vector<std::string> ObservatoryLongestLines()
{
    const std::string planet = FitLongest(SheetNames("initial_game.xml", "//planet/name"));
    const std::string stellar = FitLongest(StellarNames());
    const std::string target = FitLongest(SheetNames("initial_game.xml", "//station/name | //planet/name"));
    const std::string attacking = Filled("FLEET_DESTROY_STATION", "$TARGET$", {target}).front();
    const std::string idle = TextDirectory::Get()->LookupText("FLEET_IDLE");
    std::vector<std::string> lines;
    for (const std::string& activity : {attacking, TextDirectory::Get()->LookupText("FLEET_RETURN_TO_HOME_BASE"),
                                        TextDirectory::Get()->LookupText("FLEET_DEFEND_STATION")})
    {
        std::string line = TextDirectory::Get()->LookupText("FLEET_OBSERVATION");
        TextDirectory::InsertVar(line, "$HOME_BASE$", planet);
        TextDirectory::InsertVar(line, "$LOCATION$", stellar);
        TextDirectory::InsertVar(line, "$ACTIVITY$", activity);
        lines.push_back(line);
    }
    for (const std::string& activity : {attacking, idle})
    {
        std::string line = TextDirectory::Get()->LookupText("ALIEN_FLEET_OBSERVATION");
        TextDirectory::InsertVar(line, "$LOCATION$", stellar);
        TextDirectory::InsertVar(line, "$ACTIVITY$", activity);
        lines.push_back(line);
    }
    return lines;
}

// The observatory's own lines, all of them written with its longest lines in
// turn (more than the list shows, so that its scroll bar is up): every line
// lies inside the list beside the bar, no sideways scroll bar, and each
// shows its whole text, wrapped, in its text area.
TEST_P(ScreenFit, TheObservatorysLongestLinesWrapInsideItsList)
{
    const FitAspect aspect(GetParam());
    auto* list = dynamic_cast<CEGUI::ItemListbox*>(m_root->getChild("Observatory/FleetList"));
    ASSERT_TRUE(list);
    ASSERT_GT(list->getItemCount(), 20u) << "the screen made its lines";
    for (const std::string& language : FitLanguages())
    {
        OptionSystem::Get()->m_language = language;
        TextDirectory::Get()->Reload();
        const std::vector<std::string> lines = ObservatoryLongestLines();
        for (size_t i = 0; i < list->getItemCount(); ++i)
            list->getItemFromIndex(i)->setText(ToCEGUIString(lines[i % lines.size()]));
        UIWrappedListEntry::LayOut(*list);
        EXPECT_TRUE(list->getVertScrollbar()->isVisible()) << "the lines fill the list" << Where();
        EXPECT_FALSE(list->getHorzScrollbar()->isVisible()) << "no sideways scroll bar" << Where();
        const CEGUI::Rectf inside = list->getItemRenderArea();
        std::vector<std::string> faults;
        size_t wrapped = 0;
        for (size_t i = 0; i < list->getItemCount(); ++i)
        {
            CEGUI::ItemEntry* line = list->getItemFromIndex(i);
            const std::string text = line->getText().c_str();
            const CEGUI::Sizef size = line->getPixelSize();
            if (size.d_width > inside.getWidth() + 0.5f)
                faults.push_back("\"" + text + "\" is " + std::to_string(static_cast<int>(size.d_width)) +
                                 " wide in a list of " + std::to_string(static_cast<int>(inside.getWidth())));
            const CEGUI::WidgetLookFeel& look =
                CEGUI::WidgetLookManager::getSingleton().getWidgetLook(line->getLookNFeel());
            ASSERT_TRUE(look.isNamedAreaDefined("TextArea")) << line->getLookNFeel();
            const CEGUI::Rectf area = look.getNamedArea("TextArea").getArea().getPixelRect(*line);
            CEGUI::RenderedStringWordWrapper<CEGUI::LeftAlignedRenderedString> drawn(line->getRenderedString());
            drawn.format(line, area.getSize());
            const float width = drawn.getHorizontalExtent(line);
            const float height = drawn.getVerticalExtent(line);
            if (width > area.getWidth() + 0.5f || height > area.getHeight() + 0.5f)
                faults.push_back("\"" + text + "\" takes " + std::to_string(static_cast<int>(width)) + "x" +
                                 std::to_string(static_cast<int>(height)) + " in " + FitRect(area));
            if (height > line->getFont()->getLineSpacing() * 1.5f)
                ++wrapped;
        }
        if (GetParam().width <= 1280)
        {
            EXPECT_GT(wrapped, 0u) << "the longest lines take more than one line" << Where();
        }
        std::ostringstream all;
        for (const std::string& fault : faults)
            all << "\n  " << fault;
        EXPECT_TRUE(faults.empty()) << faults.size() << " observatory lines out of the list or cut in " << language
                                    << Where() << all.str();
    }
}

// The galaxy map's windows, shown together on the map: the commander's hint
// at the top with the resource counter and the command header beside it;
// the observatory, the news history or the scan details on the right; the
// command screens on the left; the map's legend, the name of its galaxy,
// the mission it names and its buttons (the legend, the name and the buttons
// step aside for the command screens).
const std::pair<const char*, const char*> kFitOnTheMap[] = {
    {"Hint/Text", "CommandResources"},     {"Hint/Text", "CommandHeader"},        {"Hint/Text", "Observatory"},
    {"Hint/Text", "NewsHistory"},          {"Hint/Text", "ScanDetails"},          {"Hint/Text", "GalaxyViewControls"},
    {"Hint/Text", "GalaxyView"},           {"CommandResources", "CommandHeader"}, {"CommandResources", "Observatory"},
    {"CommandResources", "NewsHistory"},   {"CommandResources", "ScanDetails"},   {"CommandResources", "GalaxyView"},
    {"CommandHeader", "CommandStation"},   {"CommandHeader", "CommandColony"},    {"CommandHeader", "CommandPlanet"},
    {"CommandHeader", "GalaxyView"},       {"CommandHeader", "Observatory"},      {"CommandHeader", "ScanDetails"},
    {"CommandStation", "Observatory"},     {"CommandStation", "NewsHistory"},     {"CommandStation", "ScanDetails"},
    {"CommandColony", "Observatory"},      {"CommandColony", "ScanDetails"},      {"CommandPlanet", "Observatory"},
    {"CommandPlanet", "ScanDetails"},      {"Observatory", "GalaxyViewControls"}, {"NewsHistory", "GalaxyViewControls"},
    {"ScanDetails", "GalaxyViewControls"}, {"GalaxyView", "GalaxyViewControls"},  {"GalaxyView", "Observatory"},
    {"GalaxyView", "NewsHistory"},         {"GalaxyView", "ScanDetails"},         {"GalaxyView", "CommandStation"},
    {"GalaxyView", "CommandColony"},       {"GalaxyView", "CommandPlanet"},
};

// The galaxy map's windows lie apart as the game fits them to the screen's
// shape at each resolution.
TEST_P(ScreenFit, TheGalaxyMapsWindowsLieApart)
{
    const FitAspect aspect(GetParam());
    // The mission the map names is shown when there is one.
    m_root->getChild("GalaxyView/ActiveMissionText")->setVisible(true);
    std::vector<std::string> faults = OverlapsOf(kFitOnTheMap);
    m_root->getChild("GalaxyView/ActiveMissionText")->setVisible(false);
    // The boxes at the top, frames and all.
    const char* const top[] = {"Hint", "CommandHeader", "CommandResources"};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = i + 1; j < 3; ++j)
        {
            CEGUI::Rectf around = FitOuter(m_root->getChild(top[i]));
            around.d_min -= CEGUI::Vector2f(kFitApart, kFitApart);
            around.d_max += CEGUI::Vector2f(kFitApart, kFitApart);
            const CEGUI::Rectf other = FitOuter(m_root->getChild(top[j]));
            const CEGUI::Rectf common = around.getIntersection(other);
            if (common.getWidth() > 0.0f && common.getHeight() > 0.0f)
                faults.push_back(std::string(top[i]) + " (" + FitRect(FitOuter(m_root->getChild(top[i]))) +
                                 ") lies over or against " + top[j] + " (" + FitRect(other) + ")");
        }
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << "\n  " << fault;
    EXPECT_TRUE(faults.empty()) << faults.size() << " windows of the galaxy map overlap or touch" << Where()
                                << all.str();
}

// The HUD and the world's labels are drawn under every screen, and the
// questions, notices and the fade over them, also over a screen brought to
// the front.
TEST(ScreenLayers, TheHudLiesUnderTheScreensAndNoticesOverThem)
{
    HudWorld world;
    CEGUI::Window* root = CEGUI::System::getSingleton().getDefaultGUIContext().getRootWindow();
    const char* const hud[] = {"NameTag",    "Selection", "OffscreenTargetIndicator",
                               "Crosshairs", "Energy",    "Shield",
                               "Speed",      "ShipSlots", "Weapon",
                               "Radar",      "StimBelt",  "Usage",
                               "Scanner",    "Hint"};
    const char* const screens[] = {"MainMenu", "Graphics", "ControlEdit", "CharGen",    "CentralMenu",
                                   "Mission",  "Ship",     "Equipment",   "Bio",        "SkillTree",
                                   "Shop",     "TimeLine", "GalaxyView",  "BountyList", "CommandStation"};
    const char* const notices[] = {"Dialog", "TextMessage", "Alert", "Message", "Fade"};
    for (const char* screen : screens)
    {
        // As the screen comes to the front when it opens.
        CEGUI::Window* shown = root->getChild(screen);
        shown->moveToFront();
        for (const char* below : hud)
            EXPECT_TRUE(root->getChild(below)->isBehind(*shown)) << below << " over " << screen;
        for (const char* above : notices)
            EXPECT_TRUE(root->getChild(above)->isInFront(*shown)) << above << " under " << screen;
    }
    // The fleet panel hides neither the targets' labels nor the notices.
    for (const char* above : {"NameTag", "Selection", "OffscreenTargetIndicator", "TextMessage", "Message"})
        EXPECT_TRUE(root->getChild(above)->isInFront(*root->getChild("Fleet"))) << above << " under the fleet panel";
}

// A page opened from the menu comes over the menu, though a click on the
// menu brought the menu to the front.
TEST(ScreenLayers, AScreenOpenedComesOverTheScreenClickedLast)
{
    UITestWorld world;
    world.UI().SetScreenActive(UIScreen_MainMenu, true, true);
    CEGUI::Window* menu = UISystem::FindWindow("MainMenu");
    menu->activate();
    for (int page : {UIScreen_Graphics, UIScreen_ControlEdit, UIScreen_CharGen})
    {
        world.UI().SetScreenActive(page, true, true);
        const CEGUI::Window* shown = world.Screen(page)->GetWindow();
        EXPECT_TRUE(shown->isInFront(*menu)) << shown->getName();
        world.UI().SetScreenActive(page, false, true);
        menu->activate();
    }
}

// A formatting the interface library does not know draws its text left
// aligned and unwrapped, whatever the layout meant.
TEST(ScreenLayouts, EveryTextFormattingIsOneTheWindowsKnow)
{
    const std::set<std::string> horizontal = {
        "LeftAligned",         "RightAligned",         "CentreAligned",         "Justified",
        "WordWrapLeftAligned", "WordWrapRightAligned", "WordWrapCentreAligned", "WordWrapJustified"};
    const std::set<std::string> vertical = {"TopAligned", "BottomAligned", "CentreAligned"};
    namespace fs = boost::filesystem;
    size_t layouts = 0;
    std::vector<std::string> faults;
    for (fs::directory_iterator it(FitMedia("cegui")), end; it != end; ++it)
    {
        if (it->path().extension() != ".layout")
            continue;
        ++layouts;
        pugi::xml_document document;
        ASSERT_TRUE(document.load_file(it->path().c_str())) << it->path();
        for (pugi::xpath_node node : document.select_nodes("//Property[contains(@name, 'Formatting')]"))
        {
            const std::string name = node.node().attribute("name").value();
            const std::string value = node.node().attribute("value").value();
            const bool horz = name.compare(0, 4, "Horz") == 0;
            if (!(horz ? horizontal : vertical).count(value))
                faults.push_back(it->path().filename().string() + ": " + name + " \"" + value + "\"");
        }
    }
    EXPECT_GT(layouts, 30u);
    std::string all;
    for (const std::string& fault : faults)
        all += "\n  " + fault;
    EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScreenFit, ::testing::ValuesIn(kFitResolutions),
                         [](const ::testing::TestParamInfo<FitResolution>& info) {
                             return std::to_string(static_cast<int>(info.param.width)) + "x" +
                                    std::to_string(static_cast<int>(info.param.height));
                         });
}
