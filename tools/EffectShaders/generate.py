# Writes the camera effects' Vexil shaders under Content/Shaders/Effects: one
# vertex program per kind of quad, each pass's fragment program given below,
# both as GLSL ES 1.00 ("gles ") and 3.00 ("gles3"). Run: python3 generate.py
import os, re
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Content", "Shaders", "Effects")

VS = {
 "blit": ("varying vec2 uv;", "uv = _glesMultiTexCoord0.xy;", ["_glesMultiTexCoord0"], ""),
 "grid": ("varying vec2 uv;\nvarying vec2 uv1;\nvarying vec2 screenUV;", "uv = _glesMultiTexCoord0.xy;\n  uv1 = _glesMultiTexCoord1.xy;\n  screenUV = _glesVertex.xy;", ["_glesMultiTexCoord0", "_glesMultiTexCoord1"], ""),
 "taps": ("varying vec2 uv;\nvarying vec2 uv1;\nvarying vec2 uv2;\nvarying vec2 uv3;",
          "uv = _glesMultiTexCoord0.xy;\n  uv1 = _glesMultiTexCoord1.xy;\n  uv2 = _glesMultiTexCoord2.xy;\n  uv3 = _glesMultiTexCoord3.xy;",
          ["_glesMultiTexCoord0", "_glesMultiTexCoord1", "_glesMultiTexCoord2", "_glesMultiTexCoord3"], ""),
 # A bokeh sprite per grid cell: the cell's colour and strength read from
 # _Source in the vertex program; the quad grows with the strength.
 "bokeh": ("varying vec2 uv;\nvarying vec4 tint;",
           "uv = _glesMultiTexCoord0.xy;\n  tint = texture2DLod(_Source, _glesMultiTexCoord1.xy, 0.0);\n  float size = tint.a > 0.01 ? tint.a : 0.0;\n  pos = vec4(_glesVertex.xy + (uv * 2.0 - 1.0) * _ArScale.xy * size, 0.0, 1.0);",
           ["_glesMultiTexCoord0", "_glesMultiTexCoord1"], "uniform sampler2D _Source;\nuniform vec4 _ArScale;"),
 # The fog quad's vertex z names the frustum-corner row of its screen corner.
 "fog": ("varying vec2 uv;\nvarying vec4 ray;",
         "uv = _glesMultiTexCoord0.xy;\n  int index = int(_glesVertex.z + 0.5);\n  ray = vec4(_FrustumCornersWS[0][index], _FrustumCornersWS[1][index], _FrustumCornersWS[2][index], 0.0);\n  pos.z = 0.1;",
         ["_glesMultiTexCoord0"], "uniform mat4 _FrustumCornersWS;"),
}

# Values a pass needs at full precision where the fragment stage has it
# (FACTOR): on GLES 3 it always has, so the macro becomes highp there.
FACTOR_PRECISION = "// Where the fragment stage has no highp, the factors take mediump.\n#ifdef GL_FRAGMENT_PRECISION_HIGH\n#define FACTOR highp\n#else\n#define FACTOR mediump\n#endif\n"

# On GLES 3 a pass may name fragment uniforms (precision, type, name) that
# the vertex program copies into flat varyings instead: the same values at
# the same precision, but Mesa's rasterizer (llvmpipe) reads a fragment
# uniform lane by lane for every block of pixels, a flat varying once a
# triangle.
def flat_uniforms(vsrc, fsrc, uniforms):
    outs, copies, ins, defines = [], [], [], []
    for precision, kind, name in uniforms:
        decl = re.search(r"uniform (?:\w+ )?%s %s;\n" % (kind, name), fsrc)
        assert decl, name
        fsrc = fsrc.replace(decl.group(0), "", 1)
        outs.append("uniform %s %s %s;\nflat out %s %s %s_v;" % (precision, kind, name, precision, kind, name))
        copies.append("%s_v = %s;" % (name, name))
        ins.append("flat in %s %s %s_v;\n#define %s %s_v" % (precision, kind, name, name, name))
    vsrc = vsrc.replace("\nvoid main() {", "\n" + "\n".join(outs) + "\nvoid main() {", 1)
    vsrc = vsrc.replace("gl_Position = ", "\n  ".join(copies) + "\n  gl_Position = ", 1)
    fsrc = fsrc.replace("\nvoid main() {", "\n" + "\n".join(ins) + "\nvoid main() {", 1)
    return vsrc, fsrc

def program(vs, frag, gles3, flat=()):
    varyings, body, attrs, vuniforms = VS[vs]
    if "index]" in body:
        # GLES 2.0 loops/indices: constant-index access only, so pick the row by comparison.
        body = body.replace("int index = int(_glesVertex.z + 0.5);\n  ray = vec4(_FrustumCornersWS[0][index], _FrustumCornersWS[1][index], _FrustumCornersWS[2][index], 0.0);",
          "float index = floor(_glesVertex.z + 0.5);\n  mat4 c = _FrustumCornersWS;\n  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);\n  ray = row;")
    attr_lines = "\n".join("attribute vec4 %s;" % a for a in ["_glesVertex"] + attrs)
    vsrc = "%s\nuniform mat4 glstate_matrix_mvp;\n%s\n%s\nvoid main() {\n  vec4 pos = _glesVertex;\n  %s\n  gl_Position = glstate_matrix_mvp * pos;\n}" % (attr_lines, vuniforms, varyings, body)
    if vs == "bokeh":
        # Placed in clip space directly.
        vsrc = vsrc.replace("gl_Position = glstate_matrix_mvp * pos;", "gl_Position = pos;")
    fsrc = "precision mediump float;\n%s\n%s" % (varyings, frag.strip())
    if gles3:
        vsrc = re.sub(r"\battribute\b", "in", vsrc)
        vsrc = re.sub(r"\bvarying\b", "out", vsrc)
        vsrc = re.sub(r"\btexture2DLod\b", "textureLod", vsrc)
        fsrc = re.sub(r"\bvarying\b", "in", fsrc)
        fsrc = re.sub(r"\btexture2D\b", "texture", fsrc)
        fsrc = re.sub(r"\btexture3D\b", "texture", fsrc)
        fsrc = re.sub(r"\bgl_FragColor\b", "_glesFragColor", fsrc)
        fsrc = fsrc.replace(FACTOR_PRECISION, "")
        fsrc = re.sub(r"\bFACTOR\b", "highp", fsrc)
        fsrc = fsrc.replace("precision mediump float;", "precision mediump float;\nout vec4 _glesFragColor;", 1)
        if flat:
            vsrc, fsrc = flat_uniforms(vsrc, fsrc, flat)
        return "!!GLES3\n#version 300 es\n#ifdef VERTEX\n%s\n#endif\n#ifdef FRAGMENT\n%s\n#endif\n" % (vsrc, fsrc)
    return "!!GLES\n#ifdef VERTEX\n%s\n#endif\n#ifdef FRAGMENT\n%s\n#endif\n" % (vsrc, fsrc)

def shader(filename, name, comment, properties, passes):
    out = []
    for line in comment.strip().splitlines():
        out.append("// " + line)
    out.append('Shader "%s" {' % name)
    out.append("  Properties {")
    for p in properties:
        out.append("    " + p)
    out.append("  }")
    out.append("  SubShader {")
    for p in passes:
        vs = p.get("vs", "blit")
        state = p.get("state", "ZTest Always Cull Off ZWrite Off")
        if "note" in p:
            out.append("    // Pass %d: %s" % (len([x for x in out if x.startswith("    Pass")]), p["note"]))
        out.append("    Pass {")
        out.append("      " + state)
        out.append('      Program "vp" {')
        out.append('        SubProgram "gles " { "%s" }' % program(vs, p.get("frag_gles", p["frag"]), False))
        out.append('        SubProgram "gles3" { "%s" }' % program(vs, p["frag"], True, p.get("flat", ())))
        out.append("      }")
        out.append('      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }')
        out.append("    }")
    out.append("  }")
    out.append("  Fallback Off")
    out.append("}")
    open(os.path.join(OUT, filename), "w").write("\n".join(out) + "\n")

MAIN = "uniform sampler2D _MainTex;\n"
LUM = "float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }\n"
# High precision: near the far plane the depth buffer's steps are far finer
# than a medium-precision float's, which reads the sky halfway to the far
# plane (1 / (x z + y) with x and y in the thousands).
DEPTH = "uniform highp sampler2D _CameraDepthTexture;\nuniform highp vec4 _ZBufferParams;\nhighp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }\n"

def frag(decls, body):
    return decls + "void main() {\n  " + body.strip() + "\n}\n"

# ---------------------------------------------------------------- fog
fog_decl = MAIN + DEPTH + "uniform vec4 _CameraWS;\nuniform vec4 _StartDistance;\nuniform vec4 _Y;\nuniform float _GlobalDensity;\nuniform vec4 _FogColor;\n"
fog_modes = [
 ("absolute height and distance", "float f = ComputeDistance(depth) + ComputeHalfSpace(wsDir, depth);"),
 ("absolute height", "float f = ComputeHalfSpace(wsDir, depth);"),
 ("distance", "float f = ComputeDistance(depth);"),
 ("height relative to the camera, and distance", "float f = ComputeDistance(depth) + ComputeHalfSpaceRelative(wsDir, depth);"),
]
fog_helpers = """float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
"""
shader("GlobalFog.shader", "Hidden/GlobalFog", "Height and distance fog over the image from the camera's depth texture; one\npass per fog mode. The quad's vertex z picks the view ray's frustum corner.",
 ['_MainTex ("Base (RGB)", 2D) = "black" {}'],
 [{"vs": "fog", "note": n, "frag": frag(fog_decl + fog_helpers,
   "float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  vec3 wsDir = ray.xyz;\n  %s\n  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);\n  if (depth >= 0.9999) fog = 1.0;\n  gl_FragColor = mix(_FogColor, texture2D(_MainTex, uv), fog);" % body)} for n, body in fog_modes])

