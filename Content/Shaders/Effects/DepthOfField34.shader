// Depth of field: circles of confusion from the depth texture around the
// focal plane (_CurveParams), the composites of the blurred background and
// foreground, their visualisations, the smooth down-sample and the bokeh
// sources and their addition.
Shader "Hidden/Dof/DepthOfField34" {
  Properties {
    _MainTex ("Base", 2D) = "" {}
    _TapLowBackground ("TapLowBackground", 2D) = "" {}
    _TapLowForeground ("TapLowForeground", 2D) = "" {}
    _TapMedium ("TapMedium", 2D) = "" {}
  }
  SubShader {
    // Pass 0: background composite: the image towards the blurred background by its circle of confusion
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 b = texture2D(_TapLowBackground, uv);
  gl_FragColor = vec4(mix(c.rgb, b.rgb, clamp(c.a * 1.5, 0.0, 1.0)), c.a);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 b = texture(_TapLowBackground, uv);
  _glesFragColor = vec4(mix(c.rgb, b.rgb, clamp(c.a * 1.5, 0.0, 1.0)), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: the foreground's circle of confusion shown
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 f = texture2D(_TapLowForeground, uv);
  gl_FragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.6, 0.0), f.a), 1.0);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 f = texture(_TapLowForeground, uv);
  _glesFragColor = vec4(mix(c.rgb * 0.5, vec3(1.0, 0.6, 0.0), f.a), 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: the background's circle of confusion shown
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(mix(c.rgb * 0.5, vec3(0.0, 0.9, 0.3), c.a), 1.0);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(mix(c.rgb * 0.5, vec3(0.0, 0.9, 0.3), c.a), 1.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: the background's circle of confusion into alpha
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb, BackCoc(DofDepth(uv)));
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb, BackCoc(DofDepth(uv)));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: foreground composite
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 f = texture2D(_TapLowForeground, uv);
  gl_FragColor = vec4(mix(c.rgb, f.rgb, clamp(f.a * 1.5, 0.0, 1.0)), c.a);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 f = texture(_TapLowForeground, uv);
  _glesFragColor = vec4(mix(c.rgb, f.rgb, clamp(f.a * 1.5, 0.0, 1.0)), c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 5: the foreground's circle of confusion into alpha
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  gl_FragColor = vec4(c.rgb, clamp(FrontCoc(DofDepth(uv)) * _ForegroundBlurExtrude, 0.0, 1.0));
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  _glesFragColor = vec4(c.rgb, clamp(FrontCoc(DofDepth(uv)) * _ForegroundBlurExtrude, 0.0, 1.0));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 6: smooth down-sample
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec2 h = _InvRenderTargetSize.xy * 0.5;
  gl_FragColor = 0.25 * (texture2D(_MainTex, uv + vec2(-h.x, -h.y)) + texture2D(_MainTex, uv + vec2(h.x, -h.y)) + texture2D(_MainTex, uv + vec2(-h.x, h.y)) + texture2D(_MainTex, uv + vec2(h.x, h.y)));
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec2 h = _InvRenderTargetSize.xy * 0.5;
  _glesFragColor = 0.25 * (texture(_MainTex, uv + vec2(-h.x, -h.y)) + texture(_MainTex, uv + vec2(h.x, -h.y)) + texture(_MainTex, uv + vec2(-h.x, h.y)) + texture(_MainTex, uv + vec2(h.x, h.y)));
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 8: bokeh added to the target
    Pass {
      ZTest Always Cull Off ZWrite Off Blend One One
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
  gl_FragColor = vec4(texture2D(_MainTex, uv).rgb, 0.0);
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
  _glesFragColor = vec4(texture(_MainTex, uv).rgb, 0.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 9: unused: copy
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  _glesFragColor = texture(_MainTex, uv);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  _glesFragColor = texture(_MainTex, uv);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 11: bokeh sources: bright, contrasting texels with their blur strength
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture2D(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 around = 0.25 * (texture2D(_MainTex, uv + vec2(_MainTex_TexelSize.x, 0.0)) + texture2D(_MainTex, uv - vec2(_MainTex_TexelSize.x, 0.0)) + texture2D(_MainTex, uv + vec2(0.0, _MainTex_TexelSize.y)) + texture2D(_MainTex, uv - vec2(0.0, _MainTex_TexelSize.y)));
  float l = dot(c.rgb, vec3(0.3, 0.59, 0.11));
  float contrast = abs(l - dot(around.rgb, vec3(0.3, 0.59, 0.11)));
  float on = (l > _Threshhold.y && contrast > _Threshhold.x && c.a > 0.1) ? 1.0 : 0.0;
  gl_FragColor = vec4(c.rgb * on, c.a * on);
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
uniform sampler2D _TapLowBackground;
uniform sampler2D _TapLowForeground;
uniform sampler2D _TapMedium;
uniform vec4 _CurveParams;
uniform vec4 _InvRenderTargetSize;
uniform float _ForegroundBlurExtrude;
uniform vec4 _Threshhold;
float DofDepth(vec2 p) { return Linear01Depth(texture(_CameraDepthTexture, p).x); }
float BackCoc(float d) { return clamp((d - _CurveParams.w - _CurveParams.z) * _CurveParams.y, 0.0, 1.0); }
float FrontCoc(float d) { return clamp((_CurveParams.w - _CurveParams.z - d) * _CurveParams.x, 0.0, 1.0); }
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 around = 0.25 * (texture(_MainTex, uv + vec2(_MainTex_TexelSize.x, 0.0)) + texture(_MainTex, uv - vec2(_MainTex_TexelSize.x, 0.0)) + texture(_MainTex, uv + vec2(0.0, _MainTex_TexelSize.y)) + texture(_MainTex, uv - vec2(0.0, _MainTex_TexelSize.y)));
  float l = dot(c.rgb, vec3(0.3, 0.59, 0.11));
  float contrast = abs(l - dot(around.rgb, vec3(0.3, 0.59, 0.11)));
  float on = (l > _Threshhold.y && contrast > _Threshhold.x && c.a > 0.1) ? 1.0 : 0.0;
  _glesFragColor = vec4(c.rgb * on, c.a * on);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
