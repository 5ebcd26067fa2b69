#pragma once
#include <map>
#include <string>

#include "core/XML.h"

// One row of sound.xml: a sound type, its file and the faction it is for.
class SoundTypeToFile : public XML
{
public:
    void LoadXML(const XmlElement& element) override;
    template <class Io>
    void Fields(Io& io);

    int type = 0;
    std::string file;
    int faction = 0;
};

// Sound type -> file, with one set of files per playable faction so that the
// interface and ship alerts sound different depending on whose object the
// player controls. Read from media/spreadsheet/sound.xml.
class SoundLibrary : public XML
{
public:
    static constexpr int kFactionNone = 0;
    static constexpr int kFactionDadeRuvizuz = 1;
    static constexpr int kFactionOstravine = 2;
    static constexpr int kFactionZid = 3;
    static constexpr int kFactionZozarOvizo = 4;
    static constexpr int kFactionAlien = 7;

    void Init();
    // Init from another spreadsheet (tests and tools).
    void Init(const std::string& path);
    void LoadXML(const XmlElement& root) override;

    // The file of a sound type for the player's faction, falling back to the
    // faction-less file; empty when there is none or sound is off.
    std::string GetSoundFile(int type) const;

    // The faction of the object the player controls; 0 without one.
    static int GetControlledFaction();

private:
    using FileMap = std::map<int, std::string>;

    FileMap* MapForRow(int faction);
    const FileMap& MapForPlayer() const;

    FileMap m_noFaction;
    FileMap m_dadeRuvizuz;
    FileMap m_zozarOvizo;
    FileMap m_ostravine;
    FileMap m_zid;
};
