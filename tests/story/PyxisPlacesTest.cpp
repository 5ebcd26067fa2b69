// Gema's monolith and Pyroclast's altar as the sample galaxy has them: the
// new game's save holds Gema's grid of mirrors before its sleeping statue,
// with the mirror layout in the landscape script's state, and Pyroclast's
// altar with its three speaking pillars. On each planet's own landscape
// file and generated height map, with the save's objects, the game's
// templates, conversations, texts and effects and the UI on the Null
// renderer: the mirrors turned the right way send the beam from the sky to
// the statue, which wakes, speaks and lays out its rune; each pillar talks,
// and its answer lights it, and the third shows the chosen path.
#include <gtest/gtest.h>

#include <OgreEntity.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreSubEntity.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/EnumMap.h"
#include "core/TextDirectory.h"
#include "core/TimeSystem.h"
#include "missions/MissionData.h"
#include "objects/Device.h"
#include "objects/DeviceFactory.h"
#include "objects/MonolithMirrorCustomScript.h"
#include "objects/MonolithRoomCustomScript.h"
#include "objects/Person.h"
#include "objects/UsageData.h"
#include "objects/UsageDirectory.h"
#include "objects/UsageSystem.h"
#include "physics/PhysicsSystem.h"
#include "platform/physics/Actor.h"
#include "platform/physics/Shape.h"
#include "screens/UICommunicateResponse.h"
#include "story/ConversationData.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "story/ConversationSystem.h"
#include "story/GemaSceneScript.h"
#include "story/MirrorPuzzle.h"
#include "support/PlaceSheets.h"
#include "story/PyroclastSceneScript.h"
#include "story/StoryCamSystem.h"
#include "support/ConversationAnswers.h"
#include "support/DeviceSupport.h"
#include "support/LandscapeTestTerrain.h"
#include "support/PersonHudWorld.h"
#include "support/SampleStoryGame.h"
#include "support/SceneSupport.h"
#include "support/TestSupport.h"
#include "ui/UISystem.h"
#include "world/Landscape.h"
#include "world/SceneSystem.h"
#include "world/SceneWorld.h"
#include "world/UniverseSystem.h"

