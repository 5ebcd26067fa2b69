#pragma once
// A star system with ships flown by pilots: the game's ships, factions and
// persons read in, a current flight scene with physics, and helpers to seat
// a pilot of a person template in a ship.
#include <string>

#include "ai/ActivityData.h"
#include "ai/PilotData.h"
#include "ai/TacticData.h"
#include "items/ItemFactory.h"
#include "items/PossessionData.h"
#include "objects/ActionDirectory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "support/ShipWorld.h"

namespace pilottest
{
class PilotWorld : public shiptest::ShipWorld
{
public:
    PilotWorld()
    {
        ActionDirectory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("action.xml"), "action_maps"));
        ItemFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("item.xml"), "items"));
        PersonFactory::Get()->LoadXML(XML::OpenDocument(shiptest::SpreadsheetPath("person.xml"), "people"));
        m_stellar = MakeFlightScene("Velmora");
    }

    Stellar* GetStellar() const { return m_stellar; }

    // A ship of the template at a point, turned by the rotation, with a
    // pilot of the person template aboard it.
    Ship* FlownShip(const std::string& shipTemplate, const Ogre::Vector3& at,
                    const Ogre::Quaternion& rotation = Ogre::Quaternion::IDENTITY,
                    const std::string& pilotTemplate = "zid pilot")
    {
        Ship* ship = EnterShip(shipTemplate, m_stellar, at);
        if (!ship)
            return nullptr;
        SceneSystem::PlaceMobile(ship, at, rotation);
        Seat(ship, pilotTemplate);
        return ship;
    }

    // A pilot of the person template seated in the ship as its pilot. The
    // flight tests steer him themselves: his tactics stay off unless asked.
    static Person* Seat(Ship* ship, const std::string& pilotTemplate, bool tactics = false)
    {
        const Person* tmpl = PersonFactory::Get()->FindTemplate(pilotTemplate);
        if (!tmpl || !ship)
            return nullptr;
        Person* pilot = new Person(*tmpl);
        pilot->SetTemplate(false);
        SceneSystem::Get()->EnterMobile(ship, pilot);
        ship->SetPilotMID(pilot->GetMID());
        pilot->GetPossessionData()->SetShipMID(ship->GetMID());
        pilot->GetTacticData()->m_tacticsDisabled = !tactics;
        return pilot;
    }

    static Person* PilotOf(const Ship* ship)
    {
        Mobile* pilot = UniverseSystem::Get()->GetMobile(ship->GetPilotMID());
        return pilot ? pilot->AsPerson() : nullptr;
    }
    static PilotData& DataOf(const Ship* ship) { return *PilotOf(ship)->GetPilotData(); }
    static ActivityData& ActivityOf(const Ship* ship) { return *PilotOf(ship)->GetActivityData(); }

private:
    Stellar* m_stellar = nullptr;
};
}
