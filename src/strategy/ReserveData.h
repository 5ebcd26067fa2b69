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
    int GetNumFliers() const;
    // Persons by their template: troops, and mechs among the others. A
    // template the person factory does not know counts for neither.
    int GetNumTroops() const;
    int GetNumMechs() const;
    // Takes one unit of the first entry of that kind: its template, or empty
    // (reported) when the reserve holds none; an entry left with no unit goes.
    std::string TakeOneUnit(int type);
    // Every entry of that kind goes.
    void EraseUnitsOfType(int type);
    const std::list<ReserveUnit>& GetUnits() const { return m_units; }
    bool IsEmpty() const { return m_units.empty(); }

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;

private:
    std::list<ReserveUnit> m_units;
};