namespace
{
const std::string kPyxisPlaceSheets = std::string(TALMIREK_SOURCE_DIR) + "/media/spreadsheet/";
constexpr int kPyxisGroundSamples = 513;
constexpr float kPyxisGroundDt = 0.05f;
// Where the mirror puzzle lays out its rune.
const Ogre::Vector3 kPyxisRunePoint(2095.5f, 217.0f, 1957.0f);
// How far the middles of the keeper, a pillar and the altar stand above
// their feet.
constexpr float kPyxisKeeperFeet = 4.0f;
constexpr float kPyxisPillarFeet = 4.0f;
constexpr float kPyxisAltarFeet = 1.5f;

class PyxisSample : public SampleStoryGame
{
};

// The mirror layout the save gives Gema's script: each mirror's device by
// its cell (row, column).
std::map<std::pair<int, int>, MID> PyxisMirrorCells(MirrorPuzzle& puzzle)
{
    std::map<std::pair<int, int>, MID> cells;
    const XmlElement saved = puzzle.SaveXML("mirror_puzzle");
    for (const XmlElement& mirror : saved.Children("mirror"))
    {
        std::string row = "0";
        std::string column = "0";
        std::string device = "0";
        EXPECT_TRUE(mirror.GetChild("row").GetText(row));
        EXPECT_TRUE(mirror.GetChild("col").GetText(column));
        EXPECT_TRUE(mirror.GetChild("mid_device").GetText(device));
        const std::pair<int, int> cell(std::stoi(row), std::stoi(column));
        EXPECT_EQ(cells.count(cell), 0u) << "one mirror a cell";
        cells[cell] = static_cast<MID>(std::stoul(device));
    }
    return cells;
}

// One of the sample's places on its landscape file and generated terrain,
// its story script's state and objects from the new game's save, and the
// player standing at a point of it.
class PyxisGround : public ::testing::Test
{
protected:
    PyxisGround()
    {
        LoadPlaceEffects(m_effects, "PyxisEffects",
                         {"object_effects.particle", "puzzle_effects.particle", "story_effects.particle"});
        TextDirectory::Get()->LoadXML(XML::OpenDocument(kPyxisPlaceSheets + "english_loc.xml", "text"));
        m_world.LoadGameTemplates();
        LoadPlaceUsesAndTalk(kPyxisPlaceSheets);
        m_world.StartCamera();
        m_world.GetScene().SetActive(true);
    }
    ~PyxisGround() override
    {
        ConversationSystem::Get()->ResetState();
        StoryCamSystem::Get()->ResetState();
        UISystem* ui = UISystem::Get();
        for (int screen : {UIScreen_Communicate, UIScreen_CommunicateResponse})
            if (ui->IsScreenActive(screen))
                ui->SetScreenActive(screen, false, false);
        m_world.GetScene().Particles().Clear();
        devicetest::DeleteDevices(m_world.GetScene());
        for (const auto& [mid, mobile] : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
            if (mobile != m_player && mobile->IsMobileType(MobileType_Person))
            {
                mobile->RemoveFromScene();
                TakeFromScene(m_world.GetScene(), mobile);
                delete mobile;
            }
        m_terrain.reset();
        Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("PyxisEffects");
    }

    Landscape& Land() { return *m_world.GetScene().AsLandscape(); }

    // The place of the sample (its file "name".xml and terrain), its
    // script's state and objects from the save, and the player at "at".
    void LoadPlace(const std::string& place, const std::string& name, float world, float maxHeight,
                   const Ogre::Vector3& at)
    {
        Land().DeleteSceneScript();
        Land().LoadXML(
            XML::OpenDocument(std::string(TALMIREK_SOURCE_DIR) + "/media/landscape/" + name + ".xml", "landscape"));
        std::ifstream raw(std::string(TALMIREK_STAGE_DIR) + "/media/landscape/" + name + "_height.raw",
                          std::ios::binary);
        m_heights.assign(std::istreambuf_iterator<char>(raw), std::istreambuf_iterator<char>());
        ASSERT_EQ(m_heights.size(), size_t(kPyxisGroundSamples) * kPyxisGroundSamples * 2);
        m_terrain = std::make_unique<LandscapeTestTerrain>(
            m_world.GetSceneManager(), Land(), kPyxisGroundSamples, world, maxHeight, [this](int column, int row) {
                const size_t i = (size_t(row) * kPyxisGroundSamples + size_t(column)) * 2;
                return unsigned(static_cast<unsigned char>(m_heights[i])) |
                       unsigned(static_cast<unsigned char>(m_heights[i + 1])) << 8;
            });
        m_player = m_world.AddPlayer(Faction_Ostravine, at);

        const XmlElement save = XML::OpenDocument(kPyxisPlaceSheets + "initial_game.xml", "savegame");
        for (const XmlElement& landscape : save.Children("landscape"))
        {
            std::string saved;
            if (!landscape.GetChild("name").GetText(saved) || saved != place)
                continue;
            for (const XmlElement& node : landscape.Children("person"))
            {
                Person* person = new Person();
                person->LoadXML(node);
                SceneSystem::Get()->EnterScene(person, &m_world.GetScene(), person->GetStoredPosition(),
                                               person->GetRotation());
            }
            for (const XmlElement& node : landscape.Children("device"))
            {
                Device* device = new Device();
                device->LoadXML(node);
                PutInScene(m_world.GetScene(), device);
                EXPECT_TRUE(device->AddToScene(&m_world.GetScene()));
                SceneSystem::PlaceMobile(device, device->GetStoredPosition(), Ogre::Quaternion::IDENTITY);
                device->OnSceneActivated(&m_world.GetScene());
            }
            ASSERT_TRUE(Land().GetSceneScript());
            Land().GetSceneScript()->LoadState(landscape.GetChild("scene_script"));
        }
        TimeSystem::Get()->SetGameTime(100.0f);
    }
    float Ground(float x, float z)
    {
        float height = 0.0f;
        EXPECT_TRUE(Land().InqTerrainHeight(x, z, height)) << x << " " << z;
        return height;
    }
    // The persons of the place of a template.
    std::vector<Person*> Persons(const std::string& templateName)
    {
        std::vector<Person*> found;
        for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
            if (mobile->IsMobileType(MobileType_Person) && mobile->GetTemplateName() == templateName)
                found.push_back(mobile->AsPerson());
        return found;
    }
    // The game clock, the devices' scripts, the place's script (when asked
    // for) and the conversations, a frame at a time.
    void Later(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kPyxisGroundDt)
        {
            TimeSystem::Get()->AddGameTime(kPyxisGroundDt);
            for (const auto& [mid, mobile] : std::map<MID, Mobile*>(m_world.GetScene().GetMobiles()))
                if (mobile->IsMobileType(MobileType_Device) && mobile->GetCustomScript())
                    mobile->GetCustomScript()->Update(kPyxisGroundDt);
            if (m_updatePlace)
                Land().GetSceneScript()->Update(kPyxisGroundDt);
            ConversationSystem::Get()->Tick();
            m_world.UI().Step(kPyxisGroundDt);
        }
    }
    // The other has spoken the line; the player picks the answer.
    void Answer(const std::string& heard, const std::string& answer)
    {
        Later(1.1f);
        PickConversationAnswer(m_player, heard, answer, [this](float seconds) { Later(seconds); });
    }
    bool Offered(MID person)
    {
        UsageSystem::Get()->AddUsage(m_player, UsageType_Talk, person, -1.0f, "");
        const bool offered = m_player->GetUsageData()->HasUsage(UsageType_Talk, person);
        m_player->GetUsageData()->RemoveUsage(UsageType_Talk, person);
        return offered;
    }
    bool PlayerHas(const char* flag) const
    {
        return m_player->GetMissionData()->HasStoryFlag(GetEnum(EnumMap::StoryFlag, flag));
    }

