#pragma once
#include <list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "world/Scene.h"

namespace Ogre
{
class BillboardSet;
}
class Asteroid;
class AsteroidField;
class Planet;
class Wormhole;

// A star system: open space with a rotated sky box, suns with their lights
// and flares, asteroid fields, and the record of the space combats that run
// while the player is elsewhere. A stellar with stable points is the tunnel
// space of a wormhole passage.
class Stellar : public Scene
{
public:
    // A combat between two factions: when it began and when it was last seen
    // going on (game time).
    struct CombatRecord
    {
        float m_timeCombatBegan = 0.0f;
        float m_timeCombatDetected = 0.0f;
    };
    // The two factions, the smaller number first.
    using FactionPair = std::pair<int, int>;

    // Hostiles within 5,000 units put a stellar in combat.
    static constexpr float kStellarCombatRangeSquared = 25000000.0f;
    // Records looked at in one expiry pass at most.
    static constexpr int kMaxExpiredPerPass = 99;

    Stellar();
    ~Stellar() override;

    // Reads the stellar file; a "filename" child redirects to a file of the
    // stellar folder and nothing else of the element is read.
    void LoadXML(const XmlElement& element) override;
    void SaveState(XmlElement& parent, const std::string& name) override;
    void LoadState(const XmlElement& element) override;
    void Clear() override;
    void OnActivate() override;
    void Update(float dt) override;
    void UpdateInactive(float dt) override;
    // The sky box, the suns with their lights and flares, the optional
    // light and the asteroid fields.
    void CreateEnvironment() override;
    void ReleaseSceneObjects() override;
    // Hands every asteroid to the field made from its template.
    void AddMobilesToScene() override;
    // An asteroid that leaves the star system leaves its field too.
    void RemoveMobile(Mobile* mobile) override;
    // A destroyed asteroid leaves its field.
    void OnMobileDeleted(Mobile* mobile) override;
    // Drops a destroyed asteroid from both fields.
    void ForgetAsteroid(Asteroid* asteroid);

    // Sets the sky box and shows it at once when the stellar is current.
    void SetSkybox(const std::string& material, const Ogre::Vector3& axis, float degrees);
    AsteroidField* GetAsteroidField() const { return m_asteroidField; }
    AsteroidField* GetSmallAsteroidField() const { return m_smallAsteroidField; }
    const std::vector<Ogre::BillboardSet*>& GetSunFlares() const { return m_sunFlares; }
    // The name of sun i's node and particle system.
    std::string GetSunName(int index) const;

    // Ships of a stellar that is not current coast along their facing.
    void MoveShipsOffScene(float dt);

    const std::string& GetGalaxy() const { return m_galaxy; }
    const std::vector<Ogre::Vector3>& GetSunPositions() const { return m_sunPositions; }
    const std::vector<std::string>& GetSunTemplates() const { return m_sunTemplates; }
    const std::string& GetSkybox() const { return m_skybox; }
    const std::vector<std::string>& GetAsteroidTemplates() const { return m_asteroidTemplates; }
    const std::vector<std::string>& GetSmallAsteroidTemplates() const { return m_smallAsteroidTemplates; }
    const Ogre::Vector3& GetWormholeExit() const { return m_wormholeExit; }
    // "wormhole_stability": a Wormhole::Stability value.
    int GetWormholeStability() const { return m_wormholeStability; }
    float GetWormholeRollAdjustment() const { return m_wormholeRollAdjustment; }
    void SetWormholeRollAdjustment(float roll) { m_wormholeRollAdjustment = roll; }
    bool IsRevealed() const { return m_revealed; }
    void SetRevealed() { m_revealed = true; }
    bool GetAllowPirates() const { return m_allowPirates; }

    // A stellar with stable points is the tunnel space of a wormhole.
    bool HasStablePoints() const { return !m_stablePoints.empty(); }
    int GetNumStablePoints() const { return static_cast<int>(m_stablePoints.size()); }
    // The stable point with x and y scaled by the passage's stability: 10 %
    // wider for every energy fluctuation in a stable passage, narrower in a
    // chaotic one at easy and medium space difficulty. A bad index asserts
    // and answers zero.
    Ogre::Vector3 GetStablePoint(int index) const;

