// The table of object kinds and the casts to each kind live here, beside every
// kind's class, so that Mobile and the users of the table need none of them.
#include "objects/MobileKind.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/DescribeSystem.h"
#include "core/LogSystem.h"
#include "core/SaveGames.h"
#include "objects/Asteroid.h"
#include "objects/AsteroidFactory.h"
#include "objects/Building.h"
#include "objects/BuildingFactory.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/DropShip.h"
#include "objects/DropShipFactory.h"
#include "objects/Flier.h"
#include "objects/FlierFactory.h"
#include "objects/Person.h"
#include "objects/PersonFactory.h"
#include "objects/Planet.h"
#include "objects/Ship.h"
#include "objects/ShipFactory.h"
#include "objects/SpaceTurret.h"
#include "objects/SpaceTurretFactory.h"
#include "objects/Turret.h"
#include "objects/TurretFactory.h"
#include "objects/Vehicle.h"
#include "objects/VehicleFactory.h"
#include "objects/Wormhole.h"
#include "objects/WormholeFactory.h"

namespace
{
// Compares the stored kind instead of using dynamic_cast, because static_cast would accept a wrong
// object silently. An object of another kind reports an assertion and gives null, so a caller that
// is not sure of the kind tests it first.
template <class T>
T* CastTo(Mobile* mobile, MobileType type)
{
    if (mobile->IsMobileType(type))
        return static_cast<T*>(mobile);
    GAME_ASSERT_FAIL();
    return nullptr;
}

// Gives each class a plain function of one common signature, which a table row can store as a
// pointer. The object comes from new and the table keeps no hold on it.
template <class T>
Mobile* Make()
{
    return new T();
}

// Builds a row: the kind's value, name and class, then what differs from the
// defaults of MobileKind (a saved kind that moves, without factory).
class Row
{
public:
    constexpr Row(MobileType type, const char* name, Mobile* (*make)())
    {
        m_kind.type = type;
        m_kind.name = name;
        m_kind.make = make;
    }
    // This row with one field of its kind set.
    template <class T>
    constexpr Row With(T MobileKind::*field, T value) const
    {
        // The change is made to a copy, so each call in a chain passes on a new row with the
        // earlier settings kept. This lets a whole chain be evaluated as a constant.
        Row row = *this;
        row.m_kind.*field = value;
        return row;
    }
    constexpr Row Stationary() const { return With(&MobileKind::stationary, true); }
    constexpr Row NotSaved() const { return With(&MobileKind::saved, false); }
    constexpr Row Entered(void (*entered)(Mobile&)) const { return With(&MobileKind::entered, entered); }
    constexpr Row Factory(SystemEntry (*factory)()) const { return With(&MobileKind::factory, factory); }
    constexpr Row HitMarks(float radius) const { return With(&MobileKind::hitMarkRadius, radius); }
    constexpr Row ViewDistance(float scale) const { return With(&MobileKind::viewDistance, scale); }
    constexpr Row Rank(int rank) const { return With(&MobileKind::rank, rank); }
    constexpr Row Reservable() const { return With(&MobileKind::reservable, true); }
    // Left implicit so that a finished chain can stand directly as an element of the MobileKind
    // array.
    constexpr operator MobileKind() const { return m_kind; }

private:
    MobileKind m_kind;
};

// Ties the class to its row: T decides what the row's make function creates, while the value and
// the name are given separately and must be kept in step with it.
template <class T>
constexpr Row Kind(MobileType type, const char* name)
{
    return Row(type, name, &Make<T>);
}

// Turrets read from a save are driven by their automatic control once they stand in their scene.
void DriveTurret(Mobile& turret)
{
    // The cast is unchecked and relies on only the Turret row naming this function.
    static_cast<Turret&>(turret).EnsureAutoControl();
}

// The persons of a new game, once they stand in their places, start in full
// health, by the maximum their equipment, skills and faction give them now.
void StartNewGameHealthy(Mobile& person)
{
    // Persons read from an ordinary save pass through here too; they leave at once and keep the
    // health they were saved with.
    if (!SaveGames::Get()->IsLoadingInitialGame())
        return;
    // The maximum has to be worked out first, since the next call fills health up to whatever
    // maximum is then set.
    DamageSystem::Get()->UpdateMaxHealth(&person);
    person.GetHealthData()->SetHealthToMax();
}

// One row per kind, in value order; a scene's save reads the kinds in this
// order. A factory's entry is joined to the system table.
constexpr MobileKind kKinds[] = {
    Kind<Asteroid>(MobileType_Asteroid, "Asteroid").HitMarks(200.0f).ViewDistance(2.0f).Factory([] {
        // The lambda captures nothing and so converts to the plain pointer that
        // MobileKind::factory holds. The entry is built when that pointer is called, not when the
        // table is.
        return SystemEntry(
            SYSTEM(AsteroidFactory).Caption(6, 9, "Initializing asteroid factory").Init(7, 1, CALL(Load)).Shutdown(10));
    }),
    Kind<Building>(MobileType_Building, "Building")
        .Stationary()
        .HitMarks(20.0f)
        .ViewDistance(1.5f)
        .Rank(3)
        .Reservable()
        .Factory([] {
            return SystemEntry(SYSTEM(BuildingFactory)
                                   .Caption(5, 9, "Initializing building factory")
                                   .Init(6, 1, CALL(Load))
                                   .Shutdown(20));
        }),
    Kind<Device>(MobileType_Device, "Device").Stationary().HitMarks(450.0f).Factory([] {
        return SystemEntry(
            SYSTEM(DeviceFactory).Caption(13, 9, "Initializing device factory").Init(14, 1, CALL(Load)).Shutdown(40));
    }),
    Kind<DropShip>(MobileType_DropShip, "DropShip").ViewDistance(1.5f).Rank(3).Reservable().Factory([] {
        return SystemEntry(SYSTEM(DropShipFactory)
                               .Caption(12, 9, "Initializing drop ship factory")
                               .Init(13, 1, CALL(Load))
                               .Shutdown(50));
    }),
    Kind<Flier>(MobileType_Flier, "Flier").ViewDistance(1.5f).Rank(6).Reservable().Factory([] {
        return SystemEntry(SYSTEM(FlierFactory).Init(11, 4, CALL(Load)).Shutdown(60));
    }),
    Kind<Person>(MobileType_Person, "Person").Reservable().Entered(&StartNewGameHealthy).Factory([] {
        return SystemEntry(
            SYSTEM(PersonFactory).Caption(14, 9, "Initializing person factory").Init(15, 1, CALL(Load)).Shutdown(80));
    }),
    // Planets come from the scene files only.
    Kind<Planet>(MobileType_Planet, "Planet").Stationary().ViewDistance(2.0f),
    Kind<Ship>(MobileType_Ship, "Ship").HitMarks(450.0f).ViewDistance(1.5f).Reservable().Factory([] {
        return SystemEntry(
            SYSTEM(ShipFactory).Caption(8, 9, "Initializing ship factory").Init(9, 1, CALL(Load)).Shutdown(90));
    }),
    Kind<SpaceTurret>(MobileType_SpaceTurret, "SpaceTurret").ViewDistance(1.5f).Rank(3).Factory([] {
        return SystemEntry(SYSTEM(SpaceTurretFactory).Init(11, 2, CALL(Load)).Shutdown(100));
    }),
    Kind<Turret>(MobileType_Turret, "Turret").Stationary().Rank(5).Reservable().Entered(&DriveTurret).Factory([] {
        return SystemEntry(
            SYSTEM(TurretFactory).Caption(10, 9, "Initializing turret factory").Init(11, 1, CALL(Load)).Shutdown(120));
    }),
    Kind<Vehicle>(MobileType_Vehicle, "Vehicle").Factory([] {
        return SystemEntry(SYSTEM(VehicleFactory)
                               .Caption(11, 9, "Initializing vehicle factory")
                               .Init(12, 1, CALL(Load))
                               .Shutdown(130));
    }),
    Kind<Wormhole>(MobileType_Wormhole, "Wormhole").Stationary().Factory([] {
        return SystemEntry(SYSTEM(WormholeFactory).Init(11, 3, CALL(Load)).Shutdown(140));
    }),
};

#undef CALL_WITH
#undef CALL
#undef SYSTEM

// GetMobileKind finds a row by position alone, so row 0 must hold value 1, row 1 value 2 and so
// on. Two rows swapped by mistake would answer for each other's kind.
constexpr bool RowsStandInValueOrder()
{
    for (size_t i = 0; i < std::size(kKinds); ++i)
        if (kKinds[i].type != static_cast<int>(i) + 1)
            return false;
    return true;
}

constexpr bool EveryKindIsNamed()
{
    // A row left with the default name "" fails here, on its first character.
    for (const MobileKind& kind : kKinds)
        if (!kind.name[0])
            return false;
    return true;
}

// Together with the order check this leaves no gap and no duplicate: values 1 to MobileType_Last
// each have their row. A kind added to the enum without a row stops the build.
static_assert(std::size(kKinds) == static_cast<size_t>(MobileType_Last),
              "every MobileType has one row in the kind table");
static_assert(RowsStandInValueOrder(), "the kind table's rows stand in the order of their MobileType values");
static_assert(EveryKindIsNamed(), "every kind has a name");

// The row answered for MobileType_None and for values that are no kind.
constexpr MobileKind kNoKind = Row(MobileType_None, "None", nullptr).NotSaved().Stationary();

// Two places are added to the rows' count, one for "None" in front and one for the closing empty
// string. The twelve rows make fourteen names.
template <size_t... I>
constexpr std::array<const char*, sizeof...(I) + 2> NamesByValue(std::index_sequence<I...>)
{
    // Putting "None" first shifts the rows by one, so a name's index is its MobileType value: 1 is
    // "Asteroid", 12 is "Wormhole" and 13 the empty end mark.
    return {{kNoKind.name, kKinds[I].name..., ""}};
}
constexpr auto kNames = NamesByValue(std::make_index_sequence<std::size(kKinds)>());
}