    TempDir m_effects;
    PersonHudWorld m_world{Scene::KindLandscape};
    std::vector<char> m_heights;
    std::unique_ptr<LandscapeTestTerrain> m_terrain;
    Person* m_player = nullptr;
    bool m_updatePlace = false;
};
}

// In the new game, Gema's script holds twenty mirrors, one a cell of four
// rows and five columns, each a mirror device of the place laid out as its
// row and column say (north is +z, west +x), on the high table before the
// statue to the north, with the rune's point between them. Pyroclast's
// script has its altar, with three speaking pillars round it.
TEST_F(PyxisSample, GemaHoldsItsMirrorGridBeforeItsStatueAndPyroclastItsAltarAndPillars)
{
    Landscape* gema = UniverseSystem::Get()->GetLandscape("Gema", false);
    ASSERT_NE(gema, nullptr);
    auto* script = dynamic_cast<GemaSceneScript*>(gema->GetSceneScript());
    ASSERT_NE(script, nullptr);
    MirrorPuzzle* puzzle = script->GetMirrorPuzzle();
    ASSERT_NE(puzzle, nullptr);
    EXPECT_FALSE(puzzle->IsBegun());
    EXPECT_FALSE(puzzle->IsSolved());

    const Mobile* statue = gema->GetMobile(puzzle->GetStatueMID());
    ASSERT_NE(statue, nullptr) << "the statue stands in the place";
    ASSERT_TRUE(statue->IsMobileType(MobileType_Person));
    const ConversationData* statueTalk = statue->AsPerson()->GetConversationData();
    EXPECT_TRUE(statueTalk->IsTalkDisabled()) << "it sleeps until the beam wakes it";
    EXPECT_TRUE(statueTalk->TalksOnLandscape());
    EXPECT_NE(ConversationScriptDirectory::Get()->GetScript(statueTalk->GetConversationScript()), nullptr);

    const std::map<std::pair<int, int>, MID> cells = PyxisMirrorCells(*puzzle);
    ASSERT_EQ(cells.size(), 20u);
    for (const auto& [cell, mid] : cells)
    {
        const auto [row, column] = cell;
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
        ASSERT_GE(row, 1);
        ASSERT_LE(row, 4);
        ASSERT_GE(column, 1);
        ASSERT_LE(column, 5);
        const Mobile* mirror = gema->GetMobile(mid);
        ASSERT_NE(mirror, nullptr);
        ASSERT_TRUE(mirror->IsMobileType(MobileType_Device));
        EXPECT_NE(dynamic_cast<const MonolithMirrorCustomScript*>(mirror->GetCustomScript()), nullptr);
        const Ogre::Vector3 at = mirror->GetStoredPosition();
        EXPECT_NEAR(at.y, kPyxisRunePoint.y - 1.0f, 0.01f) << "on the high table";
        EXPECT_LT(at.z, kPyxisRunePoint.z) << "the rune lies beyond the grid";
        EXPECT_LT(at.z, statue->GetStoredPosition().z) << "the statue stands to the north";
        if (column < 5)
        {
            EXPECT_GT(at.x, gema->GetMobile(cells.at({row, column + 1}))->GetStoredPosition().x) << "west of the next";
        }
        if (row < 4)
        {
            EXPECT_GT(at.z, gema->GetMobile(cells.at({row + 1, column}))->GetStoredPosition().z) << "north of the next";
        }
    }
    bool room = false;
    for (const auto& [mid, mobile] : gema->GetMobiles())
        room = room || dynamic_cast<const MonolithRoomCustomScript*>(mobile->GetCustomScript()) != nullptr;
    EXPECT_TRUE(room) << "the monolith that begins the puzzle";

    Landscape* pyroclast = UniverseSystem::Get()->GetLandscape("Pyroclast", false);
    ASSERT_NE(pyroclast, nullptr);
    auto* altarScript = dynamic_cast<PyroclastSceneScript*>(pyroclast->GetSceneScript());
    ASSERT_NE(altarScript, nullptr);
    const Mobile* altar = pyroclast->GetMobile(altarScript->GetAltar());
    ASSERT_NE(altar, nullptr) << "the altar stands in the place";
    EXPECT_TRUE(altar->IsMobileType(MobileType_Person));
    int pillars = 0;
    for (const auto& [mid, mobile] : pyroclast->GetMobiles())
    {
        if (mobile->GetTemplateName() != "sun and void pillar")
            continue;
        ++pillars;
        SCOPED_TRACE(mobile->GetName());
        const ConversationData* talk = mobile->AsPerson()->GetConversationData();
        EXPECT_FALSE(talk->IsTalkDisabled());
        EXPECT_TRUE(talk->TalksOnLandscape());
        EXPECT_NE(ConversationScriptDirectory::Get()->GetScript(talk->GetConversationScript()), nullptr);
        EXPECT_LT(mobile->GetStoredPosition().distance(altar->GetStoredPosition()), 25.0f) << "round the altar";
    }
    EXPECT_EQ(pillars, 3);
}

