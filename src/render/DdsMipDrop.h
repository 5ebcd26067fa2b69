#pragma once
#include <functional>
#include <string>

#include <OgreDataStream.h>

// Drops the largest mip levels of DXT-compressed DDS textures while they are
// opened, following the texture quality (GraphicsSystem::GetMipmapsToSkip).
namespace DdsMipDrop
{
constexpr size_t kHeaderSize = 128;

// How many of a texture's top mip levels to drop (name, width, height): the
// graphics system installs its texture quality here while it exists.
using SkipRule = std::function<unsigned(const std::string&, unsigned, unsigned)>;
void SetSkipRule(SkipRule rule);

enum class Result
{
    NotDxt,     // not a DXT texture: the caller serves the file as it is
    Malformed,  // a DXT header whose sizes do not fit the file: nothing dropped
    Done,       // the texture was copied into memory, levels dropped as asked
};

// Reads the texture from the stream (positioned at its start, size known).
// On Done, out holds a memory stream that owns its buffer. On the other
// results out is empty and the stream's position is unspecified.
Result Apply(const std::string& textureName, Ogre::DataStream& stream, Ogre::DataStreamPtr& out);
}
