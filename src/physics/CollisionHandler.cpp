/*
 * Turns physics contacts and trigger events into game effects. OnContact drops actors that are
 * being released, gets the game record of each remaining one and passes both to HandleContact,
 * which applies the first rule that matches. Bullets go on to BulletSystem, pairs of game objects
 * to OnMobileContact, and debris, fliers and vegetation have rules of their own. Rams and
 * vegetation hits share the same feedback and rebound. OnTrigger is a separate entry that works
 * out who should hear of an enter or leave event before it tells anyone.
 */
#include "physics/CollisionHandler.h"

#include <OgreColourValue.h>
#include <OgreEntity.h>

#include "combat/BulletSystem.h"
#include "combat/DamageSystem.h"
#include "combat/HealthData.h"
#include "core/LogSystem.h"
#include "objects/Mobile.h"
#include "core/TimeSystem.h"
#include "objects/Flier.h"
#include "objects/Shield.h"
#include "objects/Ship.h"
#include "physics/ActorUserData.h"
#include "physics/Debris.h"
#include "physics/PhysicsFactory.h"
#include "physics/PhysicsSystem.h"
#include "physics/Trigger.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "render/CameraSystem.h"
#include "sound/SoundSystem.h"
#include "story/IntroSystem.h"
#include "story/TutorialSystem.h"
#include "world/Decor.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"

namespace
{
using Rule = CollisionHandler::ContactRule;

// Alternates the two metal-hit sounds across all handlers.
int s_hitSoundCounter = 0;

bool IsPlayerShip(const Mobile* mobile)
{
    // An id of 0 means there is no player ship, so an object whose own id is 0 must not match it.
    const MID playerShip = IntroSystem::Get()->GetPlayerShipMID();
    return mobile && playerShip != 0 && mobile->GetMID() == playerShip;
}
}

void CollisionHandler::OnContact(const physics::ContactPair& pair)
{
    physics::Actor* first = pair.actors[0];
    physics::Actor* second = pair.actors[1];
    if (!first || !second)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Actors released during this delivery, or queued for release in an
    // earlier sub-step of this frame, are gone for the game.
    const PhysicsSystem* system = PhysicsSystem::Get();
    if (first->IsReleasePending() || second->IsReleasePending() || system->IsQueuedForRelease(first) ||
        system->IsQueuedForRelease(second))
        return;
    const PhysicsFactory* factory = PhysicsFactory::Get();
    // Unregistered actors are expected only while the current scene is about to be deactivated; at
    // other times they are reported. The contact is dropped in both cases.
    if (!factory->IsRegisteredActor(first) || !factory->IsRegisteredActor(second))
    {
        if (!SceneSystem::Get()->IsDeactivateCurrentSceneRequested())
            GAME_ASSERT_FAIL();
        return;
    }
    const ActorUserData* a = PhysicsSystem::GetActorUserData(first);
    const ActorUserData* b = PhysicsSystem::GetActorUserData(second);
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    HandleContact(GetFirstContactPoint(pair), pair.events, a, b, PhysicsSystem::ToOgre(pair.sumNormalForce));
}

Ogre::Vector3 CollisionHandler::GetFirstContactPoint(const physics::ContactPair& pair)
{
    // The point list is preferred, then the single stored point. With neither, the result is the
    // world's origin.
    if (!pair.points.empty())
        return PhysicsSystem::ToOgre(pair.points.front().position);
    return pair.hasPoint ? PhysicsSystem::ToOgre(pair.firstPoint) : Ogre::Vector3::ZERO;
}