// The player walks into the monolith; six seconds later the sky's beam
// falls on the southern row's middle mirror, which faces out of the grid.
// Turned as the way to the statue asks, the mirrors send the beam over
// them to the statue: the puzzle is solved, the player holds its flag and
// its camera sequence is queued. The statue wakes and may be talked to; at
// its farewell it lays out the Rune of Summoning on the ground and sleeps.
TEST_F(PyxisGround, GemasMirrorsTurnedTheRightWaySendTheBeamToTheStatueWhichGivesItsRune)
{
    LoadPlace("Gema", "gema", 4096.0f, 320.0f, Ogre::Vector3(2095.5f, 217.0f, 1960.0f));
    m_updatePlace = true;
    auto* script = dynamic_cast<GemaSceneScript*>(Land().GetSceneScript());
    ASSERT_NE(script, nullptr);
    MirrorPuzzle* puzzle = script->GetMirrorPuzzle();
    ASSERT_NE(puzzle, nullptr);
    Mobile* statue = m_world.GetScene().GetPerson(puzzle->GetStatueMID());
    ASSERT_NE(statue, nullptr);
    std::map<std::pair<int, int>, Mobile*> cells;
    for (const auto& [cell, mid] : PyxisMirrorCells(*puzzle))
        cells[cell] = m_world.GetScene().GetDevice(mid);
    ASSERT_EQ(cells.size(), 20u);
    for (const auto& [cell, mirror] : cells)
    {
        ASSERT_NE(mirror, nullptr);
        EXPECT_NEAR(mirror->GetPosition().y, Ground(mirror->GetPosition().x, mirror->GetPosition().z), 0.05f)
            << "each mirror stands on the ground";
    }
    EXPECT_NEAR(kPyxisRunePoint.y - 1.0f, Ground(kPyxisRunePoint.x, kPyxisRunePoint.z), 0.05f);
    EXPECT_NEAR(statue->GetPosition().y - kPyxisKeeperFeet, Ground(statue->GetPosition().x, statue->GetPosition().z),
                0.05f)
        << "the keeper stands on the ground";
    Device* room = nullptr;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (dynamic_cast<MonolithRoomCustomScript*>(mobile->GetCustomScript()))
            room = dynamic_cast<Device*>(mobile);
    ASSERT_NE(room, nullptr);
    const int asserts = m_world.Asserts();

    room->OnTriggerEnter(m_player, nullptr);
    ASSERT_TRUE(puzzle->IsBegun());
    EXPECT_TRUE(statue->AsPerson()->GetConversationData()->IsTalkDisabled());
    Later(6.2f);
    const Mobile* source = cells.at({4, 3});
    ASSERT_EQ(puzzle->GetBeamPoints().size(), 4u) << "from the sky onto the source and out of the grid";
    EXPECT_FALSE(puzzle->IsSolved());

    // The way to the statue: north from the source, then west, north, east,
    // north, east and north from the second mirror of the northern row.
    const struct
    {
        int row;
        int column;
        int uses;
    } turns[] = {{4, 3, 2}, {3, 3, 2}, {3, 2, 2}, {2, 2, 2}, {2, 3, 2}, {1, 3, 3}, {1, 4, 3}};
    for (const auto& turn : turns)
        for (int use = 0; use < turn.uses; ++use)
            cells.at({turn.row, turn.column})->GetCustomScript()->OnUse(m_player);
    EXPECT_FALSE(puzzle->IsSolved()) << "the mirrors are still turning";
    Later(4.0f);

    ASSERT_TRUE(puzzle->IsSolved());
    EXPECT_TRUE(PlayerHas("MonolithPuzzle_SolvedPuzzle"));
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_MirrorPuzzleComplete);
    const Ogre::Vector3 lift(0.0f, 3.2f, 0.0f);
    std::vector<Ogre::Vector3> expected = {source->GetPosition() + Ogre::Vector3(0.0f, 250.0f, 0.0f),
                                           source->GetPosition() + Ogre::Vector3(0.0f, -15.0f, 0.0f),
                                           source->GetPosition() + lift};
    for (const auto& turn : turns)
        if (turn.row != 4)
            expected.push_back(cells.at({turn.row, turn.column})->GetPosition() + lift);
    expected.push_back(statue->GetPosition() + Ogre::Vector3(0.0f, 10.0f, 0.0f));
    ASSERT_EQ(puzzle->GetBeamPoints().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(puzzle->GetBeamPoints()[i].positionEquals(expected[i], 0.01f)) << i;
    EXPECT_EQ(m_world.Asserts(), asserts) << m_world.LogText();

    // The camera sequence wakes the statue.
    script->ActivateStatue();
    EXPECT_TRUE(puzzle->IsStatueActive());
    EXPECT_TRUE(Offered(statue->GetMID())) << "awake, it may be talked to on the planet";
    ASSERT_GT(ConversationSystem::Get()->BeginConversation(m_player->GetMID(), statue->GetMID()), 0);
    Answer("MonolithPuzzle_Introduction", "MonolithPuzzle_Introduction_KeeperOfWhat");
    Answer("MonolithPuzzle_TheyAreComing", "MonolithPuzzle_TheyAreComing_Who");
    Answer("MonolithPuzzle_Farewell", "MonolithPuzzle_Farewell_Thanks");
    Later(2.0f);
    EXPECT_TRUE(puzzle->IsRewardGiven());
    EXPECT_FALSE(puzzle->IsStatueActive());
    EXPECT_TRUE(statue->AsPerson()->GetConversationData()->IsTalkDisabled()) << "it sleeps again";
    EXPECT_TRUE(PlayerHas("MonolithPuzzle_GiftRune"));
    const Mobile* rune = nullptr;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (mobile->GetTemplateName() == "Rune of Summoning")
            rune = mobile;
    ASSERT_NE(rune, nullptr);
    EXPECT_TRUE(rune->GetPosition().positionEquals(kPyxisRunePoint, 0.01f)) << rune->GetPosition();
}

