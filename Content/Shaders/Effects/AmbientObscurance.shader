// Ambient obscurance from the depth texture: the obscurance, a separable
// blur along _Axis that keeps to similar depths, the composite with _AOTex,
// an unused pass and the up-sample of a reduced obscurance texture.
Shader "Hidden/ScreenSpaceAmbientObscurance" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _AOTex ("", 2D) = "white" {}
    _Rand ("", 2D) = "white" {}
  }
  SubShader {
    // Pass 0: obscurance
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  float d = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec2 jitter = texture2D(_Rand, uv * 8.0).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 8; i++) {
    float a = float(i) * 0.785398 + jitter.x;
    vec2 o = vec2(cos(a), sin(a)) * _Radius * 0.1 * (float(i) + 1.0) / 8.0;
    float s = Linear01Depth(texture2D(_CameraDepthTexture, uv + o).x);
    float dz = d - s;
    occ += dz > 0.0005 ? clamp(dz * 50.0 / (1.0 + dz * dz / _Radius2), 0.0, 1.0) : 0.0;
  }
  float ao = clamp(occ / 8.0 * _Intensity, 0.0, 1.0);
  gl_FragColor = vec4(ao, d, 0.0, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  float d = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec2 jitter = texture(_Rand, uv * 8.0).xy * 2.0 - 1.0;
  float occ = 0.0;
  for (int i = 0; i < 8; i++) {
    float a = float(i) * 0.785398 + jitter.x;
    vec2 o = vec2(cos(a), sin(a)) * _Radius * 0.1 * (float(i) + 1.0) / 8.0;
    float s = Linear01Depth(texture(_CameraDepthTexture, uv + o).x);
    float dz = d - s;
    occ += dz > 0.0005 ? clamp(dz * 50.0 / (1.0 + dz * dz / _Radius2), 0.0, 1.0) : 0.0;
  }
  float ao = clamp(occ / 8.0 * _Intensity, 0.0, 1.0);
  _glesFragColor = vec4(ao, d, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: blur along _Axis at similar depths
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  vec2 o = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
  vec4 c = texture2D(_MainTex, uv);
  float sum = c.r;
  float w = 1.0;
  for (int i = 1; i <= 3; i++) {
    vec4 a = texture2D(_MainTex, uv + o * float(i));
    vec4 b = texture2D(_MainTex, uv - o * float(i));
    float wa = abs(a.g - c.g) < 0.05 ? 1.0 : 0.0;
    float wb = abs(b.g - c.g) < 0.05 ? 1.0 : 0.0;
    sum += a.r * wa + b.r * wb;
    w += wa + wb;
  }
  gl_FragColor = vec4(sum / w, c.g, 0.0, 1.0);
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  vec2 o = _Axis.xy * _MainTex_TexelSize.xy * _BlurFilterDistance;
  vec4 c = texture(_MainTex, uv);
  float sum = c.r;
  float w = 1.0;
  for (int i = 1; i <= 3; i++) {
    vec4 a = texture(_MainTex, uv + o * float(i));
    vec4 b = texture(_MainTex, uv - o * float(i));
    float wa = abs(a.g - c.g) < 0.05 ? 1.0 : 0.0;
    float wb = abs(b.g - c.g) < 0.05 ? 1.0 : 0.0;
    sum += a.r * wa + b.r * wb;
    w += wa + wb;
  }
  _glesFragColor = vec4(sum / w, c.g, 0.0, 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: composite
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb * (1.0 - texture2D(_AOTex, uv).r), c.a);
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
uniform sampler2D _Rand;
uniform sampler2D _AOTex;
uniform vec4 _ProjInfo;
uniform mat4 _ProjectionInv;
uniform float _Radius;
uniform float _Radius2;
uniform float _Intensity;
uniform float _BlurFilterDistance;
uniform vec4 _Axis;
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb * (1.0 - texture(_AOTex, uv).r), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: unused: copy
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
    // Pass 4: up-sample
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
  }
  Fallback Off
}
