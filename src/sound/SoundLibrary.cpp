/*
 * Reads the sound table into one map per faction and answers which file a sound type has for the
 * player. Each row goes through MapForRow into the map of its faction; GetSoundFile looks in the
 * map MapForPlayer picks and then in the faction-less one. Init must have run before a lookup can
 * find anything.
 */
#include "sound/SoundLibrary.h"

#include <vector>

#include "core/EnumMap.h"
#include "core/FieldReader.h"
#include "core/MediaPaths.h"
#include "core/PlayerControl.h"
#include "core/OptionSystem.h"

template <class Io>
void SoundTypeToFile::Fields(Io& io)
{
    // Type and file must be present; a row without a faction keeps 0 and so lands in the
    // faction-less map.
    io.Enum("type", type, EnumMap::SoundType, kRequired);
    io.Field("file", file, kRequired);
    io.Enum("faction", faction, EnumMap::Faction);
}

void SoundTypeToFile::LoadXML(const XmlElement& element)
{
    FieldReader::Load(*this, element);
}

void SoundLibrary::Init()
{
    Init(kSpreadsheetFolder + "sound.xml");
}

void SoundLibrary::Init(const std::string& path)
{
    LoadXML(OpenDocument(path, "sounds"));
}

void SoundLibrary::LoadXML(const XmlElement& root)
{
    std::vector<SoundTypeToFile*> rows;
    ReadObjectVector(root, "sound", rows);
    for (SoundTypeToFile* row : rows)
    {
        if (FileMap* files = MapForRow(row->faction))
        {
            // A second row for the same faction and type raises the assertion, and its file
            // replaces the first.
            GAME_ASSERT(files->count(row->type) == 0);
            (*files)[row->type] = row->file;
        }
        else
        {
            GAME_ASSERT_FAIL();
        }
        // The rows were allocated by the reading and are needed only until their file is copied.
        delete row;
    }
}

SoundLibrary::FileMap* SoundLibrary::MapForRow(int faction)
{
    switch (faction)
    {
    case kFactionNone:
        return &m_noFaction;
    case kFactionDadeRuvizuz:
        return &m_dadeRuvizuz;
    case kFactionOstravine:
        return &m_ostravine;
    case kFactionZid:
        return &m_zid;
    case kFactionZozarOvizo:
        return &m_zozarOvizo;
    default:
        // The alien faction has no map of its own, so a row for it is reported and dropped.
        return nullptr;
    }
}

const SoundLibrary::FileMap& SoundLibrary::MapForPlayer() const
{
    int faction = GetControlledFaction();
    // Without a controlled object the Ostravine sounds are used, and the alien faction borrows
    // those of Zozar Ovizo.
    if (faction == kFactionNone)
        faction = kFactionOstravine;
    else if (faction == kFactionAlien)
        faction = kFactionZozarOvizo;
    switch (faction)
    {
    case kFactionDadeRuvizuz:
        return m_dadeRuvizuz;
    case kFactionOstravine:
        return m_ostravine;
    case kFactionZozarOvizo:
        return m_zozarOvizo;
    default:
        return m_zid;
    }
}

std::string SoundLibrary::GetSoundFile(int type) const
{
    if (OptionSystem::Get()->m_disableSound)
        return std::string();
    // The player's map comes first. An empty file name counts as missing, so the search goes on to
    // the faction-less map.
    for (const FileMap* files : {&MapForPlayer(), &m_noFaction})
    {
        const auto found = files->find(type);
        if (found != files->end() && !found->second.empty())
            return found->second;
    }
    GAME_ASSERT_FAIL();
    return std::string();
}

int SoundLibrary::GetControlledFaction()
{
    return PlayerControl::Get()->GetControlledFaction();
}
