// The older bloom's anamorphic flares: the stretch along offsets, the
// pre-pass (threshold and tint) and the post-pass.
Shader "Hidden/MultipassHollywoodFlares" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "" {}
  }
  SubShader {
    // Pass 0: unused: copy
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
    // Pass 1: stretch: the brightest of nine taps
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 o = offsets.xy * 512.0 * stretchWidth * 0.25 * _MainTex_TexelSize.xy;
  vec4 c = texture2D(_MainTex, uv);
  for (int i = 1; i <= 4; i++) {
    float f = float(i);
    c = max(c, texture2D(_MainTex, uv + o * f) * (1.0 - f * 0.15));
    c = max(c, texture2D(_MainTex, uv - o * f) * (1.0 - f * 0.15));
  }
  gl_FragColor = c;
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 o = offsets.xy * 512.0 * stretchWidth * 0.25 * _MainTex_TexelSize.xy;
  vec4 c = texture(_MainTex, uv);
  for (int i = 1; i <= 4; i++) {
    float f = float(i);
    c = max(c, texture(_MainTex, uv + o * f) * (1.0 - f * 0.15));
    c = max(c, texture(_MainTex, uv - o * f) * (1.0 - f * 0.15));
  }
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: pre-pass: threshold and tint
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;
  gl_FragColor = vec4(vec3(Lum(c.rgb)) * tintColor.rgb, 1.0);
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture(_MainTex, uv);
  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;
  _glesFragColor = vec4(vec3(Lum(c.rgb)) * tintColor.rgb, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: post-pass: faded out towards the top and bottom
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  float f = clamp((1.0 - abs(uv.y - 0.5) * 2.0) * 4.0, 0.0, 1.0);
  gl_FragColor = texture2D(_MainTex, uv) * f;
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
uniform vec4 offsets;
uniform vec4 _Threshhold;
uniform vec4 tintColor;
uniform float stretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  float f = clamp((1.0 - abs(uv.y - 0.5) * 2.0) * 4.0, 0.0, 1.0);
  _glesFragColor = texture(_MainTex, uv) * f;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
