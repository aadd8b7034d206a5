// The render-paths level's material: the light buffer for deferred cameras,
// per-pixel light from the main directional light for forward cameras,
// fixed-function per-vertex light (with a cool glow) for vertex-lit cameras.
Shader "Sample/Lit Both Paths" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  // The deferred lighting path: normals into the normals buffer, then the
  // colour lit by the light buffer.
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "PrePassBase" } Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
VARY_IN highp vec3 v_normal;
void main() {
  FRAG_OUT = vec4(normalize(v_normal) * 0.5 + 0.5, 0.0);
}
#endif
" }
SubProgram "gles3" { "!!GLES3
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
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
VARY_IN highp vec3 v_normal;
void main() {
  FRAG_OUT = vec4(normalize(v_normal) * 0.5 + 0.5, 0.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { "!!GLES" }
SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "PrePassFinal" } ZWrite Off
    Program "vp" {
SubProgram "gles " { "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
VARY_IN highp vec4 v_screen;
void main() {
  highp vec4 stored = TEX2D(_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
#if defined(HDR_PASS)
  highp vec3 light = stored.rgb;
#else
  highp vec3 light = -log2(max(stored.rgb, vec3(1.0 / 1024.0)));
#endif
  // The light buffer holds twice the light's colour; the forward pass of
  // this shader takes it once.
  FRAG_OUT = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + light * 0.5), 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
VARY_IN highp vec4 v_screen;
void main() {
  highp vec4 stored = TEX2D(_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
#if defined(HDR_PASS)
  highp vec3 light = stored.rgb;
#else
  highp vec3 light = -log2(max(stored.rgb, vec3(1.0 / 1024.0)));
#endif
  // The light buffer holds twice the light's colour; the forward pass of
  // this shader takes it once.
  FRAG_OUT = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + light * 0.5), 1.0);
}
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
VARY_IN highp vec4 v_screen;
void main() {
  highp vec4 stored = TEX2D(_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
#if defined(HDR_PASS)
  highp vec3 light = stored.rgb;
#else
  highp vec3 light = -log2(max(stored.rgb, vec3(1.0 / 1024.0)));
#endif
  // The light buffer holds twice the light's colour; the forward pass of
  // this shader takes it once.
  FRAG_OUT = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + light * 0.5), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define HDR_PASS 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
VARY_OUT highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_screen = gl_Position;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _LightBuffer;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
VARY_IN highp vec4 v_screen;
void main() {
  highp vec4 stored = TEX2D(_LightBuffer, v_screen.xy / v_screen.w * 0.5 + 0.5);
#if defined(HDR_PASS)
  highp vec3 light = stored.rgb;
#else
  highp vec3 light = -log2(max(stored.rgb, vec3(1.0 / 1024.0)));
#endif
  // The light buffer holds twice the light's colour; the forward pass of
  // this shader takes it once.
  FRAG_OUT = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + light * 0.5), 1.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { "!!GLES" }
SubProgram "gles " { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES" }
SubProgram "gles3" { "!!GLES3" }
SubProgram "gles3" { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES3" }
    }
    }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "ForwardBase" } 
    Program "vp" {
SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  gl_FragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_world;
in highp vec3 v_normal;
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  _glesFragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
varying highp vec3 v_world;
varying highp vec3 v_normal;
uniform highp sampler2D _ShadowMapTexture;
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  highp float stored = texture2D(_ShadowMapTexture, p.xy).r;
  return p.z - 0.005 > stored ? _LightShadowData.x : 1.0;
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  gl_FragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_world;
in highp vec3 v_normal;
uniform highp sampler2D _ShadowMapTexture;
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  highp float stored = texture(_ShadowMapTexture, p.xy).r;
  return p.z - 0.005 > stored ? _LightShadowData.x : 1.0;
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  _glesFragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp vec4 velmo_SHAr;
uniform highp vec4 velmo_SHAg;
uniform highp vec4 velmo_SHAb;
uniform highp mat4 _World2Shadow;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_world;
in highp vec3 v_normal;
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  return mix(_LightShadowData.x, 1.0, texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005)));
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  _glesFragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "SHADOWS_SCREEN" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" } "!!GLES3" }
    }
    }
    // Each further per-pixel light added: point, spot and directional, with
    // the spot's shadow map and the point light's cube of distances.
    Pass { Tags { "LightMode" = "ForwardAdd" } ZWrite Off Blend One One Fog { Color (0, 0, 0, 0) }
    Program "vp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles " { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_CUBE" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define POINT 1
#define SHADOWS_CUBE 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SPOT" "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define SPOT 1
#define SHADOWS_DEPTH 1
#define NATIVE_MAP 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define VARY_IN varying
#define TEX2D texture2D
#define TEXCUBE textureCube
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define VARY_IN in
#define TEX2D texture
#define TEXCUBE texture
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 _LightColor0;
uniform highp vec4 _Color;
uniform highp mat4 _LightMatrix0;
uniform highp vec4 _LightShadowData;
#if defined(SHADOWS_DEPTH)
uniform highp mat4 _World2Shadow;
#if defined(NATIVE_MAP)
uniform highp sampler2DShadow _ShadowMapTexture;
#else
uniform highp sampler2D _ShadowMapTexture;
#endif
#endif
#if defined(SHADOWS_CUBE)
uniform highp samplerCube _ShadowMapTexture;
uniform highp vec4 _LightPositionRange;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range: the falloff
  // 1 / (1 + 25 d^2 / range^2), nothing beyond the range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
#if defined(SPOT)
  // The cone: the spot's projection puts its edge at 0.5 from the centre.
  highp float r = length(lightCoord.xy / lightCoord.w) * 2.0;
  atten *= lightCoord.w > 0.0 ? clamp((1.0 - r) * 3.0, 0.0, 1.0) : 0.0;
#endif
  highp float shadow = 1.0;
#if defined(SHADOWS_DEPTH)
  highp vec4 c = _World2Shadow * vec4(v_world, 1.0);
  highp vec3 p = c.xyz / c.w;
  if (c.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0) {
#if defined(NATIVE_MAP)
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005));
#else
    highp float lit = p.z - 0.0005 > TEX2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
#endif
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
#endif
#if defined(SHADOWS_CUBE)
  highp vec3 fromLight = v_world - _LightPositionRange.xyz;
  highp float stored = dot(TEXCUBE(_ShadowMapTexture, fromLight), vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0));
  shadow = length(fromLight) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten * shadow), 0.0);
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
    }
    }
    // Per-vertex light with a cool glow, so vertex-lit cameras show which pass drew.
    Pass { Tags { "LightMode" = "Vertex" } Lighting On Material { Diffuse [_Color] Ambient [_Color] Emission (0, 0.12, 0.3, 1) } }
    Pass { Tags { "LightMode" = "ShadowCaster" } 
    Program "vp" {
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_LightShadowBias;
varying highp vec3 v_world;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += velmo_LightShadowBias.x * gl_Position.w;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_world;
void main() { gl_FragColor = vec4(0.0); }
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_LightShadowBias;
out highp vec3 v_world;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += velmo_LightShadowBias.x * gl_Position.w;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
in highp vec3 v_world;
void main() { _glesFragColor = vec4(0.0); }
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_LightShadowBias;
varying highp vec3 v_world;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += velmo_LightShadowBias.x * gl_Position.w;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp vec4 _LightPositionRange;
varying highp vec3 v_world;
void main() {
  highp float d = min(length(v_world - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
  e -= e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
  gl_FragColor = e;
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_CUBE" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
uniform highp vec4 velmo_LightShadowBias;
out highp vec3 v_world;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  gl_Position.z += velmo_LightShadowBias.x * gl_Position.w;
  v_world = (_Object2World * _glesVertex).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp vec4 _LightPositionRange;
in highp vec3 v_world;
void main() {
  highp float d = min(length(v_world - _LightPositionRange.xyz) * _LightPositionRange.w, 0.999);
  highp vec4 e = fract(vec4(1.0, 255.0, 65025.0, 16581375.0) * d);
  e -= e.yzww * vec4(1.0 / 255.0, 1.0 / 255.0, 1.0 / 255.0, 0.0);
  _glesFragColor = e;
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_CUBE" } "!!GLES3" }
    }
    }
  }
}
