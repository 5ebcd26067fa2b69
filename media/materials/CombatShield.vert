#version 120
// The shield gun's shield: its texture coordinates run across (u) and up
// (v) the shield.
uniform mat4 worldViewProj;
varying vec2 uv;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    uv = gl_MultiTexCoord0.xy;
}