// The order of the tests decides the outcome, because several can fit the same pair. The result
// names the rule that applied, also when that rule had no visible effect.
CollisionHandler::ContactRule CollisionHandler::HandleContact(const Ogre::Vector3& point, uint32_t events,
                                                              const ActorUserData* a, const ActorUserData* b,
                                                              const Ogre::Vector3& force)
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return Rule::Dropped;
    }
    BulletSystem* bullets = BulletSystem::Get();
    // Pairs of game objects are settled first, so wherever a mobile turns up further down, its
    // partner is something else.
    if (a->m_pMobile && b->m_pMobile)
    {
        OnMobileContact(a->m_pMobile, b->m_pMobile, point, events);
        return Rule::MobileMobile;
    }
    if (a->m_pBullet || b->m_pBullet)
    {
        // Either actor may be the bullet; from here on the other one decides the rule.
        Bullet* bullet = a->m_pBullet ? a->m_pBullet : b->m_pBullet;
        const ActorUserData* other = a->m_pBullet ? b : a;
        Rule rule = Rule::Unmatched;
        if (other->m_pMobile)
            rule = Rule::BulletMobile;
        else if (other->m_pBullet)
            rule = Rule::BulletBullet;
        else if (other->m_pEntity)
            rule = Rule::BulletEntity;
        else if (other->m_pLandscape)
            rule = Rule::BulletLandscape;
        else if (other->m_bPagedGeometry)
            rule = Rule::BulletPagedGeometry;
        else if (other->m_midShieldUser != 0)
            rule = Rule::BulletShield;
        switch (rule)
        {
        case Rule::BulletMobile:
            bullets->OnBulletHitMobile(bullet, other->m_pMobile, point);
            break;
        // The first actor's bullet goes first.
        case Rule::BulletBullet:
            bullets->OnBulletHitBullet(a->m_pBullet, b->m_pBullet, point);
            break;
        case Rule::BulletEntity:
            bullets->OnBulletHitEntity(bullet, other->m_pEntity, point);
            break;
        case Rule::BulletLandscape:
            bullets->OnBulletHitLandscape(bullet, other->m_pLandscape, point);
            break;
        case Rule::BulletPagedGeometry:
            bullets->OnBulletHitPagedGeometry(bullet, point);
            break;
        case Rule::BulletShield:
            bullets->OnBulletHitShield(other->m_midShieldUser, bullet, point);
            break;
        default:
            break;
        }
        // A bullet that met something not listed goes on to the tests below. Against debris, for
        // example, it passes the debris and flier tests and ends as Ignored.
        if (rule != Rule::Unmatched)
            return rule;
    }
    if (a->m_pDebris || b->m_pDebris)
    {
        const ActorUserData* piece = a->m_pDebris ? a : b;
        const ActorUserData* other = a->m_pDebris ? b : a;
        // Stands before the flier tests, so a flier touched by debris gives an impact sound at
        // most and takes no collision damage. Debris against anything else falls through and is
        // ignored.
        if (other->m_pLandscape || other->m_pMobile)
        {
            OnDebrisImpact(piece->m_pDebris, other, point, force);
            return Rule::DebrisImpact;
        }
    }
    // The flier has hit something that is no game object, such as landscape or vegetation. This
    // has to come before the landscape test, which would otherwise discard the contact.
    if (a->m_pMobile && a->m_pMobile->IsMobileType(MobileType_Flier))
    {
        a->m_pMobile->AsFlier()->TakeCollisionDamage();
        return Rule::FlierObstacle;
    }
    if (b->m_pMobile && b->m_pMobile->IsMobileType(MobileType_Flier))
    {
        b->m_pMobile->AsFlier()->TakeCollisionDamage();
        return Rule::FlierObstacle;
    }
    if (a->m_pLandscape || b->m_pLandscape || a->m_pDebris || b->m_pDebris)
        return Rule::Ignored;
    if (a->m_bPagedGeometry || b->m_bPagedGeometry)
    {
        // Only the player's ship reacts to vegetation. Any other object gets no feedback and no
        // rebound, though the same rule is returned.
        Mobile* mobile =
            IsPlayerShip(a->m_pMobile) ? a->m_pMobile : (IsPlayerShip(b->m_pMobile) ? b->m_pMobile : nullptr);
        if (Ship* ship = mobile ? mobile->AsShip() : nullptr)
        {
            PlayShipHitFeedback(ship);
            PhysicsSystem::Get()->StartRebound(ship, nullptr, point);
        }
        return Rule::PlayerShipObstacle;
    }
    if (a->m_pEntity || b->m_pEntity)
        return Rule::Ignored;
    GAME_ASSERT_FAIL();
    return Rule::Unmatched;
}

