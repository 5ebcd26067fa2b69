#pragma once
#include <list>
#include <string>

#include "core/XML.h"
#include "strategy/ReserveUnit.h"

// A tally of units held as counts by kind and template instead of objects in
// a scene: a colony's buildings, turrets and troops while its planet's
// landscape is not the active scene.
class ReserveData : public XML
{
public:
    // Adds units of a kind (Building, DropShip, Flier, Person, Ship or
    // Turret; others assert and are refused); one entry per kind and template.
    void AddUnits(int type, const std::string& templateName, int number);
    const ReserveUnit* FindUnit(int type, const std::string& templateName) const;
    // The units of a kind, all templates together.
    int CountOfType(int type) const;
    // The units by what they are, in one pass: persons by their template's
    // combat data (troops, else mechs, else other persons; a template the
    // person factory does not know asserts and counts nothing), every other
    // kind by its object kind.
    struct Counts
    {
        int troops = 0;
        int ships = 0;
        int dropShips = 0;
        int turrets = 0;
        int fliers = 0;
        int mechs = 0;
        int otherPersons = 0;
        int buildings = 0;
    };
    Counts CountUnits() const;
    int GetNumTroops() const { return CountUnits().troops; }
    int GetNumShips() const { return CountUnits().ships; }
    int GetNumDropShips() const { return CountUnits().dropShips; }
    int GetNumTurrets() const { return CountUnits().turrets; }
    int GetNumFliers() const { return CountUnits().fliers; }
    int GetNumMechs() const { return CountUnits().mechs; }
    int GetNumBuildings() const { return CountUnits().buildings; }
    // Takes one unit of the first entry of that kind: its template, or empty
    // (reported) when the reserve holds none; an entry left with no unit goes.
    std::string TakeOneUnit(int type);
    // Every entry of that kind goes.
    void EraseUnitsOfType(int type);
    const std::list<ReserveUnit>& GetUnits() const { return m_units; }
    // The entries for an owner that turns them into objects.
    std::list<ReserveUnit>& EditUnits() { return m_units; }
    bool IsEmpty() const { return m_units.empty(); }

    // Reads the "entry" children of a reserves element; an element without
    // any keeps the current entries, otherwise they are replaced.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // Reads the reserve from the parent's first child of that name (from the
    // parent itself for an empty name); no such child leaves it unchanged.
    void ReadChild(const std::string& name, const XmlElement& parent);
    // Appends a "reserves" element to the parent, only when the reserve has
    // entries.
    void WriteChild(XmlElement& parent);

private:
    std::list<ReserveUnit> m_units;
};
