#pragma once
#include "core/Numbers.h"
#include "objects/MobileData.h"

// What a person owns besides what it carries: its ship, its vehicle and its
// money.
class PossessionData : public MobileData
{
public:
    explicit PossessionData(Mobile* owner);
    // A new person keeps the template's money but owns no ship or vehicle.
    PossessionData(const PossessionData& tmpl, Mobile* owner);

    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    template <class Io>
    void Fields(Io& io);
    bool OnAddToScene(Scene* scene) override { return true; }
    void OnRemoveFromScene() override {}
    void OnSceneCleared() override {}

    MID GetShipMID() const { return m_shipMid; }
    void SetShipMID(MID mid) { m_shipMid = mid; }
    MID GetVehicleMID() const { return m_vehicleMid; }
    void SetVehicleMID(MID mid) { m_vehicleMid = mid; }
    int GetCredits() const { return m_cred; }
    // The balance stops at the int's limits rather than wrapping.
    void AddCredits(int amount) { m_cred = AddSaturated(m_cred, amount); }
    // Subtracts without a check of the balance (the caller tests it).
    void SpendCredits(int amount) { m_cred = SubtractSaturated(m_cred, amount); }

private:
    MID m_shipMid = 0;
    MID m_vehicleMid = 0;
    int m_cred = 0;
};