# ---------------------------------------------------------------- sun shafts
ss_decl = MAIN + "uniform sampler2D _ColorBuffer;\nuniform sampler2D _Skybox;\n" + DEPTH + "uniform vec4 _BlurRadius4;\nuniform vec4 _SunPosition;\nuniform vec4 _SunColor;\nuniform float _NoSkyBoxMask;\n" + LUM
shafts = [
 ("combine, screen blend", "vec4 c = texture2D(_MainTex, uv);\n  vec4 s = clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);\n  gl_FragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - s);"),
 ("one radial blur step towards the sun", "vec2 step = (_SunPosition.xy - uv) * _BlurRadius4.xy;\n  vec4 c = vec4(0.0);\n  vec2 p = uv;\n  for (int i = 0; i < 6; i++) { c += texture2D(_MainTex, p); p += step; }\n  gl_FragColor = c / 6.0;"),
 ("sky mask from the depth texture", "float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  vec4 c = texture2D(_MainTex, uv);\n  vec2 d = _SunPosition.xy - uv;\n  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);\n  float sky = depth > 0.99 ? 1.0 : 0.0;\n  gl_FragColor = vec4(Luminance(c.rgb) * sky * dist);"),
 ("sky mask from the skybox image", "vec4 sky = texture2D(_Skybox, uv);\n  vec4 c = texture2D(_MainTex, uv);\n  vec2 d = _SunPosition.xy - uv;\n  float dist = clamp(_SunPosition.w - length(d), 0.0, 1.0);\n  float mask = 1.0 - clamp(length(sky.rgb - c.rgb) * 4.0, 0.0, 1.0);\n  gl_FragColor = vec4(Luminance(c.rgb) * max(mask, _NoSkyBoxMask) * dist);"),
 ("combine, additive", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = c + clamp(texture2D(_ColorBuffer, uv) * _SunColor, 0.0, 1.0);"),
]
shader("SunShaftsComposite.shader", "Hidden/SunShaftsComposite", "Sun shafts: the sky mask, radial blur steps and the two final combines.",
 ['_MainTex ("Base", 2D) = "" {}', '_ColorBuffer ("Color", 2D) = "" {}', '_Skybox ("Skybox", 2D) = "" {}'],
 [{"note": n, "frag": frag(ss_decl, b)} for n, b in shafts])
shader("SimpleClear.shader", "Hidden/SimpleClear", "Paints black: the one-texel border of the sun-shaft buffers.", [],
 [{"frag": frag("", "gl_FragColor = vec4(0.0);")}])

# ---------------------------------------------------------------- tonemapping
tm_decl = MAIN + "uniform vec4 _MainTex_TexelSize;\nuniform sampler2D _SmallTex;\nuniform sampler2D _Curve;\nuniform vec4 _HdrParams;\nuniform float _AdaptionSpeed;\nuniform float _ExposureAdjustment;\nuniform float _RangeScale;\nuniform vec4 _Time;\n" + LUM + """vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
"""
tm = [
 ("final adaptive Reinhard", "vec4 c = texture2D(_MainTex, uv);\n  float avg = texture2D(_SmallTex, uv).x;\n  float lw = Luminance(c.rgb);\n  float ld = lw * _HdrParams.z / (0.001 + avg);\n  ld = ld * (1.0 + ld / _HdrParams.w) / (1.0 + ld);\n  gl_FragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);"),
 ("luminance of the first downsample", "vec4 c = texture2D(_MainTex, uv);\n  float l = Luminance(c.rgb);\n  gl_FragColor = vec4(l, l, l, l);"),
 ("adapt the stored luminance: blended over it by the adaption speed", "vec4 cur = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(cur.xy, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));"),
 ("store the new luminance", "vec4 cur = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(cur.xy, 0.0, 1.0);"),
 ("user curve", "vec4 c = texture2D(_MainTex, uv);\n  vec3 t = c.rgb * _RangeScale;\n  gl_FragColor = vec4(texture2D(_Curve, vec2(t.r, 0.5)).r, texture2D(_Curve, vec2(t.g, 0.5)).g, texture2D(_Curve, vec2(t.b, 0.5)).b, c.a);"),
 ("Hable", "vec4 c = texture2D(_MainTex, uv);\n  vec3 w = Hable(vec3(11.2));\n  gl_FragColor = vec4(Hable(c.rgb * _ExposureAdjustment) / w, c.a);"),
 ("simple Reinhard", "vec4 c = texture2D(_MainTex, uv);\n  vec3 t = c.rgb * _ExposureAdjustment;\n  gl_FragColor = vec4(t / (1.0 + t), c.a);"),
 ("optimized Hejl-Dawson", "vec4 c = texture2D(_MainTex, uv);\n  vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);\n  gl_FragColor = vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), c.a);"),
 ("photographic", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);"),
 ("downsample keeping the maximum", "vec2 h = _MainTex_TexelSize.xy * 0.5;\n  vec4 a = texture2D(_MainTex, uv + vec2(-h.x, -h.y));\n  vec4 b = texture2D(_MainTex, uv + vec2(h.x, -h.y));\n  vec4 c = texture2D(_MainTex, uv + vec2(-h.x, h.y));\n  vec4 d = texture2D(_MainTex, uv + vec2(h.x, h.y));\n  gl_FragColor = vec4((a.x + b.x + c.x + d.x) * 0.25, max(max(a.y, b.y), max(c.y, d.y)), 0.0, 1.0);"),
 ("final adaptive Reinhard, automatic white", "vec4 c = texture2D(_MainTex, uv);\n  vec2 avg = texture2D(_SmallTex, uv).xy;\n  float white = max(avg.y * avg.y, 0.001);\n  float lw = Luminance(c.rgb);\n  float ld = lw * _HdrParams.z / (0.001 + avg.x);\n  ld = ld * (1.0 + ld / white) / (1.0 + ld);\n  gl_FragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);"),
]
shader("Tonemapper.shader", "Hidden/Tonemapper", "Tonemapping operators, the luminance reduction and the adaptation passes.",
 ['_MainTex ("", 2D) = "black" {}', '_SmallTex ("", 2D) = "grey" {}', '_Curve ("", 2D) = "black" {}'],
 [dict({"note": n, "frag": frag(tm_decl, b)}, **({"state": "ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha"} if i == 2 else {})) for i, (n, b) in enumerate(tm)])

# ---------------------------------------------------------------- noise and grain
ng_decl = MAIN + "uniform sampler2D _NoiseTex;\nuniform vec4 _MainTex_TexelSize;\nuniform vec4 _NoiseTex_TexelSize;\nuniform vec4 _NoisePerChannel;\nuniform vec4 _NoiseTilingPerChannel;\nuniform vec4 _MidGrey;\nuniform vec4 _NoiseAmount;\n" + LUM + """vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
"""
# The cell's spot of noise, one noise texel per source pixel at a tiling of 64;
# the place inside the 64-pixel cell comes from the screen position.
grain = "vec2 cell = fract(screenUV / (64.0 * _MainTex_TexelSize.xy));\n  vec2 step = cell * _NoiseTex_TexelSize.xy;\n  vec3 m = vec3(texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.x).r, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.y).g, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.z).b);"
shader("NoiseAndGrain.shader", "Hidden/NoiseAndGrain", "Film grain: the grain grid straight onto the image, the combine of the\nsoftened grain buffer, and the grid into that buffer.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_NoiseTex ("Noise (RGB)", 2D) = "white" {}'],
 [{"vs": "grid", "note": "grain grid onto the image", "frag": frag(ng_decl, grain + "\n  vec4 c = texture2D(_MainTex, screenUV);\n  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);")},
  {"note": "combine the image with the softened grain", "frag": frag(ng_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec3 m = texture2D(_NoiseTex, uv).rgb;\n  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);")},
  {"vs": "grid", "note": "grain grid into the softened buffer", "frag": frag(ng_decl, grain + "\n  gl_FragColor = vec4(m, 1.0);")}])
shader("NoiseAndGrainDX11.shader", "Hidden/NoiseAndGrainDX11", "Film grain of the shader-level-50 path: colour and monochrome grids onto\nthe image and into the softened buffer, and the combine.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_NoiseTex ("Noise (RGB)", 2D) = "white" {}'],
 [{"vs": "grid", "note": "colour grain grid onto the image", "frag": frag(ng_decl, grain + "\n  vec4 c = texture2D(_MainTex, screenUV);\n  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);")},
  {"vs": "grid", "note": "monochrome grain grid onto the image", "frag": frag(ng_decl, grain + "\n  vec4 c = texture2D(_MainTex, screenUV);\n  gl_FragColor = vec4(Overlay(vec3(m.r), c.rgb), c.a);")},
  {"vs": "grid", "note": "colour grain into the softened buffer", "frag": frag(ng_decl, grain + "\n  gl_FragColor = vec4(m, 1.0);")},
  {"vs": "grid", "note": "monochrome grain into the softened buffer", "frag": frag(ng_decl, grain + "\n  gl_FragColor = vec4(vec3(m.r), 1.0);")},
  {"note": "combine the image with the softened grain", "frag": frag(ng_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec3 m = texture2D(_NoiseTex, uv).rgb;\n  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);")}])

# ---------------------------------------------------------------- vignetting
shader("Vignetting.shader", "Hidden/Vignetting", """Darkens the corners, mixing in the blurred copy where _Blur asks for it
(pass 0); pass 1 is the same without the blurred copy, for a _Blur of 0,
which mixes none of it in.""",
 ['_MainTex ("Base", 2D) = "white" {}', '_VignetteTex ("Vignette", 2D) = "white" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _VignetteTex;\nuniform float _Intensity;\nuniform float _Blur;\n",
   "vec2 d = (uv - 0.5) * 2.0;\n  float r = dot(d, d);\n  vec4 c = texture2D(_MainTex, uv);\n  vec4 b = texture2D(_VignetteTex, uv);\n  c = mix(c, b, clamp(_Blur * r, 0.0, 1.0));\n  gl_FragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);")},
  {"frag": frag(MAIN + "uniform float _Intensity;\n",
   "vec2 d = (uv - 0.5) * 2.0;\n  float r = dot(d, d);\n  vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb * max(1.0 - r * _Intensity, 0.0), c.a);")}])
shader("SeparableBlur.shader", "Hidden/SeparableBlur", "One separable blur direction, seven taps along \"offsets\".",
 ['_MainTex ("Base", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform vec4 offsets;\n",
   "vec4 c = 0.40 * texture2D(_MainTex, uv);\n  c += 0.15 * texture2D(_MainTex, uv + offsets.xy);\n  c += 0.15 * texture2D(_MainTex, uv - offsets.xy);\n  c += 0.10 * texture2D(_MainTex, uv + offsets.xy * 2.0);\n  c += 0.10 * texture2D(_MainTex, uv - offsets.xy * 2.0);\n  c += 0.05 * texture2D(_MainTex, uv + offsets.xy * 3.0);\n  c += 0.05 * texture2D(_MainTex, uv - offsets.xy * 3.0);\n  gl_FragColor = c;")}])
ca_decl = MAIN + "uniform vec4 _MainTex_TexelSize;\nuniform float _ChromaticAberration;\nuniform float _AxialAberration;\nuniform vec4 _BlurDistance;\nuniform float _Luminance;\n" + LUM
shader("ChromaticAberration.shader", "Hidden/ChromaticAberration", "The half-size copy for the corner blur and the two final aberration\npasses, simple and advanced; pass 3 is the simple one over the unblurred\nvignette, darkening each tap as the vignette pass would have, at\nthe texel an edge-clamped tap reads (one full-screen pass and texture\nfewer). Its taps' coordinates stay mediump, as the other passes'; the\nvignette's factors are highp: a rasterizer on the CPU (Mesa's llvmpipe)\ncomputes mediump in 16-bit floats it converts around every operation,\nwhich made those few lines most of the pass's cost, and at full precision\nthey give the same pixels within a unit.",
 ['_MainTex ("Base", 2D) = "" {}'],
 [{"note": "half-size copy", "frag": frag(MAIN, "gl_FragColor = texture2D(_MainTex, uv);")},
  {"note": "simple aberration", "frag": frag(ca_decl, "vec2 d = uv - 0.5;\n  vec4 c = texture2D(_MainTex, uv);\n  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;\n  gl_FragColor = vec4(texture2D(_MainTex, uv - o).r, c.g, texture2D(_MainTex, uv + o).b, c.a);")},
  {"note": "advanced aberration", "frag": frag(ca_decl, "vec2 d = uv - 0.5;\n  vec4 c = texture2D(_MainTex, uv);\n  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;\n  vec4 a = 0.5 * (texture2D(_MainTex, uv + d * _BlurDistance.x * 0.01) + texture2D(_MainTex, uv + d * _BlurDistance.y * 0.01));\n  float w = clamp(_AxialAberration * dot(d, d) * min(Luminance(abs(a.rgb - c.rgb)) * _Luminance, 1.0), 0.0, 1.0);\n  vec4 m = mix(c, a, w);\n  gl_FragColor = vec4(texture2D(_MainTex, uv - o).r, m.g, texture2D(_MainTex, uv + o).b, m.a);")},
  {"note": "simple aberration over the vignette",
   "flat": [("mediump", "vec4", "_MainTex_TexelSize"), ("mediump", "float", "_ChromaticAberration"), ("highp", "float", "_Intensity")],
   "frag": frag(ca_decl + FACTOR_PRECISION + "uniform FACTOR float _Intensity;\n",
   "vec2 d = uv - 0.5;\n  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;\n  vec4 c = texture2D(_MainTex, uv);\n  vec2 l = uv - o;\n  vec2 r = uv + o;\n  FACTOR vec2 lo = 0.5 * _MainTex_TexelSize.xy;\n  FACTOR vec2 e = l;\n  FACTOR vec2 f = r;\n  FACTOR vec2 g = uv;\n  e = (clamp(e, lo, 1.0 - lo) - 0.5) * 2.0;\n  f = (clamp(f, lo, 1.0 - lo) - 0.5) * 2.0;\n  g -= 0.5;\n  FACTOR float vc = max(1.0 - dot(g, g) * 4.0 * _Intensity, 0.0);\n  FACTOR float vl = max(1.0 - dot(e, e) * _Intensity, 0.0);\n  FACTOR float vr = max(1.0 - dot(f, f) * _Intensity, 0.0);\n  gl_FragColor = vec4(texture2D(_MainTex, l).r * vl, c.g * vc, texture2D(_MainTex, r).b * vr, c.a);")}])

# ---------------------------------------------------------------- tilt shift
ts_decl = MAIN + "uniform sampler2D _Blurred;\nuniform float _BlurSize;\nuniform float _BlurArea;\n"
def ts_pass(taps, iris):
    weight = "float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);" if not iris else "vec2 d = (uv - 0.5) * 2.0;\n  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);"
    return frag(ts_decl, weight + "\n  vec4 sum = texture2D(_MainTex, uv);\n  float step = _BlurSize * w / 64.0;\n  for (int i = 1; i <= %d; i++) {\n    float f = float(i) * step / %d.0;\n    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));\n  }\n  gl_FragColor = sum / %d.0;" % (taps, taps, 4 * taps + 1))
ts = []
for q, taps in (("preview", 1), ("normal", 2), ("high", 4)):
    ts.append({"note": q + " band blur", "frag": ts_pass(taps, False)})
    ts.append({"note": q + " iris blur", "frag": ts_pass(taps, True)})
ts.append({"note": "combine the downsampled blur with the image", "frag": frag(ts_decl, "float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);\n  gl_FragColor = mix(texture2D(_MainTex, uv), texture2D(_Blurred, uv), w);")})
shader("TiltShiftHdrLensBlur.shader", "Hidden/Dof/TiltShiftHdrLensBlur", "Tilt-shift blur: a band or an iris per quality, and the combine of a\ndownsampled blur.",
 ['_MainTex ("-", 2D) = "" {}', '_Blurred ("-", 2D) = "" {}'], ts)

# ---------------------------------------------------------------- overlay
ov_decl = MAIN + "uniform sampler2D _Overlay;\nuniform vec4 _UV_Transform;\nuniform float _Intensity;\n"
ov_pre = "vec2 ouv = vec2(dot(uv, _UV_Transform.xy), dot(uv, _UV_Transform.zw));\n  vec4 c = texture2D(_MainTex, uv);\n  vec4 o = texture2D(_Overlay, ouv);\n"
ov = [("additive", "gl_FragColor = c + o * _Intensity;"),
      ("screen", "gl_FragColor = vec4(1.0) - (vec4(1.0) - c) * (vec4(1.0) - o * _Intensity);"),
      ("multiply", "gl_FragColor = mix(c, c * o, _Intensity);"),
      ("overlay", "vec4 lo = 2.0 * c * o;\n  vec4 hi = vec4(1.0) - 2.0 * (vec4(1.0) - c) * (vec4(1.0) - o);\n  vec4 r = vec4(c.r < 0.5 ? lo.r : hi.r, c.g < 0.5 ? lo.g : hi.g, c.b < 0.5 ? lo.b : hi.b, c.a);\n  gl_FragColor = mix(c, r, _Intensity);"),
      ("alpha blend", "gl_FragColor = mix(c, o, o.a * _Intensity);")]
shader("BlendModesOverlay.shader", "Hidden/BlendModesOverlay", "A texture blended over the image, one pass per blend mode.",
 ['_MainTex ("Screen Blended", 2D) = "" {}', '_Overlay ("Color", 2D) = "grey" {}'],
 [{"note": n, "frag": frag(ov_decl, ov_pre + "  " + b)} for n, b in ov])

# ---------------------------------------------------------------- single-pass family
shader("ColorCorrectionEffect.shader", "Hidden/Color Correction Effect", "Each channel looked up in its row of the ramp texture.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_RampTex ("Base (RGB)", 2D) = "grayscaleRamp" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _RampTex;\n", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(texture2D(_RampTex, vec2(c.r, 0.5)).r, texture2D(_RampTex, vec2(c.g, 0.5)).g, texture2D(_RampTex, vec2(c.b, 0.5)).b, c.a);")}])
shader("GrayscaleEffect.shader", "Hidden/Grayscale Effect", "Luminance looked up in the ramp texture, shifted by the ramp offset.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_RampTex ("Base (RGB)", 2D) = "grayscaleRamp" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _RampTex;\nuniform float _RampOffset;\n", "vec4 c = texture2D(_MainTex, uv);\n  float g = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n  vec4 r = texture2D(_RampTex, vec2(g + _RampOffset, 0.5));\n  gl_FragColor = vec4(r.rgb, c.a);")}])
shader("SepiaToneEffect.shader", "Hidden/Sepiatone Effect", "The image in sepia tones.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(MAIN, "vec4 c = texture2D(_MainTex, uv);\n  float y = dot(vec3(0.299, 0.587, 0.114), c.rgb);\n  gl_FragColor = vec4(y + 0.191, y - 0.054, y - 0.221, c.a);")}])
dist_decl = MAIN + "uniform mat4 _RotationMatrix;\nuniform vec4 _CenterRadius;\nuniform float _Angle;\n"
shader("TwirlEffect.shader", "Hidden/Twirt Effect Shader", "Twirl: the image rotated around the centre, less towards the radius.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(dist_decl, "vec2 offset = uv - _CenterRadius.xy;\n  vec2 scaled = offset / _CenterRadius.zw;\n  vec2 rotated = (_RotationMatrix * vec4(offset, 0.0, 0.0)).xy;\n  float t = min(1.0, length(scaled));\n  vec2 p = mix(rotated, offset, t) + _CenterRadius.xy;\n  gl_FragColor = texture2D(_MainTex, p);")}])
shader("VortexEffect.shader", "Hidden/Twist Effect", "Vortex: the image twisted around the centre by an angle falling off with\nthe distance.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(dist_decl, "vec2 offset = uv - _CenterRadius.xy;\n  float d = length(offset / _CenterRadius.zw);\n  float a = max(1.0 - d, 0.0) * _Angle;\n  float s = sin(a);\n  float c = cos(a);\n  vec2 p = vec2(c * offset.x - s * offset.y, s * offset.x + c * offset.y) + _CenterRadius.xy;\n  gl_FragColor = texture2D(_MainTex, p);")}])
shader("MotionBlur.shader", "Hidden/MotionBlur", "The new frame drawn over the accumulated one with the weight _AccumOrig.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_AccumOrig ("AccumOrig", Float) = 0.65'],
 [{"state": "ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha ColorMask RGB", "frag": frag(MAIN + "uniform float _AccumOrig;\n", "gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, _AccumOrig);")}])
noise_decl = MAIN + "uniform sampler2D _GrainTex;\nuniform sampler2D _ScratchTex;\nuniform vec4 _GrainOffsetScale;\nuniform vec4 _ScratchOffsetScale;\nuniform vec4 _Intensity;\n"
noise_pre = "vec4 c = texture2D(_MainTex, uv);\n  vec3 grain = texture2D(_GrainTex, uv * _GrainOffsetScale.zw + _GrainOffsetScale.xy).rgb * 2.0 - 1.0;\n  vec3 scratch = texture2D(_ScratchTex, uv * _ScratchOffsetScale.zw + _ScratchOffsetScale.xy).rgb * 2.0 - 1.0;\n"
shader("NoiseEffectShaderRGB.shader", "Hidden/Noise Shader RGB", "Film grain and scratches added in RGB.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_GrainTex ("Base (RGB)", 2D) = "gray" {}', '_ScratchTex ("Base (RGB)", 2D) = "gray" {}'],
 [{"frag": frag(noise_decl, noise_pre + "  gl_FragColor = vec4(c.rgb + grain * _Intensity.x + scratch * _Intensity.y, c.a);")}])
shader("NoiseEffectShaderYUV.shader", "Hidden/Noise Shader YUV", "Film grain and scratches added to the luma and chroma of the image.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_GrainTex ("Base (RGB)", 2D) = "gray" {}', '_ScratchTex ("Base (RGB)", 2D) = "gray" {}'],
 [{"frag": frag(noise_decl, noise_pre + "  float y = dot(c.rgb, vec3(0.299, 0.587, 0.114)) + grain.r * _Intensity.x + scratch.r * _Intensity.y;\n  float u = dot(c.rgb, vec3(-0.147, -0.289, 0.436)) + grain.g * _Intensity.x * 0.3;\n  float v = dot(c.rgb, vec3(0.615, -0.515, -0.100)) + grain.b * _Intensity.x * 0.3;\n  gl_FragColor = vec4(y + 1.140 * v, y - 0.395 * u - 0.581 * v, y + 2.032 * u, c.a);")}])

# ---------------------------------------------------------------- multi-pass family
taps4 = "(texture2D(_MainTex, uv) + texture2D(_MainTex, uv1) + texture2D(_MainTex, uv2) + texture2D(_MainTex, uv3))"
shader("GlowDownsample.shader", "Hidden/Glow Downsample", "Quarter-size copy of the image, tinted and weighted by the glow colour.",
 ['_MainTex ("", 2D) = "white" {}', '_Color ("Color", Color) = (1,1,1,1)'],
 [{"frag": frag(MAIN + "uniform vec4 _Color;\n", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb * _Color.rgb * (c.a + _Color.a), c.a);")}])
shader("GlowConeTap.shader", "Hidden/GlowConeTap", "Four taps of the glow blur, scaled by the colour's alpha.",
 ['_MainTex ("", 2D) = "white" {}', '_Color ("Color", Color) = (1,1,1,1)'],
 [{"vs": "taps", "frag": frag(MAIN + "uniform vec4 _Color;\n", "gl_FragColor = " + taps4 + " * _Color.a;")}])
shader("GlowCompose.shader", "Hidden/GlowCompose", "The glow added over the image, weighted by the colour's alpha.",
 ['_MainTex ("", 2D) = "white" {}', '_Color ("Color", Color) = (1,1,1,1)'],
 [{"state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN + "uniform vec4 _Color;\n", "gl_FragColor = texture2D(_MainTex, uv) * _Color.a;")}])
shader("BlurEffectConeTaps.shader", "Hidden/BlurEffectConeTap", "The average of four taps.",
 ['_MainTex ("", 2D) = "white" {}'],
 [{"vs": "taps", "frag": frag(MAIN, "gl_FragColor = " + taps4 + " * 0.25;")}])
shader("ContrastStretchLuminance.shader", "Hidden/Contrast Stretch Luminance", "Luminance of the image.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(MAIN + LUM, "float l = Luminance(texture2D(_MainTex, uv).rgb);\n  gl_FragColor = vec4(l, l, l, 1.0);")}])
shader("ContrastStretchReduction.shader", "Hidden/Contrast Stretch Reduction", "Halves the luminance image keeping its minimum (red) and maximum (green).",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(MAIN, "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.r, c.g, 0.0, 1.0);")}])
shader("ContrastStretchAdaptation.shader", "Hidden/Contrast Stretch Adaptation", "Moves the adapted range towards the current one.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_CurTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _CurTex;\nuniform vec4 _AdaptParams;\n", "vec4 valAdapted = texture2D(_MainTex, vec2(0.5, 0.5));\n  vec4 valCur = texture2D(_CurTex, vec2(0.5, 0.5));\n  vec2 delta = (valCur.rg - valAdapted.rg) * _AdaptParams.x;\n  float lo = min(valAdapted.r + delta.r, _AdaptParams.y);\n  float hi = max(valAdapted.g + delta.g, _AdaptParams.z);\n  gl_FragColor = vec4(lo, hi, 0.0, 1.0);")}])
shader("ContrastStretchApply.shader", "Hidden/Contrast Stretch Apply", "Stretches the image's colours over the adapted range.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_AdaptTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _AdaptTex;\n", "vec4 a = texture2D(_AdaptTex, vec2(0.5, 0.5));\n  vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4((c.rgb - a.r) / max(a.g - a.r, 0.001), c.a);")}])
ssao_decl = MAIN + "uniform sampler2D _SSAO;\nuniform sampler2D _RandomTexture;\nuniform sampler2D _CameraDepthNormalsTexture;\nuniform vec4 _FarCorner;\nuniform vec4 _NoiseScale;\nuniform vec4 _Params;\nuniform vec4 _TexelOffsetScale;\n" + """float DecodeDepth(vec4 enc) { return dot(enc.zw, vec2(1.0, 1.0 / 255.0)); }
float Occlusion(vec2 uv, int samples) {
  float depth = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv));
  vec2 jitter = texture2D(_RandomTexture, uv * _NoiseScale.xy).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 14; i++) {
    if (i >= samples) break;
    float a = float(i) * 2.3999;
    vec2 o = vec2(cos(a), sin(a)) * _Params.x * 0.05 * (float(i) + 1.0) / float(samples) + jitter * 0.002;
    float d = DecodeDepth(texture2D(_CameraDepthNormalsTexture, uv + o));
    float zd = clamp(depth - d, 0.0, 1.0);
    occ += zd > _Params.y ? clamp(zd * _FarCorner.z * _Params.z, 0.0, 1.0) : 0.0;
  }
  return 1.0 - occ / float(samples);
}
"""
ssao = [("occlusion, 8 samples", "float o = Occlusion(uv, 8);\n  gl_FragColor = vec4(o);"),
        ("occlusion, 10 samples", "float o = Occlusion(uv, 10);\n  gl_FragColor = vec4(o);"),
        ("occlusion, 14 samples", "float o = Occlusion(uv, 14);\n  gl_FragColor = vec4(o);"),
        ("separable blur of the occlusion", "vec2 o = _TexelOffsetScale.xy;\n  float s = texture2D(_SSAO, uv).r * 0.4 + (texture2D(_SSAO, uv + o).r + texture2D(_SSAO, uv - o).r) * 0.2 + (texture2D(_SSAO, uv + o * 2.0).r + texture2D(_SSAO, uv - o * 2.0).r) * 0.1;\n  gl_FragColor = vec4(s);"),
        ("composite", "vec4 c = texture2D(_MainTex, uv);\n  float a = texture2D(_SSAO, uv).r;\n  gl_FragColor = vec4(c.rgb * pow(a, _Params.w), c.a);")]
shader("SSAOShader.shader", "Hidden/SSAO", "Screen-space ambient occlusion from the depth-and-normals texture: three\nsample counts, a separable blur and the composite.",
 ['_MainTex ("", 2D) = "" {}', '_RandomTexture ("", 2D) = "" {}', '_SSAO ("", 2D) = "" {}'],
 [{"note": n, "frag": frag(ssao_decl, b)} for n, b in ssao])

# ---------------------------------------------------------------- bloom
COPY = frag(MAIN, "gl_FragColor = texture2D(_MainTex, uv);")
TEX = "uniform vec4 _MainTex_TexelSize;\n"
down4 = "vec2 h = _MainTex_TexelSize.xy * 0.5;\n  vec4 c = texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y));\n  gl_FragColor = c * 0.25;"
bb_decl = MAIN + TEX + "uniform sampler2D _ColorBuffer;\nuniform float _Intensity;\n"
shader("BlendForBloom.shader", "Hidden/BlendForBloom", "Bloom's composites and helpers: screen and additive composites over\n_ColorBuffer (keeping its alpha), the down-samples, the vignette mask from another texture or\nin place, adding and accumulating blurred steps.",
 ['_MainTex ("Screen Blended", 2D) = "" {}', '_ColorBuffer ("Color", 2D) = "" {}'],
 [{"note": "screen composite", "frag": frag(bb_decl, "vec4 b = clamp(texture2D(_MainTex, uv) * _Intensity, 0.0, 1.0);\n  vec4 c = texture2D(_ColorBuffer, uv);\n  gl_FragColor = vec4(vec3(1.0) - (vec3(1.0) - b.rgb) * (vec3(1.0) - c.rgb), c.a);")},
  {"note": "additive composite", "frag": frag(bb_decl, "vec4 c = texture2D(_ColorBuffer, uv);\n  gl_FragColor = vec4(texture2D(_MainTex, uv).rgb * _Intensity + c.rgb, c.a);")},
  {"note": "2x down-sample", "frag": frag(bb_decl, down4)},
  {"note": "vignette mask from another texture", "frag": frag(bb_decl, "gl_FragColor = texture2D(_MainTex, uv) * texture2D(_ColorBuffer, uv);")},
  {"note": "unused: copy", "frag": COPY},
  {"note": "unused: copy", "frag": COPY},
  {"note": "quarter-size working copy", "frag": frag(bb_decl, down4)},
  {"note": "vignette mask in place: multiplies the target", "state": "ZTest Always Cull Off ZWrite Off Blend Zero SrcColor", "frag": frag(bb_decl, "gl_FragColor = texture2D(_ColorBuffer, uv);")},
  {"note": "unused: copy", "frag": COPY},
  {"note": "add to the target", "state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(bb_decl, "gl_FragColor = texture2D(_MainTex, uv) * _Intensity;")},
  {"note": "accumulate a blur step: screen over the target", "state": "ZTest Always Cull Off ZWrite Off Blend One OneMinusSrcColor", "frag": frag(bb_decl, "gl_FragColor = clamp(texture2D(_MainTex, uv), 0.0, 1.0);")}])
LUMB = "float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }\n"
bf_decl = MAIN + TEX + "uniform vec4 _Offsets;\nuniform vec4 _Threshhold;\nuniform vec4 _TintColor;\nuniform float _Saturation;\nuniform float _StretchWidth;\n" + LUMB
blur7 = "vec4 c = 0.30 * texture2D(_MainTex, uv);\n  c += 0.20 * (texture2D(_MainTex, uv + %(o)s) + texture2D(_MainTex, uv - %(o)s));\n  c += 0.10 * (texture2D(_MainTex, uv + %(o)s * 2.0) + texture2D(_MainTex, uv - %(o)s * 2.0));\n  c += 0.05 * (texture2D(_MainTex, uv + %(o)s * 3.0) + texture2D(_MainTex, uv - %(o)s * 3.0));\n  gl_FragColor = c;"
shader("BlurAndFlares.shader", "Hidden/BlurAndFlares", "Bloom's blur and anamorphic flares: the stretch along _Offsets, the flare\npre-pass (threshold, saturation and tint) and its cut, and the separable\nblur along _Offsets.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"note": "unused: copy", "frag": COPY},
  {"note": "anamorphic stretch: the brightest of nine taps, _Offsets scaled from the 512-texel base to this texture", "frag": frag(bf_decl, "vec2 o = _Offsets.xy * 512.0 * _StretchWidth * 0.25 * _MainTex_TexelSize.xy;\n  vec4 c = texture2D(_MainTex, uv);\n  for (int i = 1; i <= 4; i++) {\n    float f = float(i);\n    c = max(c, texture2D(_MainTex, uv + o * f) * (1.0 - f * 0.15));\n    c = max(c, texture2D(_MainTex, uv - o * f) * (1.0 - f * 0.15));\n  }\n  gl_FragColor = c;")},
  {"note": "flare pre-pass: threshold, saturation and tint", "frag": frag(bf_decl, "vec4 c = texture2D(_MainTex, uv);\n  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;\n  float l = Lum(c.rgb);\n  c.rgb = mix(vec3(l), c.rgb, _Saturation) * _TintColor.rgb;\n  gl_FragColor = vec4(c.rgb, 1.0);")},
  {"note": "flare cut: faded out towards the borders", "frag": frag(bf_decl, "vec2 d = abs(uv - 0.5) * 2.0;\n  float f = clamp((1.0 - d.y) * 4.0, 0.0, 1.0) * clamp((1.0 - d.x) * 4.0, 0.0, 1.0);\n  gl_FragColor = texture2D(_MainTex, uv) * f;")},
  {"note": "separable blur along _Offsets", "frag": frag(bf_decl, blur7 % {"o": "_Offsets.xy"})}])
shader("BrightPassFilter2.shader", "Hidden/BrightPassFilter2", "What is brighter than _Threshhold: one value for all channels, or one per\nchannel.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"note": "scalar threshold", "frag": frag(MAIN + "uniform vec4 _Threshhold;\n", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(max(c.rgb - vec3(_Threshhold.x), vec3(0.0)), c.a);")},
  {"note": "colour threshold", "frag": frag(MAIN + "uniform vec4 _Threshhold;\n", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(max(c.rgb - _Threshhold.rgb, vec3(0.0)), c.a);")}])
lf_decl = MAIN + "uniform vec4 colorA;\nuniform vec4 colorB;\nuniform vec4 colorC;\nuniform vec4 colorD;\n"
shader("LensFlareCreate.shader", "Hidden/LensFlareCreate", "Ghost flares: four mirrored, scaled copies of the bright image, tinted and\nadded to the target.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(lf_decl, "vec2 d = uv - 0.5;\n  vec4 c = texture2D(_MainTex, 0.5 - d * 0.85) * colorA;\n  c += texture2D(_MainTex, 0.5 - d * 1.45) * colorB;\n  c += texture2D(_MainTex, 0.5 - d * 2.55) * colorC;\n  c += texture2D(_MainTex, 0.5 - d * 4.15) * colorD;\n  gl_FragColor = vec4(c.rgb, 0.0);")}])
shader("VignetteShader.shader", "Hidden/VignetteShader", "Darkens the flare image towards the corners by vignetteIntensity.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform float vignetteIntensity;\n", "vec2 d = (uv - 0.5) * 2.0;\n  gl_FragColor = texture2D(_MainTex, uv) * clamp(1.0 - dot(d, d) * 0.5 * vignetteIntensity, 0.0, 1.0);")}])
shader("BlendOneOne.shader", "Hidden/BlendOneOne", "Adds the image times _Intensity to the target.",
 ['_MainTex ("-", 2D) = "" {}'],
 [{"state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN + "uniform float _Intensity;\n", "gl_FragColor = texture2D(_MainTex, uv) * _Intensity;")}])
hf_decl = MAIN + TEX + "uniform vec4 offsets;\nuniform vec4 _Threshhold;\nuniform vec4 tintColor;\nuniform float stretchWidth;\n" + LUMB
shader("MultipassHollywoodFlares.shader", "Hidden/MultipassHollywoodFlares", "The older bloom's anamorphic flares: the stretch along offsets, the\npre-pass (threshold and tint) and the post-pass.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"note": "unused: copy", "frag": COPY},
  {"note": "stretch: the brightest of nine taps", "frag": frag(hf_decl, "vec2 o = offsets.xy * 512.0 * stretchWidth * 0.25 * _MainTex_TexelSize.xy;\n  vec4 c = texture2D(_MainTex, uv);\n  for (int i = 1; i <= 4; i++) {\n    float f = float(i);\n    c = max(c, texture2D(_MainTex, uv + o * f) * (1.0 - f * 0.15));\n    c = max(c, texture2D(_MainTex, uv - o * f) * (1.0 - f * 0.15));\n  }\n  gl_FragColor = c;")},
  {"note": "pre-pass: threshold and tint", "frag": frag(hf_decl, "vec4 c = texture2D(_MainTex, uv);\n  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;\n  gl_FragColor = vec4(vec3(Lum(c.rgb)) * tintColor.rgb, 1.0);")},
  {"note": "post-pass: faded out towards the top and bottom", "frag": frag(hf_decl, "float f = clamp((1.0 - abs(uv.y - 0.5) * 2.0) * 4.0, 0.0, 1.0);\n  gl_FragColor = texture2D(_MainTex, uv) * f;")}])
bp_decl = MAIN + "uniform vec4 threshhold;\nuniform float useSrcAlphaAsMask;\n"
shader("BrightPassFilterForBloom.shader", "Hidden/BrightPassFilterForBloom", "The older bloom's bright pass: above threshhold.x, scaled by threshhold.y,\noptionally masked by the source alpha.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(bp_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec3 b = max(c.rgb - vec3(threshhold.x), vec3(0.0)) * threshhold.y;\n  gl_FragColor = vec4(b * mix(1.0, c.a, useSrcAlphaAsMask), 1.0);")}])
# The area down-sample of the fast bloom and the blur: _Shrink holds the
# source-to-target ratio on each axis (xy) and the target's size (zw). Each
# target texel averages the source area it covers (at least 2 texels wide,
# at most 5), each source texel by how much of it lies inside, so for any
# size every source texel counts the same. Adjacent texels are read in
# pairs by one bilinear tap placed by their weights: three by three taps.
# The texel positions need full precision where the device has it.
box_decl = "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#endif\nuniform vec4 _Shrink;\n"
box_fn = ("vec2 Pair(float lo, float hi, float a) {\n"
          "  float wa = clamp(min(hi, a + 1.0) - max(lo, a), 0.0, 1.0);\n"
          "  float wb = clamp(min(hi, a + 2.0) - max(lo, a + 1.0), 0.0, 1.0);\n"
          "  return vec2(wa + wb, a + 0.5 + wb / max(wa + wb, 0.0001));\n"
          "}\n"
          "vec4 Row(float y, vec3 px, vec3 wx) {\n"
          "  return wx.x * texture2D(_MainTex, vec2(px.x, y)) + wx.y * texture2D(_MainTex, vec2(px.y, y)) + wx.z * texture2D(_MainTex, vec2(px.z, y));\n"
          "}\n"
          "vec4 AreaDown() {\n"
          "  vec2 f = clamp(_Shrink.xy, vec2(2.0), vec2(5.0));\n"
          "  vec2 c = (floor(uv * _Shrink.zw) + 0.5) * _Shrink.xy;\n"
          "  vec2 lo = c - 0.5 * f;\n"
          "  vec2 hi = c + 0.5 * f;\n"
          "  vec2 k = floor(lo);\n"
          "  vec2 x0 = Pair(lo.x, hi.x, k.x), x1 = Pair(lo.x, hi.x, k.x + 2.0), x2 = Pair(lo.x, hi.x, k.x + 4.0);\n"
          "  vec2 y0 = Pair(lo.y, hi.y, k.y), y1 = Pair(lo.y, hi.y, k.y + 2.0), y2 = Pair(lo.y, hi.y, k.y + 4.0);\n"
          "  vec3 px = vec3(x0.y, x1.y, x2.y) * _MainTex_TexelSize.x, wx = vec3(x0.x, x1.x, x2.x);\n"
          "  vec3 wy = vec3(y0.x, y1.x, y2.x);\n"
          "  vec4 s = wy.x * Row(y0.y * _MainTex_TexelSize.y, px, wx) + wy.y * Row(y1.y * _MainTex_TexelSize.y, px, wx) + wy.z * Row(y2.y * _MainTex_TexelSize.y, px, wx);\n"
          "  return s / (dot(wx, vec3(1.0)) * dot(wy, vec3(1.0)));\n"
          "}\n")
