#pragma once
#include <memory>
#include <string>
#include <vector>

#include "combat/WeaponStats.h"
#include "objects/Mobile.h"

class TurretAutoControl;

// A gun emplacement on a landscape; others path around it. Its base is the
// object's own mesh; a swivel turns on it about the vertical, an optional
// lift tilts the guns, and barrel pieces fire from their heads. Its guns
// look along the swivel's +z. The automatic control steers and fires it.
class Turret : public Mobile
{
public:
    // A barrel piece: a mesh at an offset (its rest place for recoil) on
    // the lift, or on the swivel without one, firing from its heads.
    class BarrelPiece : public XML
    {
    public:
        // "mesh", "offset" and the "head" list, all required.
        void LoadXML(const XmlElement& element) override;
        template <class Io>
        void Fields(Io& io);

        std::string m_mesh;
        Ogre::Vector3 m_offset = Ogre::Vector3::ZERO;
        std::vector<Ogre::Vector3> m_heads;
    };

    Turret();
    // The looping steering sound fades out over half a second.
    void StopSteeringSound();
    // A copy of a template: the template link is set; the copy has no
    // automatic control of its own yet.
    Turret(const Turret& tmpl);
    Turret& operator=(const Turret& tmpl);
    // Tells the colony during play; not while a save loads or the game
    // quits.
    ~Turret() override;

    // A saved turret ("turret_instance") starts as a copy of its template.
    void LoadXML(const XmlElement& element) override;
    XmlElement SaveXML(const std::string& name) override;
    // The turret's own keys, after its Mobile keys.
    template <class Io>
    void Fields(Io& io);
    Mobile* GetDescriptor() const override;
    // The automatic control, then the swivel, lift, refire, recoil and
    // barrel spin.
    void Update(float dt) override;
    // The automatic control remembers who hit the turret last.
    float TakeDamage(float amount, int damageType, MID attacker, int attackerFaction) override;
    // A turret lost to an invasion counts in the invaders' tally.
    void OnKilled(int sourceA, MID killerMID, int sourceB) override;
    bool AddToScene(Scene* scene) override;
    void RemoveFromScene() override;
    // The swivel, lift and barrel nodes and entities; the description list
    // is not used.
    bool CreateChildEntities(Scene* scene, Ogre::SceneNode* parentNode,
                             const std::vector<ChildEntityDesc>& descriptions) override;
    bool DestroyChildEntities() override;
    void Explode() override;

    // One steering command for one frame: Left, Right, Up or Down.
    void Steer(float dt, int direction);
    // One shot from every (or, alternating, every other) head at the
    // position on behalf of the target; nothing while the gun reloads.
    void Fire(const Ogre::Vector3& targetPosition, Mobile* target);
    void EnsureAutoControl();
    bool HasAutoControl() const { return m_autoControl != nullptr; }
    TurretAutoControl* GetAutoControl() const { return m_autoControl.get(); }
    bool HasLift() const { return !m_params->liftMesh.empty(); }
    uint32_t GetColonyId() const { return m_colonyId; }
    void SetColonyId(uint32_t colonyId) { m_colonyId = colonyId; }
    float GetOffsetFromGround() const { return m_params->offsetFromGround; }

    // World position of the first head of the first barrel piece.
    Ogre::Vector3 GetMuzzlePosition() const;
    Ogre::Vector3 GetBarrelPosition() const;
    Ogre::Quaternion GetSwivelOrientation() const;
    // Identity without a lift.
    Ogre::Quaternion GetLiftOrientation() const;

    float GetTurnRate() const { return m_params->turnRate; }
    float GetSwivelSpeed() const { return m_swivelSpeed; }
    float GetBarrelSpin() const { return m_barrelSpin; }
    bool IsFiring() const { return m_firing; }
    float GetTimeLastFire() const { return m_timeLastFire; }
    const WeaponStats& GetWeaponStats() const { return m_params->weaponStats; }
    const std::vector<BarrelPiece>& GetBarrelPieces() const { return m_params->barrelPieces; }
    // The node of a barrel piece while the turret is in a scene; null
    // otherwise.
    Ogre::SceneNode* GetBarrelNode(size_t piece) const
    {
        return piece < m_barrelNodes.size() ? m_barrelNodes[piece] : nullptr;
    }
    Ogre::SceneNode* GetSwivelNode() const { return m_swivelNode; }
    Ogre::SceneNode* GetLiftNode() const { return m_liftNode; }

private:
    // What a template gives its copies. The copies share their template's
    // record; a turret read from a file with keys of its own gets its own.
    struct Params
    {
        float turnRate = 30.0f;
        Ogre::Vector3 fireKickback = Ogre::Vector3::ZERO;
        float fireRotation = 0.0f;
        std::string steeringSound;
        std::string muzzleFlashMaterial;
        WeaponStats weaponStats;
        bool alternateFire = false;
        std::string swivelMesh;
        Ogre::Vector3 swivelOffset = Ogre::Vector3::ZERO;
        std::string liftMesh;
        Ogre::Vector3 liftOffset = Ogre::Vector3::ZERO;
        std::vector<BarrelPiece> barrelPieces;
        float offsetFromGround = 0.0f;
    };

    void UpdateSteeringSound(bool steered);
    void UpdateRecoil(float now);
    void UpdateBarrelSpin(float dt);
    void FireHeads(const BarrelPiece& piece, Ogre::SceneNode* node, const Ogre::Vector3& targetPosition,
                   Mobile* target);
    // A child node and entity of a part under the parent, the entity kept
    // under the key; null when either cannot be made.
    Ogre::SceneNode* CreatePart(Scene* scene, Ogre::SceneNode* parent, const std::string& part,
                                const Ogre::Vector3& offset, const std::string& mesh, const std::string& key);
    // The shots' record: the template's.
    const WeaponStats& GetShotStats() const;

    uint32_t m_colonyId = 0;
    std::shared_ptr<const Params> m_params;
    std::vector<Ogre::SceneNode*> m_barrelNodes;
    float m_swivelSpeed = 0.0f;
    bool m_swivelSteered = false;
    bool m_liftSteered = false;
    bool m_firing = false;
    float m_timeLastFire = -1.0f;
    float m_barrelSpin = 0.0f;
    int m_steeringSoundId = 0;
    std::unique_ptr<TurretAutoControl> m_autoControl;
    int m_shotsFired = 0;
    int m_headCounter = 0;
    const Turret* m_template = nullptr;
    Ogre::SceneNode* m_swivelNode = nullptr;
    Ogre::SceneNode* m_liftNode = nullptr;
};
