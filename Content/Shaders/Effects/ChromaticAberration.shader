// The half-size copy for the corner blur and the two final aberration
// passes, simple and advanced; pass 3 is the simple one over the unblurred
// vignette, darkening each tap as the vignette pass would have, at
// the texel an edge-clamped tap reads (one full-screen pass and texture
// fewer). Its taps' coordinates stay mediump, as the other passes'; the
// vignette's factors are highp: a rasterizer on the CPU (Mesa's llvmpipe)
// computes mediump in 16-bit floats it converts around every operation,
// which made those few lines most of the pass's cost, and at full precision
// they give the same pixels within a unit.
Shader "Hidden/ChromaticAberration" {
  Properties {
    _MainTex ("Base", 2D) = "" {}
  }
  SubShader {
    // Pass 0: half-size copy
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
void main() {
  gl_FragColor = texture2D(_MainTex, uv);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: simple aberration
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture2D(_MainTex, uv);
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  gl_FragColor = vec4(texture2D(_MainTex, uv - o).r, c.g, texture2D(_MainTex, uv + o).b, c.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture(_MainTex, uv);
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  _glesFragColor = vec4(texture(_MainTex, uv - o).r, c.g, texture(_MainTex, uv + o).b, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: advanced aberration
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture2D(_MainTex, uv);
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  vec4 a = 0.5 * (texture2D(_MainTex, uv + d * _BlurDistance.x * 0.01) + texture2D(_MainTex, uv + d * _BlurDistance.y * 0.01));
  float w = clamp(_AxialAberration * dot(d, d) * min(Luminance(abs(a.rgb - c.rgb)) * _Luminance, 1.0), 0.0, 1.0);
  vec4 m = mix(c, a, w);
  gl_FragColor = vec4(texture2D(_MainTex, uv - o).r, m.g, texture2D(_MainTex, uv + o).b, m.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = uv - 0.5;
  vec4 c = texture(_MainTex, uv);
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  vec4 a = 0.5 * (texture(_MainTex, uv + d * _BlurDistance.x * 0.01) + texture(_MainTex, uv + d * _BlurDistance.y * 0.01));
  float w = clamp(_AxialAberration * dot(d, d) * min(Luminance(abs(a.rgb - c.rgb)) * _Luminance, 1.0), 0.0, 1.0);
  vec4 m = mix(c, a, w);
  _glesFragColor = vec4(texture(_MainTex, uv - o).r, m.g, texture(_MainTex, uv + o).b, m.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: simple aberration over the vignette
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform float _ChromaticAberration;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
// Where the fragment stage has no highp, the factors take mediump.
#ifdef GL_FRAGMENT_PRECISION_HIGH
#define FACTOR highp
#else
#define FACTOR mediump
#endif
uniform FACTOR float _Intensity;
void main() {
  vec2 d = uv - 0.5;
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  vec4 c = texture2D(_MainTex, uv);
  vec2 l = uv - o;
  vec2 r = uv + o;
  FACTOR vec2 lo = 0.5 * _MainTex_TexelSize.xy;
  FACTOR vec2 e = l;
  FACTOR vec2 f = r;
  FACTOR vec2 g = uv;
  e = (clamp(e, lo, 1.0 - lo) - 0.5) * 2.0;
  f = (clamp(f, lo, 1.0 - lo) - 0.5) * 2.0;
  g -= 0.5;
  FACTOR float vc = max(1.0 - dot(g, g) * 4.0 * _Intensity, 0.0);
  FACTOR float vl = max(1.0 - dot(e, e) * _Intensity, 0.0);
  FACTOR float vr = max(1.0 - dot(f, f) * _Intensity, 0.0);
  gl_FragColor = vec4(texture2D(_MainTex, l).r * vl, c.g * vc, texture2D(_MainTex, r).b * vr, c.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
uniform mediump vec4 _MainTex_TexelSize;
flat out mediump vec4 _MainTex_TexelSize_v;
uniform mediump float _ChromaticAberration;
flat out mediump float _ChromaticAberration_v;
uniform highp float _Intensity;
flat out highp float _Intensity_v;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  _MainTex_TexelSize_v = _MainTex_TexelSize;
  _ChromaticAberration_v = _ChromaticAberration;
  _Intensity_v = _Intensity;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform float _AxialAberration;
uniform vec4 _BlurDistance;
uniform float _Luminance;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
flat in mediump vec4 _MainTex_TexelSize_v;
#define _MainTex_TexelSize _MainTex_TexelSize_v
flat in mediump float _ChromaticAberration_v;
#define _ChromaticAberration _ChromaticAberration_v
flat in highp float _Intensity_v;
#define _Intensity _Intensity_v
void main() {
  vec2 d = uv - 0.5;
  vec2 o = d * dot(d, d) * _ChromaticAberration * 0.05;
  vec4 c = texture(_MainTex, uv);
  vec2 l = uv - o;
  vec2 r = uv + o;
  highp vec2 lo = 0.5 * _MainTex_TexelSize.xy;
  highp vec2 e = l;
  highp vec2 f = r;
  highp vec2 g = uv;
  e = (clamp(e, lo, 1.0 - lo) - 0.5) * 2.0;
  f = (clamp(f, lo, 1.0 - lo) - 0.5) * 2.0;
  g -= 0.5;
  highp float vc = max(1.0 - dot(g, g) * 4.0 * _Intensity, 0.0);
  highp float vl = max(1.0 - dot(e, e) * _Intensity, 0.0);
  highp float vr = max(1.0 - dot(f, f) * _Intensity, 0.0);
  _glesFragColor = vec4(texture(_MainTex, l).r * vl, c.g * vc, texture(_MainTex, r).b * vr, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