fb_decl = MAIN + TEX + "uniform sampler2D _Bloom;\nuniform vec4 _Parameter;\n"
fb_blur = "vec2 o = %s * _MainTex_TexelSize.xy * _Parameter.x;\n  " + blur7 % {"o": "o"}
fb_sgx = "vec2 o = %s * _MainTex_TexelSize.xy * _Parameter.x;\n  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));"
shader("FastBloom.shader", "Hidden/FastBloom", "The cheap bloom: the composite with _Bloom, the thresholded down-sample\nand the vertical and horizontal blurs (standard and the lighter Sgx taps).",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_Bloom ("Bloom (RGB)", 2D) = "black" {}'],
 [{"note": "composite with _Bloom", "frag": frag(fb_decl, "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb + texture2D(_Bloom, uv).rgb * _Parameter.w, c.a);")},
  {"note": "down-sample and threshold: the area each target texel covers, every source texel counting the same", "frag": frag(box_decl + fb_decl + box_fn, "gl_FragColor = max(AreaDown() - _Parameter.z, vec4(0.0));")},
  {"note": "vertical blur", "frag": frag(fb_decl, fb_blur % "vec2(0.0, 1.0)")},
  {"note": "horizontal blur", "frag": frag(fb_decl, fb_blur % "vec2(1.0, 0.0)")},
  {"note": "vertical blur, Sgx", "frag": frag(fb_decl, fb_sgx % "vec2(0.0, 1.0)")},
  {"note": "horizontal blur, Sgx", "frag": frag(fb_decl, fb_sgx % "vec2(1.0, 0.0)")}])

