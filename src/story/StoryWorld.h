#pragma once
#include <string>
#include <vector>

#include <OgreColourValue.h>
#include <OgreQuaternion.h>
#include <OgreVector.h>

#include "core/XML.h"

namespace Ogre
{
class Light;
class SceneManager;
class SceneNode;
}
namespace particles
{
class ParticleEffect;
}
class MissionData;
class Mobile;
class Person;
class Scene;
class Stellar;
class Trigger;
class Wormhole;

// What the story's rules make and ask of the world above them: new objects
// from their templates, the planets of a star system, the stations and
// ships, a spirit creature's strength and the camera's black-and-white view.
// The game implements it (app/GameStoryWorld.h); Get() is that
// implementation while it exists, null before and after.
class StoryWorld
{
public:
    static StoryWorld* Get() { return s_current; }

    StoryWorld(const StoryWorld&) = delete;
    StoryWorld& operator=(const StoryWorld&) = delete;

    // New objects from their templates, in no scene yet; null when the
    // template is unknown.
    virtual Wormhole* MakeWormhole(const std::string& templateName) = 0;
    // Links a wormhole to its other end: the planets near each end and the
    // stellar of the passage between them.
    virtual void LinkWormhole(Wormhole* wormhole, MID linkedWormhole, const std::string& planet1,
                              const std::string& planet2, const std::string& passageStellar) = 0;
    virtual Person* MakePerson(const std::string& templateName, const std::string& name, int variant) = 0;
    virtual Mobile* MakeDevice(const std::string& templateName, const std::string& name) = 0;
    // The name of the star system's planet nearest to the position; empty
    // when it has none.
    virtual std::string GetNearestPlanetName(Stellar* stellar, const Ogre::Vector3& position) const = 0;
    // The person's melee damage grows by the one factor, its maximum health
    // by the other (the integer part, the current health's fraction kept).
    virtual void StrengthenPerson(Person* person, float damageFactor, float healthFactor) = 0;
    // Whether the object is a person in a station; station ship is then the
    // station's ship (0 when it has none).
    virtual bool GetStationShipOfPerson(MID person, MID& stationShip) const = 0;
    // The wormhole a ship flew into last; 0 for none or no ship.
    virtual MID GetEnteredWormhole(const Mobile* ship) const = 0;
    // The stability of the passage a tunnel space belongs to; 0 for a scene
    // that is no star system.
    virtual int GetTunnelStability(Scene* scene) const = 0;
    // Every object of the scene but the one stops where it is; turrets fade
    // their looping sounds out.
    virtual void StillSceneObjects(Scene* scene, MID except) = 0;
    // The "duration" of an effect template; 0 when there is none (unreported).
    virtual float GetEffectDuration(const std::string& effect) const = 0;
    // The camera's black-and-white view comes on; false when the camera has
    // no viewport.
    virtual bool ShowBlackAndWhite() = 0;

