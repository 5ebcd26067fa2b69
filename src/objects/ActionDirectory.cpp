/*
 * Reads the action maps from action.xml and finds what an action type means for a given person. A
 * lookup goes from the person to the map name in its ActionData, from there to the map, and last
 * to the type within that map. GetActionMap keeps the last map it found, and AddActionMap drops
 * that shortcut.
 */
#include "objects/ActionDirectory.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "objects/Mobile.h"
#include "objects/Action.h"
#include "objects/ActionData.h"
#include "objects/ActionMap.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"

ActionDirectory::ActionDirectory() = default;

// Defined here because deleting the maps needs the complete ActionMap, which the header only
// declares.
ActionDirectory::~ActionDirectory() = default;

void ActionDirectory::Load()
{
    LogMsg("ActionDirectory::Load", 3);
    const std::string path = kSpreadsheetFolder + std::string("action.xml");
    {
        ReadingFile reading(path);
        LoadXML(XML::OpenDocument(path, "action_maps"));
    }
    // The person templates are read first; only now can their map names be
    // told from typing errors.
    PersonFactory::Get()->CheckActionMaps();
}

void ActionDirectory::LoadXML(const XmlElement& e)
{
    for (const XmlElement child : e.Children("action_map"))
    {
        auto map = std::make_unique<ActionMap>();
        map->LoadXML(child);
        AddActionMap(std::move(map));
    }
}

void ActionDirectory::AddActionMap(std::unique_ptr<ActionMap> map)
{
    const std::string name = map->GetName();
    if (m_maps.count(name))
        GAME_BAD_DATA("action map \"" + name + "\" is defined twice; the later one is kept");
    // Replacing a map of the same name destroys the old one, which the kept pointer may still
    // refer to.
    m_lastMap = nullptr;
    m_maps[name] = std::move(map);
}

ActionMap* ActionDirectory::GetActionMap(const std::string& name) const
{
    // The pointer is tested first, since the kept name alone does not tell whether a map was
    // found.
    if (m_lastMap && name == m_lastName)
        return m_lastMap;
    auto it = m_maps.find(name);
    if (it == m_maps.end())
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    m_lastName = name;
    m_lastMap = it->second.get();
    return m_lastMap;
}

const Action* ActionDirectory::FindAction(int type, const std::string& mapName) const
{
    const ActionMap* map = GetActionMap(mapName);
    return map ? map->GetAction(type) : nullptr;
}

const Action* ActionDirectory::GetAction(const Mobile* mobile, int type) const
{
    // This test has to come before the cast to Person below, as only persons carry ActionData.
    if (!mobile || !mobile->IsMobileType(MobileType_Person))
    {
        GAME_ASSERT_FAIL();
        return nullptr;
    }
    return FindAction(type, static_cast<const Person*>(mobile)->GetActionData()->GetActionMapName());
}

// An object's actions come from the directory: its data asks here, so that
// the data itself needs no directory.
const Action* ActionData::FindAction(int type) const
{
    return ActionDirectory::Get()->GetAction(m_owner, type);
}