# ---------------------------------------------------------------- colour correction, contrast and edges
SAT = "float l = dot(c.rgb, vec3(0.2125, 0.7154, 0.0721));\n  c.rgb = mix(vec3(l), c.rgb, _Saturation);\n"
curves = "vec3 Curves(sampler2D t, vec3 c) {\n  return vec3(texture2D(t, vec2(c.r, 0.125)).r, texture2D(t, vec2(c.g, 0.375)).g, texture2D(t, vec2(c.b, 0.625)).b);\n}\n"
shader("ColorCorrectionCurvesSimple.shader", "Hidden/ColorCorrectionCurvesSimple", "Each channel through its row of the curve texture (rows 0 to 2 of 4),\nthen the saturation.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}', '_RgbTex ("_RgbTex (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _RgbTex;\nuniform float _Saturation;\n" + curves, "vec4 c = texture2D(_MainTex, uv);\n  c.rgb = Curves(_RgbTex, clamp(c.rgb, 0.0, 1.0));\n  " + SAT + "  gl_FragColor = c;")}])
shader("ColorCorrectionCurves.shader", "Hidden/ColorCorrectionCurves", "The colour curves near the camera and the depth curves far away, mixed by\nthe depth curve _ZCurve of the linear depth, then the saturation.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}', '_RgbTex ("_RgbTex (RGB)", 2D) = "" {}', '_ZCurve ("_ZCurve (RGB)", 2D) = "" {}', '_RgbDepthTex ("_RgbDepthTex (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + DEPTH + "uniform sampler2D _RgbTex;\nuniform sampler2D _ZCurve;\nuniform sampler2D _RgbDepthTex;\nuniform float _Saturation;\n" + curves,
   "vec4 c = texture2D(_MainTex, uv);\n  vec3 s = clamp(c.rgb, 0.0, 1.0);\n  float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  float z = texture2D(_ZCurve, vec2(d, 0.5)).r;\n  c.rgb = mix(Curves(_RgbTex, s), Curves(_RgbDepthTex, s), z);\n  " + SAT + "  gl_FragColor = c;")}])