// The monolith's room is the square over the mirror grid: the player who
// steps into its corner, farther from its middle than half its width, is
// inside it and begins the puzzle under its dark drone; a step short of its
// southern wall is not.
// Under the sun's split shadows its plinth and pillar take the stone that
// receives them and its crown keeps its glow, as the sample's template lists
// them, each a material of the game's scripts; the stone casts no shadow.
TEST_F(PyxisGround, GemasMonolithRoomHoldsWhoStandsInItsSquareAndItsStoneTakesTheSunsShadows)
{
    const Device* sheet = DeviceFactory::Get()->FindTemplate("monolith room");
    ASSERT_NE(sheet, nullptr);
    const std::vector<std::string>& shadowed = sheet->Look().GetPssmMaterials();
    ASSERT_EQ(shadowed.size(), 3u);
    std::string scripts;
    for (const char* file : {"station_rooms.material", "generated_models.material"})
        scripts += ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file);
    for (const std::string& name : shadowed)
    {
        EXPECT_TRUE(scripts.find("material " + name + "\n") != std::string::npos ||
                    scripts.find("material " + name + " :") != std::string::npos)
            << name << " is declared";
        if (!Ogre::MaterialManager::getSingleton().resourceExists(name, Ogre::RGN_DEFAULT))
            Ogre::MaterialManager::getSingleton().create(name, Ogre::RGN_DEFAULT);
    }
    // The place's sky sets up the sun's split shadows.
    m_world.GetScene().SetUsesSplitShadowMaps(true);
    const Ogre::Vector3 middle(2095.5f, 216.0f, 1936.0f);
    LoadPlace("Gema", "gema", 4096.0f, 320.0f, middle + Ogre::Vector3(0.0f, 1.0f, -17.0f));
    auto* script = dynamic_cast<GemaSceneScript*>(Land().GetSceneScript());
    ASSERT_NE(script, nullptr);
    MirrorPuzzle* puzzle = script->GetMirrorPuzzle();
    ASSERT_NE(puzzle, nullptr);
    Device* room = nullptr;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (dynamic_cast<MonolithRoomCustomScript*>(mobile->GetCustomScript()))
            room = dynamic_cast<Device*>(mobile);
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->GetPosition().positionEquals(middle, 0.01f));

    ASSERT_EQ(room->GetEntity()->getNumSubEntities(), shadowed.size());
    for (size_t i = 0; i < shadowed.size(); ++i)
        EXPECT_EQ(room->GetEntity()->getSubEntity(i)->getMaterialName(), shadowed[i]) << i;
    EXPECT_FALSE(room->GetEntity()->getCastShadows()) << "the stone would shadow its own faces";

    const physics::Actor* volume = room->Body().GetSecondActor();
    ASSERT_NE(volume, nullptr);
    ASSERT_EQ(volume->Shapes().size(), 1u);
    EXPECT_EQ(volume->Shapes()[0]->Type(), physics::ShapeType::Box);
    auto step = [this](int frames) {
        for (int frame = 0; frame < frames; ++frame)
        {
            TimeSystem::Get()->AddGameTime(kPyxisGroundDt);
            PhysicsSystem::Get()->Tick(kPyxisGroundDt);
        }
    };
    const int asserts = m_world.Asserts();
    step(10);
    EXPECT_FALSE(puzzle->IsBegun()) << "two steps short of the southern wall";
    const Ogre::Vector3 corner = middle + Ogre::Vector3(13.0f, 1.0f, 13.0f);
    ASSERT_GT(corner.distance(middle), 15.0f);
    PhysicsSystem::Get()->SetMobilePosition(corner, m_player);
    step(10);
    EXPECT_TRUE(puzzle->IsBegun()) << "in the room's north-western corner";
    // Its dark drone is a sound of the game's media.
    const std::string drone = m_world.GetScene().Soundtrack().GetSoundtrackOverride();
    EXPECT_EQ(drone, MonolithRoomCustomScript::kDrone);
    EXPECT_TRUE(std::ifstream(std::string(TALMIREK_STAGE_DIR) + "/media/sound/" + drone).good()) << drone;
    EXPECT_EQ(m_world.Asserts(), asserts) << m_world.LogText();
}

