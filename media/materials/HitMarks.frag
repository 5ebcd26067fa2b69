#version 120
// Recent hits glow on the hull. Each mark holds the struck point in the
// hull's own frame (xyz) and the seconds of glow it has left (w: 1 right
// after the hit, 0 once it has faded). The hot spot is as wide as the hull's
// mark size (x) times kSpread, so big hulls take big marks.
uniform vec4 hitMark0;
uniform vec4 hitMark1;
uniform vec4 hitMark2;
uniform vec4 hitMark3;
uniform vec4 hitMark4;
uniform vec4 hitMark5;
uniform vec4 hitMark6;
uniform vec4 hitMark7;
uniform vec4 markSize;
varying vec3 colour;
varying vec3 hullPoint;

const float kSpread = 2.5;
const vec3 kHot = vec3(1.0, 0.55, 0.15);

float Heat(vec4 mark)
{
    float reach = max(markSize.x * kSpread, 0.001);
    return clamp(mark.w, 0.0, 1.0) * (1.0 - smoothstep(0.0, reach, distance(hullPoint, mark.xyz)));
}

void main()
{
    float heat = max(max(max(Heat(hitMark0), Heat(hitMark1)), max(Heat(hitMark2), Heat(hitMark3))),
                     max(max(Heat(hitMark4), Heat(hitMark5)), max(Heat(hitMark6), Heat(hitMark7))));
    gl_FragColor = vec4(mix(colour, kHot, heat), 1.0);
}