shader("ColorCorrectionSelective.shader", "Hidden/ColorCorrectionSelective", "Colours near selColor move towards targetColor.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform vec4 selColor;\nuniform vec4 targetColor;\n", "vec4 c = texture2D(_MainTex, uv);\n  float w = clamp(1.0 - length(c.rgb - selColor.rgb) * 2.0, 0.0, 1.0);\n  gl_FragColor = vec4(mix(c.rgb, targetColor.rgb, w), c.a);")}])
lut_decl = MAIN + "precision mediump sampler3D;\nuniform sampler3D _ClutTex;\nuniform float _Scale;\nuniform float _Offset;\n"
lut_copy = frag(MAIN, "gl_FragColor = texture2D(_MainTex, uv);")
shader("ColorCorrection3DLut.shader", "Hidden/ColorCorrection3DLut", "Each colour looked up in the 3D table, scaled and offset to texel centres;\nthe second pass for linear colour works on gamma values. Devices without\n3D textures (GLSL ES 1.00) only copy; the effect switches itself off there.",
 ['_MainTex ("Base", 2D) = "" {}', '_ClutTex ("-", 3D) = "" {}'],
 [{"note": "gamma colour space", "frag": frag(lut_decl, "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(texture3D(_ClutTex, clamp(c.rgb, 0.0, 1.0) * _Scale + _Offset).rgb, c.a);"), "frag_gles": lut_copy},
  {"note": "linear colour space", "frag": frag(lut_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec3 g = pow(clamp(c.rgb, 0.0, 1.0), vec3(1.0 / 2.2));\n  vec3 r = texture3D(_ClutTex, g * _Scale + _Offset).rgb;\n  gl_FragColor = vec4(pow(r, vec3(2.2)), c.a);"), "frag_gles": lut_copy}])
shader("ContrastComposite.shader", "Hidden/ContrastComposite", "Unsharp mask: the difference to the blurred image, above threshhold, added\nback times intensity.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}', '_MainTexBlurred ("Base Blurred (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _MainTexBlurred;\nuniform float intensity;\nuniform float threshhold;\n", "vec4 c = texture2D(_MainTex, uv);\n  vec4 b = texture2D(_MainTexBlurred, uv);\n  vec4 d = c - b;\n  float m = dot(abs(d.rgb), vec3(0.3, 0.59, 0.11)) > threshhold ? 1.0 : 0.0;\n  gl_FragColor = c + d * intensity * m;")}])
shader("ConvertDepth.shader", "Hidden/ConvertDepth", "The camera's linear depth into a colour texture.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + DEPTH, "float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  gl_FragColor = vec4(d, d, d, 1.0);")}])
shader("CreaseApply.shader", "Hidden/CreaseApply", "Darkens where the depth lies behind its blurred neighbourhood.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}', '_HrDepthTex ("Base (RGB)", 2D) = "" {}', '_LrDepthTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform sampler2D _HrDepthTex;\nuniform sampler2D _LrDepthTex;\nuniform float intensity;\n", "vec4 c = texture2D(_MainTex, uv);\n  float d = texture2D(_HrDepthTex, uv).r - texture2D(_LrDepthTex, uv).r;\n  gl_FragColor = vec4(c.rgb * clamp(1.0 - max(d, 0.0) * intensity * 16.0, 0.0, 1.0), c.a);")}])
ed_decl = MAIN + DEPTH + "uniform sampler2D _CameraDepthNormalsTexture;\nuniform vec4 _MainTex_TexelSize;\nuniform vec4 _Sensitivity;\nuniform float _BgFade;\nuniform float _SampleDistance;\nuniform vec4 _BgColor;\nuniform float _Exponent;\nuniform float _Threshold;\n" + """float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture2D(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture2D(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
"""
step = "vec2 t = _MainTex_TexelSize.xy * _SampleDistance;\n  "
edges = [
 ("triangle of depth and normals", step + "vec4 c = DN(uv);\n  float e = Same(c, DN(uv + vec2(t.x, 0.0))) * Same(c, DN(uv + vec2(0.0, t.y)));\n  gl_FragColor = Finish(e);"),
 ("Roberts cross of depth and normals", step + "float e = Same(DN(uv + t), DN(uv - t)) * Same(DN(uv + vec2(t.x, -t.y)), DN(uv + vec2(-t.x, t.y)));\n  gl_FragColor = Finish(e);"),
 ("Sobel of the depth", step + "float c = LD(uv);\n  float gx = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(-t.x, 0.0)) - LD(uv + vec2(-t.x, t.y)) + LD(uv + vec2(t.x, -t.y)) + 2.0 * LD(uv + vec2(t.x, 0.0)) + LD(uv + vec2(t.x, t.y));\n  float gy = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(0.0, -t.y)) - LD(uv + vec2(t.x, -t.y)) + LD(uv + vec2(-t.x, t.y)) + 2.0 * LD(uv + vec2(0.0, t.y)) + LD(uv + vec2(t.x, t.y));\n  float g = sqrt(gx * gx + gy * gy) * _Sensitivity.x / max(c, 0.001);\n  gl_FragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));"),
 ("thin Sobel of the depth", step + "float c = LD(uv);\n  float gx = LD(uv + vec2(t.x, 0.0)) - LD(uv - vec2(t.x, 0.0));\n  float gy = LD(uv + vec2(0.0, t.y)) - LD(uv - vec2(0.0, t.y));\n  float g = (abs(gx) + abs(gy)) * 2.0 * _Sensitivity.x / max(c, 0.001);\n  gl_FragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));"),
 ("triangle of the luminance", step + "float c = EdgeLum(texture2D(_MainTex, uv).rgb);\n  float a = EdgeLum(texture2D(_MainTex, uv + vec2(t.x, 0.0)).rgb);\n  float b = EdgeLum(texture2D(_MainTex, uv + vec2(0.0, t.y)).rgb);\n  float e = (abs(c - a) + abs(c - b)) > _Threshold ? 0.0 : 1.0;\n  gl_FragColor = Finish(e);"),
]
shader("EdgeDetectNormals.shader", "Hidden/EdgeDetect", "Edge outlines, one pass per mode: from the depth-and-normals texture, the\ndepth texture or the luminance; _BgFade fades the image towards _BgColor.",
 ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"note": n, "frag": frag(ed_decl, b)} for n, b in edges])

# ---------------------------------------------------------------- obscurance, antialiasing, blur, fisheye
ao_decl = MAIN + TEX + DEPTH + "uniform sampler2D _Rand;\nuniform sampler2D _AOTex;\nuniform vec4 _ProjInfo;\nuniform mat4 _ProjectionInv;\nuniform float _Radius;\nuniform float _Radius2;\nuniform float _Intensity;\nuniform float _BlurFilterDistance;\nuniform vec4 _Axis;\n"
shader("AmbientObscurance.shader", "Hidden/ScreenSpaceAmbientObscurance", "Ambient obscurance from the depth texture: the obscurance, a separable\nblur along _Axis that keeps to similar depths, the composite with _AOTex,\nan unused pass and the up-sample of a reduced obscurance texture.",
 ['_MainTex ("Base (RGB)", 2D) = "white" {}', '_AOTex ("", 2D) = "white" {}', '_Rand ("", 2D) = "white" {}'],
 [{"note": "obscurance", "frag": frag(ao_decl, "float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  vec2 jitter = texture2D(_Rand, uv * 8.0).xy * 2.0 - 1.0;\n  float occ = 0.0;\n  for (int i = 0; i < 8; i++) {\n    float a = float(i) * 0.785398 + jitter.x;\n    vec2 o = vec2(cos(a), sin(a)) * _Radius * 0.1 * (float(i) + 1.0) / 8.0;\n    float s = Linear01Depth(texture2D(_CameraDepthTexture, uv + o).x);\n    float dz = d - s;\n    occ += dz > 0.0005 ? clamp(dz * 50.0 / (1.0 + dz * dz / _Radius2), 0.0, 1.0) : 0.0;\n  }\n  float ao = clamp(occ / 8.0 * _Intensity, 0.0, 1.0);\n  gl_FragColor = vec4(ao, d, 0.0, 1.0);")},
  {"note": "blur along _Axis at similar depths", "frag": frag(ao_decl, "vec2 o = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;\n  vec4 c = texture2D(_MainTex, uv);\n  float sum = c.r;\n  float w = 1.0;\n  for (int i = 1; i <= 3; i++) {\n    vec4 a = texture2D(_MainTex, uv + o * float(i));\n    vec4 b = texture2D(_MainTex, uv - o * float(i));\n    float wa = abs(a.g - c.g) < 0.05 ? 1.0 : 0.0;\n    float wb = abs(b.g - c.g) < 0.05 ? 1.0 : 0.0;\n    sum += a.r * wa + b.r * wb;\n    w += wa + wb;\n  }\n  gl_FragColor = vec4(sum / w, c.g, 0.0, 1.0);")},
  {"note": "composite", "frag": frag(ao_decl, "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb * (1.0 - texture2D(_AOTex, uv).r), c.a);")},
  {"note": "unused: copy", "frag": COPY},
  {"note": "up-sample", "frag": frag(MAIN, "gl_FragColor = texture2D(_MainTex, uv);")}])

aa_decl = MAIN + TEX + "uniform float _EdgeThresholdMin;\nuniform float _EdgeThreshold;\nuniform float _EdgeSharpness;\nuniform float _OffsetScale;\nuniform float _BlurRadius;\n" + """float AaLum(vec4 c) { return dot(c.rgb, vec3(0.299, 0.587, 0.114)); }
vec4 EdgeBlend(float minThreshold, float threshold, float strength) {
  vec2 t = _MainTex_TexelSize.xy;
  vec4 m = texture2D(_MainTex, uv);
  vec4 n = texture2D(_MainTex, uv + vec2(0.0, t.y));
  vec4 s = texture2D(_MainTex, uv - vec2(0.0, t.y));
  vec4 e = texture2D(_MainTex, uv + vec2(t.x, 0.0));
  vec4 w = texture2D(_MainTex, uv - vec2(t.x, 0.0));
  float lm = AaLum(m);
  float lmin = min(lm, min(min(AaLum(n), AaLum(s)), min(AaLum(e), AaLum(w))));
  float lmax = max(lm, max(max(AaLum(n), AaLum(s)), max(AaLum(e), AaLum(w))));
  float range = lmax - lmin;
  if (range < max(minThreshold, lmax * threshold)) return m;
  float horizontal = abs(AaLum(n) + AaLum(s) - 2.0 * lm);
  float vertical = abs(AaLum(e) + AaLum(w) - 2.0 * lm);
  vec4 along = horizontal >= vertical ? 0.5 * (n + s) : 0.5 * (e + w);
  return mix(m, along, clamp(strength * range, 0.0, 0.5));
}
"""
aa_pass = lambda body: frag(aa_decl, body)
shader("FXAAPreset2.shader", "Hidden/FXAA Preset 2", "Post-process antialiasing: luma edges blended along their direction.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": aa_pass("gl_FragColor = EdgeBlend(0.0625, 0.125, 2.0);")}])
shader("FXAAPreset3.shader", "Hidden/FXAA Preset 3", "Post-process antialiasing: luma edges blended along their direction, a\nlower threshold.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": aa_pass("gl_FragColor = EdgeBlend(0.0312, 0.0625, 2.0);")}])
shader("FXAAII.shader", "Hidden/FXAA II", "Post-process antialiasing: luma edges blended along their direction.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": aa_pass("gl_FragColor = EdgeBlend(0.05, 0.125, 1.5);")}])
shader("FXAAIII.shader", "Hidden/FXAA III (Console)", "Post-process antialiasing with the edge thresholds and sharpness set by\nthe effect.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": aa_pass("gl_FragColor = EdgeBlend(_EdgeThresholdMin, _EdgeThreshold, _EdgeSharpness * 0.5);")}])
nfaa_normal = "vec2 t = _MainTex_TexelSize.xy * _OffsetScale * 5.0;\n  float up = AaLum(texture2D(_MainTex, uv + vec2(0.0, t.y)));\n  float dn = AaLum(texture2D(_MainTex, uv - vec2(0.0, t.y)));\n  float rt = AaLum(texture2D(_MainTex, uv + vec2(t.x, 0.0)));\n  float lf = AaLum(texture2D(_MainTex, uv - vec2(t.x, 0.0)));\n  vec2 nrm = vec2(up - dn, lf - rt);\n"
shader("NFAA.shader", "Hidden/NFAA", "Normal-filter antialiasing: a normal from the luminance slopes, the image\nblurred along it; the second pass shows the generated normals.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"note": "blur along the generated normal", "frag": aa_pass(nfaa_normal + "  vec2 o = nrm * _MainTex_TexelSize.xy * _BlurRadius * 0.1;\n  gl_FragColor = (texture2D(_MainTex, uv) * 2.0 + texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) * 0.25;")},
  {"note": "the generated normals", "frag": aa_pass(nfaa_normal + "  gl_FragColor = vec4(nrm * 0.5 + 0.5, 1.0, 1.0);")}])
