// Tonemapping operators, the luminance reduction and the adaptation passes.
Shader "Hidden/Tonemapper" {
  Properties {
    _MainTex ("", 2D) = "black" {}
    _SmallTex ("", 2D) = "grey" {}
    _Curve ("", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: final adaptive Reinhard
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float avg = texture2D(_SmallTex, uv).x;
  float lw = Luminance(c.rgb);
  float ld = lw * _HdrParams.z / (0.001 + avg);
  ld = ld * (1.0 + ld / _HdrParams.w) / (1.0 + ld);
  gl_FragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  float avg = texture(_SmallTex, uv).x;
  float lw = Luminance(c.rgb);
  float ld = lw * _HdrParams.z / (0.001 + avg);
  ld = ld * (1.0 + ld / _HdrParams.w) / (1.0 + ld);
  _glesFragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: luminance of the first downsample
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  float l = Luminance(c.rgb);
  gl_FragColor = vec4(l, l, l, l);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  float l = Luminance(c.rgb);
  _glesFragColor = vec4(l, l, l, l);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: adapt the stored luminance: blended over it by the adaption speed
    Pass {
      ZTest Always Cull Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 cur = texture2D(_MainTex, uv);
  gl_FragColor = vec4(cur.xy, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 cur = texture(_MainTex, uv);
  _glesFragColor = vec4(cur.xy, 0.0, clamp(0.0125 * _AdaptionSpeed, 0.0, 1.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: store the new luminance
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 cur = texture2D(_MainTex, uv);
  gl_FragColor = vec4(cur.xy, 0.0, 1.0);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 cur = texture(_MainTex, uv);
  _glesFragColor = vec4(cur.xy, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: user curve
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 t = c.rgb * _RangeScale;
  gl_FragColor = vec4(texture2D(_Curve, vec2(t.r, 0.5)).r, texture2D(_Curve, vec2(t.g, 0.5)).g, texture2D(_Curve, vec2(t.b, 0.5)).b, c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 t = c.rgb * _RangeScale;
  _glesFragColor = vec4(texture(_Curve, vec2(t.r, 0.5)).r, texture(_Curve, vec2(t.g, 0.5)).g, texture(_Curve, vec2(t.b, 0.5)).b, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 5: Hable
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 w = Hable(vec3(11.2));
  gl_FragColor = vec4(Hable(c.rgb * _ExposureAdjustment) / w, c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 w = Hable(vec3(11.2));
  _glesFragColor = vec4(Hable(c.rgb * _ExposureAdjustment) / w, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 6: simple Reinhard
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 t = c.rgb * _ExposureAdjustment;
  gl_FragColor = vec4(t / (1.0 + t), c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 t = c.rgb * _ExposureAdjustment;
  _glesFragColor = vec4(t / (1.0 + t), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 7: optimized Hejl-Dawson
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);
  gl_FragColor = vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 x = max(vec3(0.0), c.rgb * _ExposureAdjustment - 0.004);
  _glesFragColor = vec4((x * (6.2 * x + 0.5)) / (x * (6.2 * x + 1.7) + 0.06), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 8: photographic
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(1.0 - exp2(-_ExposureAdjustment * c.rgb), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 9: downsample keeping the maximum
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 a = texture2D(_MainTex, uv + vec2(-h.x, -h.y));
  vec4 b = texture2D(_MainTex, uv + vec2(h.x, -h.y));
  vec4 c = texture2D(_MainTex, uv + vec2(-h.x, h.y));
  vec4 d = texture2D(_MainTex, uv + vec2(h.x, h.y));
  gl_FragColor = vec4((a.x + b.x + c.x + d.x) * 0.25, max(max(a.y, b.y), max(c.y, d.y)), 0.0, 1.0);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 a = texture(_MainTex, uv + vec2(-h.x, -h.y));
  vec4 b = texture(_MainTex, uv + vec2(h.x, -h.y));
  vec4 c = texture(_MainTex, uv + vec2(-h.x, h.y));
  vec4 d = texture(_MainTex, uv + vec2(h.x, h.y));
  _glesFragColor = vec4((a.x + b.x + c.x + d.x) * 0.25, max(max(a.y, b.y), max(c.y, d.y)), 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 10: final adaptive Reinhard, automatic white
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec2 avg = texture2D(_SmallTex, uv).xy;
  float white = max(avg.y * avg.y, 0.001);
  float lw = Luminance(c.rgb);
  float ld = lw * _HdrParams.z / (0.001 + avg.x);
  ld = ld * (1.0 + ld / white) / (1.0 + ld);
  gl_FragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);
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
uniform sampler2D _SmallTex;
uniform sampler2D _Curve;
uniform vec4 _HdrParams;
uniform float _AdaptionSpeed;
uniform float _ExposureAdjustment;
uniform float _RangeScale;
uniform vec4 _Time;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Hable(vec3 x) {
  float A = 0.15; float B = 0.5; float C = 0.1; float D = 0.2; float E = 0.02; float F = 0.3;
  return ((x * (A * x + C * B) + D * E) / (x * (A * x + B) + D * F)) - E / F;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec2 avg = texture(_SmallTex, uv).xy;
  float white = max(avg.y * avg.y, 0.001);
  float lw = Luminance(c.rgb);
  float ld = lw * _HdrParams.z / (0.001 + avg.x);
  ld = ld * (1.0 + ld / white) / (1.0 + ld);
  _glesFragColor = vec4(c.rgb * (ld / (0.001 + lw)), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