// Points into the constant array above, so the names come from the rows and cannot drift from
// them.
const char* const* const MobileTypeName = kNames.data();

const MobileKind& GetMobileKind(int type)
{
    // The table has no row for MobileType_None, hence the shift by one: value 12 reads kKinds[11].
    if (type > MobileType_None && type <= MobileType_Last)
        return kKinds[type - 1];
    // MobileType_None is a valid question and is answered quietly; -1 or 13 asserts first and then
    // gets the same row. That row's make is null, so a caller tests it before creating an object.
    if (type != MobileType_None)
        GAME_ASSERT_FAIL();
    return kNoKind;
}

MobileKindRange MobileKinds()
{
    // The end pointer stands one past the last row, as a range-based for loop expects.
    return {std::begin(kKinds), std::end(kKinds)};
}

// One cast per kind, with its const twin.
#define MOBILE_CAST(Kind)                                                                                              \
    Kind* Mobile::As##Kind()                                                                                           \
    {                                                                                                                  \
        return CastTo<Kind>(this, MobileType_##Kind);                                                                  \
    }                                                                                                                  \
    const Kind* Mobile::As##Kind() const                                                                               \
    {                                                                                                                  \
        return const_cast<Mobile*>(this)->As##Kind();                                                                  \
    }
// The argument serves three times, as the class, as the ending of MobileType_ and as the ending of
// the method's name, so all three must be spelled alike. The const twin drops const only to reach
// the shared check, which changes nothing, and returns a const pointer again.
MOBILE_CAST(Asteroid)
MOBILE_CAST(Building)
MOBILE_CAST(Device)
MOBILE_CAST(DropShip)
MOBILE_CAST(Flier)
MOBILE_CAST(Person)
MOBILE_CAST(Planet)
MOBILE_CAST(Ship)
MOBILE_CAST(SpaceTurret)
MOBILE_CAST(Turret)
MOBILE_CAST(Vehicle)
MOBILE_CAST(Wormhole)
#undef MOBILE_CAST
