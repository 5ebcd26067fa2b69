// Devices in a scene on Bullet: the usage trigger offers their use to a
// person who walks near and using them runs their script; a non-collidable
// device lets persons through; the hum plays on the loopback device; a saved
// device keeps only what differs from its template.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "objects/CustomScript.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "physics/Trigger.h"
#include "sound/SoundTestWorld.h"
#include "support/ObjectWorld.h"
#include "support/PersonTestWorld.h"
#include "support/PersonWorld.h"

namespace
{
// Console and ghost share a radius of 3, so what differs between their walks comes from
// non_collidable. Plain leaves usage_radius out and flat sets it to 0, the two ways of having no
// trigger.
const char* const kDevices = R"(<devices>
  <device><template>console</template><name>Console</name><mesh>Beacon.mesh</mesh>
    <usage_radius>3</usage_radius><usage_text_override>USE_CONSOLE</usage_text_override></device>
  <device><template>ghost</template><name>Ghost</name><mesh>Beacon.mesh</mesh>
    <usage_radius>3</usage_radius><non_collidable>true</non_collidable></device>
  <device><template>plain</template><name>Plain</name><mesh>Beacon.mesh</mesh></device>
  <device><template>flat</template><name>Flat</name><mesh>Beacon.mesh</mesh><usage_radius>0</usage_radius></device>
  <device><template>hummer</template><name>Hummer</name><mesh>Beacon.mesh</mesh>
    <loop_sound>hum.wav</loop_sound><loop_sound_volume>0.3</loop_sound_volume>
    <loop_sound_dist_full_vol>7</loop_sound_dist_full_vol></device>
</devices>)";

// A script that remembers who used its device.
class UseRecorder : public CustomScript
{
public:
    using CustomScript::CustomScript;
    // A null user is noted as -1, which stays apart from the 0 that means nobody has used the
    // device yet.
    void OnUse(Mobile* user) override { usedBy = user ? user->GetMID() : -1; }
    MID usedBy = 0;
};

// Fixture that owns the devices it places. They are raw pointers because the scene refers to them
// while they stand in it, so the destructor takes them out of the scene before deleting them.
class DeviceWorld : public ::testing::Test
{
protected:
    DeviceWorld()
    {
        // Templates have to be loaded before the first Place, which asks the factory for them by
        // name.
        DeviceFactory::Get()->LoadXML(ParseElement(kDevices));
        UsageDirectory::Get()->LoadXML(ParseXml(AllUsageKinds()));
        world.AddGround();
    }

    ~DeviceWorld() override
    {
        for (Device* device : m_devices)
        {
            // A test may have taken its device out already, as the walker test does. Such a device
            // just needs deleting.
            if (device->GetScene())
            {
                device->RemoveFromScene();
                TakeFromScene(world.GetScene(), device);
            }
            delete device;
        }
    }

    // Makes a device from its template and brings it into the scene. The position is stored first
    // because Enter reads it back to place the node. The fixture deletes the device, so callers
    // must not.
    Device* Place(const std::string& templateName, const Ogre::Vector3& at = Ogre::Vector3::ZERO)
    {
        Device* device = DeviceFactory::Get()->Instantiate(templateName);
        device->SetStoredPosition(at);
        Enter(device);
        m_devices.push_back(device);
        return device;
    }

    // Kept apart from Place so that a device that has left can come back without being listed, and
    // later deleted, twice.
    void Enter(Device* device)
    {
        PutInScene(world.GetScene(), device);
        EXPECT_TRUE(device->AddToScene(&world.GetScene()));
        // As the scene places what it adds.
        SceneSystem::PlaceMobile(device, device->GetStoredPosition(), device->GetRotation());
        device->OnSceneActivated(&world.GetScene());
    }

    // A person 6 in front of a device at x (+z), walking towards and past it.
    Person* Walker(float x = 0.0f)
    {
        // The walker covers 4 a second, so from z = 6 it is at 4 after half a second and would be
        // at 0 after one and a half.
        Person* person = world.AddPerson(*m_walker, Ogre::Vector3(x, 1.0f, 6.0f));
        world.Physics().ApplyPersonMovement(person, Movement_Forward, 1.0f, 1.0f, false);
        return person;
    }

