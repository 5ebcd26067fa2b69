#pragma once
#include <map>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"
#include "world/HoloScreenDesc.h"

class HoloScreen;
class Scene;

// What a dynamic holo screen reports on, built afresh each cycle.
enum DynamicHoloScreenType
{
    DynamicHoloScreenType_None = 0,
    DynamicHoloScreenType_Station = 1,
    DynamicHoloScreenType_Colony = 2,
    DynamicHoloScreenType_Stellar = 3,
    DynamicHoloScreenType_Planet = 4,
    DynamicHoloScreenType_SpaceBattle = 5,
    DynamicHoloScreenType_PlanetBattle = 6,
    DynamicHoloScreenType_QuadrantScan = 7,
    DynamicHoloScreenType_UnstableWormhole = 8,
    DynamicHoloScreenType_Armory = 9
};

// Holo screen descriptions by ID, loaded from holo_screen.xml, and the
// builders of the dynamic screens' descriptions.
class HoloScreenDirectory : public XML, public Singleton<HoloScreenDirectory>
{
public:
    // File names of DynamicHoloScreenType.
    static const char* const DynamicTypeNames[];
    // The atlas of the dynamic screens.
    static inline const std::string kDynamicAtlas = "holo_screen_images";

    HoloScreenDirectory();
    ~HoloScreenDirectory() override;

    void Init();
    // Reads every "holo_screen" of the file; a later description of an ID
    // replaces the earlier one, and one whose cycle is not longer than 0 is
    // refused.
    void LoadHoloScreens(const std::string& path);
    // Null when there is none of that ID.
    const HoloScreenDesc* GetDesc(const std::string& id) const;

    // Builds the screen's own description from the state of the game for
    // one of its dynamic types picked at random; false when that failed.
    bool CreateDynamicHoloScreen(HoloScreen* holoScreen);
    // Appends the background panel to the screen's own description.
    void AddBackground(HoloScreen* holoScreen);

private:
    // Copies the template over the description; false when it is missing.
    bool CopyTemplate(const std::string& id, HoloScreenDesc& desc) const;
    bool BuildQuadrantScan(HoloScreenDesc& desc) const;
    // A random planet of the galaxy: its resources and surface, and its look.
    bool BuildPlanet(HoloScreenDesc& desc, const std::string& galaxy) const;
    // A random star system of the galaxy and what is in it.
    bool BuildStellar(HoloScreenDesc& desc, const std::string& galaxy) const;
    // A random colony of the faction and the units it holds; false, quietly,
    // when the faction has none.
    bool BuildColony(HoloScreenDesc& desc, int faction) const;
    // A random station of the universe: its fleet, troops and battleship.
    bool BuildStation(HoloScreenDesc& desc) const;
    // The latest space battle of the news, with both sides' logos; false,
    // quietly, when none was fought.
    bool BuildSpaceBattle(HoloScreenDesc& desc) const;
    // The latest planet invasion of the news; false, quietly, when none was
    // fought.
    bool BuildPlanetBattle(HoloScreenDesc& desc) const;
    // The story's open unstable wormhole; false, quietly, when none is open
    // in a scene.
    bool BuildUnstableWormhole(HoloScreenDesc& desc) const;
    // A random ware of the station's armory: its picture, name and description.
    bool BuildArmory(HoloScreenDesc& desc, const Scene& station) const;
    // A marker of the scan graph: upper ones rise from y, lower ones hang.
    static void AddScanMarker(HoloScreenDesc& desc, bool upper);

    std::map<std::string, HoloScreenDesc> m_descs;
};
