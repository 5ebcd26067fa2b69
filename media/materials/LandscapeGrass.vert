#version 120
// Grass blades sway in the wind: the tops (the picture's top row) swing
// along x, each blade in its own phase by where it stands.
uniform mat4 worldViewProj;
uniform float time;
uniform float swayLength;
uniform float swaySpeed;
uniform float swayDistribution;
varying vec2 uv;
varying vec4 tint;

void main()
{
    vec4 position = gl_Vertex;
    float top = 1.0 - gl_MultiTexCoord0.y;
    position.x += sin(time * swaySpeed + position.x * swayDistribution) * swayLength * top;
    gl_Position = worldViewProj * position;
    uv = gl_MultiTexCoord0.xy;
    tint = gl_Color;
}
