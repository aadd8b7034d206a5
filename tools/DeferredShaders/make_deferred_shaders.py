#!/usr/bin/env python3
"""Writes the deferred lighting path's built-in shaders (GLSL for both OpenGL
ES devices, one sub-program per keyword set) into Content/Shaders:

  Internal-PrePassLighting.shader       one light into the light buffer
  Internal-PrePassCollectShadows.shader a directional light's shadows per pixel
  Internal-CombineDepthNormals.shader   depth and normals into one texture

Run from the repository root: python3 tools/DeferredShaders/make_deferred_shaders.py
"""
import os
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "Content", "Shaders")

GLES2_PRELUDE = """#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
"""
GLES3_PRELUDE = """#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
"""


def subprogram(api, keywords, vertex, fragment, extra_defines=""):
    kw = ""
    if keywords:
        kw = "Keywords { " + " ".join('"%s"' % k for k in keywords) + " } "
    if api == "gles":
        text = "!!GLES\n" + GLES2_PRELUDE + extra_defines
        frag_decl = ""
        tag = "gles "
    else:
        text = "!!GLES3\n#version 300 es\n" + GLES3_PRELUDE + extra_defines
        frag_decl = "out highp vec4 _glesFragColor;\n"
        tag = "gles3"
    text += "#ifdef VERTEX\n" + vertex + "#endif\n#ifdef FRAGMENT\nprecision highp float;\n" + frag_decl
    text += fragment + "#endif\n"
    assert '"' not in text
    return 'SubProgram "%s" { %s"%s" }\n' % (tag, kw, text)


def fragment_stubs(variants):
    out = ""
    for api, keywords in variants:
        kw = ""
        if keywords:
            kw = "Keywords { " + " ".join('"%s"' % k for k in keywords) + " } "
        out += 'SubProgram "%s" { %s"%s" }\n' % ("gles " if api == "gles" else "gles3", kw,
                                                  "!!GLES" if api == "gles" else "!!GLES3")
    return out


def program_block(subprograms, variants):
    return ('    Program "vp" {\n' + "".join(subprograms) + '    }\n    Program "fp" {\n' +
            fragment_stubs(variants) + "    }\n")


# ---- the light pass ----

LIGHT_VERTEX = """ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
"""

LIGHT_FRAGMENT = """#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
"""

# (light keyword, shadow keyword or None, native map)
LIGHT_VARIANTS = [
    ("POINT", None), ("POINT", "SHADOWS_CUBE"),
    ("SPOT", None), ("SPOT", "SHADOWS_DEPTH"),
    ("DIRECTIONAL", None), ("DIRECTIONAL", "SHADOWS_SCREEN"),
]


def light_pass(hdr):
    subs = []
    variants = []
    for light, shadow in LIGHT_VARIANTS:
        for api in ("gles", "gles3"):
            natives = [False, True] if (api == "gles3" and shadow == "SHADOWS_DEPTH") else [False]
            for native in natives:
                keywords = [light, shadow if shadow else "SHADOWS_OFF"]
                if native:
                    keywords.append("SHADOWS_NATIVE")
                defines = "#define %s 1\n" % light
                if shadow:
                    defines += "#define %s 1\n" % shadow
                if native:
                    defines += "#define NATIVE_MAP 1\n"
                if hdr:
                    defines += "#define HDR_PASS 1\n"
                subs.append(subprogram(api, keywords, LIGHT_VERTEX, LIGHT_FRAGMENT, defines))
                variants.append((api, keywords))
    blend = "Blend One One" if hdr else "Blend DstColor Zero"
    return ("  Pass {\n    ZWrite Off %s Fog { Mode Off }\n" % blend + program_block(subs, variants) + "  }\n")


def write_lighting():
    text = ("// One light of the deferred lighting path into the light buffer: the\n"
            "// pixel's world position from the depth texture and the ray to its\n"
            "// camera-space far plane, its normal from the normals buffer, the light's\n"
            "// diffuse term with attenuation, spot cone, cookie and shadow. Pass 0 multiplies\n"
            "// exp2(-light) into a buffer cleared to white (LDR), pass 1 adds the\n"
            "// light into one cleared to black (HDR). Written by\n"
            "// tools/DeferredShaders/make_deferred_shaders.py.\n"
            'Shader "Hidden/Internal-PrePassLighting" {\n'
            "  Properties {\n"
            '    _LightTexture0 ("", 2D) = "white" {}\n'
            "  }\n"
            "  SubShader {\n" + light_pass(False) + light_pass(True) + "  }\n}\n")
    with open(os.path.join(OUT, "Internal-PrePassLighting.shader"), "w") as f:
        f.write(text)