    // --- What the story's cut-scenes and scene scripts do in the scenes ---
    // The scene the player is in; null between scenes.
    virtual Scene* GetCurrentScene() const = 0;
    // Whether a switch away from the current scene is asked for or under way.
    virtual bool IsSceneSwitchUnderway() const = 0;
    // The bullets in flight are drawn or hidden.
    virtual void SetBulletsVisible(bool visible) = 0;
    // A star system's asteroid fields are hidden or shown; other scenes have none.
    virtual void SetAsteroidFieldsHidden(Scene* scene, bool hidden) = 0;
    // A planet surface's sky dome or sphere and its mist are brought to the
    // camera; other scenes have none.
    virtual void FollowCameraWithSky(Scene* scene) = 0;
    // The scene's areas of effect (fire on the ground and the like) go, with
    // their particles.
    virtual void ClearEffectAreas(Scene* scene) = 0;
    // Whether the object is in the current scene with a scene node, so that a
    // camera can follow it.
    virtual bool IsWatchable(MID mid) const = 0;
    // The player's person; 0, reported, when the player is of another kind,
    // and 0 when there is no player.
    virtual MID GetPlayerPersonMID() const = 0;
    virtual MID GetMID(const Mobile* mobile) const = 0;
    // The function of a scene trigger (TriggerFunction).
    virtual int GetTriggerFunction(const Trigger* trigger) const = 0;
    // Whether the scene has triggers, and whether any of its triggers of that
    // function holds the object.
    virtual bool HasTriggers(Scene* scene) const = 0;
    virtual bool IsInsideTrigger(Scene* scene, int function, MID mid) const = 0;
    // The first person of the scene with that name, in the scene's object
    // order; 0 when there is none.
    virtual MID FindPersonNamed(Scene* scene, const std::string& name) const = 0;
    // A new person from the template with the name and a random variant, put
    // into the scene at the place; 0, reported, when it cannot be made.
    virtual MID SpawnPerson(const std::string& templateName, const std::string& name, Scene* scene,
                            const Ogre::Vector3& position, const Ogre::Quaternion& orientation) = 0;
    // Moves an object, its body with it.
    virtual void PlaceMobile(MID mid, const Ogre::Vector3& position, const Ogre::Quaternion& orientation) = 0;
    // Turns the object about the vertical axis to face the other.
    virtual void TurnToFace(MID mid, MID other) = 0;
    // The persons of the scene that follow the leader, in the scene's order.
    virtual std::vector<MID> GetFollowers(Scene* scene, MID leader) const = 0;
    // Every device of the faction in the scene that still stands goes at once.
    virtual void RemoveDevicesOfFaction(Scene* scene, int faction) = 0;
    // Every movable prop of the scene stands at its own place lowered by the
    // drop, its shape and its body alike.
    virtual void LowerMovableDecor(Scene* scene, float drop) = 0;
    // Damage to an object of the current scene from an attacker (of a kind
    // and faction), at a point, in white; an object that is gone or dying
    // takes none.
    virtual void ApplyDamage(MID target, float amount, int damageType, MID attacker, int attackerKind,
                             int attackerFaction, const Ogre::Vector3& at) = 0;
    // The object's health; 0 for an object without health or none at all.
    virtual float GetHealth(MID mid) const = 0;
    // Where an object of the current scene stands and how it is turned;
    // false when it is not there.
    virtual bool GetPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const = 0;
    // The same for a person of the current scene only: false for an object of
    // another kind.
    virtual bool GetPersonPlacement(MID mid, Ogre::Vector3& position, Ogre::Quaternion& orientation) const = 0;
    // The position put on a landscape's terrain (left as it is off the
    // terrain); false for another scene or a point off the terrain.
    virtual bool ProjectOntoTerrain(Scene* scene, Ogre::Vector3& position) const = 0;
    // A new device from the template put into the scene at the place; 0,
    // reported, when it cannot be made.
    virtual MID SpawnDevice(const std::string& templateName, Scene* scene, const Ogre::Vector3& position) = 0;
    // The story flags and missions an object keeps; null without.
    virtual MissionData* GetMissionData(MID mid) const = 0;
    // The object no longer offers the uses of that kind (UsageType).
    virtual void RemoveUsages(MID mid, int usageType) = 0;
    // The object shows on the radar and can be selected.
    virtual void MakeSelectable(MID mid) = 0;
    // A named effect of the particle template on a node of the same name at
    // the position, started now and gone after the seconds, drawn in the
    // render queue group; false when it could not be made.
    virtual bool CreateParticles(Scene* scene, const std::string& name, const std::string& templateName,
                                 const Ogre::Vector3& position, float seconds, int renderQueue) = 0;
    // The object's name for the log: its name and MID.
    virtual std::string GetDebugName(MID mid) const = 0;
    // A point a person can walk to: the point itself, or else the nearest
    // walkable one; false when there is none near.
    virtual bool FindWalkable(MID person, Ogre::Vector3& position) const = 0;
    // A landscape decal of the material for the seconds; false when none was
    // laid.
    virtual bool AddTerrainDecal(Scene* scene, const std::string& material, const Ogre::Vector3& position, float size,
                                 float seconds) = 0;
    // An area that burns what stands in it with the effect, under particles
    // of the template, until the end time.
    virtual void CreateEffectArea(Scene* scene, const Ogre::Vector3& position, float radius, const std::string& effect,
                                  float strength, const std::string& particleTemplate, float fadeTime,
                                  float endTime) = 0;
    // A new unnamed node of the scene, and a point light on a node.
    virtual Ogre::SceneNode* CreateUnnamedSceneNode(Scene* scene, const Ogre::Vector3& position) = 0;
    virtual Ogre::Light* CreatePointLight(Scene* scene, Ogre::SceneNode* node, const std::string& name, float range,
                                          const Ogre::ColourValue& colour) = 0;
    // The scene's effect of that name, made from the template when there is
    // none: on the node, or without one on a node of the same name (made at
    // the origin when missing); null when it cannot be made. With seconds
    // above 0 a new effect goes that many game seconds later.
    virtual particles::ParticleEffect* MakeParticleSystem(Scene* scene, const std::string& name,
                                                          const std::string& templateName, Ogre::SceneNode* node,
                                                          bool start, float seconds = 0.0f) = 0;
    virtual bool HasParticleSystem(Scene* scene, const std::string& name) const = 0;
    virtual void DestroyParticleSystem(Scene* scene, particles::ParticleEffect* effect) = 0;
    virtual void DestroyLight(Scene* scene, Ogre::Light* light) = 0;
    // The scene's render scene; null before its graphics exist.
    virtual Ogre::SceneManager* GetSceneManager(Scene* scene) const = 0;
    virtual bool IsLandscape(Scene* scene) const = 0;
    // A landscape's sun colours (its diffuse and specular); false for
    // another scene.
    virtual bool GetSunColours(Scene* scene, Ogre::ColourValue& diffuse, Ogre::ColourValue& specular) const = 0;
    // A landscape's sun direction; false for another scene.
    virtual bool GetSunDirection(Scene* scene, Ogre::Vector3& direction) const = 0;
    // A landscape's "worldSize"; 0 for another scene.
    virtual float GetWorldSize(Scene* scene) const = 0;
    // A lasting effect of the scene, kept with its saved state until the
    // expiry time (-1: never), with a looping sound when one is named; its
    // id, 0 when it could not be made.
    virtual unsigned SpawnSceneParticles(Scene* scene, const std::string& templateName, const Ogre::Vector3& position,
                                         const Ogre::Quaternion& orientation, float expiryTime,
                                         const std::string& loopSound = std::string(), float volume = 1.0f,
                                         float distFullVolume = 10.0f) = 0;
    // The scene's lasting effects of the template go; false when it had none.
    virtual bool RemoveSceneParticlesOfTemplate(Scene* scene, const std::string& templateName) = 0;
    // Whether the scene keeps the lasting effect; node is its node while it
    // is shown (else null).
    virtual bool FindSceneParticles(Scene* scene, unsigned id, Ogre::SceneNode*& node) const = 0;
    // Whether the object is a person.
    virtual bool IsPerson(MID mid) const = 0;
    // How many objects of the faction the scene holds.
    virtual int CountFactionInScene(Scene* scene, int faction) const = 0;
    // A person of the template summoned at a random side of the other person,
    // that far away on walkable ground above the water, facing him, its
    // maximum health times the factor, among summoning particles; 0 when the
    // ground there does not allow it, reported when it cannot be made.
    virtual MID SummonPersonNear(MID near, const std::string& templateName, float distance, float healthFactor) = 0;

