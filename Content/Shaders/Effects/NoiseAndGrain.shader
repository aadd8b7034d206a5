// Film grain: the grain grid straight onto the image, the combine of the
// softened grain buffer, and the grid into that buffer.
Shader "Hidden/NoiseAndGrain" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _NoiseTex ("Noise (RGB)", 2D) = "white" {}
  }
  SubShader {
    // Pass 0: grain grid onto the image
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
varying vec2 uv1;
varying vec2 screenUV;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  screenUV = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec2 uv1;
varying vec2 screenUV;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec2 cell = fract(screenUV / (64.0 * _MainTex_TexelSize.xy));
  vec2 step = cell * _NoiseTex_TexelSize.xy;
  vec3 m = vec3(texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.x).r, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.y).g, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.z).b);
  vec4 c = texture2D(_MainTex, screenUV);
  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
out vec2 uv1;
out vec2 screenUV;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  screenUV = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec2 uv1;
in vec2 screenUV;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec2 cell = fract(screenUV / (64.0 * _MainTex_TexelSize.xy));
  vec2 step = cell * _NoiseTex_TexelSize.xy;
  vec3 m = vec3(texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.x).r, texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.y).g, texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.z).b);
  vec4 c = texture(_MainTex, screenUV);
  _glesFragColor = vec4(Overlay(m, c.rgb), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: combine the image with the softened grain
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
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec3 m = texture2D(_NoiseTex, uv).rgb;
  gl_FragColor = vec4(Overlay(m, c.rgb), c.a);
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
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec4 c = texture(_MainTex, uv);
  vec3 m = texture(_NoiseTex, uv).rgb;
  _glesFragColor = vec4(Overlay(m, c.rgb), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: grain grid into the softened buffer
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
varying vec2 uv1;
varying vec2 screenUV;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  screenUV = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec2 uv1;
varying vec2 screenUV;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec2 cell = fract(screenUV / (64.0 * _MainTex_TexelSize.xy));
  vec2 step = cell * _NoiseTex_TexelSize.xy;
  vec3 m = vec3(texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.x).r, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.y).g, texture2D(_NoiseTex, uv + step * _NoiseTilingPerChannel.z).b);
  gl_FragColor = vec4(m, 1.0);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
out vec2 uv1;
out vec2 screenUV;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  uv1 = _glesMultiTexCoord1.xy;
  screenUV = _glesVertex.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec2 uv1;
in vec2 screenUV;
uniform sampler2D _MainTex;
uniform sampler2D _NoiseTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _NoiseTex_TexelSize;
uniform vec4 _NoisePerChannel;
uniform vec4 _NoiseTilingPerChannel;
uniform vec4 _MidGrey;
uniform vec4 _NoiseAmount;
float Luminance(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
vec3 Overlay(vec3 m, vec3 color) {
  float l = Luminance(color);
  vec3 amount = vec3(_NoiseAmount.x);
  amount += (1.0 - clamp((l - _MidGrey.x) * _MidGrey.y, 0.0, 1.0)) * _NoiseAmount.y;
  amount *= 1.0 + clamp((l - _MidGrey.x) * _MidGrey.z, -1.0, 0.0) * _NoiseAmount.z;
  return color + (m - 0.5) * 2.0 * amount * _NoisePerChannel.rgb;
}
void main() {
  vec2 cell = fract(screenUV / (64.0 * _MainTex_TexelSize.xy));
  vec2 step = cell * _NoiseTex_TexelSize.xy;
  vec3 m = vec3(texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.x).r, texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.y).g, texture(_NoiseTex, uv + step * _NoiseTilingPerChannel.z).b);
  _glesFragColor = vec4(m, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
