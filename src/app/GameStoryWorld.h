/*
 * Gives the story's rules their view of the running game: rules call through the StoryWorld
 * interface, and this class passes each request on to the game's systems. It declares no data
 * members, so what it reports is as current as the systems it asks. Mobiles are mostly named by
 * MID instead of by pointer, with 0 standing for none, so a rule can hold on to a MID across
 * frames and have it looked up afresh on the next call. Scenes are passed as pointers. Queries and
 * commands sit side by side, and the const methods are the queries.
 */
#pragma once
#include "story/StoryWorld.h"

// The factories, the universe, the stations and the camera, as the story's
// rules see them.
class GameStoryWorld : public StoryWorld
{
public:
    // Makes the game's story world the current one, once.
    static void Install();

    Wormhole* MakeWormhole(const std::string& templateName) override;
    void LinkWormhole(Wormhole* wormhole, MID linkedWormhole, const std::string& planet1, const std::string& planet2,
                      const std::string& passageStellar) override;
    Person* MakePerson(const std::string& templateName, const std::string& name, int variant) override;
    Mobile* MakeDevice(const std::string& templateName, const std::string& name) override;
    std::string GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const override;
    void StrengthenPerson(Person* person, float damageFactor, float healthFactor) override;
    // The MID comes back through stationShip, so check the returned bool before using it.
    bool GetStationShipOfPerson(MID person, MID& stationShip) const override;
    MID GetEnteredWormhole(const Mobile* ship) const override;
    int GetTunnelStability(Scene* scene) const override;
    void StillSceneObjects(Scene* scene, MID except) override;
    float GetEffectDuration(const std::string& effect) const override;
    bool ShowBlackAndWhite() override;
    Scene* GetCurrentScene() const override;
    bool IsSceneSwitchUnderway() const override;
    void SetBulletsVisible(bool visible) override;
    void SetAsteroidFieldsHidden(Scene* scene, bool hidden) override;
    void FollowCameraWithSky(Scene* scene) override;
    void ClearEffectAreas(Scene* scene) override;
    bool IsWatchable(MID mid) const override;
    MID GetPlayerPersonMID() const override;
    MID GetMID(const Mobile* mobile) const override;
    int GetTriggerFunction(const Trigger* trigger) const override;
    bool HasTriggers(Scene* scene) const override;
    bool IsInsideTrigger(Scene* scene, int function, MID mid) const override;
    MID FindPersonNamed(Scene* scene, const std::string& name) const override;
    MID SpawnPerson(const std::string& templateName, const std::string& name, Scene* scene,
                    const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    void PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) override;
    void TurnToFace(MID mid, MID other) override;
    // The list is returned by value and holds MIDs, not pointers, so a caller can walk it while
    // mobiles come and go. A MID in it may no longer resolve by the time it is used.
    std::vector<MID> GetFollowers(Scene* scene, MID leader) const override;
    void RemoveDevicesOfFaction(Scene* scene, int faction) override;
    void LowerMovableDecor(Scene* scene, float drop) override;
    void ApplyDamage(MID target, float amount, int damageType, MID attacker, int attackerKind, int attackerFaction,
                     const Ogre::Vector3& at) override;
    float GetHealth(MID mid) const override;
    // Position and orientation are handed back through the references; test the returned bool
    // before relying on either.
    bool GetPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const override;
    bool GetPersonPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const override;
    // The caller's own vector is passed in and may be changed, so keep a copy if the unprojected
    // point is still needed.
    bool ProjectOntoTerrain(Scene* scene, Ogre::Vector3& position) const override;
    MID SpawnDevice(const std::string& templateName, Scene* scene, const Ogre::Vector3& position) override;
    MissionData* GetMissionData(MID mid) const override;
    void RemoveUsages(MID mid, int usageType) override;
    void MakeSelectable(MID mid) override;
    bool CreateParticles(Scene* scene, const std::string& name, const std::string& templateName,
                         const Ogre::Vector3& position, float seconds, int renderQueue) override;
    std::string GetDebugName(MID mid) const override;
    // Takes position by non-const reference, so the caller's vector may be altered even though the
    // method is const.
    bool FindWalkable(MID person, Ogre::Vector3& position) const override;
    bool AddTerrainDecal(Scene* scene, const std::string& material, const Ogre::Vector3& position, float size,
                         float seconds) override;
    void CreateEffectArea(Scene* scene, const Ogre::Vector3& position, float radius, const std::string& effect,
                          float strength, const std::string& particleTemplate, float fadeTime, float endTime) override;
    Ogre::SceneNode* CreateUnnamedSceneNode(Scene* scene, const Ogre::Vector3& position) override;
    Ogre::Light* CreatePointLight(Scene* scene, Ogre::SceneNode* node, const std::string& name, float range,
                                  const Ogre::ColourValue& colour) override;
    particles::ParticleEffect* MakeParticleSystem(Scene* scene, const std::string& name,
                                                  const std::string& templateName, Ogre::SceneNode* node, bool start,
                                                  float seconds) override;
    bool HasParticleSystem(Scene* scene, const std::string& name) const override;
    void DestroyParticleSystem(Scene* scene, particles::ParticleEffect* effect) override;
    void DestroyLight(Scene* scene, Ogre::Light* light) override;
    Ogre::SceneManager* GetSceneManager(Scene* scene) const override;
    bool IsLandscape(Scene* scene) const override;
    bool GetSunColours(Scene* scene, Ogre::ColourValue& diffuse, Ogre::ColourValue& specular) const override;
    bool GetSunDirection(Scene* scene, Ogre::Vector3& direction) const override;
    float GetWorldSize(Scene* scene) const override;
    unsigned SpawnSceneParticles(Scene* scene, const std::string& templateName, const Ogre::Vector3& position,
                                 const Ogre::Quaternion& orientation, float expiryTime, const std::string& loopSound,
                                 float volume, float distFullVolume) override;
    bool RemoveSceneParticlesOfTemplate(Scene* scene, const std::string& templateName) override;
    // The scene node is handed back through the reference to the pointer; test the returned bool
    // before following it.
    bool FindSceneParticles(Scene* scene, unsigned id, Ogre::SceneNode*& node) const override;
    bool IsPerson(MID mid) const override;
    int CountFactionInScene(Scene* scene, int faction) const override;
    MID SummonPersonNear(MID near, const std::string& templateName, float distance, float healthFactor) override;
    std::vector<MID> FindPersonsOfTemplate(Scene* scene, const std::string& templateName) const override;
    void QueueDelete(MID mid, float seconds) override;
    void SetSoundtrackOverride(Scene* scene, const std::string& track, float volume) override;
    MID SpawnPersonBeside(MID near, const std::string& templateName, const Ogre::Vector3& offset,
                          const Ogre::Quaternion& orientation) override;
    bool GiveItemInFreeInventorySlot(MID person, const std::string& item) override;
    int GetFirstStackCount(MID person, const std::string& item) const override;
    bool ReplaceStackWithRune(MID person, const std::string& item, const std::string& rune) override;
    void ShowHintText(const std::string& text, float seconds, bool markShown) override;
    bool CancelHint(const std::string& text) override;
    bool IsHintShowing() const override;
    std::string GetSceneName(Scene* scene) const override;
    // Two answers in one call: the planet as the returned MID, and a name through stellarName.
    MID FindPlanet(const std::string& name, std::string& stellarName) const override;
    void RequestSceneSwitch(const std::string& name, bool landscape) override;
    void StopSceneSoundtracks(Scene* scene) override;
    void TakeControlAway() override;
    void EndEffectsAndRay(MID person) override;
    void DestroySceneEffects(Scene* scene) override;
    bool SetEntityMaterial(MID mid, const std::string& material) override;
    bool StartMaterialTime(MID mid, bool fade) override;
    void RemoveSceneObjects(Scene* scene, const std::string& name) override;
    bool UpdatePlanetGlow(MID planet, const Ogre::ColourValue& colour) override;
    bool SetPlanetColourMult(MID planet, float value) override;
    Ogre::SceneNode* GetSceneNode(MID mid) const override;
    float GetPlanetSize(MID planet) const override;
    Ogre::SceneNode* MakeNamedSceneNode(Scene* scene, const std::string& name, const Ogre::Vector3& position) override;
    void OfferSelfUsage(MID player, int usageType, const std::string& text) override;
    void StageFinalBlow(MID player, MID enemy) override;
    // The alien mother ship's star system (GameStoryWorldMotherShip.cpp).
    bool IsStellar(Scene* scene) const override;
    // A tunnel is a special case of a stellar scene, so IsStellar is true for it as well. Test for
    // the tunnel first where the two need different handling.
    bool IsWormholeTunnel(Scene* scene) const override;
    // Gives -1 for a null scene, so check for a negative value before working out how long a scene
    // has been active.
    float GetTimeActivated(Scene* scene) const override;
    // Returns the MID of the new ship, already placed in the scene. A null scene or a failed
    // instantiation gives 0, and is treated as an error with an assertion and a log entry.
    MID SpawnShip(const std::string& templateName, const std::string& name, Scene* scene, const Ogre::Vector3& position,
                  const Ogre::Quaternion& orientation) override;
    // False covers several cases: no such mobile, one that is in another scene, and one that isn't
    // a ship.
    bool IsShipInCurrentScene(MID mid) const override;
    // False does not prove a death, since a mobile outside the active scene gets the same answer.
    bool IsAliveInCurrentScene(MID mid) const override;
    // Health divided by maximum health, so 150 of 600 gives 0.25. An unknown mobile, one without
    // health data or one whose maximum isn't positive gives 0, so 0 alone doesn't tell a dead
    // mobile from a missing one. Unlike the two checks above, this one isn't limited to the active
    // scene.
    float GetHealthFraction(MID mid) const override;
    // Gives 0 while there is no player ship.
    MID GetPlayerShipMID() const override;
    // Lists the turrets still in action, leaving out the destroyed and the dead. It expects the
    // scene's living space turrets to be mounted on this ship, and asserts on one that is not.
    std::vector<MID> GetMountedSpaceTurrets(Scene* scene, MID ship) const override;
    // Gives 0 if nothing matches. The match is by type and template name alone, so ask
    // IsAliveInCurrentScene about the result if its condition matters.
    MID FindSpaceTurretOfTemplate(Scene* scene, const std::string& templateName) const override;
    // Both MIDs must resolve in the active scene. False means that no shot was reported, so the
    // caller may try again later.
    bool FireSpaceTurretAt(MID turret, MID target) override;
    // Battleships of the alien faction are left out of the count.
    int CountAlienFighters(Scene* scene) const override;
    // Needs a scene and a mother ship that resolves, because the fighter's place is worked out
    // from hers. Returns the fighter's MID, or 0 if no fighter was made.
    MID LaunchAlienFighter(Scene* scene, MID motherShip) override;
    bool IsSpaceDifficultyEasy() const override;
    // When the ship or the landscape can't be found, it asserts, returns false and leaves the ship
    // where it was.
    bool EnterLandscapeAtLanding(MID ship, const std::string& landscape) override;
    // A person who can't be found, or who has no usage data, counts as not having the usage.
    bool HasUsageOfType(MID person, int usageType) const override;
    // Adds the usage without looking for an existing one; ask HasUsageOfType first where a second
    // offer would be unwanted.
    void OfferUsage(MID person, int usageType, MID target) override;
    // Seconds of real time since the scan details came up, or -1 if they have no time to report.
    // Zero is a valid answer, so test for negative values.
    float GetScanDetailsShownFor() const override;
    // The key is looked up in the TextDirectory and is not itself the text shown. Without UI
    // screens the call does nothing, and the caller isn't told.
    void ShowHint(const std::string& key, float seconds) override;
    bool IsInsideMobile(MID mid) const override;
    int CountMobilesNear(const Ogre::Vector3& centre, float radius) const override;
    float GetWaterPlaneHeight(Scene* scene) const override;
    MID SpawnCreatureFromGround(const std::string& templateName, Scene* scene, const Ogre::Vector3& point,
                                float detectRadius) override;
};