shader("SSAA.shader", "Hidden/SSAA", "Antialiasing by a tent filter over the neighbouring texels.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"frag": aa_pass("vec2 t = _MainTex_TexelSize.xy * 0.5;\n  gl_FragColor = 0.25 * texture2D(_MainTex, uv) + 0.1875 * (texture2D(_MainTex, uv + vec2(t.x, t.y)) + texture2D(_MainTex, uv - vec2(t.x, t.y)) + texture2D(_MainTex, uv + vec2(t.x, -t.y)) + texture2D(_MainTex, uv + vec2(-t.x, t.y)));")}])
shader("DLAA.shader", "Hidden/DLAA", "Directionally localised antialiasing: the edge pre-pass writes the edge\nstrength into alpha, then a blur and a sharper blur along the edges.", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"note": "edge pre-pass", "frag": aa_pass("vec2 t = _MainTex_TexelSize.xy;\n  vec4 c = texture2D(_MainTex, uv);\n  vec4 around = 0.25 * (texture2D(_MainTex, uv + vec2(t.x, 0.0)) + texture2D(_MainTex, uv - vec2(t.x, 0.0)) + texture2D(_MainTex, uv + vec2(0.0, t.y)) + texture2D(_MainTex, uv - vec2(0.0, t.y)));\n  gl_FragColor = vec4(c.rgb, clamp(abs(AaLum(c) - AaLum(around)) * 8.0, 0.0, 1.0));")},
  {"note": "blur along the edges", "frag": aa_pass("vec4 c = EdgeBlend(0.05, 0.1, 2.0);\n  gl_FragColor = vec4(c.rgb, 1.0);")},
  {"note": "sharper blur along the edges", "frag": aa_pass("vec4 c = EdgeBlend(0.05, 0.1, 1.0);\n  gl_FragColor = vec4(c.rgb, 1.0);")}])

