// Input benchmark: one frame of the player's input while walking. The person
// controller's update (held controls, mouse look with smoothing), every
// control polled once, and 100 buffered key and mouse-button events routed
// through the input system's listeners to the controller. Prints the
// microseconds per frame; the target is under 50.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <OISKeyboard.h>
#include <OISMouse.h>
#include <OgreLog.h>
#include <OgreLogManager.h>

#include "BenchTiming.h"
#include "input/InputSystem.h"
#include "input/PersonController.h"
#include "objects/ActionDirectory.h"
#include "platform/xml/XmlDocument.h"
#include "support/InputTestDevices.h"
#include "support/PersonTestWorld.h"

namespace
{
// Attaches a person controller to a single walking person, then runs a loop of timed frames
// against it. Each frame goes through the controller's update with a moved test mouse, a poll of
// the controls and a burst of key presses and releases sent to the input system. The action maps
// are loaded before the person is made, and the control schemes before the person is put under
// control. The exit code reports whether the input behaved as expected, while the time is only
// printed beside its target.
constexpr int kFrames = 2000;
constexpr int kEvents = 100;
constexpr double kTargetMicroseconds = 50.0;

// The template name here, walker, is the one the person's action_data refers to in main, so the
// two strings must change together.
const std::string kMaps = "<action_maps><action_map><template>walker</template>"
                          "<action><type>Walk</type><animation>Idle</animation><play_full_anim>false</play_full_anim>"
                          "<loop>true</loop><steer>Forward</steer></action>"
                          "<action><type>Run</type><animation>Idle</animation><play_full_anim>false</play_full_anim>"
                          "<loop>true</loop><steer>Forward</steer></action>"
                          "<action><type>TurnLeftManual</type><animation>Idle</animation>"
                          "<play_full_anim>false</play_full_anim><loop>true</loop></action>"
                          "<action><type>TurnRightManual</type><animation>Idle</animation>"
                          "<play_full_anim>false</play_full_anim><loop>true</loop></action>"
                          "</action_map></action_maps>";
}

int main()
{
    PersonTestWorld world;
    Ogre::LogManager::getSingleton().getDefaultLog()->setDebugOutputEnabled(false);
    xmlp::ParseError error;
    ActionDirectory::Get()->LoadXML(xmlp::ParseDocument(kMaps, error));
    std::unique_ptr<Person> tmpl = PersonTestWorld::CapsuleTemplate(0.4f, 1.0f);
    tmpl->GetActionData()->LoadXML(
        xmlp::ParseDocument("<action_data><action_map>walker</action_map></action_data>", error));
    Person* person = world.AddPerson(*tmpl, Ogre::Vector3(0, 1, 0));
    InputSystem* input = InputSystem::Get();
    input->m_defaultSchemeFolder = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
    input->LoadControlSchemes();
    input->SetControlledMobile(person, false);
    auto* controller = dynamic_cast<PersonController*>(input->GetActiveController());
    // The cast gives null both when no controller is active and when it is of another type, and
    // the frame loop calls it without a further check.
    if (!controller)
    {
        std::fprintf(stderr, "the person controller was not attached\n");
        return 1;
    }

    // Movement keys and the mouse buttons: what a walking player presses.
    const OIS::KeyCode keys[] = {OIS::KC_W, OIS::KC_A, OIS::KC_S, OIS::KC_D, OIS::KC_LSHIFT, OIS::KC_SPACE};
    TestMouse mouse;
    std::vector<double> times;
    // Reserving all 2000 entries up front keeps the vector from reallocating between timed frames.
    times.reserve(kFrames);
    int pressed = 0;
    const float before = person->GetOrientation().getYaw().valueDegrees();
    for (int frame = 0; frame < kFrames; ++frame)
    {
        TimeSystem::Get()->Advance(16);
        const bench::Clock::time_point start = bench::Clock::now();
        // The sideways steps run from -2 to 4 and add up to 7 over seven frames, so the mouse
        // drifts one way and the person ends up turned. The other axis runs from -2 to 2 and
        // cancels out every five frames.
        mouse.Move((frame % 7) - 2, (frame % 5) - 2);
        controller->Update(nullptr, &mouse, nullptr, TimeSystem::Get()->GetFrameTime());
        for (int control = Control_Forward; control < Control_Count; ++control)
            pressed += input->IsControlPressed(control) ? 1 : 0;
        // Each pass sends a press and a release, so 50 passes make the 100 events.
        for (int e = 0; e < kEvents / 2; ++e)
        {
            // The 6 is the length of the keys array and must follow it. Adding the frame number
            // shifts the starting key from frame to frame.
            const OIS::KeyEvent key(nullptr, keys[(frame + e) % 6], 0);
            input->keyPressed(key);
            input->keyReleased(key);
        }
        times.push_back(bench::Seconds(start) * 1e6);
    }
    const double median = bench::Median(times);
    std::printf("input frame (person controller, %d controls polled, %d events routed): median %.2f us, "
                "target under %.0f us\n",
                Control_Count - 1, kEvents, median, kTargetMicroseconds);
    const float turned = person->GetOrientation().getYaw().valueDegrees() - before;
    std::printf("the person turned %.1f degrees under the mouse\n", turned);
    // The person is released from control while the world that holds him still exists.
    input->ClearControlledMobile();
    // Without a keyboard nothing is held; the mouse must have turned him.
    return pressed == 0 && turned != 0.0f ? 0 : 1;
}
