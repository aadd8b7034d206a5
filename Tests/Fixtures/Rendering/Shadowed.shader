Shader "Test/Shadowed" {
  Properties { _Color ("Color", Color) = (1, 1, 1, 1) }
  SubShader {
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
highp float Lit(highp vec3 p) { return p.z - 0.005 > texture2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0; }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  return mix(_LightShadowData.x, 1.0, Lit(p));
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  d *= mix(Shadow(_World2Shadow * vec4(v_world, 1.0)), 1.0, fade);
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
out highp vec3 v_normal;
out highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  v_screen = gl_Position;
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
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 v_normal;
in highp vec4 v_screen;
void main() {
  // The light's shadows as collected for this pixel of the view.
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  d *= texture(_ShadowMapTexture, v_screen.xy / v_screen.w * 0.5 + 0.5).r;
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
uniform highp sampler2DShadow _ShadowMapTexture;
highp float Lit(highp vec3 p) { return texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005)); }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  return mix(_LightShadowData.x, 1.0, Lit(p));
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  d *= mix(Shadow(_World2Shadow * vec4(v_world, 1.0)), 1.0, fade);
  _glesFragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_SCREEN" "SHADOWS_SOFT" } "!!GLES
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
uniform highp sampler2D _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp float Lit(highp vec3 p) { return p.z - 0.012 > texture2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0; }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  highp float lit = 0.0;
  lit += Lit(p + vec3(_ShadowOffsets0.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets1.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets2.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets3.xy, 0.0));
  return mix(_LightShadowData.x, 1.0, lit * 0.25);
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  d *= mix(Shadow(_World2Shadow * vec4(v_world, 1.0)), 1.0, fade);
  gl_FragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_SOFT" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_normal;
out highp vec4 v_screen;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
  v_screen = gl_Position;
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
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 v_normal;
in highp vec4 v_screen;
void main() {
  // The light's shadows as collected for this pixel of the view.
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  d *= texture(_ShadowMapTexture, v_screen.xy / v_screen.w * 0.5 + 0.5).r;
  _glesFragColor = vec4(_Color.rgb * (vec3(velmo_SHAr.w, velmo_SHAg.w, velmo_SHAb.w) + _LightColor0.rgb * d), 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES3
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
uniform highp vec4 velmo_ShadowFadeCenterAndType;
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
highp float Lit(highp vec3 p) { return texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.012)); }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  highp float lit = 0.0;
  lit += Lit(p + vec3(_ShadowOffsets0.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets1.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets2.xy, 0.0));
  lit += Lit(p + vec3(_ShadowOffsets3.xy, 0.0));
  return mix(_LightShadowData.x, 1.0, lit * 0.25);
}
void main() {
  highp float d = max(0.0, dot(normalize(v_normal), _WorldSpaceLightPos0.xyz));
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  d *= mix(Shadow(_World2Shadow * vec4(v_world, 1.0)), 1.0, fade);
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
SubProgram "gles " { Keywords { "SHADOWS_SCREEN" "SHADOWS_SOFT" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_SOFT" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_SCREEN" "SHADOWS_NATIVE" "SHADOWS_SOFT" } "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "ForwardAdd" } Cull Off ZWrite Off Blend One One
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
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= _WorldSpaceLightPos0.w > 0.5 ? clamp(1.0 - dot(lc, lc), 0.0, 1.0) : 1.0;
  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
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
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= _WorldSpaceLightPos0.w > 0.5 ? clamp(1.0 - dot(lc, lc), 0.0, 1.0) : 1.0;
  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES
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
highp float Lit(highp vec3 p) { return p.z - 0.0005 > texture2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0; }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 0.0;
  return mix(_LightShadowData.x, 1.0, Lit(p));
}
void main() {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3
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
highp float Lit(highp vec3 p) { return p.z - 0.0005 > texture(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0; }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 0.0;
  return mix(_LightShadowData.x, 1.0, Lit(p));
}
void main() {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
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
highp float Lit(highp vec3 p) { return texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.0005)); }
highp float Shadow(highp vec4 c) {
  highp vec3 p = c.xyz / c.w;
  if (c.w <= 0.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 0.0;
  return mix(_LightShadowData.x, 1.0, Lit(p));
}
void main() {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= Shadow(_World2Shadow * vec4(v_world, 1.0));
  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "!!GLES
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
uniform highp samplerCube _ShadowMapTexture;
highp float DecodeDistance(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
highp float Shadow(highp vec3 v) {
  highp float stored = DecodeDistance(textureCube(_ShadowMapTexture, v));
  return length(v) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
}
void main() {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= clamp(1.0 - dot(lc, lc), 0.0, 1.0) * Shadow(v_world - _LightPositionRange.xyz);
  gl_FragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_CUBE" } "!!GLES3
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
uniform highp samplerCube _ShadowMapTexture;
highp float DecodeDistance(highp vec4 e) { return dot(e, vec4(1.0, 1.0 / 255.0, 1.0 / 65025.0, 1.0 / 16581375.0)); }
highp float Shadow(highp vec3 v) {
  highp float stored = DecodeDistance(texture(_ShadowMapTexture, v));
  return length(v) * _LightPositionRange.w * 0.95 > stored ? _LightShadowData.x : 1.0;
}
void main() {
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world * _WorldSpaceLightPos0.w);
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  highp vec3 lc = (_LightMatrix0 * vec4(v_world, 1.0)).xyz;
  d *= clamp(1.0 - dot(lc, lc), 0.0, 1.0) * Shadow(v_world - _LightPositionRange.xyz);
  _glesFragColor = vec4(_Color.rgb * _LightColor0.rgb * d, 1.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3" }
SubProgram "gles " { Keywords { "SHADOWS_CUBE" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_CUBE" } "!!GLES3" }
    }
    }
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
    Pass { Tags { "LightMode" = "ShadowCollector" } Cull Off
    Program "vp" {
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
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
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 v_world;
varying highp float v_depth;
void main() {
  // The cascade whose slice of view depth holds the point.
  highp vec4 z = vec4(v_depth);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = p.z - 0.005 > texture2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
varying highp vec3 v_world;
varying highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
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
uniform highp sampler2D _ShadowMapTexture;
varying highp vec3 v_world;
varying highp float v_depth;
void main() {
  // The first cascade whose sphere holds the point.
  highp vec3 a = v_world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = v_world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 c = v_world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = v_world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(c, c), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = p.z - 0.005 > texture2D(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  gl_FragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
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
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 v_world;
in highp float v_depth;
void main() {
  // The cascade whose slice of view depth holds the point.
  highp vec4 z = vec4(v_depth);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = p.z - 0.005 > texture(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  _glesFragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_SPLIT_SPHERES" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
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
uniform highp sampler2D _ShadowMapTexture;
in highp vec3 v_world;
in highp float v_depth;
void main() {
  // The first cascade whose sphere holds the point.
  highp vec3 a = v_world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = v_world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 c = v_world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = v_world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(c, c), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = p.z - 0.005 > texture(_ShadowMapTexture, p.xy).r ? 0.0 : 1.0;
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  _glesFragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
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
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 v_world;
in highp float v_depth;
void main() {
  // The cascade whose slice of view depth holds the point.
  highp vec4 z = vec4(v_depth);
  highp vec4 w = vec4(greaterThanEqual(z, _LightSplitsNear)) * vec4(lessThan(z, _LightSplitsFar));
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  _glesFragColor = vec4(mix(shadow, 1.0, fade));
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_DEPTH" "SHADOWS_NATIVE" "SHADOWS_SPLIT_SPHERES" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 _Object2World;
out highp vec3 v_world;
out highp float v_depth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_world = (_Object2World * _glesVertex).xyz;
  v_depth = -(glstate_matrix_modelview0 * _glesVertex).z;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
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
uniform highp sampler2DShadow _ShadowMapTexture;
in highp vec3 v_world;
in highp float v_depth;
void main() {
  // The first cascade whose sphere holds the point.
  highp vec3 a = v_world - velmo_ShadowSplitSpheres0.xyz;
  highp vec3 b = v_world - velmo_ShadowSplitSpheres1.xyz;
  highp vec3 c = v_world - velmo_ShadowSplitSpheres2.xyz;
  highp vec3 e = v_world - velmo_ShadowSplitSpheres3.xyz;
  highp vec4 inside = vec4(lessThan(vec4(dot(a, a), dot(b, b), dot(c, c), dot(e, e)), velmo_ShadowSplitSqRadii));
  highp vec4 w;
  w.x = inside.x;
  w.y = inside.y * (1.0 - w.x);
  w.z = inside.z * (1.0 - w.x - w.y);
  w.w = inside.w * (1.0 - w.x - w.y - w.z);
  highp vec4 p4 = vec4(v_world, 1.0);
  highp vec4 s = (_World2Shadow * p4) * w.x + (_World2Shadow1 * p4) * w.y + (_World2Shadow2 * p4) * w.z +
                 (_World2Shadow3 * p4) * w.w;
  highp float shadow = 1.0;
  highp vec3 p = s.xyz / max(s.w, 1e-6);
  if (s.w > 0.0 && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z < 1.0) {
    highp float lit = texture(_ShadowMapTexture, vec3(p.xy, p.z - 0.005));
    shadow = mix(_LightShadowData.x, 1.0, lit);
  }
  highp float fade = clamp(distance(v_world, velmo_ShadowFadeCenterAndType.xyz) * _LightShadowData.z + _LightShadowData.w, 0.0, 1.0);
  _glesFragColor = vec4(mix(shadow, 1.0, fade));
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
