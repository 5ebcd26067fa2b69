/*
 * Checks a debris piece from its making to its deletion: the entity, scene node and box actor it
 * sets up, its end time, its impact sounds and what is left once it is gone. MakePiece builds the
 * pieces in the current scene, so each test creates a GameObjectWorld first and destroys its
 * pieces before it. In the drop test the whole path runs: a simulated contact makes the piece play
 * its sound, and the actor's pose is copied back to the piece and its node.
 */
#include <gtest/gtest.h>

#include <OgreParticleSystem.h>
#include <OgreParticleSystemManager.h>

#include "physics/Debris.h"
#include "physics/GameObjectWorld.h"
#include "sound/SoundTestWorld.h"
#include "world/Landscape.h"

namespace
{
using physics::Vec3;

// Pieces get a lifetime of 30 s counted from the game time at which they are made, so a test that
// checks the end time sets the clock first.
std::unique_ptr<Debris> MakePiece(const Ogre::Vector3& at, float scale = 1.0f, const char* mesh = "Prefab_Cube")
{
    return std::make_unique<Debris>(mesh, at, Ogre::Quaternion::IDENTITY, Ogre::Vector3::ZERO, Ogre::Vector3::ZERO,
                                    30.0f, scale);
}

// The number after " #" in a piece's name.
int Number(const Debris& piece)
{
    // Searching from the end finds the number even if the mesh name holds the same mark.
    // "Prefab_Cube #12" gives 12.
    const std::string& name = piece.GetEntity()->getName();
    return std::stoi(name.substr(name.rfind(" #") + 2));
}

TEST(DebrisPieces, ArePiecesOfTheirMeshNumberedInTurnWithABoxActor)
{
    GameObjectWorld world;
    world.SetGameTime(40.0f);
    auto a = MakePiece(Ogre::Vector3(0.0f, 10.0f, 0.0f), 0.5f);
    auto b = MakePiece(Ogre::Vector3(0.0f, 20.0f, 0.0f));
    auto c = MakePiece(Ogre::Vector3(0.0f, 30.0f, 0.0f));

    EXPECT_EQ(0u, a->GetEntity()->getName().find("Prefab_Cube #"));
    // Only the steps between the numbers are checked, so the test holds whatever number the count
    // has reached by now.
    EXPECT_EQ(Number(*a) + 1, Number(*b));
    EXPECT_EQ(Number(*b) + 1, Number(*c));
    EXPECT_TRUE(world.Manager()->hasSceneNode(a->GetEntity()->getName()));
    // Made at game time 40 with a lifetime of 30.
    EXPECT_FLOAT_EQ(70.0f, a->GetEndTime());

    // A box of the entity's bounds times the node's scale, in group 1.
    ASSERT_NE(nullptr, a->GetActor());
    const physics::Shape& box = *a->GetActor()->Shapes()[0];
    EXPECT_EQ(physics::ShapeType::Box, box.Type());
    // The scale has to be worked into the box itself. The prefab cube is about 100 wide, so half
    // of it at scale 0.5 comes to about 25.
    const Ogre::Vector3 bounds = a->GetEntity()->getBoundingBox().getHalfSize();
    EXPECT_NEAR(bounds.x * 0.5f, box.HalfExtents().x, 1e-3f);
    EXPECT_NEAR(bounds.y * 0.5f, box.HalfExtents().y, 1e-3f);
    EXPECT_EQ(CollisionGroup_CollidableMovable, box.Group());
    EXPECT_TRUE(a->GetActor()->IsDynamic());
    // Contact handling starts from the actor, so this link back is how a hit finds the piece whose
    // sound it plays.
    EXPECT_EQ(a.get(), PhysicsSystem::GetActorUserData(a->GetActor())->m_pDebris);
    EXPECT_EQ(0, world.Asserts());
}

// A piece's spin is set between simulation steps; one set while a step
// runs is reported.
TEST(DebrisPieces, ASpinSetWhileAStepRunsIsReported)
{
    GameObjectWorld world;
    auto piece = MakePiece(Ogre::Vector3(0.0f, 10.0f, 0.0f));
    ASSERT_NE(nullptr, piece->GetActor());
    PhysicsSystem* physics = PhysicsSystem::Get();
    physics->SetDebrisAngularVelocity(piece.get(), Ogre::Vector3(0.0f, 2.0f, 0.0f));
    EXPECT_NEAR(2.0f, piece->GetActor()->AngularVelocity().y, 1e-4f);
    EXPECT_EQ(0, world.Asserts());
    // From Simulate until FetchResults the step counts as running. The second spin is set between
    // the two and raises the one assert; the first, set before the step, raised none.
    physics->Simulate(0.01f);
    physics->SetDebrisAngularVelocity(piece.get(), Ogre::Vector3(0.0f, 3.0f, 0.0f));
    physics->FetchResults();
    EXPECT_EQ(1, world.Asserts());
}

TEST(DebrisPieces, ImpactSoundsPlayAtMostOncePerHalfSecond)
{
    GameObjectWorld world;
    soundtest::SoundWorld sound;
    sound.WriteTone("explosion/a.wav", 440.0, 0.1);
    sound.WriteTone("explosion/b.wav", 660.0, 0.1);
    auto piece = MakePiece(Ogre::Vector3::ZERO);
    const Ogre::Vector3 point(1.0f, 2.0f, 3.0f);
    // No sounds: never anything.
    world.SetGameTime(10.0f);
    // With no sounds set, this call must not start the half-second pause either, as the first hit
    // in the table comes at the same time, 10.0, and plays.
    piece->PlayImpactSound(point);
    EXPECT_TRUE(sound.Started3DSounds().empty());

    piece->SetImpactSounds({"explosion/a.wav", "explosion/b.wav"});
    piece->SetImpactSoundDistance(4.0f);
    // The pause runs from the last sound that played, not from the last hit: 10.4 is refused and
    // 10.5 still plays. Exactly 0.5 s is enough, while 10.99 is only 0.49 s after 10.5 and stays
    // silent.
    const struct
    {
        float time;
        bool plays;
    } hits[] = {{10.0f, true}, {10.1f, false},  {10.3f, false}, {10.4f, false},
                {10.5f, true}, {10.99f, false}, {11.2f, true}};
    size_t started = 0;
    for (const auto& hit : hits)
    {
        SCOPED_TRACE(hit.time);
        world.SetGameTime(hit.time);
        piece->PlayImpactSound(point);
        const std::vector<const Sound3DInstance*> sounds = sound.Started3DSounds();
        ASSERT_EQ(sounds.size(), started + (hit.plays ? 1 : 0));
        if (!hit.plays)
            continue;
        // One of the piece's sounds, at the point, full within the piece's
        // distance.
        const Sound3DInstance& last = *sounds.back();
        EXPECT_TRUE(sound.PlaysFile(last, "explosion/a.wav") || sound.PlaysFile(last, "explosion/b.wav"));
        EXPECT_TRUE(last.GetWorldPosition().positionEquals(point));
        EXPECT_FLOAT_EQ(last.minDistance, 4.0f);
        EXPECT_FLOAT_EQ(last.priority, 0.6f);
        EXPECT_FLOAT_EQ(last.volume, 0.7f);
        started = sounds.size();
    }
}

TEST(DebrisPieces, DroppedPieceFallsOntoTheGroundSoundsWhereItLandsAndItsNodeFollows)
{
    GameObjectWorld world(-9.81f);
    soundtest::SoundWorld sound;
    sound.WriteTone("explosion/a.wav", 440.0, 0.1);
    Landscape landscape;
    physics::ActorDesc ground;
    // Centred at -5 with a half height of 5, the ground has its top at y = 0.
    ground.pose.position = Vec3(0.0f, -5.0f, 0.0f);
    ground.shapes.emplace_back();
    ground.shapes.back().halfExtents = Vec3(100.0f, 5.0f, 100.0f);
    ground.shapes.back().group = CollisionGroup_CollidableTerrain;
    // The landscape in the user data is what lets the contact be matched as debris hitting the
    // ground; the piece's sound depends on it.
    ASSERT_NE(nullptr, PhysicsFactory::Get()->CreateActor(&world.World(), ground, new ActorUserData(&landscape)));
    // A cube 10 wide dropped from 3 above the ground.
    auto piece = MakePiece(Ogre::Vector3(0.0f, 8.0f, 0.0f), 0.1f);
    piece->SetImpactSounds({"explosion/a.wav"});
    piece->SetImpactSoundDistance(5.0f);

    // Sixty frames of 0.05 s are 3 s, and a fall of 3 at 9.81 takes about 0.8 s. That leaves time
    // to come to rest with the centre half a width, 5, above the ground.
    world.Run(60);

    const float y = piece->GetActor()->Position().y;
    EXPECT_NEAR(5.0f, y, 0.2f);
    EXPECT_FLOAT_EQ(y, piece->GetPosition().y);
    EXPECT_FLOAT_EQ(y, piece->GetSceneNode()->getPosition().y);
    // It played its sound where it landed. (A piece resting on the ground
    // still reports contacts; whether those should sound again every half
    // second is open.)
    const std::vector<const Sound3DInstance*> sounds = sound.Started3DSounds();
    ASSERT_GE(sounds.size(), 1u);
    EXPECT_TRUE(sound.PlaysFile(*sounds[0], "explosion/a.wav"));
    EXPECT_NEAR(sounds[0]->GetWorldPosition().y, 0.0f, 1.0f);
    EXPECT_EQ(0, world.Asserts());
}

TEST(DebrisPieces, DeletingAPieceTakesDownItsNodeActorAndEffects)
{
    GameObjectWorld world;
    Ogre::ParticleSystemManager::getSingleton().createTemplate("DebrisSmoke", Ogre::RGN_DEFAULT);
    auto piece = MakePiece(Ogre::Vector3::ZERO);
    piece->AddParticleSystem("DebrisSmoke");
    ASSERT_EQ(1u, piece->GetParticleSystems().size());
    // Copied, because the entity that holds the name is gone after the reset and the name is
    // needed for the lookups.
    const std::string name = piece->GetEntity()->getName();
    EXPECT_EQ(name + ": DebrisSmoke", piece->GetParticleSystems()[0]->getName());
    physics::Actor* actor = piece->GetActor();

    piece.reset();

    EXPECT_FALSE(world.Manager()->hasSceneNode(name));
    EXPECT_FALSE(world.Manager()->hasEntity(name));
    EXPECT_FALSE(world.Manager()->hasParticleSystem(name + ": DebrisSmoke"));
    EXPECT_FALSE(PhysicsFactory::Get()->IsRegisteredActor(actor));
    // The actor is unregistered at once but only queued for release, so the list holds it here.
    // The old pointer serves above merely as a key for the lookup.
    EXPECT_EQ(1u, PhysicsSystem::Get()->GetDeletionListSize());
    EXPECT_EQ(0, world.Asserts());
    // Templates live in Ogre's own singleton and outlast the world; creating the same name again
    // would throw.
    Ogre::ParticleSystemManager::getSingleton().removeTemplate("DebrisSmoke");
}

TEST(DebrisPieces, PieceOutsideAnyLoadedSceneHasNoEntityOrActor)
{
    GameObjectWorld world;
    world.GetScene().SetSceneManager(nullptr);
    {
        // The inner block destroys the piece before the asserts are counted, as they come from its
        // destructor.
        auto piece = MakePiece(Ogre::Vector3::ZERO);
        EXPECT_EQ(nullptr, piece->GetEntity());
        EXPECT_EQ(nullptr, piece->GetActor());
        EXPECT_EQ("", piece->GetMaterialName());
    }
    // Deleting it reports the missing entity and actor.
    EXPECT_EQ(2, world.Asserts());
    // Put back so that the world is torn down with the scene manager it started with.
    world.GetScene().SetSceneManager(world.Manager());
}
}
