// Times the overlay layer and the UI's frame step against their targets:
// - a sign of 2,000 rectangles, 200 captions and 50 markup texts of 1,000
//   characters re-batches and uploads in under 2 ms;
// - one changed shape is redrawn and uploaded in under 0.5 ms;
// - an idle frame costs under 20 microseconds;
// - UISystem::Update with all 64 screens idle costs under 50 microseconds.
// The layer runs without a window (buffers in system memory); the UI runs on
// CEGUI's Null renderer with the game's staged layout and skin.
#include <OgreDefaultHardwareBufferManager.h>
#include <OgreMaterialManager.h>
#include <OgreResourceGroupManager.h>
#include <OgreRoot.h>
#include <OgreTextureManager.h>

#include <algorithm>
#include <boost/filesystem.hpp>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/LogSystem.h"
#include "core/OptionSystem.h"
#include "core/TextDirectory.h"
#include "gorilla/Caption.h"
#include "gorilla/Layer.h"
#include "gorilla/MarkupText.h"
#include "gorilla/Rectangle.h"
#include "gorilla/ScreenRenderable.h"
#include "gorilla/Silverback.h"
#include "support/UITestWorld.h"
#include "ui/UISystem.h"

namespace fs = boost::filesystem;

namespace
{
// The median time of a run of calls, in microseconds.
double MedianMicroseconds(int runs, const std::function<void()>& before, const std::function<void()>& measured)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
    {
        before();
        const auto start = std::chrono::steady_clock::now();
        measured();
        times.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

bool Report(const char* what, double microseconds, double target)
{
    const bool ok = microseconds < target;
    std::printf("%-62s %10.1f us  (target < %.0f us)  %s\n", what, microseconds, target, ok ? "ok" : "TOO SLOW");
    return ok;
}

// An atlas of two fonts covering 32..126 on a 512 by 512 texture.
std::string AtlasText()
{
    std::string text = "[Texture]\nfile bench.png\nwhitepixel 1 1\n";
    for (int font : {14, 24})
    {
        text += "[Font." + std::to_string(font) + "]\nlineheight 30\nspacelength 8\nletterspacing 1\nrange 32 126\n";
        for (int code = 32; code <= 126; ++code)
            text += "glyph_" + std::to_string(code) + " " + std::to_string((code - 32) * 5) + " " +
                    std::to_string(font) + " 9 20 10\n";
    }
    return text + "[Sprites]\nicon 0 100 32 32\n";
}

bool BenchLayer(const std::string& folder)
{
    std::ofstream(folder + "/bench.gorilla") << AtlasText();
    Ogre::DefaultTextureManager textures;
    Ogre::ResourceGroupManager::getSingleton().addResourceLocation(folder, "FileSystem", "Bench");
    Ogre::TexturePtr texture = Ogre::TextureManager::getSingleton().create("bench.png", Ogre::RGN_DEFAULT);
    texture->setWidth(512);
    texture->setHeight(512);
    Ogre::ResourceGroupManager::getSingleton().initialiseResourceGroup("Bench");
    bool ok = true;
    {
        Gorilla::Silverback silverback;
        silverback.LoadAtlas("bench", "Bench");
        Gorilla::ScreenRenderable* sign = silverback.CreateScreenRenderable(Ogre::Vector2(20, 20), "bench");
        Gorilla::Layer* layer = sign->CreateLayer();
        std::vector<Gorilla::Rectangle*> rectangles;
        for (int i = 0; i < 2000; ++i)
        {
            rectangles.push_back(layer->CreateRectangle(float(i % 50) * 40, float(i / 50) * 20, 30, 15));
            rectangles.back()->SetBackgroundColour(Ogre::ColourValue(0.2f, 0.4f, 1.0f, 0.8f));
        }
        for (int i = 0; i < 200; ++i)
            layer->CreateCaption(14, float(i % 10) * 200, float(i / 10) * 30,
                                 L"Caption of a holo screen " + std::to_wstring(i));
        std::wstring markup;
        for (int i = 0; markup.size() < 1000; ++i)
            markup += (i % 8 == 0) ? L"%5Line\n" : L"%RWords of a longer story ";
        markup.resize(1000);
        for (int i = 0; i < 50; ++i)
            layer->CreateMarkupText(float(i % 5) * 400, float(i / 5) * 200, markup);

        sign->UpdateGeometry();  // shapes and texts build their own vertices once
        std::printf("sign of %zu vertices\n", sign->GetVertexCount());
        ok &= Report("re-batch and upload 2,000 rectangles, 200 captions, 50 texts",
                     MedianMicroseconds(
                         21, [] {}, [&] { sign->RenderVertices(true); }),
                     2000.0);
        int flip = 0;
        ok &= Report("one changed rectangle",
                     MedianMicroseconds(
                         51,
                         [&] {
                             rectangles[1000]->SetBackgroundColour(++flip % 2 ? Ogre::ColourValue::Red
                                                                              : Ogre::ColourValue::Green);
                         },
                         [&] { sign->UpdateGeometry(); }),
                     500.0);
        ok &= Report("idle frame (silverback step with nothing changed)",
                     MedianMicroseconds(
                         1001, [] {}, [&] { silverback.frameStarted(Ogre::FrameEvent()); }),
                     20.0);
    }
    Ogre::ResourceGroupManager::getSingleton().destroyResourceGroup("Bench");
    return ok;
}

// The UI with every screen idle, on the Null renderer, with the staged
// game's layout and skin.
bool BenchUI(const std::string& folder)
{
    StagedGameFolder staged;
    NullGUI gui(NullGUI::GameFolders(), folder + "/CEGUI.log");
    UISystems systems;
    TextDirectory::Get()->Load();
    UISystem::Get()->Init();
    return Report("UISystem::Update with 64 idle screens",
                  MedianMicroseconds(
                      1001, [] {}, [] { UISystem::Get()->Update(0.016f); }),
                  50.0);
}
}

int main()
{
    char folder[] = "/tmp/talmirek-bench-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    OptionSystem::Create();
    OptionSystem::Get()->m_logDirectory = folder;
    LogSystem::Create();
    LogSystem::Get()->OpenLog(folder, true);
    bool ok = true;
    {
        Ogre::Root root("", "", "");
        Ogre::DefaultHardwareBufferManager buffers;
        Ogre::MaterialManager::getSingleton().initialise();
        ok &= BenchLayer(folder);
        root.shutdown();
    }
    ok &= BenchUI(folder);
    LogSystem::Destroy();
    OptionSystem::Destroy();
    fs::remove_all(folder);
    return ok ? 0 : 1;
}
