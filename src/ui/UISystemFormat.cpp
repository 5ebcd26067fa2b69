// UISystem: distances, relation colours, projection onto the screen and
// screenshots; the HUD's questions about the viewer.
#include <chrono>
#include <ctime>

#include <CEGUI/CEGUI.h>
#include <OgreArchive.h>
#include <OgreCamera.h>
#include <OgreDataStream.h>
#include <OgreImage.h>
#include <OgrePixelFormat.h>
#include <OgreRenderTarget.h>
#include <OgreResourceGroupManager.h>

#include "app/LoadSaveSystem.h"
#include "combat/DetectSystem.h"
#include "core/Numbers.h"
#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "render/CameraSystem.h"
#include "render/GraphicsSystem.h"
#include "screens/UIDialog.h"
#include "screens/UITextMessage.h"
#include "core/UIScreenType.h"
#include "ui/UISystem.h"
#include "core/UIText.h"
#include "objects/Person.h"
#include "objects/Ship.h"
#include "physics/PhysicsSystem.h"
#include "strategy/FactionSystem.h"
#include "ui/HudViewer.h"
#include "world/CrewRoles.h"
#include "world/Scene.h"
#include "world/SceneSystem.h"
#include "world/UniverseSystem.h"

namespace
{
// The tiles of a large screenshot are read back through this resource group.
const char* const kScreenshotGroup = "Screenshots";

// Turns game values into what the player sees: distance texts, relation colours, screen positions
// and screenshot files. TakeScreenshot either writes the window directly or hands over to
// TakeTiledScreenshot, which renders the view in parts and joins them into one large image; both
// use the same folder and name helpers. The hud functions work out who is being watched, how a
// viewer relates to a faction and what the camera ray hits. The tiled screenshot and the ray cast
// change shared camera, shadow or physics settings while they run and set them again before
// returning.
std::string LookupText(const std::string& id)
{
    return TextDirectory::Get()->LookupText(id);
}

// A file just written to a folder of the screenshot group, read back through
// the group's location of that folder. Ogre's index of a group holds only the
// files a location had when it was added, so the location's archive opens the
// new file by its name; null when the group has no such location.
Ogre::DataStreamPtr OpenScreenshotFile(const std::string& folder, const std::string& name)
{
    // Folder names are compared as strings, so the folder must be spelled as it was when its
    // location was added, trailing slash included.
    for (const auto& location : Ogre::ResourceGroupManager::getSingleton().getResourceLocationList(kScreenshotGroup))
        if (location.archive && location.archive->getName() == folder)
            return location.archive->open(name);
    return Ogre::DataStreamPtr();
}
}

CEGUI::String UISystem::FormatDistance(float metres, bool scaleLarge)
{
    if (metres < 0.0f)
    {
        GAME_ASSERT_FAIL();
        return "0m";
    }
    // Scaling comes before the choice of unit: 60000 becomes 600000 and reads as 600 km, while
    // 49999 stays unscaled and reads as 49 km.
    if (scaleLarge && metres >= 50000.0f)
        metres *= 10.0f;
    // Whole metres up to 5 km, whole kilometres (truncated) beyond.
    const long whole = ToIntChecked(metres);
    // Exactly 5000 still reads as metres; 7999 gives 7 km, since the integer division drops the
    // rest.
    if (metres <= 5000.0f)
        return ToCEGUIString(std::to_string(whole) + LookupText("DISTANCE_M"));
    return ToCEGUIString(std::to_string(whole / 1000) + LookupText("DISTANCE_KM"));
}

