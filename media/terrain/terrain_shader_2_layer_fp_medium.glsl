#version 120
// The planet surface's ground of one or two layers, lit with normal-height textures and highlights.
#define MAX_LAYERS 2
#define NORMAL_HEIGHT
#define SPECULAR
#include "terrain_shader_fp.glsl"
