// One light of the deferred lighting path into the light buffer: the
// pixel's world position from the depth texture and the ray to its
// camera-space far plane, its normal from the normals buffer, the light's
// diffuse term with attenuation, spot cone, cookie and shadow. Pass 0 multiplies
// exp2(-light) into a buffer cleared to white (LDR), pass 1 adds the
// light into one cleared to black (HDR). Written by
// tools/DeferredShaders/make_deferred_shaders.py.
Shader "Hidden/Internal-PrePassLighting" {
  Properties {
    _LightTexture0 ("", 2D) = "white" {}
  }
  SubShader {
  Pass {
    ZWrite Off Blend DstColor Zero Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#define NATIVE_MAP 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3" }
    }
  }
  Pass {
    ZWrite Off Blend One One Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#define SHADOWS_CUBE 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#define SHADOWS_CUBE 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#define NATIVE_MAP 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#define SHADOWS_SCREEN 1
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp float _LightAsQuad;
VARY_OUT highp vec4 v_screen;
VARY_OUT highp vec3 v_ray;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
  // A light's mesh: the point in the camera's own space (looking down +z).
  // A screen rectangle (drawn without the camera's matrices) carries in its
  // normals the world-space offsets from the camera to its corners on the
  // far plane.
  highp vec3 viewPos = (glstate_matrix_modelview0 * _glesVertex).xyz * vec3(1.0, 1.0, -1.0);
  v_ray = mix(viewPos, _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
#endif
uniform highp sampler2D _CameraNormalsTexture;
uniform highp sampler2D _CameraDepthTexture;
uniform highp vec4 _ProjectionParams;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 _CameraToWorld;
uniform highp vec4 _WorldSpaceCameraPos;
uniform highp float _LightAsQuad;
uniform highp vec4 _LightPos;
uniform highp vec4 _LightDir;
uniform highp vec4 _LightColor;
uniform highp mat4 _LightMatrix0;
#if defined(SPOT)
uniform highp sampler2D _LightTexture0;
#endif
uniform highp vec4 _LightShadowData;
uniform highp vec4 velmo_ShadowFadeCenterAndType;
#if defined(SHADOWS_SCREEN)
uniform highp sampler2D _ShadowMapTexture;
#endif
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec4 v_screen;
VARY_IN highp vec3 v_ray;
highp float ShadowFade(highp vec3 world) {
  return clamp(distance(world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
}
void main() {
  highp vec2 uv = v_screen.xy / v_screen.w * 0.5 + 0.5;
  highp float depth = 1.0 / (_ZBufferParams.x * TEX2D(_CameraDepthTexture, uv).r + _ZBufferParams.y);
  highp vec3 world;
  if (_LightAsQuad > 0.5)
    world = _WorldSpaceCameraPos.xyz + v_ray * depth;
  else
    world = (_CameraToWorld * vec4(v_ray * (_ProjectionParams.z / v_ray.z) * depth, 1.0)).xyz;
  highp vec3 normal = normalize(TEX2D(_CameraNormalsTexture, uv).rgb * 2.0 - 1.0);
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = -_LightDir.xyz;
#else
  highp vec3 toLight = _LightPos.xyz - world;
  // The falloff the attenuation texture holds: 1 / (1 + 25 d^2 / range^2),
  // nothing beyond the range.
  highp float q = dot(toLight, toLight) * _LightPos.w;
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
  toLight = normalize(toLight);
#endif
#if defined(SPOT)
  // The cone: the light matrix maps it to the unit square (w < 0 in front
  // of the light); a round falloff inside the square's circle.
  highp vec4 cone = _LightMatrix0 * vec4(world, 1.0);
  highp vec2 onCookie = cone.xy / cone.w;
  highp float r = length(onCookie - 0.5) * 2.0;
  // The cookie (the light's own, else the default spot cookie) shapes the
  // light inside the cone through its alpha.
  atten *= cone.w < 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) * TEX2D(_LightTexture0, onCookie).a : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_SCREEN)
  shadow = TEX2D(_ShadowMapTexture, uv).r;
#endif
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
    // A perspective map keeps depth close to 1: a small bias.
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
  shadow = mix(shadow, 1.0, ShadowFade(world));
#endif
  highp float diffuse = max(0.0, dot(toLight, normal));
  highp vec3 light = _LightColor.rgb * (diffuse * atten * shadow);
#if defined(HDR_PASS)
  FRAG_OUT = vec4(light, 0.0);
#else
  FRAG_OUT = exp2(-vec4(light, 0.0));
#endif
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_SCREEN" } "!!GLES3" }
    }
  }
  }
}
