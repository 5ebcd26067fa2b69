#pragma once
#include <initializer_list>
#include <string>

#include <OgreResourceGroupManager.h>

#include "core/XML.h"
#include "objects/DeviceFactory.h"
#include "objects/UsageDirectory.h"
#include "story/ConversationDialogDirectory.h"
#include "story/ConversationScriptDirectory.h"
#include "support/TestSupport.h"

// The sample's particle files a place's tests draw with, copied into the
// folder and read as the resource group of that name.
inline void LoadPlaceEffects(TempDir& folder, const std::string& group, std::initializer_list<const char*> files)
{
    for (const char* file : files)
        folder.Write(file, ReadTextFile(std::string(TALMIREK_SOURCE_DIR) + "/media/materials/" + file));
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    groups.addResourceLocation(folder.Path(), "FileSystem", group);
    groups.initialiseResourceGroup(group);
}

// What the player may use and talk to in a place, from the sheets of the
// folder: the uses, the devices and the conversations.
inline void LoadPlaceUsesAndTalk(const std::string& sheets)
{
    UsageDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "usage.xml", "usage"));
    DeviceFactory::Get()->LoadXML(XML::OpenDocument(sheets + "device.xml", "devices"));
    ConversationDialogDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "conversation_dialog.xml", "dialog_sets"));
    ConversationScriptDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "conversation_script.xml", "scripts"));
}