    // --- The entombed souls' nightmares -------------------------------------
    // The persons of the scene made from the template that are not
    // destroyed, in the scene's order.
    virtual std::vector<MID> FindPersonsOfTemplate(Scene* scene, const std::string& templateName) const = 0;
    // The object leaves its scene after the seconds.
    virtual void QueueDelete(MID mid, float seconds) = 0;
    // The scene's music gives way to the track, or comes back (empty track).
    virtual void SetSoundtrackOverride(Scene* scene, const std::string& track, float volume) = 0;
    // A new person from the template beside the other person, at its position
    // moved by the offset (or, where the person cannot walk, the nearest
    // walkable point around the other), on the ground and raised by 0.75 of
    // its height, turned so; it enters the other's scene, spawned there. 0,
    // reported, when it cannot be made.
    virtual MID SpawnPersonBeside(MID near, const std::string& templateName, const Ogre::Vector3& offset,
                                  const Ogre::Quaternion& orientation) = 0;
    // After making room in the person's inventory, one of the item in its
    // first free inventory slot; false, reported, when there is no slot or
    // no such item.
    virtual bool GiveItemInFreeInventorySlot(MID person, const std::string& item) = 0;
    // How many the first stack of that name the person holds carries (any
    // slot); 0 when it holds none.
    virtual int GetFirstStackCount(MID person, const std::string& item) const = 0;
    // The person's first stack of the one item goes and, after making room,
    // one rune of the other name comes in its stead; false when either fails.
    virtual bool ReplaceStackWithRune(MID person, const std::string& item, const std::string& rune) = 0;
    // The hint box shows the text for the seconds (stamped as just shown when
    // asked); cancelling ends it when it shows that text.
    virtual void ShowHintText(const std::string& text, float seconds, bool markShown) = 0;
    virtual bool CancelHint(const std::string& text) = 0;
    virtual bool IsHintShowing() const = 0;
    // --- What the ending's cut-scenes do ---
    // The scene's own name; empty for none.
    virtual std::string GetSceneName(Scene* scene) const = 0;
    // The planet of that name and the star system it circles; 0 (the name
    // left empty) when there is none.
    virtual MID FindPlanet(const std::string& name, std::string& stellarName) const = 0;
    // The current scene is left for the named landscape (or star system).
    virtual void RequestSceneSwitch(const std::string& name, bool landscape) = 0;
    // The scene's soundtracks stop at once.
    virtual void StopSceneSoundtracks(Scene* scene) = 0;
    // The player controls nothing and the camera watches nothing.
    virtual void TakeControlAway() = 0;
    // Every effect running on the person ends; its ray weapon stops firing.
    virtual void EndEffectsAndRay(MID person) = 0;
    // The scene's lasting effects go.
    virtual void DestroySceneEffects(Scene* scene) = 0;
    // The object's entity takes the material; false without an entity.
    virtual bool SetEntityMaterial(MID mid, const std::string& material) = 0;
    // The object's materials start their time effect; with fade they are
    // drawn alpha-blended. False without an entity.
    virtual bool StartMaterialTime(MID mid, bool fade) = 0;
    // Every object of the scene of that name (every object for an empty
    // name) goes at once.
    virtual void RemoveSceneObjects(Scene* scene, const std::string& name) = 0;
    // The planet's glow follows the camera and takes the colour; false when
    // the object is no planet with a glow.
    virtual bool UpdatePlanetGlow(MID planet, const Ogre::ColourValue& colour) = 0;
    // The fragment parameter "colourMult" of the planet's materials; false,
    // reported, when a material, technique, pass or parameter set is missing
    // (a material without "colourMult" is reported and passed over).
    virtual bool SetPlanetColourMult(MID planet, float value) = 0;
    // The object's node and a planet's size; null and 0 without.
    virtual Ogre::SceneNode* GetSceneNode(MID mid) const = 0;
    virtual float GetPlanetSize(MID planet) const = 0;
    // The scene node of that name at the position (made when missing).
    virtual Ogre::SceneNode* MakeNamedSceneNode(Scene* scene, const std::string& name,
                                                const Ogre::Vector3& position) = 0;
    // The player is offered a use of his own (UsageType) with the text.
    virtual void OfferSelfUsage(MID player, int usageType, const std::string& text) = 0;
    // The player invokes his power and can no longer die; the beaten
    // enemy shows his hurt.
    virtual void StageFinalBlow(MID player, MID enemy) = 0;
    // Whether the object rides inside another (a ship or vehicle).
    virtual bool IsInsideMobile(MID mid) const = 0;
    // How many game objects' shapes overlap the sphere in the current scene.
    virtual int CountMobilesNear(const Ogre::Vector3& centre, float radius) const = 0;
    // The height of the scene's water plane (a landscape's; 0 for another).
    virtual float GetWaterPlaneHeight(Scene* scene) const = 0;
    // A creature from the person template, under the template's name with a
    // random variant, put into the scene at the point raised by its height
    // on every axis, spawned there, noticing prey within the radius; 0,
    // reported, when it cannot be made.
    virtual MID SpawnCreatureFromGround(const std::string& templateName, Scene* scene, const Ogre::Vector3& point,
                                        float detectRadius) = 0;

