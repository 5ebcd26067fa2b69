/*
 * Places one end of a wormhole pair in a scene and sends ships through it. AddToScene builds the
 * entrance that suits the stability; a touch of it arrives in OnTriggerEnter, LetsPass applies the
 * rules, and a ship that passes is hidden and handed to WormholeSystem. The template gives a saved
 * wormhole its starting values and is what a save is compared with. The particle system lasts for
 * one stay in a scene: AddToScene creates it, and leaving or clearing the scene ends it.
 */
#include "objects/Wormhole.h"

#include <OgreEntity.h>

#include "core/EnumMap.h"
#include "core/FieldCopier.h"
#include "core/FieldReader.h"
#include "core/FieldWriter.h"
#include "core/LogSystem.h"
#include "world/UniverseSystem.h"
#include "missions/MissionData.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "objects/Shield.h"
#include "objects/WormholeFactory.h"
#include "physics/PhysicsFactory.h"
#include "platform/particles/ParticleEffect.h"
#include "story/IntroSystem.h"
#include "story/StorySystem.h"
#include "travel/JumpSystem.h"
#include "travel/WormholeSystem.h"
#include "world/Stellar.h"

// The first two extents equal kEntranceDistance, which LetsPass measures against, so the box and
// that constant belong together.
const Ogre::Vector3 Wormhole::kEntranceBox(470.0f, 470.0f, 120.0f);

Wormhole::Wormhole(const Wormhole& tmpl) : Mobile(tmpl)
{
    // A template is never in a scene and never linked.
    GAME_ASSERT(!tmpl.m_particleSystem);
    GAME_ASSERT(tmpl.m_linkedWormholeMID == 0);
    FieldCopier::Copy(*this, tmpl);
    m_triggeredDreamSequence = false;
}

Wormhole& Wormhole::operator=(const Wormhole& tmpl)
{
    if (&tmpl == this)
    {
        GAME_ASSERT_FAIL();
        return *this;
    }
    Mobile::operator=(tmpl);
    // Kept aside across the field copy: a wormhole whose flag was 5 still has 5 afterwards,
    // whatever the template holds.
    const int acquireRuneFlag = m_acquireRuneFlag;
    FieldCopier::Copy(*this, tmpl);
    m_acquireRuneFlag = acquireRuneFlag;
    // The particle system belongs to the scene presence of one wormhole.
    m_particleSystem = nullptr;
    m_triggeredDreamSequence = false;
    return *this;
}

Wormhole::~Wormhole() = default;

// A saved wormhole ("wormhole_instance") must name its link; it writes what
// differs from its template, the tunnel's name always and the dream keys
// that are set.
template <class Io>
void Wormhole::Fields(Io& io)
{
    // Templates and saved wormholes share this list of keys. Reading tells them apart by the
    // "wormhole_instance" key; writing treats the wormhole as a saved one.
    bool instance = true;
    if constexpr (Io::kReading)
        instance = static_cast<bool>(io.Element().GetChild("wormhole_instance"));
    // The first flag follows the kind of element: a saved wormhole has to bring its link keys,
    // while a template has to bring its stability instead.
    const FieldFlags linkRule{instance, FieldWhen::Always, FieldWhen::Changed};
    io.Enum("stability", m_stability, EnumMap::WormholeStability,
            FieldFlags{!instance, FieldWhen::Always, FieldWhen::Changed});
    io.Mid("linked_wormhole_MID", m_linkedWormholeMID, linkRule);
    io.Field("planet1", m_planet1, linkRule);
    io.Field("planet2", m_planet2, linkRule);
    io.Field("wormhole_stellar", m_wormholeStellar, FieldFlags{instance, FieldWhen::Always, FieldWhen::Always});
    io.Field("particle", m_particle, kDelta);
    io.Field("dream_sequence", m_dreamSequence, Omit(std::string()));
    io.Field("triggered_dream_sequence", m_triggeredDreamSequence, Omit(false));
    io.Enum("unlock_dream_sequence_flag", m_unlockDreamSequenceFlag, EnumMap::StoryFlag, Omit(0));
    io.Enum("unlock_wormhole_flag", m_unlockWormholeFlag, EnumMap::StoryFlag, Omit(0));
    io.Enum("acquire_rune_flag", m_acquireRuneFlag, EnumMap::StoryFlag, Omit(0));
}

