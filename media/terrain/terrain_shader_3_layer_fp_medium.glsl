#version 120
// The planet surface's ground of three layers or more, lit with normal-height textures and highlights.
#define MAX_LAYERS 6
#define NORMAL_HEIGHT
#define SPECULAR
#include "terrain_shader_fp.glsl"
