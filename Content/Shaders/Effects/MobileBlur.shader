// The down-sample and the vertical and horizontal Gauss blurs along
// _Parameter.x texels (standard and the lighter Sgx taps).
Shader "Hidden/FastBlur" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    // Pass 0: down-sample: the area each target texel covers, every source texel counting the same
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
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#endif
uniform vec4 _Shrink;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec2 Pair(float lo, float hi, float a) {
  float wa = clamp(min(hi, a + 1.0) - max(lo, a), 0.0, 1.0);
  float wb = clamp(min(hi, a + 2.0) - max(lo, a + 1.0), 0.0, 1.0);
  return vec2(wa + wb, a + 0.5 + wb / max(wa + wb, 0.0001));
}
vec4 Row(float y, vec3 px, vec3 wx) {
  return wx.x * texture2D(_MainTex, vec2(px.x, y)) + wx.y * texture2D(_MainTex, vec2(px.y, y)) + wx.z * texture2D(_MainTex, vec2(px.z, y));
}
vec4 AreaDown() {
  vec2 f = clamp(_Shrink.xy, vec2(2.0), vec2(5.0));
  vec2 c = (floor(uv * _Shrink.zw) + 0.5) * _Shrink.xy;
  vec2 lo = c - 0.5 * f;
  vec2 hi = c + 0.5 * f;
  vec2 k = floor(lo);
  vec2 x0 = Pair(lo.x, hi.x, k.x), x1 = Pair(lo.x, hi.x, k.x + 2.0), x2 = Pair(lo.x, hi.x, k.x + 4.0);
  vec2 y0 = Pair(lo.y, hi.y, k.y), y1 = Pair(lo.y, hi.y, k.y + 2.0), y2 = Pair(lo.y, hi.y, k.y + 4.0);
  vec3 px = vec3(x0.y, x1.y, x2.y) * _MainTex_TexelSize.x, wx = vec3(x0.x, x1.x, x2.x);
  vec3 wy = vec3(y0.x, y1.x, y2.x);
  vec4 s = wy.x * Row(y0.y * _MainTex_TexelSize.y, px, wx) + wy.y * Row(y1.y * _MainTex_TexelSize.y, px, wx) + wy.z * Row(y2.y * _MainTex_TexelSize.y, px, wx);
  return s / (dot(wx, vec3(1.0)) * dot(wy, vec3(1.0)));
}
void main() {
  gl_FragColor = AreaDown();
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
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#endif
uniform vec4 _Shrink;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_TexelSize;
uniform vec4 _Parameter;
vec2 Pair(float lo, float hi, float a) {
  float wa = clamp(min(hi, a + 1.0) - max(lo, a), 0.0, 1.0);
  float wb = clamp(min(hi, a + 2.0) - max(lo, a + 1.0), 0.0, 1.0);
  return vec2(wa + wb, a + 0.5 + wb / max(wa + wb, 0.0001));
}
vec4 Row(float y, vec3 px, vec3 wx) {
  return wx.x * texture(_MainTex, vec2(px.x, y)) + wx.y * texture(_MainTex, vec2(px.y, y)) + wx.z * texture(_MainTex, vec2(px.z, y));
}
vec4 AreaDown() {
  vec2 f = clamp(_Shrink.xy, vec2(2.0), vec2(5.0));
  vec2 c = (floor(uv * _Shrink.zw) + 0.5) * _Shrink.xy;
  vec2 lo = c - 0.5 * f;
  vec2 hi = c + 0.5 * f;
  vec2 k = floor(lo);
  vec2 x0 = Pair(lo.x, hi.x, k.x), x1 = Pair(lo.x, hi.x, k.x + 2.0), x2 = Pair(lo.x, hi.x, k.x + 4.0);
  vec2 y0 = Pair(lo.y, hi.y, k.y), y1 = Pair(lo.y, hi.y, k.y + 2.0), y2 = Pair(lo.y, hi.y, k.y + 4.0);
  vec3 px = vec3(x0.y, x1.y, x2.y) * _MainTex_TexelSize.x, wx = vec3(x0.x, x1.x, x2.x);
  vec3 wy = vec3(y0.x, y1.x, y2.x);
  vec4 s = wy.x * Row(y0.y * _MainTex_TexelSize.y, px, wx) + wy.y * Row(y1.y * _MainTex_TexelSize.y, px, wx) + wy.z * Row(y2.y * _MainTex_TexelSize.y, px, wx);
  return s / (dot(wx, vec3(1.0)) * dot(wy, vec3(1.0)));
}
void main() {
  _glesFragColor = AreaDown();
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: vertical blur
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture2D(_MainTex, uv);
  c += 0.20 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o));
  c += 0.10 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture2D(_MainTex, uv + o * 3.0) + texture2D(_MainTex, uv - o * 3.0));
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture(_MainTex, uv);
  c += 0.20 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o));
  c += 0.10 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture(_MainTex, uv + o * 3.0) + texture(_MainTex, uv - o * 3.0));
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: horizontal blur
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture2D(_MainTex, uv);
  c += 0.20 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o));
  c += 0.10 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture2D(_MainTex, uv + o * 3.0) + texture2D(_MainTex, uv - o * 3.0));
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  vec4 c = 0.30 * texture(_MainTex, uv);
  c += 0.20 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o));
  c += 0.10 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
  c += 0.05 * (texture(_MainTex, uv + o * 3.0) + texture(_MainTex, uv - o * 3.0));
  _glesFragColor = c;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: vertical blur, Sgx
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(0.0, 1.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragColor = 0.4 * texture(_MainTex, uv) + 0.2 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) + 0.1 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: horizontal blur, Sgx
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.2 * (texture2D(_MainTex, uv + o) + texture2D(_MainTex, uv - o)) + 0.1 * (texture2D(_MainTex, uv + o * 2.0) + texture2D(_MainTex, uv - o * 2.0));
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
uniform vec4 _Parameter;
void main() {
  vec2 o = vec2(1.0, 0.0) * _MainTex_TexelSize.xy * _Parameter.x;
  _glesFragColor = 0.4 * texture(_MainTex, uv) + 0.2 * (texture(_MainTex, uv + o) + texture(_MainTex, uv - o)) + 0.1 * (texture(_MainTex, uv + o * 2.0) + texture(_MainTex, uv - o * 2.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
