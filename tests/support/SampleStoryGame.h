#pragma once
// A test world holding the sample's new game, with its devices and
// conversation scripts, read as a saved game is read.
#include <gtest/gtest.h>

#include <string>

#include "core/XML.h"
#include "objects/DeviceFactory.h"
#include "story/ConversationScriptDirectory.h"
#include "support/SampleStartUp.h"
#include "world/SceneWorld.h"

class SampleStoryGame : public ::testing::Test
{
protected:
    SampleStoryGame()
    {
        EXPECT_TRUE(LinkStagedMedia(world.Folder()));
        const std::string sheets = "../../media/spreadsheet/";
        LoadSampleStartUp(sheets);
        DeviceFactory::Get()->LoadXML(XML::OpenDocument(sheets + "device.xml", "devices"));
        ConversationScriptDirectory::Get()->LoadXML(XML::OpenDocument(sheets + "conversation_script.xml", "scripts"));
        LoadSampleNewGame(sheets);
    }

    scenetest::SceneWorld world{true, true};
};