void CollisionHandler::OnMobileContact(Mobile* a, Mobile* b, const Ogre::Vector3& point, uint32_t events)
{
    if (!a || !b)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    if (a->IsDestroyed() || a->IsDeleteQueued() || b->IsDestroyed() || b->IsDeleteQueued())
        return;
    // Both sides must ignore each other; if only one does, the contact still counts.
    if (a->IgnoresCollisionWith(b) && b->IgnoresCollisionWith(a))
        return;
    // Each side is handled on its own. When two ships touch, both calls run with the roles
    // swapped, and each ship's damage is worked out from its own maximum health. A ship touching a
    // flier leads to a ram for the one and a bump for the other.
    if (a->IsMobileType(MobileType_Ship))
        OnShipRam(a->AsShip(), b, point, events);
    if (b->IsMobileType(MobileType_Ship))
        OnShipRam(b->AsShip(), a, point, events);
    if (a->IsMobileType(MobileType_Flier))
        a->AsFlier()->OnBump(b, point);
    if (b->IsMobileType(MobileType_Flier))
        b->AsFlier()->OnBump(a, point);
}

void CollisionHandler::OnShipRam(Ship* ship, Mobile* other, const Ogre::Vector3& point, uint32_t events)
{
    // A ship outside the fleet gets no damage from a ram, and no feedback or rebound either.
    if (!ship->IsFleetShip())
        return;
    if (events & physics::ContactEvent::StartTouch)
    {
        const float now = TimeSystem::Get()->GetGameTime();
        // Limits ram damage to one hit per interval for each ship, so a ship bouncing against an
        // obstacle is not hurt at every new touch.
        if (now - ship->Body().GetTimeLastCollision() > kRamInterval)
        {
            // The factors multiply: if the base damage is 40, an asteroid makes it 80, and the
            // instructor's ship hitting an asteroid is back at 40.
            float damage = kRamDamageFraction * ship->GetHealthData()->m_maxHealth;
            if (other->IsMobileType(MobileType_Asteroid))
                damage *= 2.0f;
            // The instructor's ship is spared half while it teaches.
            const MID instructor = TutorialSystem::Get()->GetInstructorShipMID();
            if (instructor != 0 && ship->GetMID() == instructor)
                damage *= 0.5f;
            // Objects may already touch when a scene starts, so contacts in its first moments cost
            // no health.
            if (!IsSceneJustActivated())
            {
                DamageSystem::Get()->ApplyDamage(ship, damage, 2, other->GetMID(), other->GetMobileType(),
                                                 other->GetFaction(), 0, point, Ogre::ColourValue::White, 0);
                // Stored only when damage was dealt; a touch during the settling time does not use
                // up the interval.
                ship->Body().SetTimeLastCollision(now);
            }
        }
        // Told of the first touch of any fleet ship, whether or not damage was dealt; the ship is
        // passed along for the tutorial to judge.
        TutorialSystem::Get()->OnInstructorShipHit(other, ship);
    }
    else if (Shield* shield = static_cast<Shield*>(ship->GetComponent(ShipComponent_Shield)))
    {
        // A touch that goes on flashes the bubble instead of hurting.
        shield->SetVisible(true);
    }
    // Follows both a new and a continuing touch. The sound and shake limit their own rate, while
    // the rebound is requested each time.
    PlayShipHitFeedback(ship);
    PhysicsSystem::Get()->StartRebound(ship, other, point);
}

void CollisionHandler::OnDebrisImpact(Debris* debris, const ActorUserData* other, const Ogre::Vector3& point,
                                      const Ogre::Vector3& force)
{
    if (!debris || !other || !debris->GetEntity())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const float r = debris->GetEntity()->getBoundingRadius();
    // Compares squares to save a root. The threshold grows with the piece: at a radius of 2 the
    // force must exceed 200, so 200 is silent and 201 is heard.
    if (force.squaredLength() > (100.0f * r) * (100.0f * r))
        debris->PlayImpactSound(point);
}

