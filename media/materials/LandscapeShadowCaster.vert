#version 120
uniform mat4 worldViewProj;
uniform vec4 depthRange;
varying float depth;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    // Depth from the light, 0 at the near and 1 at the far plane.
    depth = (gl_Position.z - depthRange.x) * depthRange.w;
}