blur_decl = MAIN + TEX + "uniform vec4 _Parameter;\n"
gauss = "vec2 o = %s * _MainTex_TexelSize.xy * _Parameter.x;\n  " + blur7 % {"o": "o"}
sgx = "vec2 o = %s * _MainTex_TexelSize.xy * _Parameter.x;\n  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));"
shader("MobileBlur.shader", "Hidden/FastBlur", "The down-sample and the vertical and horizontal Gauss blurs along\n_Parameter.x texels (standard and the lighter Sgx taps).", ['_MainTex ("Base (RGB)", 2D) = "white" {}'],
 [{"note": "down-sample: the area each target texel covers, every source texel counting the same", "frag": frag(box_decl + blur_decl + box_fn, "gl_FragColor = AreaDown();")},
  {"note": "vertical blur", "frag": frag(blur_decl, gauss % "vec2(0.0, 1.0)")},
  {"note": "horizontal blur", "frag": frag(blur_decl, gauss % "vec2(1.0, 0.0)")},
  {"note": "vertical blur, Sgx", "frag": frag(blur_decl, sgx % "vec2(0.0, 1.0)")},
  {"note": "horizontal blur, Sgx", "frag": frag(blur_decl, sgx % "vec2(1.0, 0.0)")}])
shader("Fisheye.shader", "Hidden/FisheyeShader", "Radial distortion: the image pulled towards the centre by intensity.", ['_MainTex ("Base (RGB)", 2D) = "" {}'],
 [{"frag": frag(MAIN + "uniform vec4 intensity;\n", "vec2 coords = (uv - 0.5) * 2.0;\n  vec2 real = uv - coords * (1.0 - coords.yx * coords.yx) * intensity.xy;\n  gl_FragColor = texture2D(_MainTex, real);")}])