void CollisionHandler::PlayShipHitFeedback(Ship* ship)
{
    if (!ship)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    CameraSystem* camera = CameraSystem::Get();
    // Sound and shake are meant for the ship the camera is watching; hits on other ships end here.
    if (!camera->IsWatchingMID(ship->GetMID()))
        return;
    const float now = TimeSystem::Get()->GetRealTime();
    // A negative time stands for no hit so far, so the interval does not hold back the first one.
    // It is measured in real time, whereas ram damage uses game time.
    if (m_timeLastShipHitSound >= 0.0f && now < m_timeLastShipHitSound + kHitSoundInterval)
        return;
    ++s_hitSoundCounter;
    // The counter was raised just before, so the first hit has count 1 and plays the second file,
    // the next has count 2 and plays the first.
    const char* sound = s_hitSoundCounter % 2 == 0 ? "explosion/HitMetal 8009_65_3_stereo.ogg"
                                                   : "explosion/HitMetal 8009_65_2_stereo.ogg";
    SoundSystem::Get()->PlaySound2D(sound, SoundSystem::Group3D, 0.8f, 0.7f, 0.0f, true);
    camera->StartCameraShake(0.4f, 20.0f, 2.0f);
    m_timeLastShipHitSound = now;
}

bool CollisionHandler::IsSceneJustActivated()
{
    const Scene* scene = SceneSystem::Get()->GetCurrentScene();
    if (!scene || !scene->GetSceneManager() || !scene->IsActive())
    {
        GAME_ASSERT_FAIL();
        // Without a usable scene the answer is true, which makes OnShipRam withhold the damage.
        return true;
    }
    const float since = TimeSystem::Get()->GetGameTime() - scene->GetTimeActivated();
    GAME_ASSERT(since >= 0.0f);
    return since < kSceneSettleTime;
}

// Gathers up to three listeners first: the owning object, the decor and the trigger itself. A
// failed look-up returns before anything is delivered, so none of them hears of an event the
// others missed.
void CollisionHandler::OnTrigger(physics::Shape& triggerShape, physics::Shape& otherShape, uint32_t event)
{
    // The other shape is the one that moved in or out; its record must name a game object, or the
    // event is dropped without a report.
    const ActorUserData* otherData = PhysicsSystem::GetActorUserData(&otherShape.GetActor());
    if (!otherData)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // Only game objects enter and leave triggers.
    Mobile* mobile = otherData->m_pMobile;
    if (!mobile)
        return;
    const ActorUserData* triggerData = PhysicsSystem::GetActorUserData(&triggerShape.GetActor());
    if (!triggerData)
    {
        GAME_ASSERT_FAIL();
        return;
    }

    Mobile* owner = nullptr;
    Trigger* trigger = nullptr;
    Decor* decor = nullptr;
    // A trigger shape on an object's own actor has neither a Trigger nor a decor, so the object
    // alone is told.
    if (triggerData->m_pMobile)
    {
        owner = triggerData->m_pMobile;
    }
    else
    {
        if (!triggerData->m_pTrigger)
        {
            GAME_ASSERT_FAIL();
            return;
        }
        Scene* scene = SceneSystem::Get()->GetCurrentScene();
        if (!scene)
            return;
        trigger = triggerData->m_pTrigger;
        // An id of 0 means the trigger belongs to no object, which is allowed. An id that the
        // current scene cannot resolve is reported and ends the event.
        if (trigger->GetAssociatedMID() != 0)
        {
            owner = scene->GetMobile(trigger->GetAssociatedMID());
            if (!owner)
            {
                GAME_ASSERT_FAIL();
                return;
            }
        }
        // The decor that owns the trigger hears of it before the trigger
        // does; a trigger whose decor is gone reports nothing.
        if (trigger->GetDecorId() != 0)
        {
            // (The look-up reports a missing decor.)
            decor = scene->GetDecor(trigger->GetDecorId());
            if (!decor)
                return;
        }
    }

    // The bits are tested separately, so an event carrying both is delivered as an enter and then
    // as a leave.
    if (event & physics::TriggerEvent::Enter)
    {
        if (owner)
            owner->OnTriggerEnter(mobile, triggerData);
        if (decor)
            decor->OnTriggerEnter(mobile, triggerData);
        if (trigger)
            trigger->OnEnter(mobile);
    }
    // Keeps the same order as entering: owner, decor, then trigger.
    if (event & physics::TriggerEvent::Leave)
    {
        if (owner)
            owner->OnTriggerLeave(mobile, triggerData);
        if (decor)
            decor->OnTriggerLeave(mobile, triggerData);
        if (trigger)
            trigger->OnLeave(mobile);
    }
}
