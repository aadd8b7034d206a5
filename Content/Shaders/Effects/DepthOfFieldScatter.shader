// Scatter depth of field: the circle of confusion into alpha, foreground
// spreads and masks, blurs along _Offsets, the disc blurs with few and many
// samples, the composites with _LowRez and the focus visualisation.
Shader "Hidden/Dof/DepthOfFieldHdr" {
  Properties {
    _MainTex ("-", 2D) = "black" {}
    _FgOverlap ("-", 2D) = "black" {}
    _LowRez ("-", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: the circle of confusion into alpha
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb, ScatterCoc(uv));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb, ScatterCoc(uv));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: unused: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: foreground spread along _Offsets, keeping the largest circle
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, uv);
  float a = max(c.a, max(max(texture2D(_MainTex, uv + o).a, texture2D(_MainTex, uv - o).a), max(texture2D(_MainTex, uv + o * 2.0).a, texture2D(_MainTex, uv - o * 2.0).a)));
  gl_FragColor = vec4(c.rgb, a);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  float a = max(c.a, max(max(texture(_MainTex, uv + o).a, texture(_MainTex, uv - o).a), max(texture(_MainTex, uv + o * 2.0).a, texture(_MainTex, uv - o * 2.0).a)));
  _glesFragColor = vec4(c.rgb, a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: the foreground mask into alpha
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb, max(c.a, texture2D(_FgOverlap, uv).a));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb, max(c.a, texture(_FgOverlap, uv).a));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: the near circle of confusion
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  float near = clamp((_CurveParams.w - d - _CurveParams.y) * _CurveParams.z * 10.0, 0.0, 1.0);
  gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, near);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  float d = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  float near = clamp((_CurveParams.w - d - _CurveParams.y) * _CurveParams.z * 10.0, 0.0, 1.0);
  _glesFragColor = vec4(texture(_MainTex, uv).rgb, near);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 5: blur along _Offsets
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = (c * 2.0 + texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o) + texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0)) / 6.0;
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = (c * 2.0 + texture(_MainTex, uv + o) + texture(_MainTex, uv - o) + texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0)) / 6.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 6: down-sample keeping the circle of confusion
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y));
  gl_FragColor = c * 0.25;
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture(_MainTex, uv + vec2(-h.x, -h.y)) + texture(_MainTex, uv + vec2(h.x, -h.y)) + texture(_MainTex, uv + vec2(-h.x, h.y)) + texture(_MainTex, uv + vec2(h.x, h.y));
  _glesFragColor = c * 0.25;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 7: unused: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 8: unused: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 9: composite of the scattered low-resolution image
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  gl_FragColor = Merge();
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = Merge();
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 10: unused: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 11: disc blur, few samples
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  gl_FragColor = Disc(6);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = Disc(6);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 12: composite of the low-resolution blur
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  gl_FragColor = Merge();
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = Merge();
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 13: the circle of confusion and the dilated foreground into alpha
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb, max(ScatterCoc(uv), texture2D(_FgOverlap, uv).a));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb, max(ScatterCoc(uv), texture(_FgOverlap, uv).a));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 14: unused: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 15: down-sample for the bokeh's blurred colour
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y));
  gl_FragColor = c * 0.25;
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 h = _MainTex_TexelSize.xy * 0.5;
  vec4 c = texture(_MainTex, uv + vec2(-h.x, -h.y)) + texture(_MainTex, uv + vec2(h.x, -h.y)) + texture(_MainTex, uv + vec2(-h.x, h.y)) + texture(_MainTex, uv + vec2(h.x, h.y));
  _glesFragColor = c * 0.25;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 16: the focus shown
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(mix(c.rgb * 0.3, vec3(1.0, 0.8, 0.0), c.a), 1.0);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(mix(c.rgb * 0.3, vec3(1.0, 0.8, 0.0), c.a), 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 17: disc blur, many samples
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  gl_FragColor = Disc(12);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = Disc(12);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 18: composite of the low-resolution blur, smoothed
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 l = 0.5 * (texture2D(_LowRez, uv + _MainTex_TexelSize.xy * 0.5) + texture2D(_LowRez, uv - _MainTex_TexelSize.xy * 0.5));
  gl_FragColor = vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = 0.5 * (texture(_LowRez, uv + _MainTex_TexelSize.xy * 0.5) + texture(_LowRez, uv - _MainTex_TexelSize.xy * 0.5));
  _glesFragColor = vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 19: box blur along _Offsets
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = (c * 2.0 + texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o) + texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0)) / 6.0;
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = (c * 2.0 + texture(_MainTex, uv + o) + texture(_MainTex, uv - o) + texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0)) / 6.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 20: copy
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
uniform vec4 _MainTex_TexelSize;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 21: blur along _Offsets at full size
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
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
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = (c * 2.0 + texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o) + texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0)) / 6.0;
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _FgOverlap;
uniform sampler2D _LowRez;
uniform vec4 _CurveParams;
uniform vec4 _Offsets;
float ScatterCoc(vec2 p) {
  float d = Linear01Depth(texture(_CameraDepthTexture, p).x);
  return clamp(max(abs(d - _CurveParams.w) - _CurveParams.y, 0.0) * _CurveParams.z * 10.0, 0.0, 1.0);
}
vec4 Disc(int taps) {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float w = 1.0;
  vec2 r = _Offsets.w * _MainTex_TexelSize.xy * 2.0;
  for (int i = 0; i < 12; i++) {
    if (i >= taps) break;
    float a = float(i) * 6.2831853 / float(taps);
    vec4 s = texture(_MainTex, uv + vec2(cos(a), sin(a)) * r * c.a);
    float sw = s.a >= c.a * 0.5 ? 1.0 : 0.0;
    sum += s * sw;
    w += sw;
  }
  return vec4((sum / w).rgb, c.a);
}
vec4 Merge() {
  vec4 c = texture(_MainTex, uv);
  vec4 l = texture(_LowRez, uv);
  return vec4(mix(c.rgb, l.rgb, clamp(c.a * 2.0, 0.0, 1.0)), c.a);
}
void main() {
  vec2 o = _Offsets.xy * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = (c * 2.0 + texture(_MainTex, uv + o) + texture(_MainTex, uv - o) + texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0)) / 6.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
