#version 120
// The shield bubble around a ship: brighter toward its rim, scaled by the
// pulse after a hit ("fade", 0 to 1).
uniform mat4 worldViewProj;
uniform vec3 eyePosition;
uniform float fade;
varying float intensity;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    vec3 toEye = normalize(eyePosition - gl_Vertex.xyz);
    float rim = 1.0 - abs(dot(normalize(gl_Normal), toEye));
    intensity = fade * (0.35 + 0.65 * rim);
}
