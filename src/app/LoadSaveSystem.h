#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "core/GameTitle.h"
#include "core/SaveGames.h"
#include "core/SavedSystem.h"
#include "core/Singleton.h"
#include "core/XML.h"

// The user's folders and the save games; the file helpers of the whole game
// come from SaveGames. Paths are UTF-8 strings with '/' separators and no
// trailing separator.
class LoadSaveSystem : public XML, public SavedSystem, public Singleton<LoadSaveSystem>, public SaveGames
{
public:
    // The system itself; SaveGames::Get() gives its interface.
    using Singleton<LoadSaveSystem>::Get;

    struct SaveFileEntry
    {
        std::string fileName;
        int64_t lastWriteTime = 0;
        uint32_t size = 0;
    };

    LoadSaveSystem();
    ~LoadSaveSystem() override;

    // Makes the game's folders and removes saves that a crash left unfinished.
    void InitFolders();
    void CopyDemoSaves();

    const std::string& GetLocalAppDataFolder() const override { return m_localAppDataFolder; }
    const std::string& GetDocumentsFolder() const override { return m_documentsFolder; }
    const std::string& GetSettingsFolder() const override { return m_settingsFolder; }
    std::string GetSavedGamesFolder() const override;

    // Every file of the Saved Games folder but unfinished saves.
    std::list<SaveFileEntry> GetSaveFileList();
    static bool IsValidFileName(const std::string& name);
    bool DeleteSaveFile(const std::string& name);
    std::string MakeSavePath(const std::string& name) const;
    bool SaveFileExists(const std::string& name) const;

    int GetSaveGameNumber() const { return m_saveGameNumber; }
    void IncrementSaveGameNumber() { ++m_saveGameNumber; }
    void ResetSaveGameNumber() { m_saveGameNumber = 1; }

    // Loads a save game (filled in with the save and load procedure).
    void LoadGame(const std::string& path, bool flag) override;

private:
    static void RequireFolder(const std::string& path);
    void RemoveUnfinishedSaves();

    std::string m_localAppDataFolder;
    std::string m_documentsFolder;
    std::string m_settingsFolder;
    int m_saveGameNumber = 1;

public:
    // The save-game document and the load procedure.
    static constexpr int kFileVersion = 102;

    // Writes the whole game; 0 on success, else the writer's error code.
    // With a previous name, the save being replaced is kept under it.
    int SaveGame(const std::string& name, const std::string& previousName = std::string());
    // Writes into a temporary file renamed over the save, so that a failed
    // write keeps the previous save, and syncs the file and its folder. With
    // a previous name, the file being replaced moves there once the new one
    // is whole.
    int WriteXMLToFile(const XmlElement& root, const std::string& name,
                       const std::string& previousName = std::string());
    // Whether a save can be loaded; on false the reason is in error.
    bool CheckSaveFile(const std::string& name, std::string& error);
    // The full path of a save name; false for a name that would leave the
    // Saved Games folder. The initial game file is taken as it is.
    bool ResolveSavePath(const std::string& name, std::string& path) const;
    void AutoSave();
    void OnSceneChange() override;
    void OnSpaceMissionComplete();
    XmlElement SaveState() override;
    void LoadState(const XmlElement& element) override;
    // Saves are numbered from 1 again.
    void ResetState() override { ResetSaveGameNumber(); }
    template <class Io>
    void Fields(Io& io);

    void RequestLoad(const std::string& name, bool disableAI);
    void RunPendingLoad() override;
    // Replaces the running game by a save; false when the save cannot be read.
    bool LoadGameImpl(const std::string& name);
    void LoadInitialGame();
    // Starts a new game: loads the initial game save, which then makes the
    // player from the option chosen on the character-creation screen.
    void StartNewGame();
    bool LoadMostRecentGame();
    bool IsLoadPending() const override { return !m_pendingLoad.empty(); }
    bool IsLoadingInitialGame() const override;
    bool IsLoadingSaveGame() const override { return m_loadingSaveGame; }
    bool IsNextAutoSaveSkipped() const { return m_skipNextAutoSave; }
    void DeleteAllMobiles();
    void ClearUniverseScenes();
    void ResetSystems();
    void LoadScenes(const XmlElement& root);
    void LoadSystems(const XmlElement& root);

private:
    void SaveScenes(XmlElement& root);
    void SaveSystems(XmlElement& root);
    void FinishPendingLoad();
    // Makes a freshly loaded initial game into the player's new game.
    bool SetUpNewGame();

    std::string m_pendingLoad;
    bool m_pendingDisableAI = false;
    bool m_skipNextAutoSave = false;
    bool m_loadingSaveGame = false;
};