# ---------------------------------------------------------------- depth of field
dof_decl = MAIN + TEX + DEPTH + "uniform sampler2D _TapLowBackground;\nuniform sampler2D _TapLowForeground;\nuniform sampler2D _TapMedium;\nuniform vec4 _CurveParams;\nuniform vec4 _InvRenderTargetSize;\nuniform float _ForegroundBlurExtrude;\nuniform vec4 _Threshhold;\n" + """float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
"""
dof_passes = [
 ("background composite: the image towards the blurred background by its circle of confusion", "vec4 c = texture2D(_MainTex, uv);\n  vec4 b = texture2D(_TapLowBackground, uv);\n  gl_FragColor = vec4(mix(c.rgb, b.rgb, clamp(c.a * 1.5, 0.0, 1.0)), c.a);"),
 ("the foreground's circle of confusion shown", "vec4 c = texture2D(_MainTex, uv);\n  vec4 f = texture2D(_TapLowForeground, uv);\n  gl_FragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.6, 0.0), f.a), 1.0);"),
 ("the background's circle of confusion shown", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(mix(c.rgb * 0.5, vec3(0.0, 0.9, 0.3), c.a), 1.0);"),
 ("the background's circle of confusion into alpha", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb, BackCoc(DofDepth(uv)));"),
 ("foreground composite", "vec4 c = texture2D(_MainTex, uv);\n  vec4 f = texture2D(_TapLowForeground, uv);\n  gl_FragColor = vec4(mix(c.rgb, f.rgb, clamp(f.a * 1.5, 0.0, 1.0)), c.a);"),
 ("the foreground's circle of confusion into alpha", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb, clamp(FrontCoc(DofDepth(uv)) * _ForegroundBlurExtrude, 0.0, 1.0));"),
 ("smooth down-sample", "vec2 h = _InvRenderTargetSize.xy * 0.5;\n  gl_FragColor = 0.25 * (texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y)));"),
 ("unused: copy", "gl_FragColor = texture2D(_MainTex, uv);"),
 ("bokeh added to the target", None),
 ("unused: copy", "gl_FragColor = texture2D(_MainTex, uv);"),
 ("unused: copy", "gl_FragColor = texture2D(_MainTex, uv);"),
 ("bokeh sources: bright, contrasting texels with their blur strength", "vec4 c = texture2D(_MainTex, uv);\n  vec4 around = 0.25 * (texture2D(_MainTex, uv + vec2(_MainTex_TexelSize.x, 0.0)) + texture2D(_MainTex, uv - vec2(_MainTex_TexelSize.x, 0.0)) + texture2D(_MainTex, uv + vec2(0.0, _MainTex_TexelSize.y)) + texture2D(_MainTex, uv - vec2(0.0, _MainTex_TexelSize.y)));\n  float l = dot(c.rgb, vec3(0.3, 0.59, 0.11));\n  float contrast = abs(l - dot(around.rgb, vec3(0.3, 0.59, 0.11)));\n  float on = (l > _Threshhold.y && contrast > _Threshhold.x && c.a > 0.1) ? 1.0 : 0.0;\n  gl_FragColor = vec4(c.rgb * on, c.a * on);"),
]
dof_list = []
for n, b in dof_passes:
    if b is None:
        dof_list.append({"note": n, "state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN, "gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, 0.0);")})
    else:
        dof_list.append({"note": n, "frag": frag(dof_decl, b)})
shader("DepthOfField34.shader", "Hidden/Dof/DepthOfField34", "Depth of field: circles of confusion from the depth texture around the\nfocal plane (_CurveParams), the composites of the blurred background and\nforeground, their visualisations, the smooth down-sample and the bokeh\nsources and their addition.",
 ['_MainTex ("Base", 2D) = "" {}', '_TapLowBackground ("TapLowBackground", 2D) = "" {}', '_TapLowForeground ("TapLowForeground", 2D) = "" {}', '_TapMedium ("TapMedium", 2D) = "" {}'], dof_list)
db_decl = MAIN + "uniform sampler2D _TapHigh;\nuniform sampler2D _TapLow;\nuniform sampler2D _TapMedium;\nuniform vec4 offsets;\n"
weighted = "vec4 c = texture2D(_MainTex, uv);\n  vec4 sum = c * max(c.a, 0.05);\n  float w = max(c.a, 0.05);\n  for (int i = 1; i <= 3; i++) {\n    vec4 a = texture2D(_MainTex, uv + offsets.xy * float(i));\n    vec4 b = texture2D(_MainTex, uv - offsets.xy * float(i));\n    sum += a * a.a + b * b.a;\n    w += a.a + b.a;\n  }\n  gl_FragColor = vec4((sum / w).rgb, c.a);"
shader("SeparableWeightedBlurDof34.shader", "Hidden/Dof/SeparableWeightedBlurDof34", "Depth of field blurs along \"offsets\": weighted by the circle of confusion\nfor the background and the foreground, the combine of the low and medium\nblurs, and a plain blur.",
 ['_MainTex ("Base", 2D) = "" {}', '_TapMedium ("TapMedium", 2D) = "" {}', '_TapLow ("TapLow", 2D) = "" {}', '_TapHigh ("TapHigh", 2D) = "" {}'],
 [{"note": "background blur weighted by the circle of confusion", "frag": frag(db_decl, weighted)},
  {"note": "foreground blur, spreading the circle of confusion", "frag": frag(db_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec4 sum = c;\n  float a = c.a;\n  for (int i = 1; i <= 3; i++) {\n    vec4 p = texture2D(_MainTex, uv + offsets.xy * float(i));\n    vec4 q = texture2D(_MainTex, uv - offsets.xy * float(i));\n    sum += p + q;\n    a = max(a, max(p.a, q.a));\n  }\n  gl_FragColor = vec4((sum / 7.0).rgb, a);")},
  {"note": "foreground blur at medium size", "frag": frag(db_decl, "vec4 c = texture2D(_MainTex, uv);\n  vec4 sum = c + texture2D(_MainTex, uv + offsets.xy) + texture2D(_MainTex, uv - offsets.xy);\n  gl_FragColor = vec4((sum / 3.0).rgb, max(c.a, texture2D(_TapHigh, uv).a));")},
  {"note": "combine of the low and medium blurs", "frag": frag(db_decl, "vec4 m = texture2D(_TapMedium, uv);\n  vec4 l = texture2D(_TapLow, uv);\n  gl_FragColor = vec4(mix(m.rgb, l.rgb, clamp(m.a * 2.0 - 0.5, 0.0, 1.0)), m.a);")},
  {"note": "plain blur", "frag": frag(db_decl, "gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.3 * (texture2D(_MainTex, uv + offsets.xy) + texture2D(_MainTex, uv - offsets.xy));")}])
shader("Bokeh34.shader", "Hidden/Dof/Bokeh34", "Bokeh sprites: one quad per texel of _Source, as large as its strength,\ntinted by its colour and added to the target.",
 ['_MainTex ("_MainTex", 2D) = "white" {}', '_Source ("_Source", 2D) = "black" {}'],
 [{"vs": "bokeh", "state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN + "uniform float _Intensity;\n", "gl_FragColor = vec4(texture2D(_MainTex, uv).rgb * tint.rgb * _Intensity, 0.0);")}])

# ---------------------------------------------------------------- camera motion blur
mb_decl = MAIN + TEX + DEPTH + "uniform sampler2D _VelTex;\nuniform sampler2D _NeighbourMaxTex;\nuniform sampler2D _NoiseTex;\nuniform highp mat4 _ToPrevViewProjCombined;\nuniform float _MaxVelocity;\nuniform float _MaxRadiusOrKInPaper;\nuniform float _MinVelocity;\nuniform float _VelocityScale;\nuniform float _Jitter;\nuniform float _SoftZDistance;\nuniform float _DisplayVelocityScale;\nuniform vec4 _BlurDirectionPacked;\n" + """vec4 Gather(vec2 v, float n) {
  vec4 sum = texture2D(_MainTex, uv);
  float jitter = (texture2D(_NoiseTex, uv * 11.0).r - 0.5) * _Jitter;
  for (int i = 1; i <= 6; i++) {
    float t = (float(i) / 6.0 - 0.5 + jitter) * n;
    sum += texture2D(_MainTex, uv + v * t);
  }
  return sum / 7.0;
}
"""
# Velocities are kept in texels of the velocity buffer, at most the radius long.
mb_passes = [
 ("the velocity buffer from the depth and the previous view", "highp float d = texture2D(_CameraDepthTexture, uv).x;\n  highp vec4 clip = vec4(uv * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);\n  highp vec4 prev = _ToPrevViewProjCombined * clip;\n  prev /= prev.w;\n  vec2 vel = (clip.xy - prev.xy) * 0.5 * _VelocityScale / _MainTex_TexelSize.xy;\n  float l = length(vel);\n  vel = l > _MaxVelocity ? vel * (_MaxVelocity / l) : vel;\n  gl_FragColor = vec4(l < _MinVelocity ? vec2(0.0) : vel, 0.0, 1.0);"),
 ("the velocity buffer shown", "vec2 v = texture2D(_MainTex, uv).xy;\n  gl_FragColor = vec4(abs(v) * _DisplayVelocityScale * 0.25, 0.0, 1.0);"),
 ("the largest velocity of each tile", "vec2 best = vec2(0.0);\n  for (int y = 0; y < 4; y++)\n    for (int x = 0; x < 4; x++) {\n      vec2 o = (vec2(float(x), float(y)) / 4.0 - 0.375) * _MaxVelocity * _MainTex_TexelSize.xy;\n      vec2 v = texture2D(_MainTex, uv + o).xy;\n      best = dot(v, v) > dot(best, best) ? v : best;\n    }\n  gl_FragColor = vec4(best, 0.0, 1.0);"),
 ("the largest velocity of the neighbouring tiles", "vec2 best = vec2(0.0);\n  for (int y = -1; y <= 1; y++)\n    for (int x = -1; x <= 1; x++) {\n      vec2 v = texture2D(_MainTex, uv + vec2(float(x), float(y)) * _MainTex_TexelSize.xy).xy;\n      best = dot(v, v) > dot(best, best) ? v : best;\n    }\n  gl_FragColor = vec4(best, 0.0, 1.0);"),
 ("reconstruction along the neighbourhood's velocity", "vec2 v = texture2D(_NeighbourMaxTex, uv).xy * _MainTex_TexelSize.xy;\n  gl_FragColor = length(v) < 0.0001 ? texture2D(_MainTex, uv) : Gather(v, 1.0);"),
 ("local blur along the pixel's own velocity", "vec2 v = texture2D(_VelTex, uv).xy * _MainTex_TexelSize.xy;\n  gl_FragColor = Gather(v, 1.0);"),
 ("camera motion: along one direction for the whole image", "vec2 v = (_BlurDirectionPacked.yx * vec2(1.0, -1.0) + (uv - 0.5) * _BlurDirectionPacked.w * 0.01) * _MainTex_TexelSize.xy * 0.1;\n  gl_FragColor = Gather(v, 1.0);"),
 ("reconstruction on a disc", "vec2 v = texture2D(_NeighbourMaxTex, uv).xy * _MainTex_TexelSize.xy;\n  vec4 sum = texture2D(_MainTex, uv);\n  for (int i = 0; i < 6; i++) {\n    float a = float(i) * 1.0472;\n    sum += texture2D(_MainTex, uv + vec2(cos(a), sin(a)) * length(v) * 0.5);\n  }\n  gl_FragColor = sum / 7.0;"),
]
shader("CameraMotionBlur.shader", "Hidden/CameraMotionBlur", "Camera motion blur: the velocity buffer and its display, the tile and\nneighbourhood maxima, and the final passes of the reconstruction, the local\nblur, the camera motion and the disc reconstruction.",
 ['_MainTex ("-", 2D) = "" {}', '_NoiseTex ("-", 2D) = "grey" {}', '_VelTex ("-", 2D) = "black" {}', '_NeighbourMaxTex ("-", 2D) = "black" {}'],
 [{"note": n, "frag": frag(mb_decl, b)} for n, b in mb_passes])
shader("CameraMotionBlurDX11.shader", "Hidden/CameraMotionBlurDX11", "Camera motion blur of the shader-level-50 path: tile and neighbourhood\nmaxima and the final gather (devices here take the reconstruction path).",
 ['_MainTex ("-", 2D) = "" {}', '_NoiseTex ("-", 2D) = "grey" {}', '_VelTex ("-", 2D) = "black" {}', '_NeighbourMaxTex ("-", 2D) = "black" {}'],
 [{"note": mb_passes[2][0], "frag": frag(mb_decl, mb_passes[2][1])},
  {"note": mb_passes[3][0], "frag": frag(mb_decl, mb_passes[3][1])},
  {"note": mb_passes[4][0], "frag": frag(mb_decl, mb_passes[4][1])}])

# ---------------------------------------------------------------- scatter depth of field
sc_decl = MAIN + TEX + DEPTH + "uniform sampler2D _FgOverlap;\nuniform sampler2D _LowRez;\nuniform vec4 _CurveParams;\nuniform vec4 _Offsets;\n" + """float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture2D(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture2D(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture2D(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 l = texture2D(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
"""
scopy = "gl_FragColor = texture2D(_MainTex, uv);"
sblur = "vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;\n  vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = (c * 2.0 + texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o) + texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0)) / 6.0;"
sc_passes = [
 ("the circle of confusion into alpha", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb, ScatterCoc(uv));"),
 ("unused: copy", scopy),
 ("foreground spread along _Offsets, keeping the largest circle", "vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;\n  vec4 c = texture2D(_MainTex, uv);\n  float a = max(c.a, max(max(texture2D(_MainTex, uv + o).a, texture2D(_MainTex, uv - o).a), max(texture2D(_MainTex, uv + o * 2.0).a, texture2D(_MainTex, uv - o * 2.0).a)));\n  gl_FragColor = vec4(c.rgb, a);"),
 ("the foreground mask into alpha", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb, max(c.a, texture2D(_FgOverlap, uv).a));"),
 ("the near circle of confusion", "float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);\n  float near = clamp((_CurveParams.w - d - _CurveParams.y) * _CurveParams.z * 10.0, 0.0, 1.0);\n  gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, near);"),
 ("blur along _Offsets", sblur),
 ("down-sample keeping the circle of confusion", down4),
 ("unused: copy", scopy), ("unused: copy", scopy),
 ("composite of the scattered low-resolution image", "gl_FragColor = Merge();"),
 ("unused: copy", scopy),
 ("disc blur, few samples", "gl_FragColor = Disc(6);"),
 ("composite of the low-resolution blur", "gl_FragColor = Merge();"),
 # In place of pass 0: the pixel's own circle, widened by the dilated
 # foreground's (the image's alpha holds no circle yet).
 ("the circle of confusion and the dilated foreground into alpha", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(c.rgb, max(ScatterCoc(uv), texture2D(_FgOverlap, uv).a));"),
 ("unused: copy", scopy),
 ("down-sample for the bokeh's blurred colour", down4),
 ("the focus shown", "vec4 c = texture2D(_MainTex, uv);\n  gl_FragColor = vec4(mix(c.rgb * 0.3, vec3(1.0, 0.8, 0.0), c.a), 1.0);"),
 ("disc blur, many samples", "gl_FragColor = Disc(12);"),
 ("composite of the low-resolution blur, smoothed", "vec4 c = texture2D(_MainTex, uv);\n  vec4 l = 0.5 * (texture2D(_LowRez, uv + _MainTex_TexelSize.xy * 0.5) + texture2D(_LowRez, uv - _MainTex_TexelSize.xy * 0.5));\n  gl_FragColor = vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);"),
 ("box blur along _Offsets", sblur),
 ("copy", scopy),
 ("blur along _Offsets at full size", sblur),
]
shader("DepthOfFieldScatter.shader", "Hidden/Dof/DepthOfFieldHdr", "Scatter depth of field: the circle of confusion into alpha, foreground\nspreads and masks, blurs along _Offsets, the disc blurs with few and many\nsamples, the composites with _LowRez and the focus visualisation.",
 ['_MainTex ("-", 2D) = "black" {}', '_FgOverlap ("-", 2D) = "black" {}', '_LowRez ("-", 2D) = "black" {}'],
 [{"note": n, "frag": frag(sc_decl, b)} for n, b in sc_passes])
shader("DX11Dof.shader", "Hidden/Dof/DX11Dof", "The bokeh scatter of the compute path: the spawn pass and the point draws\ninto a half- and a full-size target (devices here take the disc blur).",
 ['_MainTex ("", 2D) = "white" {}', '_BlurredColor ("", 2D) = "white" {}', '_FgCocMask ("", 2D) = "white" {}'],
 [{"note": "spawn", "frag": frag(MAIN, scopy)},
  {"note": "points into the half-size target", "state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN, "gl_FragColor = vec4(0.0);")},
  {"note": "points into the full-size target", "state": "ZTest Always Cull Off ZWrite Off Blend One One", "frag": frag(MAIN, "gl_FragColor = vec4(0.0);")}])
