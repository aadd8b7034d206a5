// Bloom's blur and anamorphic flares: the stretch along _Offsets, the flare
// pre-pass (threshold, saturation and tint) and its cut, and the separable
// blur along _Offsets.
Shader "Hidden/BlurAndFlares" {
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
    // Pass 1: anamorphic stretch: the brightest of nine taps, _Offsets scaled from the 512-texel base to this texture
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 o = _Offsets.xy * 512.0 * _StretchWidth * 0.25 * _MainTex_TexelSize.xy;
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 o = _Offsets.xy * 512.0 * _StretchWidth * 0.25 * _MainTex_TexelSize.xy;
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
    // Pass 2: flare pre-pass: threshold, saturation and tint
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;
  float l = Lum(c.rgb);
  c.rgb = mix(vec3(l), c.rgb, _Saturation) * _TintColor.rgb;
  gl_FragColor = vec4(c.rgb, 1.0);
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = texture(_MainTex, uv);
  c.rgb = max(c.rgb - _Threshhold.x, vec3(0.0)) * _Threshhold.y;
  float l = Lum(c.rgb);
  c.rgb = mix(vec3(l), c.rgb, _Saturation) * _TintColor.rgb;
  _glesFragColor = vec4(c.rgb, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: flare cut: faded out towards the borders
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = abs(uv - 0.5) * 2.0;
  float f = clamp((1.0 - d.y) * 4.0, 0.0, 1.0) * clamp((1.0 - d.x) * 4.0, 0.0, 1.0);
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec2 d = abs(uv - 0.5) * 2.0;
  float f = clamp((1.0 - d.y) * 4.0, 0.0, 1.0) * clamp((1.0 - d.x) * 4.0, 0.0, 1.0);
  _glesFragColor = texture(_MainTex, uv) * f;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: separable blur along _Offsets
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = 0.30 * texture2D(_MainTex, uv);
  c += 0.20 * (texture2D(_MainTex, uv + _Offsets.xy) + texture2D(_MainTex, uv - _Offsets.xy));
  c += 0.10 * (texture2D(_MainTex, uv + _Offsets.xy * 2.0) + texture2D(_MainTex, uv - _Offsets.xy * 2.0));
  c += 0.05 * (texture2D(_MainTex, uv + _Offsets.xy * 3.0) + texture2D(_MainTex, uv - _Offsets.xy * 3.0));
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
uniform vec4 _Offsets;
uniform vec4 _Threshhold;
uniform vec4 _TintColor;
uniform float _Saturation;
uniform float _StretchWidth;
float Lum(vec3 c) { return dot(c, vec3(0.22, 0.707, 0.071)); }
void main() {
  vec4 c = 0.30 * texture(_MainTex, uv);
  c += 0.20 * (texture(_MainTex, uv + _Offsets.xy) + texture(_MainTex, uv - _Offsets.xy));
  c += 0.10 * (texture(_MainTex, uv + _Offsets.xy * 2.0) + texture(_MainTex, uv - _Offsets.xy * 2.0));
  c += 0.05 * (texture(_MainTex, uv + _Offsets.xy * 3.0) + texture(_MainTex, uv - _Offsets.xy * 3.0));
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
