// A directional light's shadows resolved per screen pixel for the deferred
// lighting path: 1 lit, the shadow strength where shadowed. Written by
// tools/DeferredShaders/make_deferred_shaders.py.
Shader "Hidden/Internal-PrePassCollectShadows" {
  Properties { _ShadowMapTexture ("", any) = "" {} }
  SubShader {
  Pass {
    ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
VARY_IN highp vec2 v_uv;
VARY_IN highp vec3 v_ray;
void main() {
  // The ray from the camera to the far plane in world space (the quad is
  // drawn without the camera's matrices, so nothing here depends on them);
  // the linear depth scales it to the pixel's point.
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec3 world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  highp float shadow = 1.0;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
#else
    highp float lit = p.z - 0.005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  FRAG_OUT = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
VARY_IN highp vec2 v_uv;
VARY_IN highp vec3 v_ray;
void main() {
  // The ray from the camera to the far plane in world space (the quad is
  // drawn without the camera's matrices, so nothing here depends on them);
  // the linear depth scales it to the pixel's point.
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec3 world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  highp float shadow = 1.0;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
#else
    highp float lit = p.z - 0.005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  FRAG_OUT = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define NATIVE_MAP 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
ATTR vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec2 v_uv;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy;
  v_ray = _glesNormal;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
VARY_IN highp vec2 v_uv;
VARY_IN highp vec3 v_ray;
void main() {
  // The ray from the camera to the far plane in world space (the quad is
  // drawn without the camera's matrices, so nothing here depends on them);
  // the linear depth scales it to the pixel's point.
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, v_uv).r + _ZBufferParams.y);
  highp vec3 world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  highp float shadow = 1.0;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
#else
    highp float lit = p.z - 0.005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  FRAG_OUT = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3" }
    }
  }
  }
}
