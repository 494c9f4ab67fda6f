#version 120
// Background of the 3D view: the vertical gradient from colorstart (bottom)
// to colorend (top), with a faint grid that turns and scales with the view.
uniform vec2 resolution;
uniform vec4 colorstart;
uniform vec4 colorend;
uniform mat4 ProjectionMatrix;
uniform vec3 zoom;

void main()
{
    float t = clamp(gl_FragCoord.y / max(resolution.y, 1.0) * (80.0 / 60.0), 0.0, 1.0);
    vec3 c = mix(colorstart.rgb, colorend.rgb, t);
    vec2 p = (gl_FragCoord.xy - 0.5 * resolution) / max(resolution.y, 1.0);
    vec4 q = ProjectionMatrix * vec4(p, 0.0, 0.0);
    vec2 g = abs(fract(q.xy * 8.0 * max(zoom.x, 0.05)) - 0.5);
    float line = step(0.485, max(g.x, g.y));
    gl_FragColor = vec4(mix(c, c * 0.94, line * 0.5), 1.0);
}