void Wormhole::LoadXML(const XmlElement& e)
{
    ReadStdString(e, "template", m_templateName, false);
    if (e.GetChild("wormhole_instance"))
    {
        ReadStdString(e, "wormhole_instance", m_templateName, true);
        // A template that is gone has been reported by the factory; the
        // wormhole then keeps what its own element says.
        if (const Wormhole* tmpl = WormholeFactory::Get()->FindTemplate(m_templateName))
            *this = *tmpl;
    }
    // Has to come after the template's assignment, which would otherwise wipe out the values just
    // read from the element.
    FieldReader::Load(*this, e);
    Mobile::LoadXML(e);
}

XmlElement Wormhole::SaveXML(const std::string& name)
{
    XmlElement e = Mobile::SaveXML(name);
    // Without its template (the factory reports it) nothing past the
    // object's common part is written.
    const Wormhole* tmpl = GetTemplate();
    if (!tmpl)
        return e;
    WriteStdString(e, "wormhole_instance", m_templateName);
    // The writer gets the template to compare with, so a particle name equal to the template's
    // stays out of the save.
    FieldWriter<Wormhole> io(e, tmpl);
    Fields(io);
    return e;
}

const Wormhole* Wormhole::GetTemplate() const
{
    return WormholeFactory::Get()->FindTemplate(m_templateName);
}

Mobile* Wormhole::GetDescriptor() const
{
    return const_cast<Wormhole*>(GetTemplate());
}

void Wormhole::SetLink(MID linkedWormhole, const std::string& planet1, const std::string& planet2,
                       const std::string& wormholeStellar)
{
    m_linkedWormholeMID = linkedWormhole;
    m_planet1 = planet1;
    m_planet2 = planet2;
    m_wormholeStellar = wormholeStellar;
}

void Wormhole::SetDreamSequence(const std::string& name, int unlockDreamSequenceFlag, int unlockWormholeFlag,
                                int acquireRuneFlag)
{
    m_dreamSequence = name;
    m_unlockDreamSequenceFlag = unlockDreamSequenceFlag;
    m_unlockWormholeFlag = unlockWormholeFlag;
    m_acquireRuneFlag = acquireRuneFlag;
    m_triggeredDreamSequence = false;
}

bool Wormhole::FindLinkedStellars(const Stellar*& own, const Stellar*& linked) const
{
    const Scene* scene = GetScene();
    const Wormhole* other = UniverseSystem::Get()->GetWormhole(m_linkedWormholeMID);
    const Scene* linkedScene = other ? other->GetScene() : nullptr;
    // A missing partner, an end outside any scene and a scene that is no star system all end here,
    // and own and linked are left untouched.
    if (!scene || !scene->IsStellar() || !linkedScene || !linkedScene->IsStellar())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    // The downcasts are valid only because IsStellar has just been checked for both scenes.
    own = static_cast<const Stellar*>(scene);
    linked = static_cast<const Stellar*>(linkedScene);
    return true;
}

bool Wormhole::IsLinkedToOtherStellar() const
{
    const Stellar* own = nullptr;
    const Stellar* linked = nullptr;
    return FindLinkedStellars(own, linked) && own != linked;
}

bool Wormhole::IsLinkedToOtherGalaxy() const
{
    const Stellar* own = nullptr;
    const Stellar* linked = nullptr;
    // The look-up must stay on the left: when it fails, own and linked are still null and the
    // right side is not evaluated.
    return FindLinkedStellars(own, linked) && own->GetGalaxy() != linked->GetGalaxy();
}

bool Wormhole::AddToScene(Scene* scene)
{
    if (!Mobile::AddToScene(scene))
        return false;
    if (!GetSceneNode())
    {
        GAME_ASSERT_FAIL();
        return false;
    }
    PhysicsFactory* factory = PhysicsFactory::Get();
    // The two branches differ in what a ship meets: a stable gate is a mesh with a box trigger,
    // any other is a hidden entity with two spheres.
    if (IsStable())
    {
        factory->CreateMobileMeshActor(this, scene, false, GetMeshName());
        factory->CreateMobileTriggerBox(kEntranceBox, this, scene);
    }
    else
    {
        if (!m_entity)
            return false;
        m_entity->setVisible(false);
        // The body's radius is 100 and the entrance's is 500, so a ship reaches the entrance 400
        // units before the body.
        factory->CreateMobileStaticSphere(this, kUnstableBodyRadius, scene);
        factory->CreateMobileSphereActor(this, scene, kUnstableEntranceRadius);
    }
    GAME_ASSERT(!m_particleSystem);
    // A particle system that is still there is reported above and kept; a second one is not
    // created over it.
    if (!m_particle.empty() && !m_particleSystem)
    {
        m_particleSystem = scene->Graph().CreateParticleSystem(GetDebugName() + ": Wormhole Particles", m_particle,
                                                               GetSceneNode(), true, 0.0f);
        if (m_particleSystem)
        {
            m_particleSystem->SetRenderQueueGroup(kParticleRenderQueue);
            if (m_maxRenderDistance > 0.0f)
                m_particleSystem->SetRenderingDistance(m_maxRenderDistance);
        }
    }
    return true;
}

