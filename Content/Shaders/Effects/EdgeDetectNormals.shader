// Edge outlines, one pass per mode: from the depth-and-normals texture, the
// depth texture or the luminance; _BgFade fades the image towards _BgColor.
Shader "Hidden/EdgeDetect" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
  }
  SubShader {
    // Pass 0: triangle of depth and normals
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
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
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  vec4 c = DN(uv);
  float e = Same(c, DN(uv + vec2(t.x, 0.0))) * Same(c, DN(uv + vec2(0.0, t.y)));
  gl_FragColor = Finish(e);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  vec4 c = DN(uv);
  float e = Same(c, DN(uv + vec2(t.x, 0.0))) * Same(c, DN(uv + vec2(0.0, t.y)));
  _glesFragColor = Finish(e);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: Roberts cross of depth and normals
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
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
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float e = Same(DN(uv + t), DN(uv - t)) * Same(DN(uv + vec2(t.x, -t.y)), DN(uv + vec2(-t.x, t.y)));
  gl_FragColor = Finish(e);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float e = Same(DN(uv + t), DN(uv - t)) * Same(DN(uv + vec2(t.x, -t.y)), DN(uv + vec2(-t.x, t.y)));
  _glesFragColor = Finish(e);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: Sobel of the depth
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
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
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = LD(uv);
  float gx = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(-t.x, 0.0)) - LD(uv + vec2(-t.x, t.y)) + LD(uv + vec2(t.x, -t.y)) + 2.0 * LD(uv + vec2(t.x, 0.0)) + LD(uv + vec2(t.x, t.y));
  float gy = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(0.0, -t.y)) - LD(uv + vec2(t.x, -t.y)) + LD(uv + vec2(-t.x, t.y)) + 2.0 * LD(uv + vec2(0.0, t.y)) + LD(uv + vec2(t.x, t.y));
  float g = sqrt(gx * gx + gy * gy) * _Sensitivity.x / max(c, 0.001);
  gl_FragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = LD(uv);
  float gx = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(-t.x, 0.0)) - LD(uv + vec2(-t.x, t.y)) + LD(uv + vec2(t.x, -t.y)) + 2.0 * LD(uv + vec2(t.x, 0.0)) + LD(uv + vec2(t.x, t.y));
  float gy = -LD(uv + vec2(-t.x, -t.y)) - 2.0 * LD(uv + vec2(0.0, -t.y)) - LD(uv + vec2(t.x, -t.y)) + LD(uv + vec2(-t.x, t.y)) + 2.0 * LD(uv + vec2(0.0, t.y)) + LD(uv + vec2(t.x, t.y));
  float g = sqrt(gx * gx + gy * gy) * _Sensitivity.x / max(c, 0.001);
  _glesFragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: thin Sobel of the depth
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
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
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = LD(uv);
  float gx = LD(uv + vec2(t.x, 0.0)) - LD(uv - vec2(t.x, 0.0));
  float gy = LD(uv + vec2(0.0, t.y)) - LD(uv - vec2(0.0, t.y));
  float g = (abs(gx) + abs(gy)) * 2.0 * _Sensitivity.x / max(c, 0.001);
  gl_FragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = LD(uv);
  float gx = LD(uv + vec2(t.x, 0.0)) - LD(uv - vec2(t.x, 0.0));
  float gy = LD(uv + vec2(0.0, t.y)) - LD(uv - vec2(0.0, t.y));
  float g = (abs(gx) + abs(gy)) * 2.0 * _Sensitivity.x / max(c, 0.001);
  _glesFragColor = Finish(1.0 - pow(clamp(g, 0.0, 1.0), _Exponent));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: triangle of the luminance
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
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
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = EdgeLum(texture2D(_MainTex, uv).rgb);
  float a = EdgeLum(texture2D(_MainTex, uv + vec2(t.x, 0.0)).rgb);
  float b = EdgeLum(texture2D(_MainTex, uv + vec2(0.0, t.y)).rgb);
  float e = (abs(c - a) + abs(c - b)) > _Threshold ? 0.0 : 1.0;
  gl_FragColor = Finish(e);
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
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform sampler2D _CameraDepthNormalsTexture;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Sensitivity;
uniform float _BgFade;
uniform float _SampleDistance;
uniform vec4 _BgColor;
uniform float _Exponent;
uniform float _Threshold;
float EdgeLum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec4 DN(vec2 p) { return texture(_CameraDepthNormalsTexture, p); }
float DNDepth(vec4 e) { return dot(e.zw, vec2(1.0, 1.0 / 255.0)); }
float LD(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float Same(vec4 a, vec4 b) {
  vec2 n = abs(a.xy - b.xy) * _Sensitivity.y;
  float sameNormal = (n.x + n.y) < 0.1 ? 1.0 : 0.0;
  float d = abs(DNDepth(a) - DNDepth(b)) * _Sensitivity.x;
  float sameDepth = d < 0.09 * DNDepth(a) ? 1.0 : 0.0;
  return sameNormal * sameDepth;
}
vec4 Finish(float edge) {
  vec4 c = texture(_MainTex, uv);
  vec4 base = mix(c, _BgColor, _BgFade);
  return base * edge;
}
void main() {
  vec2 t = _MainTex_TexelSize.xy * _SampleDistance;
  float c = EdgeLum(texture(_MainTex, uv).rgb);
  float a = EdgeLum(texture(_MainTex, uv + vec2(t.x, 0.0)).rgb);
  float b = EdgeLum(texture(_MainTex, uv + vec2(0.0, t.y)).rgb);
  float e = (abs(c - a) + abs(c - b)) > _Threshold ? 0.0 : 1.0;
  _glesFragColor = Finish(e);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
