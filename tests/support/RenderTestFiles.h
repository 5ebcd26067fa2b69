#pragma once
// Fixtures of the render tests: synthetic DDS files and an engine root with
// no window.
#include <chrono>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <OgreColourValue.h>

namespace Ogre
{
class Camera;
class RenderWindow;
class Root;
class DefaultHardwareBufferManager;
class ControllerManager;
class DefaultTextureManager;
}

class TempDir;

// A DDS file of the given size and FourCC ("DXT1", "DXT5", ...). Every byte
// of mip level i holds the value i, so the first byte after the header tells
// which level comes first.
std::string MakeDds(uint32_t width, uint32_t height, uint32_t mipCount, const char* fourCC);
// Reads a little-endian 32-bit value from a file's bytes.
uint32_t ReadLE32(const std::string& bytes, size_t offset);
// Changes a little-endian 32-bit value in a file's bytes.
void WriteLE32(std::string& bytes, size_t offset, uint32_t value);
std::string ReadBinaryFile(const std::string& path);
void WriteBinaryFile(const std::string& path, const std::string& bytes);

// Adds the meshes the build generates to a resource group, with copies (in
// `scripts`) of the named scripts of media/materials, and initialises the
// group. Scripts that need a render system cannot be loaded this way.
void AddGeneratedModels(const TempDir& scripts, std::initializer_list<const char*> scriptFiles,
                        const std::string& group);

// Declares the lighting values the game's program script (Lighting.program)
// declares, in the GPU program manager that exists.
void DeclareLightSharedParams();

// Ogre's root without a render system or window, with buffers in system
// memory; optionally with the ParticleFX plug-in.
class HeadlessRoot
{
public:
    explicit HeadlessRoot(bool withParticles = false);
    ~HeadlessRoot();
    Ogre::Root* Get() const { return m_root.get(); }

private:
    std::unique_ptr<Ogre::Root> m_root;
    std::unique_ptr<Ogre::DefaultHardwareBufferManager> m_buffers;
    std::unique_ptr<Ogre::ControllerManager> m_controllers;
    std::unique_ptr<Ogre::DefaultTextureManager> m_textures;
};

// A picture read from a window: RGB bytes, row by row from the top.
struct Shot
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
    // The pixels of the rectangle [left, right) x [top, bottom) whose colour
    // lies within [low, high] on every channel.
    int Count(const Ogre::ColourValue& low, const Ogre::ColourValue& high, int left, int top, int right,
              int bottom) const;
    int Count(const Ogre::ColourValue& low, const Ogre::ColourValue& high) const
    {
        return Count(low, high, 0, 0, width, height);
    }
};

// Ogre's root on the GL render system with a hidden window and the ParticleFX
// plug-in. Needs a display: run under xvfb-run.
class WindowRoot
{
public:
    WindowRoot(unsigned width, unsigned height);
    ~WindowRoot();
    Ogre::Root* Get() const { return m_root.get(); }
    // Shows what the camera sees on the whole window, on black, renders a
    // frame and reads the window. Particles move on by the time since the
    // last shot, but by no more than a tenth of a second: on a busy machine
    // the wall clock between two shots says nothing about the scene.
    Shot Shoot(Ogre::Camera* camera) const;

private:
    std::unique_ptr<Ogre::Root> m_root;
    Ogre::RenderWindow* m_window = nullptr;
    mutable std::chrono::steady_clock::time_point m_lastShot = std::chrono::steady_clock::now();
};
