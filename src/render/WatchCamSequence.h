#pragma once
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/XML.h"
#include "render/WatchCamCharacter.h"
#include "render/WatchCamSound.h"
#include "render/WatchCamTransition.h"

// A short scripted scene played by the watch camera: camera moves, characters
// acting on a time line and sound cues. Read from camera_sequence.xml.
class WatchCamSequence : public XML
{
public:
    void LoadXML(const XmlElement& element) override;

    int GetNumTransitions() const { return static_cast<int>(camera_transition.size()); }
    int GetNumCharacters() const { return static_cast<int>(character.size()); }
    int GetNumSounds() const { return static_cast<int>(sound.size()); }
    WatchCamTransition* GetTransition(int index) { return At(camera_transition, index); }
    WatchCamCharacter* GetCharacter(int index) { return At(character, index); }
    WatchCamSound* GetSound(int index) { return At(sound, index); }

    // Reads every child of that name into records held by value; a list whose
    // element is present at least once is emptied first.
    template <class T>
    static void ReadRecords(const XmlElement& element, const std::string& child, std::vector<T>& records)
    {
        const int count = element.CountChildren(child);
        if (count == 0)
            return;
        records.clear();
        records.resize(count);
        auto record = records.begin();
        for (const XmlElement& node : element.Children(child))
            (record++)->LoadXML(node);
    }

    std::string name;
    std::vector<WatchCamTransition> camera_transition;
    std::vector<WatchCamCharacter> character;
    std::vector<WatchCamSound> sound;

private:
    template <class T>
    static T* At(std::vector<T>& records, int index)
    {
        if (index < 0 || index >= static_cast<int>(records.size()))
        {
            GAME_ASSERT_FAIL();
            return nullptr;
        }
        return &records[index];
    }
};