    PersonTestWorld world;
    // Declared after the world, so the template is made while the world exists and freed before it
    // goes.
    std::unique_ptr<Person> m_walker = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f, 4.0f);
    std::vector<Device*> m_devices;
};
}

TEST_F(DeviceWorld, AWalkerIsOfferedTheUseInTheRadiusAndUsingItRunsTheScript)
{
    // Both cases run in one world, so the second stands 20 further along x, well out of reach of
    // the first one's radius.
    const struct
    {
        const char* device;
        float x;
        bool passes;
    } cases[] = {{"console", 0.0f, false}, {"ghost", 20.0f, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.device);
        Device* device = Place(c.device, Ogre::Vector3(c.x, 0.0f, 0.0f));
        // The device owns the script from SetCustomScript on. The raw pointer stays good for
        // reading usedBy, since the device lives until the fixture ends.
        auto* script = new UseRecorder(device);
        device->SetCustomScript(script);
        Person* person = Walker(c.x);
        UsageData& usage = *person->GetUsageData();
        world.Run(0.5f);
        EXPECT_FALSE(usage.HasUsage(UsageType_Device, device->GetMID())) << "still 4 away";
        // One more second takes the walker inside the radius of 3, whether it is stopped by the
        // console or is crossing the ghost.
        world.Run(1.0f);
        ASSERT_TRUE(usage.HasUsage(UsageType_Device, device->GetMID()));
        EXPECT_EQ(usage.GetEntries().back().GetUsageTextOverride(), device->GetUsageTextOverride());
        // The call names no device, so the person's MID in usedBy shows both that this device's
        // script ran and that it was told the right user.
        EXPECT_TRUE(UsageSystem::Get()->Use(person));
        EXPECT_EQ(script->usedBy, person->GetMID());

        // With 4.5 s walked in total, an unhindered person gets to about 6 - 18 = -12, far beyond
        // the -5 asked for.
        world.Run(3.0f);
        const float z = PersonTestWorld::ControllerPosition(person).z;
        if (c.passes)
        {
            EXPECT_LT(z, -5.0f) << "walked through the device and out of the radius";
            EXPECT_FALSE(usage.HasUsage(UsageType_Device, device->GetMID()));
        }
        else
        {
            EXPECT_GT(z, 1.5f) << "held by the device's base";
            EXPECT_TRUE(usage.HasUsage(UsageType_Device, device->GetMID()));
        }
        // The walker is halted first, so at the console the offer ends because the device leaves
        // and not because the person walks off.
        world.Physics().ApplyPersonMovement(person, Movement_Forward, 0.0f, 0.0f, false);
        device->RemoveFromScene();
        TakeFromScene(world.GetScene(), device);
        EXPECT_FALSE(device->HasUsageTrigger());
        EXPECT_FALSE(usage.HasUsage(UsageType_Device, device->GetMID())) << "leaving the scene takes the offer";
    }
    EXPECT_EQ(0, world.Asserts());
}

TEST_F(DeviceWorld, OnlyAPositiveRadiusMakesATriggerAndReenteringMakesItOnce)
{
    float x = 0.0f;
    for (const char* name : {"plain", "flat"})
    {
        SCOPED_TRACE(name);
        x += 20.0f;
        Device* device = Place(name, Ogre::Vector3(x, 0.0f, 0.0f));
        EXPECT_FALSE(device->HasUsageTrigger());
        Person* person = Walker(x);
        // Two seconds are worth 8 of walking, enough to reach the device, so an empty list means
        // no offer was made on the way.
        world.Run(2.0f);
        EXPECT_EQ(0u, person->GetUsageData()->GetNumEntries());
    }

    Device* console = Place("console", Ogre::Vector3(40.0f, 0.0f, 0.0f));
    ASSERT_TRUE(console->HasUsageTrigger());
    const int asserts = world.Asserts();
    // Entering the scene has already made the trigger. Asking again must cost exactly one
    // assertion.
    console->CreateUsageTrigger();
    EXPECT_EQ(asserts + 1, world.Asserts()) << "a second trigger is refused";
    // Leaving drops the trigger and entering makes a new one. The assertion count checked after
    // the loop would rise if an old trigger were still there when the new one is made.
    for (int round = 0; round < 2; ++round)
    {
        console->RemoveFromScene();
        TakeFromScene(world.GetScene(), console);
        EXPECT_FALSE(console->HasUsageTrigger());
        Enter(console);
        EXPECT_TRUE(console->HasUsageTrigger());
    }
    EXPECT_EQ(asserts + 1, world.Asserts());
    // The one trigger still offers the use once per entry.
    Person* visitor = world.AddPerson(*m_walker, Ogre::Vector3(40.0f, 1.0f, 6.0f));
    world.Physics().ApplyPersonMovement(visitor, Movement_Forward, 1.0f, 1.0f, false);
    world.Run(1.5f);
    EXPECT_EQ(1u, visitor->GetUsageData()->GetNumEntries());
    EXPECT_TRUE(visitor->GetUsageData()->HasUsage(UsageType_Device, console->GetMID()));
}