namespace
{
// Holds one colour in two forms, alpha-red-green-blue hex for CEGUI text properties and fractions
// for a ColourRect. A change must be made in both: d8 is 216, and 216 / 255 is about 0.85.
struct RelationColour
{
    const char* text;
    float red, green, blue;
};

// The colour of a relation; any other value is reported and gets the grey.
const RelationColour& ColourOfRelation(int relation)
{
    // The relation value is the index, so the rows must keep the order of the Relation constants,
    // and a new relation needs a row as well as a wider range check.
    static const RelationColour kColours[] = {{"ff999999", 0.6f, 0.6f, 0.6f},    // none
                                              {"ff33cc33", 0.2f, 0.8f, 0.2f},    // same
                                              {"ff33cc33", 0.2f, 0.8f, 0.2f},    // friendly
                                              {"ff3333cc", 0.2f, 0.2f, 0.8f},    // neutral
                                              {"ffd81919", 0.85f, 0.1f, 0.1f}};  // hostile
    if (relation < Relation_None || relation > Relation_Hostile)
    {
        GAME_ASSERT_FAIL();
        return kColours[Relation_None];
    }
    return kColours[relation];
}
}

// Names the same colour for all four corners, in the form CEGUI reads for a ColourRect property.
std::string UISystem::GetRelationColours(int relation)
{
    const std::string c = ColourOfRelation(relation).text;
    return "tl:" + c + " tr:" + c + " bl:" + c + " br:" + c;
}

CEGUI::ColourRect UISystem::GetRelationColour(int relation)
{
    const RelationColour& colour = ColourOfRelation(relation);
    return CEGUI::ColourRect(CEGUI::Colour(colour.red, colour.green, colour.blue, 1.0f));
}

// Gives fractions of the screen with the origin at the top left, not pixels: projected (0, 0)
// becomes (0.5, 0.5) and (-1, 1) becomes (0, 0). Points outside the view fall outside 0 to 1. A
// null camera means the camera system's own.
Ogre::Vector2 UISystem::WorldToScreen(const Ogre::Camera* camera, const Ogre::Vector3& position)
{
    if (!camera)
        camera = CameraSystem::Get()->GetCamera();
    if (!camera)
    {
        GAME_ASSERT_FAIL();
        return Ogre::Vector2::ZERO;
    }
    // Points behind the camera are projected as they come.
    const Ogre::Vector3 p = camera->getProjectionMatrix() * (camera->getViewMatrix() * position);
    return Ogre::Vector2((p.x + 1.0f) * 0.5f, 1.0f - (p.y + 1.0f) * 0.5f);
}

// --- Screenshots ---------------------------------------------------------------

std::string UISystem::MakeScreenshotName()
{
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    // The last three digits come from Ogre's running timer, not from the clock above; they tell
    // apart names made within one second but are no fraction of it. Without an Ogre root they are
    // 000.
    const unsigned long milliseconds =
        Ogre::Root::getSingletonPtr() ? Ogre::Root::getSingleton().getTimer()->getMilliseconds() % 1000 : 0;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "screenshot%02d%02d%04d_%02d%02d%02d%03lu", local.tm_mon + 1, local.tm_mday,
                  local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec, milliseconds);
    return stamp;
}

std::string UISystem::GetScreenshotFolder()
{
    const std::string gameFolder = LoadSaveSystem::Get()->GetDocumentsFolder();
    const std::string folder = gameFolder + "/Screenshots/";
    // The game folder comes first because the screenshot folder lies inside it.
    for (const std::string& path : {gameFolder, folder})
        if (!LoadSaveSystem::DirectoryExists(path))
            LoadSaveSystem::CreateDirectory(path);
    return folder;
}

