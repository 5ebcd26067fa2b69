#version 120
// A person lit by one light; the stim pattern follows the surface.
uniform mat4 worldViewProj;
uniform vec4 lightDirection;
varying vec2 uv;
varying float light;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    uv = gl_MultiTexCoord0.xy;
    vec3 towards = normalize(lightDirection.xyz - gl_Vertex.xyz * lightDirection.w);
    light = 0.35 + 0.65 * max(dot(normalize(gl_Normal), towards), 0.0);
}
