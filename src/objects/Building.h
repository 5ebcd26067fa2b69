#pragma once
#include <vector>

#include "objects/Mobile.h"
#include "objects/BuildingDefenseBeam.h"

// A building of a faction's colony standing on a landscape; others path
// around it.
class Building : public Mobile
{
public:
    Building() : Mobile(MobileType_Building, true) { m_pathObstacle = true; }
    // A copy of a template; templates belong to no colony.
    Building(const Building& tmpl);
    Building& operator=(const Building& tmpl);
    // Tells the colony during play; not while a save loads or the game
    // quits.
    ~Building() override;

    // A saved building ("building_instance") starts as a copy of its
    // template; its type and offset come from the template again.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The building's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // Aims and fires the defence beams once they are researched.
    void Update(float dt) override;
    // The colony notes when it lost a building.
    void OnKilled(int damageType, MID killerMID, int killerFaction) override;
    // Physics, and the rays of beams that were firing.
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    void OnSceneCleared() override;

    int GetBuildingType() const { return m_buildingType; }
    uint32_t GetColonyId() const { return m_colonyId; }
    void SetColonyId(uint32_t colonyId) { m_colonyId = colonyId; }
    float GetOffsetFromGround() const { return m_offsetFromGround; }
    const std::vector<BuildingDefenseBeam>& GetDefenseBeams() const { return m_defenseBeams; }
    std::vector<BuildingDefenseBeam>& GetDefenseBeams() { return m_defenseBeams; }

private:
    int m_buildingType = 0;
    uint32_t m_colonyId = 0;
    float m_offsetFromGround = 0.0f;
    std::vector<BuildingDefenseBeam> m_defenseBeams;
};
