#pragma once
#include <list>
#include <string>

// The player's folders and where the loading of a save game stands, as the folders below the game's top ask for
// them, and the file helpers of the whole game. LoadSaveSystem implements it; Get() is that system while it exists
// and null before and after, like LoadSaveSystem::Get(). Paths are UTF-8 strings with '/' separators and no
// trailing separator.
class SaveGames
{
public:
    static SaveGames* Get() { return s_current; }

    SaveGames(const SaveGames&) = delete;
    SaveGames& operator=(const SaveGames&) = delete;

    virtual const std::string& GetLocalAppDataFolder() const = 0;
    virtual const std::string& GetDocumentsFolder() const = 0;
    virtual const std::string& GetSettingsFolder() const = 0;

    // A save game is being read; the one being read is the new game's own.
    virtual bool IsLoadingSaveGame() const = 0;
    virtual bool IsLoadingInitialGame() const = 0;
    // A load asked for waits for the scene switch, which runs it.
    virtual bool IsLoadPending() const = 0;
    virtual void RunPendingLoad() = 0;
    // A scene switch has finished.
    virtual void OnSceneChange() = 0;
    // The folder of the player's saves, and a load of one of them (the flag
    // returns the player to where the load put him, in the demonstration).
    virtual std::string GetSavedGamesFolder() const = 0;
    virtual void LoadGame(const std::string& path, bool flag) = 0;

    // File helpers: each reports a file-system error (an assertion and the line "LoadSaveSystem::<helper> -
    // <error>") and answers false.
    // The names of the files (not folders) of a folder.
    static std::list<std::string> ListFiles(const std::string& folder);
    static bool FileExists(const std::string& path);
    static bool DirectoryExists(const std::string& path);
    static bool CreateDirectory(const std::string& path);
    // Refuses to replace a file of the new name.
    static bool RenameFile(const std::string& from, const std::string& to);
    static bool DeleteFile(const std::string& path);
    static bool FileCopy(const std::string& from, const std::string& to, bool overwrite);

protected:
    SaveGames() { s_current = this; }
    virtual ~SaveGames() { s_current = nullptr; }

private:
    static inline SaveGames* s_current = nullptr;
};
