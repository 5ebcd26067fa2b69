#version 120
// A hull that shows where it was hit, lit by the first light (a sun) as the
// fixed-function hull is: ambient, diffuse and specular of the surface. The
// fragments get the point of the hull in its own frame, the frame in which
// the game keeps the hits.
uniform mat4 worldViewProj;
uniform vec4 lightPosition;
uniform vec4 lightDiffuse;
uniform vec4 lightSpecular;
uniform vec4 cameraPosition;
uniform vec4 ambientLight;
uniform vec4 surfaceDiffuse;
uniform vec4 surfaceAmbient;
uniform vec4 surfaceSpecular;
uniform float surfaceShininess;
varying vec3 colour;
varying vec3 hullPoint;

void main()
{
    gl_Position = worldViewProj * gl_Vertex;
    vec3 normal = normalize(gl_Normal);
    vec3 toLight = normalize(lightPosition.xyz - gl_Vertex.xyz * lightPosition.w);
    vec3 toEye = normalize(cameraPosition.xyz - gl_Vertex.xyz);
    float lambert = max(dot(normal, toLight), 0.0);
    float shine = 0.0;
    if (lambert > 0.0)
        shine = pow(max(dot(normal, normalize(toLight + toEye)), 0.0), max(surfaceShininess, 1.0));
    colour = ambientLight.rgb * surfaceAmbient.rgb + lightDiffuse.rgb * surfaceDiffuse.rgb * lambert +
             lightSpecular.rgb * surfaceSpecular.rgb * shine;
    hullPoint = gl_Vertex.xyz;
}