// Each pillar of the altar may be talked to on the planet. The first asks
// which path; the answer lights it and it may no longer be talked to (the
// same answer once more lights nothing more). The second and third tell of
// the chosen path and burn for it; with the third the path's image hangs
// over the altar and its camera sequence is queued. Bailing out at a later
// pillar puts the burning ones out.
TEST_F(PyxisGround, EachPillarOfTheAltarTalksAndBurnsForThePathTheThirdShowsItOverTheAltar)
{
    LoadPlace("Pyroclast", "pyroclast", 2048.0f, 60.0f, Ogre::Vector3(740.8f, 22.0f, 340.0f));
    auto* script = dynamic_cast<PyroclastSceneScript*>(Land().GetSceneScript());
    ASSERT_NE(script, nullptr);
    Mobile* altar = m_world.GetScene().GetPerson(script->GetAltar());
    ASSERT_NE(altar, nullptr);
    std::map<std::string, Person*> pillars;
    for (Person* pillar : Persons("sun and void pillar"))
        pillars[pillar->GetConversationData()->GetConversationScript()] = pillar;
    ASSERT_EQ(pillars.size(), 3u);
    EXPECT_NEAR(altar->GetPosition().y - kPyxisAltarFeet, Ground(altar->GetPosition().x, altar->GetPosition().z),
                0.05f);
    for (const auto& [talk, pillar] : pillars)
    {
        EXPECT_TRUE(Offered(pillar->GetMID())) << talk;
        const Ogre::Vector3 at = pillar->GetPosition();
        EXPECT_NEAR(at.y - kPyxisPillarFeet, Ground(at.x, at.z), 0.05f) << talk << " stands on the ground";
    }
    auto beams = [this] {
        int count = 0;
        for (const auto& [id, record] : m_world.GetScene().Particles().GetAllSceneParticles())
            count += record && record->m_particleSystemTemplate == "AltarOfSunAndVoid_PillarBeam" ? 1 : 0;
        return count;
    };
    auto talk = [this, &pillars](const char* which, const std::vector<std::pair<const char*, const char*>>& turns) {
        SCOPED_TRACE(which);
        ASSERT_GT(ConversationSystem::Get()->BeginConversation(m_player->GetMID(), pillars.at(which)->GetMID()), 0);
        for (const auto& [heard, answer] : turns)
            Answer(heard, answer);
        Later(2.0f);
        EXPECT_EQ(ConversationSystem::Get()->FindConversation(m_player->GetMID()), nullptr);
    };

    // Bailing out at the second pillar.
    talk("First Pillar", {{"AltarOfSunAndVoid_Introduction", "AltarOfSunAndVoid_ChooseVoid1"},
                          {"AltarOfSunAndVoid_ChooseVoid1_Response", "AltarOfSunAndVoid_Goodbye"}});
    EXPECT_EQ(beams(), 1);
    EXPECT_FALSE(Offered(pillars.at("First Pillar")->GetMID())) << "a burning pillar is silent";
    talk("Second Pillar", {{"AltarOfSunAndVoid_VoidDescription2", "AltarOfSunAndVoid_BailOut"},
                           {"AltarOfSunAndVoid_BailOut_Response", "AltarOfSunAndVoid_Goodbye"}});
    EXPECT_EQ(beams(), 0);
    EXPECT_TRUE(script->GetActivePillars().empty());
    EXPECT_FALSE(PlayerHas("AltarOfSunAndVoid_ChooseVoid1")) << "the path is open again";
    EXPECT_TRUE(Offered(pillars.at("First Pillar")->GetMID()));

    // The sun's path to its end; the first pillar's answer heard twice.
    talk("First Pillar", {{"AltarOfSunAndVoid_Introduction", "AltarOfSunAndVoid_Confused"},
                          {"AltarOfSunAndVoid_Confused_Response", "AltarOfSunAndVoid_ChooseSun1"},
                          {"AltarOfSunAndVoid_ChooseSun1_Response", "AltarOfSunAndVoid_Goodbye"}});
    EXPECT_EQ(beams(), 1);
    const int asserts = m_world.Asserts();
    script->OnDialogSaid(pillars.at("First Pillar"), m_player->GetMID(),
                         GetEnum(EnumMap::DialogType, "AltarOfSunAndVoid_ChooseSun1_Response"));
    EXPECT_EQ(beams(), 1) << "a pillar burns once";
    EXPECT_GT(m_world.Asserts(), asserts) << "reported";
    talk("Second Pillar", {{"AltarOfSunAndVoid_SunDescription2", "AltarOfSunAndVoid_ChooseSun2"},
                           {"AltarOfSunAndVoid_ChooseSun2_Response", "AltarOfSunAndVoid_Goodbye"}});
    EXPECT_EQ(beams(), 2);
    EXPECT_FALSE(StoryCamSystem::Get()->HasQueuedSequence());
    talk("Third Pillar", {{"AltarOfSunAndVoid_SunDescription3", "AltarOfSunAndVoid_ChooseSun3"},
                          {"AltarOfSunAndVoid_ChooseSun3_Response", "AltarOfSunAndVoid_Goodbye"}});
    EXPECT_EQ(beams(), 3);
    EXPECT_TRUE(script->HasChosenSun());
    EXPECT_FALSE(script->HasChosenVoid());
    const SceneParticles* image = m_world.GetScene().Particles().GetSceneParticles(script->GetImageId());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->m_particleSystemTemplate, "AltarOfSunAndVoid_SunImage");
    EXPECT_TRUE(image->m_position.positionEquals(altar->GetPosition() + Ogre::Vector3(0.0f, 4.5f, 0.0f), 0.01f));
    EXPECT_EQ(StoryCamSystem::Get()->GetQueuedSequence(), StoryCamSequence_AltarOfSunAndVoid);
    for (const auto& [name, pillar] : pillars)
        EXPECT_FALSE(Offered(pillar->GetMID())) << name;

    // The sequence's end clears the altar and sets the sun's rune down on
    // the floor of the place.
    script->ClearAltar();
    EXPECT_EQ(beams(), 0);
    script->PlaceChosenRune();
    const Mobile* rune = nullptr;
    for (const auto& [mid, mobile] : m_world.GetScene().GetMobiles())
        if (mobile->GetTemplateName() == "Rune of the Sun")
            rune = mobile;
    ASSERT_NE(rune, nullptr);
    EXPECT_NEAR(rune->GetPosition().y - Ground(rune->GetPosition().x, rune->GetPosition().z), 1.0f, 0.1f);
}
