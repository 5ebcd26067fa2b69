#version 120
// A rock of an asteroid field, lit by the first light (a sun). A rock that
// the field has just placed at the edge of its sphere comes out of the dark:
// its colour rises from black to full over a few seconds after the time it
// was placed ("placedTime", x), which the game hands to every sub-entity.
uniform mat4 worldViewProj;
uniform vec4 lightPosition;
uniform vec4 lightDiffuse;
uniform vec4 ambientLight;
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceAmbient;
uniform float time;
uniform vec4 placedTime;
varying vec3 colour;

const float kFadeInSeconds = 3.0;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    vec3 toLight = normalize(lightPosition.xyz - gl_Vertex.xyz * lightPosition.w);
    float lambert = max(dot(normalize(gl_Normal), toLight), 0.0);
    float fadeIn = clamp((time - placedTime.x) / kFadeInSeconds, 0.0, 1.0);
    colour = (ambientLight.rgb * surfaceAmbient.rgb + lightDiffuse.rgb * surfaceDiffuse.rgb * lambert) * fadeIn;
}
