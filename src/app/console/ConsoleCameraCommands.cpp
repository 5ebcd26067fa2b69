// The camera and where it looks: the watch camera on any object, the
// face-view camera of a person tried out, the camera's shake, offsets and
// position, and the roll of a wormhole passage.
#include <sstream>

#include "app/console/ConsoleCommands.h"
#include "input/InputSystem.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "render/CameraSystem.h"
#include "render/PersonCam.h"
#include "render/ShipCam.h"
#include "render/WatchCam.h"
#include "story/ConversationData.h"
#include "ui/UIScanDetails.h"
#include "ui/UISelection.h"
#include "ui/UISystem.h"
#include "world/SceneSystem.h"
#include "world/Stellar.h"
#include "world/UniverseSystem.h"

using console::Print;

namespace
{
namespace cameracmd
{
// The command name is words[0], so a size of 2 means exactly one argument; the other handlers
// count the same way.
void Wormhole(const ConsoleArgs& words)
{
    if (words.size() != 2)
    {
        Print("Bad format.\nwormhole <roll factor>");
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    // The cast is made only after IsStellar has said yes. No scene and a scene of another type
    // both end as null, so the single test below covers them together with a stellar scene that
    // has no stable points.
    Stellar* stellar = scene && scene->IsStellar() ? static_cast<Stellar*>(scene) : nullptr;
    if (!stellar || !stellar->HasStablePoints())
    {
        Print("Only usable in wormholes");
        return;
    }
    stellar->SetWormholeRollAdjustment(ConsoleReal(words[1]));
}

// Gives null both when there is no current operator and when it is of another type, so callers
// need just one test before they use watch-camera calls.
WatchCam* ActiveWatchCam()
{
    CameraOperator* op = CameraSystem::Get()->GetCurrentOperator();
    return op && op->GetType() == CameraOperator_Watch ? static_cast<WatchCam*>(op) : nullptr;
}

void NoWatchCam()
{
    Print("You need to activate the WatchCam first.");
    Print("Select something and type \"watchcam\".");
}

// The watch camera on the object: control leaves the player for the watch
// camera's own keys.
void StartWatchCam(MID mid, bool inheritOrientation)
{
    // Tested before a camera is created, so a bad choice leaves the present camera and controls as
    // they were.
    if (mid == 0 || !UniverseSystem::Get()->GetMobile(mid))
    {
        Print("You must select a Mobile to focus the WatchCam on.");
        return;
    }
    CameraOperator* op = CameraSystem::Get()->CreateCamera(CameraSystem::CameraType_Watch);
    // The type tag guards the downcast below. On a mismatch the function leaves before input is
    // handed over, so the player keeps his controls.
    if (!op || op->GetType() != CameraOperator_Watch)
        return;
    WatchCam* watch = static_cast<WatchCam*>(op);
    watch->SetTarget(mid);
    if (!inheritOrientation)
        watch->StopInheritingOrientation();
    // Input moves over last, once the camera has its target. "watchcam off" is the way back: it
    // hands control to a Mobile again.
    InputSystem::Get()->SetController(InputSystem::ControllerWatchCam);
}

// A drop ship under the camera wins over the selection. Otherwise the selection is used, and its 0
// for nothing selected is refused by StartWatchCam.
MID WatchCamChoice()
{
    const Mobile* target = console::CameraTarget();
    if (target && target->IsMobileType(MobileType_DropShip))
        return target->GetMID();
    return console::SelectedMID();
}

void WatchCamCommand(const ConsoleArgs& words)
{
    // Only a two-word call reaches the sub-commands. A bare "watchcam", "watchcam noinherit" and
    // calls of three or more words go to the start at the end. The words are compared exactly, so
    // a word in other letters falls through to the sequence lookup.
    if (words.size() == 2 && words[1] != "noinherit")
    {
        const std::string& word = words[1];
        if (word == "self")
        {
            const MID target = console::CameraTargetMID();
            // "self" prefers what the camera watches now to what is selected, and falls back to
            // the usual choice when nothing is watched.
            StartWatchCam(target != 0 ? target : WatchCamChoice(), true);
            return;
        }
        if (word == "off" || word == "false")
        {
            Person* player = console::PlayerPerson();
            if (!player)
            {
                GAME_ASSERT_FAIL();
                Print("No player?");
                return;
            }
            Mobile* back = player;
            // A player inside a ship gets the ship back rather than his own body. Only the direct
            // parent is looked at, and a container of another type leaves the person as the
            // choice.
            if (Mobile* container = player->GetParent())
                if (container->IsMobileType(MobileType_Ship))
                    back = container;
            // Camera and controls must be given the same object, or the player would steer one
            // thing while looking at another.
            CameraSystem::Get()->Watch(back->GetMID());
            InputSystem::Get()->SetControlledMobile(back, true);
            Print("WatchCam off.");
            return;
        }
        // The words below act on a running watch camera. "self" and "off" are handled above this
        // test because they must work without one.
        WatchCam* watch = ActiveWatchCam();
        if (!watch)
        {
            NoWatchCam();
            return;
        }
        if (word == "print")
        {
            Print(watch->DescribeTransition());
            return;
        }
        // A word that matched nothing so far is taken as the name of a camera sequence.
        WatchCamSequence* sequence = CameraSystem::Get()->FindCameraSequence(word);
        if (!sequence)
        {
            Print("Unrecognized camera sequence.");
            return;
        }
        Print("Executing camera sequence.");
        watch->PlaySequence(sequence);
        return;
    }
    StartWatchCam(WatchCamChoice(), !(words.size() >= 2 && words[1] == "noinherit"));
}

void FaceView(const ConsoleArgs& words)
{
    // Four words are the command and x, y, z; a fifth is the rotation. "faceview 0 1.5 3 90" gives
    // the offset (0, 1.5, 3) and 90 degrees.
    if (words.size() != 4 && words.size() != 5)
    {
        Print("Invalid argument.\nFaceView <camera offset> [rotation]\n- where <camera offset> is a vector <x,y,z> and "
              "[rotation] is an angle in degrees.");
        return;
    }
    // The camera's object stands in only when nothing is selected. A selected object that is no
    // person is not replaced and ends in the message below.
    MID mid = console::SelectedMID();
    if (mid == 0)
        mid = console::CameraTargetMID();
    Person* person = mid != 0 ? UniverseSystem::Get()->GetPerson(mid) : nullptr;
    ConversationData* conversation = person ? person->GetConversationData() : nullptr;
    if (!conversation)
    {
        Print("Failed lookup.  You must select a Person only, or use no selection to target the player Person.");
        return;
    }
    conversation->SetFaceViewCameraOffset(console::VectorAt(words, 1));
    // Leaving out the rotation sets it to 0; it does not keep the value of an earlier try.
    conversation->SetFaceViewRotation(words.size() == 5 ? ConsoleReal(words[4]) : 0.0f);
    if (UIScanDetails* details = UISystem::Get()->GetScreen<UIScanDetails>())
        details->ShowFor(person->GetMID(), false);
    Print("Testing new camera offset.");
}

// Handles "shake" and "offset" and returns from each; no sub-command, or an unknown one, falls
// through to the position print.
void CameraCommand(const ConsoleArgs& words)
{
    CameraSystem* cameras = CameraSystem::Get();
    const std::string sub = words.size() > 1 ? words[1] : std::string();
    if (sub == "shake")
    {
        if (words.size() < 4)
        {
            Print("camera shake <degrees> <shakes-per-sec> [timeout]");
            return;
        }
        cameras->StartCameraShake(ConsoleReal(words[2]), ConsoleReal(words[3]),
                                  words.size() > 4 ? ConsoleReal(words[4]) : -1.0f);
        Print("camera shake enabled");
        return;
    }
    if (sub == "offset")
    {
        // The vector is read from words 2 to 4, and VectorAt does not check the count, so fewer
        // than five words must stop here.
        if (words.size() < 5)
        {
            Print("camera shake <x y z>");
            return;
        }
        const Ogre::Vector3 offset = console::VectorAt(words, 2);
        CameraOperator* op = cameras->GetCurrentOperator();
        // Person and ship cameras take the offset through different methods, so the type tag picks
        // the cast. Other operators are refused before the success message.
        if (op && op->GetType() == CameraOperator_Person)
            static_cast<PersonCam*>(op)->SetOffsets(offset);
        else if (op && op->GetType() == CameraOperator_Ship)
            static_cast<ShipCam*>(op)->SetOffset(offset);
        else
        {
            Print("Unsupported camera type.");
            return;
        }
        Print("New camera ofset set.");
        return;
    }
    const Ogre::Vector3 p = cameras->GetCameraPosition();
    std::ostringstream text;
    text << "Camera position:  x=" << p.x << " y=" << p.y << " z=" << p.z << "\n";
    Print(text.str());
}
}
}

// The handlers are local to this file, so the rest of the program reaches them through the names
// entered here.
void RegisterCameraCommands(ConsoleSystem& console)
{
    console.RegisterCommand("wormhole", cameracmd::Wormhole);
    console.RegisterCommand("watchcam", cameracmd::WatchCamCommand);
    console.RegisterCommand("faceview", cameracmd::FaceView);
    console.RegisterCommand("camera", cameracmd::CameraCommand);
}
