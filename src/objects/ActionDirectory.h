#pragma once
#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

class Action;
class ActionMap;
class Mobile;

// Every action map, read once from action.xml and looked up by name.
class ActionDirectory : public XML, public Singleton<ActionDirectory>
{
public:
    ActionDirectory();
    ~ActionDirectory() override;

    // Reads "../../media/spreadsheet/action.xml".
    void Load();
    // Reads the "action_map" children of an "action_maps" element.
    void LoadXML(const XmlElement& element) override;
    // Keeps the map under its name; a second map of the same name is
    // reported and replaces the first.
    void AddActionMap(std::unique_ptr<ActionMap> map);

    // The map of that name; null, with an assertion, when none is loaded.
    ActionMap* GetActionMap(const std::string& name) const;
    // The definition of the type in the named map; null when the map lacks
    // it, and null with an assertion when no map has that name.
    const Action* FindAction(int type, const std::string& mapName) const;
    // The definition in the map of a person's action data; for other kinds
    // (which have no actions) null with an assertion.
    const Action* GetAction(const Mobile* mobile, int type) const;
    bool HasAction(const Mobile* mobile, int type) const { return GetAction(mobile, type) != nullptr; }
    // Whether a map of that name is loaded; asks without reporting.
    bool HasActionMap(const std::string& name) const { return m_maps.count(name) > 0; }

private:
    std::map<std::string, std::unique_ptr<ActionMap>> m_maps;
    // The map found last and its name: the persons of a scene mostly share
    // one map and ask for it many times a frame.
    mutable std::string m_lastName;
    mutable ActionMap* m_lastMap = nullptr;
};