    // --- The alien mother ship's star system ---
    virtual bool IsStellar(Scene* scene) const = 0;
    // A stellar of stable points: the tunnel of a wormhole.
    virtual bool IsWormholeTunnel(Scene* scene) const = 0;
    // The game time the scene was last entered; -1 before.
    virtual float GetTimeActivated(Scene* scene) const = 0;
    // A new ship from the template with the name, put into the scene at the
    // place; 0, reported, when it cannot be made.
    virtual MID SpawnShip(const std::string& templateName, const std::string& name, Scene* scene,
                          const Ogre::Vector3& position, const Ogre::Quaternion& orientation) = 0;
    // Whether the object is a ship in the current scene, neither dead nor
    // destroyed (alive), and whether it is there at all.
    virtual bool IsShipInCurrentScene(MID mid) const = 0;
    virtual bool IsAliveInCurrentScene(MID mid) const = 0;
    // The object's health over its maximum; 0 for none or no health.
    virtual float GetHealthFraction(MID mid) const = 0;
    // The player's own ship, whether he sits in it or not; 0 for none.
    virtual MID GetPlayerShipMID() const = 0;
    // The living space turrets of the scene mounted on the ship, in the
    // scene's order (a turret mounted on another ship is reported).
    virtual std::vector<MID> GetMountedSpaceTurrets(Scene* scene, MID ship) const = 0;
    // The first space turret of the scene made from the template; 0 for none.
    virtual MID FindSpaceTurretOfTemplate(Scene* scene, const std::string& templateName) const = 0;
    // The turret shoots at the target, leading it; false while it reloads or
    // when either is missing.
    virtual bool FireSpaceTurretAt(MID turret, MID target) = 0;
    // The alien ships of the scene that are no battleships.
    virtual int CountAlienFighters(Scene* scene) const = 0;
    // An alien fighter flown by an alien pilot jumps in above the mother
    // ship; its MID, 0 (reported) when it could not be made.
    virtual MID LaunchAlienFighter(Scene* scene, MID motherShip) = 0;
    virtual bool IsSpaceDifficultyEasy() const = 0;
    // The ship leaves for the named landscape and comes down at its landing
    // place; false, reported, when there is no such landscape.
    virtual bool EnterLandscapeAtLanding(MID ship, const std::string& landscape) = 0;
    // Whether the person is offered a use of the kind (UsageType), and a new
    // offer of that kind for the target (without time-out or text).
    virtual bool HasUsageOfType(MID person, int usageType) const = 0;
    virtual void OfferUsage(MID person, int usageType, MID target) = 0;
    // How long the scan details have been showing; -1 while hidden.
    virtual float GetScanDetailsShownFor() const = 0;
    // The hint of the text key for the seconds.
    virtual void ShowHint(const std::string& key, float seconds) = 0;

protected:
    StoryWorld() { s_current = this; }
    virtual ~StoryWorld() { s_current = nullptr; }

private:
    static inline StoryWorld* s_current = nullptr;
};
