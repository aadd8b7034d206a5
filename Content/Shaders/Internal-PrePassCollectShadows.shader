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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPLIT_SPHERES 1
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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPLIT_SPHERES 1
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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define NATIVE_MAP 1
#define SPLIT_SPHERES 1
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
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _World2Shadow1;
uniform highp mat4 _World2Shadow2;
uniform highp mat4 _World2Shadow3;
uniform highp vec4 _LightSplitsNear;
uniform highp vec4 _LightSplitsFar;
uniform highp vec4 velmo_ShadowSplitSpheres0;
uniform highp vec4 velmo_ShadowSplitSpheres1;
uniform highp vec4 velmo_ShadowSplitSpheres2;
uniform highp vec4 velmo_ShadowSplitSpheres3;
uniform highp vec4 velmo_ShadowSplitSqRadii;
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
  // The pixel's cascade of the map (tiles of one texture): the first split
  // sphere holding the point, or the slice of view depth; one cascade
  // covers the whole shadow range.
#if defined(SPLIT_SPHERES)
  highp vec3 a = world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 d = world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(d, d), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
#else
  // depth is a fraction of the far plane's distance; the splits are view
  // depths.
  highp vec4 z = vec4(depth * _ProjectionParams.z);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
#endif
  highp vec4 p4 = vec4(world, 1.0);
  highp vec4 c = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp vec3 p = c.xyz / max(c.w, 1e-6);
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
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" } "!!GLES3" }
    }
  }
  }
}