    // The planets in ascending distance from the first sun (registry order
    // without suns or at equal distance).
    std::list<Planet*> GetPlanetsByDistanceFromSun() const;
    // The planet (not moon) nearest the position; the lower MID on a tie.
    Planet* GetNearestPlanet(const Ogre::Vector3& position) const;
    std::list<Wormhole*> GetWormholes() const;

    // Combat records; the factions may come in either order.
    void BeginCombat(int factionA, int factionB, float time);
    // -1 when the pair has no record.
    float GetCombatBeganTime(int factionA, int factionB) const;
    void SetCombatDetectedTime(int factionA, int factionB, float time);
    // Drops every record last detected before the time.
    void ExpireCombats(float time);
    void ClearCombats() { m_combatRecords.clear(); }
    const std::map<FactionPair, CombatRecord>& GetCombatRecords() const { return m_combatRecords; }

    template <class Io>
    void Fields(Io& io);

private:
    static FactionPair Ordered(int factionA, int factionB);
    // The saved state after the scene's.
    template <class Io>
    void StateFields(Io& io);

    void CreateSkybox();
    void CreateSun(int index);
    void CreateSunFlare(int index);
    void CreateOptionalDirectionalLight();
    void CreateAsteroidFields();
    void DeleteAsteroidFields();
    void UpdateAsteroidFields(float dt);
    // The flares flicker between 0.88 and 1.0 of full brightness.
    void UpdateSunFlares();

    std::string m_galaxy;
    std::vector<Ogre::Vector3> m_sunPositions;
    std::vector<std::string> m_sunTemplates;
    std::vector<Ogre::ColourValue> m_sunColours;
    std::vector<Ogre::ColourValue> m_sunSpecularColours;
    std::vector<std::string> m_sunFlareMaterials;
    float m_sunFlareScale = 1.0f;
    Ogre::Vector3 m_directionalLight = Ogre::Vector3::ZERO;
    Ogre::ColourValue m_directionalLightColour = Ogre::ColourValue::Black;
    std::string m_skybox;
    Ogre::Vector3 m_skyboxRotateAxis = Ogre::Vector3::UNIT_Y;
    float m_skyboxRotateDegrees = 0.0f;

    std::vector<std::string> m_asteroidTemplates;
    int m_asteroidDensity = 0;
    float m_asteroidRadius = 0.0f;
    float m_asteroidMaxSpeed = 0.0f;
    std::vector<std::string> m_smallAsteroidTemplates;
    int m_smallAsteroidDensity = 0;
    float m_smallAsteroidRadius = 0.0f;
    float m_smallAsteroidMaxSpeed = 0.0f;

    // The space junk of one field.
    struct Junk
    {
        int m_density = 0;
        float m_radius = 0.0f;
        float m_speedFactor = 1.0f;
        float m_stretchFactor = 1.0f;
        bool m_radialOnly = true;
        std::string m_material;
        Ogre::ColourValue m_colour = Ogre::ColourValue::White;
    };
    template <class Io>
    static void JunkFields(Io& io, const std::string& prefix, Junk& junk);
    Junk m_spaceJunk;
    Junk m_spaceJunk2;

    std::string m_spaceMistMaterial;
    Ogre::ColourValue m_spaceMistColour = Ogre::ColourValue::White;
    float m_spaceMistDimensions = 1.0f;
    int m_spaceMistDensity = 0;
    float m_spaceMistBounds = 1.0f;

    std::vector<Ogre::Vector3> m_stablePoints;
    Ogre::Vector3 m_wormholeExit = Ogre::Vector3::ZERO;
    int m_wormholeStability = 0;
    float m_wormholeRollAdjustment = 0.0f;

    std::vector<Ogre::BillboardSet*> m_sunFlares;
    AsteroidField* m_asteroidField = nullptr;
    AsteroidField* m_smallAsteroidField = nullptr;

    std::map<FactionPair, CombatRecord> m_combatRecords;
    bool m_revealed = true;
    bool m_allowPirates = true;
};