void Wormhole::DestroyParticles()
{
    // The particle system has to go back to the graph of the scene that created it, so the scene
    // must still be known here.
    Scene* scene = GetScene();
    if (!scene || !m_particleSystem)
        GAME_ASSERT_FAIL();
    else
        scene->Graph().DestroyParticleSystem(m_particleSystem);
    m_particleSystem = nullptr;
}

void Wormhole::RemoveFromScene()
{
    Mobile::RemoveFromScene();
    DestroyParticles();
}

void Wormhole::OnSceneCleared()
{
    Mobile::OnSceneCleared();
    // Unlike RemoveFromScene, this only forgets the pointer and makes no destroy call.
    m_particleSystem = nullptr;
}

// Not a mere query: a call may start the dream sequence and mark it as triggered, so it should run
// once for each entry. A jump under way is tested first, then the distance for a stable gate. For
// other wormholes the player's ship, the pending dream and the unlock flag follow in that order.
bool Wormhole::LetsPass(Ship* ship)
{
    // A ship in any stage of a jump flies on.
    if (ship->GetTimeJumpInit() != -1.0f || ship->GetTimeJumpEngage() != -1.0f)
        return false;
    if (IsStable())
    {
        const Shield* shield = ship->GetShield();
        // A ship without a shield is reported and then measured with a radius of 1.
        float radius = 1.0f;
        if (shield)
            radius = shield->GetRadius();
        else
            GAME_ASSERT_FAIL();
        // The trigger box only prompts this check; the distance between the centres decides. With
        // a shield radius of 30 the limit is 500, so a ship at 500 passes and one at 501 does not.
        return ship->GetPosition().distance(GetPosition()) <= kEntranceDistance + radius;
    }
    if (ship->GetMID() != IntroSystem::Get()->GetPlayerShipMID())
        return false;
    const Person* player = UniverseSystem::Get()->GetPlayerPerson();
    if (!player)
        return false;
    const MissionData* missions = player->GetMissionData();
    // A player without mission data holds no flag at all, so only a wormhole that asks for none
    // can let that player through.
    auto holds = [&](int flag) { return missions && missions->HasStoryFlag(flag); };
    // A pending dream keeps the wormhole shut until it has been triggered, and the visit that
    // starts it is refused too. With dream flag 7 and unlock flag 0, a player without flag 7 is
    // turned back each time; with it, the first visit starts the dream and the next one passes. A
    // dream flag of 0 gets no special treatment here, unlike the unlock flag below.
    if (!m_dreamSequence.empty() && !m_triggeredDreamSequence)
    {
        // The first visit may start the dream instead; the ship stays.
        if (holds(m_unlockDreamSequenceFlag))
        {
            StorySystem::Get()->BeginDreamSequence(m_dreamSequence);
            m_triggeredDreamSequence = true;
        }
        return false;
    }
    // An unlock flag of 0 asks for nothing.
    return m_unlockWormholeFlag == 0 || holds(m_unlockWormholeFlag);
}

// Runs when a ship enters, not while it stays inside, so a ship that was refused needs a new enter
// event to be tested again.
void Wormhole::OnTriggerEnter(Mobile* mobile, const ActorUserData* triggerData)
{
    Mobile::OnTriggerEnter(mobile, triggerData);
    if (!mobile || !mobile->IsMobileType(MobileType_Ship))
        return;
    Ship* ship = mobile->AsShip();
    if (!LetsPass(ship))
        return;
    // Only a ship that may pass gets this far, so a refused one stays visible and in place.
    ship->SetVisible(false);
    JumpSystem::Get()->CreateJumpFlash(ship, true);
    WormholeSystem::Get()->EnterWormhole(this, ship);
}