void UISystem::TakeScreenshot()
{
    const int multiplier = OptionSystem::Get()->m_screenshotSizeMult;
    GraphicsSystem* graphics = GraphicsSystem::Get();
    Ogre::RenderWindow* window = graphics->GetRenderWindow();
    // The cost grows with the square of the multiplier: 10 already means 100 rendered frames and a
    // buffer 100 times the window's size.
    if (multiplier >= 11)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    // The window may still be null here; TakeTiledScreenshot checks it itself. Multipliers below 2
    // take the plain path.
    if (multiplier >= 2)
    {
        TakeTiledScreenshot(window, CameraSystem::Get()->GetCamera(), multiplier, MakeScreenshotName(), ".png");
        return;
    }
    if (!window)
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string path = GetScreenshotFolder() + MakeScreenshotName() + ".png";
    // The picture is written before the message is opened, so the message is not in it.
    window->writeContentsToFile(path);
    std::string text = LookupText("SCREENSHOT_TAKEN");
    TextDirectory::InsertVar(text, "$FILE_NAME$", path);
    if (IsScreenActive(UIScreen_MissionBrief))
        UITextMessage::Show(text, 4.0f);
    else if (UIDialog* dialog = GetScreen<UIDialog>())
        dialog->ShowOK(text, "ff5493ff", "OK");
}

void UISystem::TakeTiledScreenshot(Ogre::RenderTarget* target, Ogre::Camera* camera, int tiles, const std::string& name,
                                   const std::string& extension)
{
    // The extension must include its dot, because the dot is cut off below to name the image
    // codec.
    if (!target || !camera || name.empty() || extension.empty())
    {
        GAME_ASSERT_FAIL();
        return;
    }
    const std::string folder = GetScreenshotFolder();
    Ogre::ResourceGroupManager& resources = Ogre::ResourceGroupManager::getSingleton();
    if (!resources.resourceLocationExists(folder, kScreenshotGroup))
        resources.addResourceLocation(folder, "FileSystem", kScreenshotGroup);
    if (tiles <= 1)
    {
        target->writeContentsToFile(folder + name + extension);
        return;
    }
    Scene* scene = SceneSystem::Get()->GetCurrentScene();
    Ogre::SceneManager* sceneManager = scene ? scene->GetSceneManager() : nullptr;
    const Ogre::ShadowTechnique shadows = sceneManager ? sceneManager->getShadowTechnique() : Ogre::SHADOWTYPE_NONE;
    if (sceneManager)
        sceneManager->setShadowTechnique(Ogre::SHADOWTYPE_NONE);

    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
    camera->getFrustumExtents(left, right, top, bottom);
    // Tiles run left to right and top to bottom. With extents -0.4 to 0.4 and 0.3 to -0.3 and 2
    // tiles per side, each is 0.4 by 0.3, and tile 3 (column 1, row 1) spans 0 to 0.4 and 0 to
    // -0.3.
    const float tileWidth = (right - left) / tiles;
    const float tileHeight = (top - bottom) / tiles;
    std::vector<unsigned char> buffer;
    size_t width = 0;
    size_t height = 0;
    for (int i = 0; i < tiles * tiles; ++i)
    {
        const int column = i % tiles;
        const int row = i / tiles;
        camera->setFrustumExtents(left + tileWidth * column, left + tileWidth * (column + 1), top - tileHeight * row,
                                  top - tileHeight * (row + 1));
        Ogre::Root::getSingleton().renderOneFrame();
        const std::string tileName = name + std::to_string(i) + extension;
        const std::string tilePath = folder + tileName;
        target->writeContentsToFile(tilePath);
        Ogre::DataStreamPtr stream = OpenScreenshotFile(folder, tileName);
        // A tile that can't be read is skipped. The others keep their places, since positions
        // follow from the index, and its area stays black in the zero-filled buffer.
        if (!stream)
        {
            GAME_ASSERT_FAIL();
            LoadSaveSystem::DeleteFile(tilePath);
            continue;
        }
        Ogre::Image tile;
        tile.load(stream, extension.substr(1));
        // Closed before the tile file is deleted below, as some platforms refuse to delete an open
        // file.
        stream->close();
        // The first readable tile sets the size for all. At 800 by 600 with 2 tiles per side the
        // buffer takes 800 * 600 * 4 * 3 = 5760000 bytes.
        if (buffer.empty())
        {
            width = tile.getWidth();
            height = tile.getHeight();
            buffer.assign(width * height * tiles * tiles * 3, 0);
        }
        // The double bounds keep a tile of another size inside its cell: a larger one is cropped,
        // a smaller one leaves black.
        for (size_t y = 0; y < height && y < tile.getHeight(); ++y)
            for (size_t x = 0; x < width && x < tile.getWidth(); ++x)
            {
                // Rows span the whole picture, not one tile. For 800 by 600, 2 tiles, column 1,
                // row 1, x 5 and y 10: (610 * 1600 + 800 + 5) * 3 = 2930415.
                const size_t offset = ((row * height + y) * width * tiles + column * width + x) * 3;
                Ogre::PixelUtil::packColour(tile.getColourAt(x, y, 0), Ogre::PF_R8G8B8, &buffer[offset]);
            }
        LoadSaveSystem::DeleteFile(tilePath);
    }
    // Ogre goes back to deriving the frustum from the camera's own settings; without this the view
    // would stay on the last tile.
    camera->resetFrustumExtents();
    if (sceneManager)
        sceneManager->setShadowTechnique(shadows);
    // When no tile could be read back there is no picture: each tile has
    // reported it, and an empty image is not saved (Ogre would throw).
    if (buffer.empty())
        return;
    Ogre::Image image;
    // The image uses the buffer's memory without copying it, so the buffer must live until the
    // save is done.
    image.loadDynamicImage(buffer.data(), width * tiles, height * tiles, 1, Ogre::PF_R8G8B8);
    image.save(folder + name + extension);
}

