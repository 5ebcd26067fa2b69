#include "world/HoloScreenDirectory.h"

#include <OgreStringConverter.h>

#include "core/EnumMap.h"
#include "core/LogSystem.h"
#include "core/MathUtil.h"
#include "core/MediaPaths.h"
#include "core/TextDirectory.h"
#include "ui/UIText.h"
#include "world/HoloScreen.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

const char* const HoloScreenDirectory::DynamicTypeNames[] = {
    "None",         "Station",      "Colony",           "Stellar", "Planet", "SpaceBattle",
    "PlanetBattle", "QuadrantScan", "UnstableWormhole", "Armory",  "",
};

namespace
{
// A random value in [lo, hi].
float RandomIn(float lo, float hi)
{
    return lo + (hi - lo) * MathUtil::Random01();
}
}

HoloScreenDirectory::HoloScreenDirectory() = default;

HoloScreenDirectory::~HoloScreenDirectory() = default;

void HoloScreenDirectory::Init()
{
    LogMsg("HoloScreenDirectory::Init", 3);
    LoadHoloScreens(kSpreadsheetFolder + std::string("holo_screen.xml"));
}

void HoloScreenDirectory::LoadHoloScreens(const std::string& path)
{
    const XmlElement root = XML::OpenDocument(path, "holo_screens");
    for (const XmlElement& element : root.Children("holo_screen"))
    {
        HoloScreenDesc desc;
        desc.LoadXML(element);
        if (desc.sec_full_cycle <= 0.0f)
        {
            GAME_ASSERT_FAIL();
            LogErr("HoloScreenDirectory: refused the holo screen " + desc.ID + ": its cycle of " +
                       Ogre::StringConverter::toString(desc.sec_full_cycle) + " s is not longer than 0",
                   2);
            continue;
        }
        if (m_descs.count(desc.ID))
        {
            GAME_ASSERT_FAIL();
            LogErr("HoloScreenDirectory: the holo screen " + desc.ID + " is described twice; the later one is kept",
                   2);
        }
        m_descs[desc.ID] = std::move(desc);
    }
}

const HoloScreenDesc* HoloScreenDirectory::GetDesc(const std::string& id) const
{
    auto found = m_descs.find(id);
    return found == m_descs.end() ? nullptr : &found->second;
}

void HoloScreenDirectory::AddBackground(HoloScreen* holoScreen)
{
    if (!holoScreen)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HoloScreenData background(HoloScreenData::kBackground, L"", 999.0f, 0.0f, 0.0f, 4.0f, 2.0f, HoloTransition_None,
                              0.1f, 0);
    background.time_start = 0.0f;
    holoScreen->GetOwnDesc().data.push_back(background);
}

bool HoloScreenDirectory::CopyTemplate(const std::string& id, HoloScreenDesc& desc) const
{
    const HoloScreenDesc* found = GetDesc(id);
    if (!found)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no template holo screen " + id, 2);
        return false;
    }
    desc = *found;
    return true;
}

bool HoloScreenDirectory::CreateDynamicHoloScreen(HoloScreen* holoScreen)
{
    if (!holoScreen || holoScreen->GetDynamicTypes().empty())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    const HoloScreenDesc* base = GetDesc(holoScreen->GetHoloScreenDesc());
    if (!base)
    {
        GAME_ASSERT_FAIL();
        LogErr("HoloScreenDirectory: no holo screen " + holoScreen->GetHoloScreenDesc(), 2);
        return false;
    }
    HoloScreenDesc& desc = holoScreen->GetOwnDesc();
    desc = *base;
    desc.data.clear();
    AddBackground(holoScreen);

    const std::vector<int>& types = holoScreen->GetDynamicTypes();
    const int type = types[MathUtil::RandomInt(0, static_cast<int>(types.size()) - 1)];
    Scene* scene = SceneSystem::Get() ? SceneSystem::Get()->GetCurrentScene() : nullptr;
    if (!scene || !scene->IsStation())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    switch (type)
    {
    case DynamicHoloScreenType_QuadrantScan:
        return BuildQuadrantScan(desc);
    case DynamicHoloScreenType_Station:
    case DynamicHoloScreenType_Colony:
    case DynamicHoloScreenType_Stellar:
    case DynamicHoloScreenType_Planet:
    case DynamicHoloScreenType_SpaceBattle:
    case DynamicHoloScreenType_PlanetBattle:
    case DynamicHoloScreenType_UnstableWormhole:
    case DynamicHoloScreenType_Armory:
        // These report on fleets, colonies, news and shops; until they are
        // built the screen shows its own description for the cycle.
        LogMsg("HoloScreenDirectory: no report of the kind " +
                   std::string(EnumMap::GetEnumName(DynamicTypeNames, type)) + " yet",
               4);
        return false;
    default:
        GAME_ASSERT_FAIL();
        return false;
    }
}

bool HoloScreenDirectory::BuildQuadrantScan(HoloScreenDesc& desc) const
{
    if (!CopyTemplate(MathUtil::RandomBool() ? "QuadrantScan1_DynamicHoloScreenType"
                                             : "QuadrantScan2_DynamicHoloScreenType",
                      desc))
        return false;
    desc.atlas = kDynamicAtlas;
    desc.ID = "QuadrantScan";
    std::string text = TextDirectory::Get()->LookupText("HOLO_SCREEN_QUADRANT_SCAN");
    TextDirectory::InsertVar(text, "$X$", MathUtil::RandomInt(0, 19));
    TextDirectory::InsertVar(text, "$Y$", MathUtil::RandomInt(0, 19));
    TextDirectory::InsertVar(text, "$Z$", MathUtil::RandomInt(0, 19));
    desc.data.emplace_back("", StringToWString(text), desc.sec_full_cycle, 1.67f, 1.8f, 0.0f, 0.0f,
                           HoloTransition_Fade, 0.5f, 0);
    desc.data.back().time_start = 0.0f;

    const int upper = MathUtil::RandomInt(0, 2);
    for (int i = 0; i < upper; ++i)
        AddScanMarker(desc, true);
    desc.data.emplace_back("graph_grid", L"", desc.sec_full_cycle, 2.0f, 0.7f, 2.0f, 0.6f, HoloTransition_Fade, 0.1f,
                           0);
    desc.data.back().time_start = 0.0f;
    const int lower = MathUtil::RandomInt(0, 32767) % 3;
    for (int i = 0; i < lower; ++i)
        AddScanMarker(desc, false);
    return true;
}

void HoloScreenDirectory::AddScanMarker(HoloScreenDesc& desc, bool upper)
{
    const std::string image = MathUtil::RandomBool() ? "graph_marker_red" : "graph_marker_green";
    const float start = RandomIn(0.0f, 1.0f);
    const float x = RandomIn(2.5f, 3.5f);
    const float y = upper ? RandomIn(1.5f, 1.7f) : RandomIn(0.25f, 0.5f);
    HoloScreenData marker(image, L"", desc.sec_full_cycle - start, x, y, 0.25f, upper ? -0.6f : 0.6f,
                          HoloTransition_Fade, 0.1f, 0);
    marker.time_start = start;
    if (MathUtil::RandomBool())
    {
        marker.x_move = RandomIn(-0.2f, 0.2f);
        marker.y_move = RandomIn(-0.1f, 0.1f);
    }
    desc.data.push_back(marker);
}