TEST_F(DeviceWorld, TheHumPlaysOnTheDevicesNodeAtItsVolumeAndDistance)
{
    soundtest::SoundWorld sound;
    // The file has to exist before the hummer is placed, because entering the scene starts the
    // hum.
    sound.WriteTone("hum.wav", 440.0, 1.0);
    Place("plain");
    EXPECT_TRUE(sound.Started3DSounds().empty()) << "no loop sound, no hum";
    const Device* hummer = Place("hummer", Ogre::Vector3(5.0f, 0.0f, 0.0f));
    const std::vector<const Sound3DInstance*> started = sound.Started3DSounds();
    ASSERT_EQ(1u, started.size());
    EXPECT_TRUE(sound.PlaysFile(*started[0], "hum.wav"));
    EXPECT_EQ(started[0]->node, hummer->GetSceneNode());
    EXPECT_FLOAT_EQ(started[0]->volume, 0.3f);
    EXPECT_FLOAT_EQ(started[0]->minDistance, 7.0f);
    // Volume 0.3 and distance 7 come from the template, but no template here gives a priority: 0.4
    // is the device's own value.
    EXPECT_FLOAT_EQ(started[0]->priority, 0.4f);
    EXPECT_EQ(started[0]->channel.GetLoopCount(), -1);
    EXPECT_TRUE(started[0]->channel.IsPlaying());
}

TEST_F(DeviceWorld, ASavedDeviceKeepsOnlyWhatDiffersFromItsTemplate)
{
    Device* device = Place("ghost");
    XmlElement same = device->SaveXML("device");
    EXPECT_EQ("ghost", ChildText(same, "device_instance"));
    // A missing key stands for "as the template". Ghost's radius and non_collidable are therefore
    // left out too, although the template sets both.
    for (const char* key : {"loop_sound", "loop_sound_dist_full_vol", "loop_sound_volume", "constructed_from_kit",
                            "usage_radius", "usage_type", "usage_text_override", "non_collidable"})
        EXPECT_FALSE(same.GetChild(key)) << key;

    device->SetConstructedFromKit("turret kit");
    XmlElement changed = device->SaveXML("device");
    EXPECT_EQ("turret kit", ChildText(changed, "constructed_from_kit"));
    // Loading finds the template through device_instance and lays the saved keys over it, which is
    // how the radius of 3 returns without being saved.
    Device loaded;
    loaded.LoadXML(changed);
    EXPECT_EQ("turret kit", loaded.GetConstructedFromKit());
    EXPECT_TRUE(loaded.IsNonCollidable()) << "from the template";
    EXPECT_FLOAT_EQ(3.0f, loaded.GetUsageRadius());

    // An unknown usage type is reported and reads as none.
    const int asserts = world.Asserts();
    Device odd;
    odd.LoadXML(ParseElement("<device><device_instance>plain</device_instance><usage_type>Juggle</usage_type>"
                             "</device>"));
    EXPECT_EQ(UsageType_None, odd.GetUsageType());
    // At least one assertion is asked for, so the exact number of reports is left open.
    EXPECT_LT(asserts, world.Asserts());
}
