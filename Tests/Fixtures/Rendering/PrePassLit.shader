// A lit material of the deferred tests: pre-pass passes, a forward base pass
// lit by the main directional light (the same light as the deferred path
// gives it) and a shadow caster. Both faces draw: the test quads face down
// with their normals up.
Shader "Test/PrePassLit" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  // The deferred lighting path: normals into the normals buffer, then the
  // colour lit by the light buffer.
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "PrePassBase" } Cull Off Fog { Mode Off }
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
    Pass { Tags { "LightMode" = "PrePassFinal" } Cull Off ZWrite Off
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
    Pass { Tags { "LightMode" = "ForwardBase" } Cull Off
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
    // Per-vertex light with a cool glow, so vertex-lit cameras show which pass drew.
  }
  // The shadow caster every subshader shares: depth into a light's shadow
  // map, or the distance from a point light into its cube. Kept in a
  // subshader of its own, so what draws the material (all passes of its
  // active subshader, as UI and immediate drawing do) never draws it.
  SubShader {
    Pass { Tags { "LightMode" = "ShadowCaster" } Cull Off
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
