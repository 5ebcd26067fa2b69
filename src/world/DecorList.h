#pragma once
#include <string>
#include <vector>

class Decor;
class LightDesc;
class SpawnPoint;

// The props file a scene file names ("decor_file", below the media
// folder, root element "decor_list"): its decors, lights and spawn points,
// read in that order. The scene takes what it reads.
class DecorList
{
public:
    DecorList() = default;
    ~DecorList();
    DecorList(const DecorList&) = delete;
    DecorList& operator=(const DecorList&) = delete;

    // Reads "../../media/" + fileName. A name that leaves the media folder, a
    // file that cannot be read and a wrong root element each assert, are
    // logged for the scene and read nothing (false).
    bool Load(const std::string& fileName, const std::string& sceneName);

    // Hand the read objects over; the list then no longer owns them.
    std::vector<Decor*> TakeDecors();
    std::vector<LightDesc*> TakeLights();
    std::vector<SpawnPoint*> TakeSpawnPoints();

private:
    std::vector<Decor*> m_decors;
    std::vector<LightDesc*> m_lights;
    std::vector<SpawnPoint*> m_spawnPoints;
};
