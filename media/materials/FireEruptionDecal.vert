#version 120
// The ground under a fire eruption's warning: the decal's own grid over the
// terrain, its picture coordinates passed on.
uniform mat4 worldViewProj;
varying vec2 uv;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    uv = gl_MultiTexCoord0.xy;
}
