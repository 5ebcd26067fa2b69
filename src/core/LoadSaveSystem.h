#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "core/Singleton.h"
#include "core/XML.h"

// The game's title, used for its user folders and message captions.
inline const char* const kGameTitle = "Ostravine Talmirek";

// The user's folders, the file helpers of the whole game and the save games.
// Paths are UTF-8 strings with '/' separators and no trailing separator.
class LoadSaveSystem : public XML, public Singleton<LoadSaveSystem>
{
public:
    struct SaveFileEntry
    {
        std::string fileName;
        int64_t lastWriteTime = 0;
        uint32_t size = 0;
    };

    LoadSaveSystem();
    ~LoadSaveSystem() override;

    void InitFolders();
    void CopyDemoSaves();

    const std::string& GetLocalAppDataFolder() const { return m_localAppDataFolder; }
    const std::string& GetDocumentsFolder() const { return m_documentsFolder; }
    const std::string& GetSettingsFolder() const { return m_settingsFolder; }
    std::string GetSavedGamesFolder() const;

    std::list<SaveFileEntry> GetSaveFileList();
    static std::list<std::string> ListFiles(const std::string& folder);
    static bool IsValidFileName(const std::string& name);
    bool DeleteSaveFile(const std::string& name);
    std::string MakeSavePath(const std::string& name) const;
    bool SaveFileExists(const std::string& name) const;

    // File helpers: each reports a file-system error and answers false.
    static bool FileExists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    static bool CreateDirectory(const std::string& path);
    static bool RenameFile(const std::string& from, const std::string& to);
    static bool DeleteFile(const std::string& path);
    static bool FileCopy(const std::string& from, const std::string& to, bool overwrite);

    int GetSaveGameNumber() const { return m_saveGameNumber; }
    void IncrementSaveGameNumber() { ++m_saveGameNumber; }
    void ResetSaveGameNumber() { m_saveGameNumber = 1; }

    // Loads a save game (filled in with the save and load procedure).
    void LoadGame(const std::string& path, bool flag);

private:
    static void RequireFolder(const std::string& path);

    std::string m_localAppDataFolder;
    std::string m_documentsFolder;
    std::string m_settingsFolder;
    int m_saveGameNumber = 1;
};
