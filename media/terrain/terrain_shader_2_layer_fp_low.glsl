#version 120
// The planet surface's ground of one or two layers, lit from the diffuse textures alone.
#define MAX_LAYERS 2
#include "terrain_shader_fp.glsl"
