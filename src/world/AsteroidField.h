#pragma once
#include <list>
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

namespace Ogre
{
class Billboard;
class BillboardSet;
class SceneNode;
}
class Asteroid;
class Ship;
class Stellar;

// The drifting asteroids, space junk and space mist around the viewer in a
// star system. A field keeps a constant number of each inside a sphere
// around the ship the camera watches: asteroids that fall behind are pooled
// and placed again ahead, junk streaks past with the ship's speed and turns,
// and mist patches brighten near and fade far. The asteroids are mobiles of
// the stellar and the billboards belong to its scene manager: the field only
// lists them.
class AsteroidField
{
public:
    // What a field is made of, from the stellar's file.
    // The most mist billboards a field takes (the billboards are made at once).
    static constexpr int kMaxMistCount = 10000;
    struct Settings
    {
        float m_radius = 0.0f;
        int m_asteroidCount = 0;
        float m_maxSpeed = 0.0f;
        float m_junkRadius = 0.0f;
        int m_junkCount = 0;
        float m_junkSpeedFactor = 1.0f;
        float m_junkStretchFactor = 1.0f;
        bool m_junkRadialOnly = true;
        std::string m_junkMaterial;
        std::string m_mistMaterial;
        float m_mistDimensions = 0.0f;
        int m_mistCount = 0;  // 0 to kMaxMistCount
        float m_mistBounds = 0.0f;
        std::vector<std::string> m_templates;
        Ogre::ColourValue m_junkColour = Ogre::ColourValue::White;
        Ogre::ColourValue m_mistColour = Ogre::ColourValue::Black;
    };

    // Keeps the settings and makes the junk, the outer junk and the mist in
    // the stellar's scene.
    AsteroidField(Stellar* stellar, const Settings& settings);
    ~AsteroidField();
    AsteroidField(const AsteroidField&) = delete;
    AsteroidField& operator=(const AsteroidField&) = delete;

    // One frame around the viewer; a null viewer does nothing.
    void Update(Ship* viewer, float dt);

    // Takes an asteroid made from one of the field's templates into the
    // active list.
    bool AdoptAsteroid(Asteroid* asteroid);
    // Drops an asteroid that is going away from the active list or the pool.
    void ForgetAsteroid(Asteroid* asteroid);

    // Hides the junk node with both junk sets.
    void HideSpaceJunk();
    // Hides or shows the mist and both junk sets.
    void SetDustHidden(bool hidden);
    // Applies the mist dimensions to the mist set after a change.
    void ApplyMistDimensions();

    const std::list<Asteroid*>& GetActiveAsteroids() const { return m_active; }
    const std::list<Asteroid*>& GetAsteroidPool() const { return m_pool; }
    const std::vector<std::string>& GetTemplates() const { return m_settings.m_templates; }
    Ogre::BillboardSet* GetJunkSet() const { return m_junkSet; }
    Ogre::BillboardSet* GetOuterJunkSet() const { return m_outerJunkSet; }
    Ogre::SceneNode* GetJunkNode() const { return m_junkNode; }
    Ogre::BillboardSet* GetMistSet() const { return m_mistSet; }
    Settings& GetSettings() { return m_settings; }

private:
    void RecycleFarAsteroids(const Ship* viewer);
    void SpawnAsteroids(Ship* viewer);
    Asteroid* CreateAsteroid();
    bool PlaceAsteroid(Ship* viewer, Asteroid* asteroid);
    // Shows or hides an asteroid together with its collisions.
    static void SetAsteroidPresent(Asteroid* asteroid, bool present);

    // An offset of the length in any direction (angles 0 and 180) or at an
    // angle from the axis; while filling, somewhere inside the sphere.
    Ogre::Vector3 RandomOffset(float length, const Ogre::Vector3& axis, float minDegrees, float maxDegrees) const;
    static Ogre::Quaternion RandomOrientation();

    void CreateSpaceJunk();
    void CreateOuterSpaceJunk();
    void SetUpJunkSet(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards);
    void UpdateSpaceJunk(const Ship* viewer, float dt);
    // The outer junk drifts as the near junk does, slower and with shorter
    // streaks, on a node that stays where it is.
    void UpdateOuterSpaceJunk(const Ship* viewer, float dt);
    // Drifts one junk set: driftScale sets the speed, lengthScale the streak
    // length.
    void DriftJunk(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards, const Ship* viewer, float dt,
                   float driftScale, float lengthScale);
    void RefillJunk(Ogre::BillboardSet* set, std::list<Ogre::Billboard*>& billboards);

    void CreateSpaceMist();
    void DestroySpaceMist();
    void UpdateSpaceMist(const Ship* viewer, float dt);
    Ogre::Vector3 PlaceMistBillboard(const Ship* viewer, bool fill);

    Stellar* m_stellar = nullptr;
    Settings m_settings;
    float m_recycleDistanceSquared = 0.0f;
    std::list<Asteroid*> m_active;
    std::list<Asteroid*> m_pool;
    int m_templateIndex = 0;
    bool m_fill = false;

    Ogre::BillboardSet* m_junkSet = nullptr;
    Ogre::SceneNode* m_junkNode = nullptr;
    Ogre::Quaternion m_junkRoll = Ogre::Quaternion::IDENTITY;
    float m_lastRollTime = -1.0f;
    std::list<Ogre::Billboard*> m_junk;
    Ogre::BillboardSet* m_outerJunkSet = nullptr;
    std::list<Ogre::Billboard*> m_outerJunk;

    Ogre::BillboardSet* m_mistSet = nullptr;
    Ogre::SceneNode* m_mistNode = nullptr;
};
