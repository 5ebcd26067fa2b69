#version 120
// The planet surface's ground of three layers or more, lit from the diffuse textures alone.
#define MAX_LAYERS 6
#include "terrain_shader_fp.glsl"
