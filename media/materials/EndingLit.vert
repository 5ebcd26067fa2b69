#version 120
// A surface of the story's ending lit by the first light (the sun) as the
// fixed-function pipeline lights it: ambient and diffuse. The fragments get
// the lit colour and the seconds since the object's time effect began
// (custom parameter 6; 0 while none has begun).
uniform mat4 worldViewProj;
uniform vec4 lightPosition;
uniform vec4 lightDiffuse;
uniform vec4 ambientLight;
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceAmbient;
uniform float time;
uniform float effectStart;
varying vec3 colour;
varying float effectSeconds;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    vec3 normal = normalize(gl_Normal);
    vec3 toLight = normalize(lightPosition.xyz - gl_Vertex.xyz * lightPosition.w);
    float lambert = max(dot(normal, toLight), 0.0);
    colour = ambientLight.rgb * surfaceAmbient.rgb + lightDiffuse.rgb * surfaceDiffuse.rgb * lambert;
    effectSeconds = effectStart > 0.0 ? max(time - effectStart, 0.0) : 0.0;
    gl_TexCoord[0] = gl_MultiTexCoord0;
}