# ---- collecting a directional light's shadows ----

COLLECT_VERTEX = """ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  v_ray = _glesNormal;
}
"""

COLLECT_FRAGMENT = """uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
VARY_IN highp vec2 v_uv;
VARY_IN highp vec3 v_ray;
void main() {
  // The ray from the camera to the far plane in world space (the quad is
  // drawn without the camera's matrices, so nothing here depends on them);
  // the linear depth scales it to the pixel's point.
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec3 world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
  highp float shadow = 1.0;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
#else
    highp float lit = p.z - 0.005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  FRAG_OUT = vec4(mix(shadow, 1.0, fade));
}
"""


def write_collect():
    subs = []
    variants = []
    for api in ("gles", "gles3"):
        for native in ([False, True] if api == "gles3" else [False]):
            for spheres in (False, True):
                keywords = (["SHADOWS_DEPTH"] + (["SHADOWS_NATIVE"] if native else []) +
                            (["SHADOWS_SPLIT_SPHERES"] if spheres else []))
                defines = ("#define NATIVE_MAP 1\n" if native else "") + (
                    "#define SPLIT_SPHERES 1\n" if spheres else "")
                subs.append(subprogram(api, keywords, COLLECT_VERTEX, COLLECT_FRAGMENT, defines))
                variants.append((api, keywords))
    text = ("// A directional light's shadows resolved per screen pixel for the deferred\n"
            "// lighting path: 1 lit, the shadow strength where shadowed. Written by\n"
            "// tools/DeferredShaders/make_deferred_shaders.py.\n"
            'Shader "Hidden/Internal-PrePassCollectShadows" {\n'
            '  Properties { _ShadowMapTexture ("", any) = "" {} }\n'
            "  SubShader {\n  Pass {\n    ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n" +
            program_block(subs, variants) + "  }\n  }\n}\n")
    with open(os.path.join(OUT, "Internal-PrePassCollectShadows.shader"), "w") as f:
        f.write(text)


# ---- depth and normals into one texture ----

COMBINE_VERTEX = """ATTR vec4 _glesVertex;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
}
"""

COMBINE_FRAGMENT = """uniform highp sampler2D _CameraDepthTexture;
uniform highp sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
// The rows of the camera's view rotation: the quad is drawn without the
// camera's matrices.
uniform highp vec4 _DepthNormalsView0;
uniform highp vec4 _DepthNormalsView1;
uniform highp vec4 _DepthNormalsView2;
VARY_IN highp vec2 v_uv;
void main() {
  highp float raw = TEX2D(_CameraDepthTexture, v_uv).r;
  highp float depth = 1.0 / (_ZBufferParams.x * raw + _ZBufferParams.y);
  highp vec3 world = TEX2D(_CameraNormalsTexture, v_uv).rgb * 2.0 - 1.0;
  // To view space (looking down -z), as the depth-normals texture keeps it.
  highp vec3 n = normalize(vec3(dot(_DepthNormalsView0.xyz, world), dot(_DepthNormalsView1.xyz, world),
                                dot(_DepthNormalsView2.xyz, world)));
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 d = fract(vec2(1.0, 255.0) * clamp(depth, 0.0, 0.999));
  d.x -= d.y / 255.0;
  FRAG_OUT = raw >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(enc, d);
}
"""


def write_combine():
    subs = [subprogram(api, [], COMBINE_VERTEX, COMBINE_FRAGMENT) for api in ("gles", "gles3")]
    variants = [("gles", []), ("gles3", [])]
    text = ("// The deferred path's depth-normals texture from its depth texture and\n"
            "// normals buffer: the view-space normal (stereographic, in xy) and the\n"
            "// depth as a fraction of the far plane (two 8-bit parts, in zw). Written by\n"
            "// tools/DeferredShaders/make_deferred_shaders.py.\n"
            'Shader "Hidden/Internal-CombineDepthNormals" {\n'
            "  SubShader {\n  Pass {\n    ZTest Always Cull Off ZWrite Off Fog { Mode Off }\n" +
            program_block(subs, variants) + "  }\n  }\n}\n")
    with open(os.path.join(OUT, "Internal-CombineDepthNormals.shader"), "w") as f:
        f.write(text)


def main():
    write_lighting()
    write_collect()
    write_combine()
    return 0


if __name__ == "__main__":
    sys.exit(main())
