// Height and distance fog over the image from the camera's depth texture; one
// pass per fog mode. The quad's vertex z picks the view ray's frustum corner.
Shader "Hidden/GlobalFog" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "black" {}
  }
  SubShader {
    // Pass 0: absolute height and distance
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
varying vec2 uv;
varying vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth) + ComputeHalfSpace(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  gl_FragColor = mix(_FogColor, texture2D(_MainTex, uv), fog);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 uv;
out vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth) + ComputeHalfSpace(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  _glesFragColor = mix(_FogColor, texture(_MainTex, uv), fog);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: absolute height
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
varying vec2 uv;
varying vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeHalfSpace(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  gl_FragColor = mix(_FogColor, texture2D(_MainTex, uv), fog);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 uv;
out vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeHalfSpace(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  _glesFragColor = mix(_FogColor, texture(_MainTex, uv), fog);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: distance
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
varying vec2 uv;
varying vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  gl_FragColor = mix(_FogColor, texture2D(_MainTex, uv), fog);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 uv;
out vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  _glesFragColor = mix(_FogColor, texture(_MainTex, uv), fog);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: height relative to the camera, and distance
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
varying vec2 uv;
varying vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture2D(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth) + ComputeHalfSpaceRelative(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  gl_FragColor = mix(_FogColor, texture2D(_MainTex, uv), fog);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _FrustumCornersWS;
out vec2 uv;
out vec4 ray;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  float index = floor(_glesVertex.z + 0.5);
  mat4 c = _FrustumCornersWS;
  vec4 row = index < 0.5 ? vec4(c[0][0], c[1][0], c[2][0], 0.0) : index < 1.5 ? vec4(c[0][1], c[1][1], c[2][1], 0.0) : index < 2.5 ? vec4(c[0][2], c[1][2], c[2][2], 0.0) : vec4(c[0][3], c[1][3], c[2][3], 0.0);
  ray = row;
  pos.z = 0.1;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec4 ray;
uniform sampler2D _MainTex;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
highp float Linear01Depth(highp float z) { return 1.0 / (_ZBufferParams.x * z + _ZBufferParams.y); }
uniform vec4 _CameraWS;
uniform vec4 _StartDistance;
uniform vec4 _Y;
uniform float _GlobalDensity;
uniform vec4 _FogColor;
float ComputeDistance(float depth) {
  float dist = depth * _StartDistance.y;
  return max(dist * _StartDistance.x, 0.0);
}
float ComputeHalfSpace(vec3 wsDir, float depth) {
  vec3 wpos = _CameraWS.xyz + wsDir * depth;
  return clamp((_Y.x - wpos.y) * _Y.y, 0.0, 1.0);
}
float ComputeHalfSpaceRelative(vec3 wsDir, float depth) {
  return clamp(-wsDir.y * depth * _Y.y, 0.0, 1.0);
}
void main() {
  float depth = Linear01Depth(texture(_CameraDepthTexture, uv).x);
  vec3 wsDir = ray.xyz;
  float f = ComputeDistance(depth) + ComputeHalfSpaceRelative(wsDir, depth);
  float fog = clamp(exp2(-f * f * _GlobalDensity * 100.0), 0.0, 1.0);
  if (depth >= 0.9999) fog = 1.0;
  _glesFragColor = mix(_FogColor, texture(_MainTex, uv), fog);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