namespace hud
{
Mobile* WatchedMobile()
{
    const MID mid = CameraSystem::Get()->GetWatchedMID();
    return mid != 0 ? UniverseSystem::Get()->GetMobile(mid) : nullptr;
}

// A watched person wins over the pilot of a watched ship. The result is null when the ship has no
// pilot, the pilot can't be found or it is not a person.
Person* WatchedPersonOrPilot(bool pilotRule)
{
    CameraSystem* cameras = CameraSystem::Get();
    if (Person* person = cameras->GetWatchedPerson(pilotRule))
        return person;
    const Ship* ship = cameras->GetWatchedShip();
    Mobile* pilot = ship && ship->GetPilotMID() != 0 ? UniverseSystem::Get()->GetMobile(ship->GetPilotMID()) : nullptr;
    return pilot && pilot->IsMobileType(MobileType_Person) ? pilot->AsPerson() : nullptr;
}

// A neutral viewer sees every faction as neutral, whatever the faction table says. The viewer must
// not be null.
int RelationSeenBy(const Mobile* viewer, int faction)
{
    if (viewer->GetFaction() == FactionSystem::kFactionNeutral)
        return Relation_Neutral;
    return FactionSystem::Get()->GetRelation(faction, viewer->GetFaction());
}

std::string PersonOccupationText(const Mobile* mobile)
{
    const Person* person = mobile && mobile->IsMobileType(MobileType_Person) ? mobile->AsPerson() : nullptr;
    const int occupation = person ? person->GetOccupation() : Occupation_None;
    // This range check also guards the index into OccupationName; a null mobile or one that is not
    // a person ends here with an empty text.
    if (occupation <= Occupation_None || occupation > Occupation_FactionLeader)
        return std::string();
    return TextDirectory::Get()->LookupText(OccupationName[occupation]);
}

bool CastCameraRay(Mobile* viewer, float length, uint32_t groups, Ogre::Vector3& point, Mobile*& hit)
{
    CameraSystem* cameras = CameraSystem::Get();
    PhysicsSystem* physics = PhysicsSystem::Get();
    // The ray starts at the camera, so the viewer's groups are masked out to keep it from being
    // hit. The result is kept in a variable so that the mask is set back whether or not something
    // was found.
    physics->SetMobileGroupsMask(viewer, false);
    const bool found = DetectSystem::Get()->RayCast(cameras->GetCameraPosition(), cameras->GetCameraDirection(), length,
                                                    groups, false, point, hit);
    physics->SetMobileGroupsMask(viewer, true);
    return found;
}
}
