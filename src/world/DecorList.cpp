/*
 * Reads a scene's props file into three lists of heap objects and passes them on to the scene.
 * Scene::LoadDecorFile keeps a DecorList on the stack, calls Load and, only when that succeeds,
 * moves the decors, lights and spawn points out through the Take methods. Whatever has not been
 * taken by the time the list goes is deleted by its destructor, so ownership is either with the
 * list or with the taker.
 */
#include "world/DecorList.h"

#include "core/LogSystem.h"
#include "core/MediaPaths.h"
#include "core/StringUtil.h"
#include "core/XML.h"
#include "world/Decor.h"
#include "world/DecorMovable.h"
#include "world/Door.h"
#include "world/HoloScreen.h"
#include "world/MedicalEye.h"
#include "world/Projector.h"
#include "world/Scene.h"
#include "world/LightDesc.h"
#include "world/SpawnPoint.h"

namespace
{
// Reads the props of one kind and adds them to the list's decors.
template <class Kind>
void ReadProps(const XmlElement& root, const std::string& element, std::vector<Decor*>& decors)
{
    // A vector of Kind pointers does not convert to a vector of Decor pointers, so the props are
    // read into this local one and then appended behind the decors already there.
    std::vector<Kind*> props;
    XML::ReadObjectVector(root, element, props);
    decors.insert(decors.end(), props.begin(), props.end());
}
}

DecorList::~DecorList()
{
    for (Decor* decor : m_decors)
        delete decor;
    for (LightDesc* light : m_lights)
        delete light;
    for (SpawnPoint* spawnPoint : m_spawnPoints)
        delete spawnPoint;
}

bool DecorList::Load(const std::string& fileName, const std::string& sceneName)
{
    // Tested before the name is joined to the media folder, so that a refused name is never
    // opened.
    if (!IsSafeRelativePath(fileName))
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene " + sceneName + ": refused the decor file \"" + fileName + "\" outside the media folder", 2);
        return false;
    }
    std::string error;
    const XmlElement root = XML::TryOpenDocument(kMediaFolder + fileName, "decor_list", error);
    if (!root)
    {
        GAME_ASSERT_FAIL();
        LogErr("Scene " + sceneName + ": no props from the decor file \"" + fileName + "\": " + error, 2);
        return false;
    }
    // The kinds in this order: the props take their ids as they are read.
    XML::ReadObjectVector(root, "decor", m_decors);
    ReadProps<DecorMovable>(root, "movable_decor", m_decors);
    ReadProps<Door>(root, "door", m_decors);
    ReadProps<HoloScreen>(root, "holo_screen", m_decors);
    ReadProps<MedicalEye>(root, "medical_eye", m_decors);
    ReadProps<Projector>(root, "projector", m_decors);
    XML::ReadObjectVector(root, "light", m_lights);
    XML::ReadObjectVector(root, "spawn_point", m_spawnPoints);
    return true;
}

std::vector<Decor*> DecorList::TakeDecors()
{
    std::vector<Decor*> taken;
    // The swap leaves the member empty, so the destructor finds nothing to delete and a second
    // call returns an empty vector.
    taken.swap(m_decors);
    return taken;
}

std::vector<LightDesc*> DecorList::TakeLights()
{
    std::vector<LightDesc*> taken;
    taken.swap(m_lights);
    return taken;
}

std::vector<SpawnPoint*> DecorList::TakeSpawnPoints()
{
    std::vector<SpawnPoint*> taken;
    taken.swap(m_spawnPoints);
    return taken;
}

// The scene reads its props file here, beside the kinds of props, so that the
// scene itself needs none of them.
void Scene::LoadDecorFile(const std::string& decorFile)
{
    DecorList list;
    // Nothing has been added to the scene at this point, so a failed load leaves its lists as they
    // were.
    if (!list.Load(decorFile, m_name))
        return;
    AddDecorList(list.TakeDecors());
    for (LightDesc* light : list.TakeLights())
        m_lightDescs.push_back(light);
    for (SpawnPoint* spawnPoint : list.TakeSpawnPoints())
        m_spawnPoints.push_back(spawnPoint);
}
