// A lantern post's stone: diffuse under every kind of forward light. The
// base pass takes the main directional light, the ambient the scene's
// spherical harmonics hold (unimportant directional lights and the lights
// beyond the four vertex lights) and, with VERTEXLIGHT_ON, the four point
// lights beyond the pixel-light count; each further pixel light adds its
// own pass. Cameras on the vertex-lit path use the fixed-function pass.
Shader "Sample/Lantern Lit" {
  Properties {
    _Color ("Main Color", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "ForwardBase" } 
    Program "vp" {
SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define FRAG_OUT gl_FragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
#if defined(VERTEXLIGHT_ON)
uniform highp vec4 velmo_4LightPosX0;
uniform highp vec4 velmo_4LightPosY0;
uniform highp vec4 velmo_4LightPosZ0;
uniform highp vec4 velmo_4LightAtten0;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightColor3;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp vec3 n = normalize(v_normal);
  // The lights the object's ambient holds (spherical harmonics: the
  // unimportant directional ones, the surplus beyond the vertex lights),
  // with their direction: the band-1 terms against the normal.
  highp vec3 light = vec3(dot(velmo_SHAr, vec4(n, 1.0)), dot(velmo_SHAg, vec4(n, 1.0)), dot(velmo_SHAb, vec4(n, 1.0)));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#if defined(VERTEXLIGHT_ON)
  // Up to four point lights beyond the pixel lights, lit per fragment
  // from the four positions the forward pass hands over.
  highp vec4 dx = velmo_4LightPosX0 - v_world.x;
  highp vec4 dy = velmo_4LightPosY0 - v_world.y;
  highp vec4 dz = velmo_4LightPosZ0 - v_world.z;
  highp vec4 lengthSq = dx * dx + dy * dy + dz * dz;
  highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(max(lengthSq, vec4(1e-6))));
  highp vec4 diffuse = ndotl / (1.0 + lengthSq * velmo_4LightAtten0);
  light += velmo_LightColor0.rgb * diffuse.x + velmo_LightColor1.rgb * diffuse.y +
           velmo_LightColor2.rgb * diffuse.z + velmo_LightColor3.rgb * diffuse.w;
#endif
  FRAG_OUT = vec4(_Color.rgb * light, 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define FRAG_OUT _glesFragColor
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
#if defined(VERTEXLIGHT_ON)
uniform highp vec4 velmo_4LightPosX0;
uniform highp vec4 velmo_4LightPosY0;
uniform highp vec4 velmo_4LightPosZ0;
uniform highp vec4 velmo_4LightAtten0;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightColor3;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp vec3 n = normalize(v_normal);
  // The lights the object's ambient holds (spherical harmonics: the
  // unimportant directional ones, the surplus beyond the vertex lights),
  // with their direction: the band-1 terms against the normal.
  highp vec3 light = vec3(dot(velmo_SHAr, vec4(n, 1.0)), dot(velmo_SHAg, vec4(n, 1.0)), dot(velmo_SHAb, vec4(n, 1.0)));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#if defined(VERTEXLIGHT_ON)
  // Up to four point lights beyond the pixel lights, lit per fragment
  // from the four positions the forward pass hands over.
  highp vec4 dx = velmo_4LightPosX0 - v_world.x;
  highp vec4 dy = velmo_4LightPosY0 - v_world.y;
  highp vec4 dz = velmo_4LightPosZ0 - v_world.z;
  highp vec4 lengthSq = dx * dx + dy * dy + dz * dz;
  highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(max(lengthSq, vec4(1e-6))));
  highp vec4 diffuse = ndotl / (1.0 + lengthSq * velmo_4LightAtten0);
  light += velmo_LightColor0.rgb * diffuse.x + velmo_LightColor1.rgb * diffuse.y +
           velmo_LightColor2.rgb * diffuse.z + velmo_LightColor3.rgb * diffuse.w;
#endif
  FRAG_OUT = vec4(_Color.rgb * light, 1.0);
}
#endif
" }
SubProgram "gles " { Keywords { "SHADOWS_OFF" "VERTEXLIGHT_ON" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define FRAG_OUT gl_FragColor
#define VERTEXLIGHT_ON 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
#if defined(VERTEXLIGHT_ON)
uniform highp vec4 velmo_4LightPosX0;
uniform highp vec4 velmo_4LightPosY0;
uniform highp vec4 velmo_4LightPosZ0;
uniform highp vec4 velmo_4LightAtten0;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightColor3;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp vec3 n = normalize(v_normal);
  // The lights the object's ambient holds (spherical harmonics: the
  // unimportant directional ones, the surplus beyond the vertex lights),
  // with their direction: the band-1 terms against the normal.
  highp vec3 light = vec3(dot(velmo_SHAr, vec4(n, 1.0)), dot(velmo_SHAg, vec4(n, 1.0)), dot(velmo_SHAb, vec4(n, 1.0)));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#if defined(VERTEXLIGHT_ON)
  // Up to four point lights beyond the pixel lights, lit per fragment
  // from the four positions the forward pass hands over.
  highp vec4 dx = velmo_4LightPosX0 - v_world.x;
  highp vec4 dy = velmo_4LightPosY0 - v_world.y;
  highp vec4 dz = velmo_4LightPosZ0 - v_world.z;
  highp vec4 lengthSq = dx * dx + dy * dy + dz * dz;
  highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(max(lengthSq, vec4(1e-6))));
  highp vec4 diffuse = ndotl / (1.0 + lengthSq * velmo_4LightAtten0);
  light += velmo_LightColor0.rgb * diffuse.x + velmo_LightColor1.rgb * diffuse.y +
           velmo_LightColor2.rgb * diffuse.z + velmo_LightColor3.rgb * diffuse.w;
#endif
  FRAG_OUT = vec4(_Color.rgb * light, 1.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" "VERTEXLIGHT_ON" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define FRAG_OUT _glesFragColor
#define VERTEXLIGHT_ON 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
#if defined(VERTEXLIGHT_ON)
uniform highp vec4 velmo_4LightPosX0;
uniform highp vec4 velmo_4LightPosY0;
uniform highp vec4 velmo_4LightPosZ0;
uniform highp vec4 velmo_4LightAtten0;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightColor3;
#endif
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp vec3 n = normalize(v_normal);
  // The lights the object's ambient holds (spherical harmonics: the
  // unimportant directional ones, the surplus beyond the vertex lights),
  // with their direction: the band-1 terms against the normal.
  highp vec3 light = vec3(dot(velmo_SHAr, vec4(n, 1.0)), dot(velmo_SHAg, vec4(n, 1.0)), dot(velmo_SHAb, vec4(n, 1.0)));
  light += _LightColor0.rgb * max(0.0, dot(n, _WorldSpaceLightPos0.xyz));
#if defined(VERTEXLIGHT_ON)
  // Up to four point lights beyond the pixel lights, lit per fragment
  // from the four positions the forward pass hands over.
  highp vec4 dx = velmo_4LightPosX0 - v_world.x;
  highp vec4 dy = velmo_4LightPosY0 - v_world.y;
  highp vec4 dz = velmo_4LightPosZ0 - v_world.z;
  highp vec4 lengthSq = dx * dx + dy * dy + dz * dz;
  highp vec4 ndotl = max(vec4(0.0), (dx * n.x + dy * n.y + dz * n.z) * inversesqrt(max(lengthSq, vec4(1e-6))));
  highp vec4 diffuse = ndotl / (1.0 + lengthSq * velmo_4LightAtten0);
  light += velmo_LightColor0.rgb * diffuse.x + velmo_LightColor1.rgb * diffuse.y +
           velmo_LightColor2.rgb * diffuse.z + velmo_LightColor3.rgb * diffuse.w;
#endif
  FRAG_OUT = vec4(_Color.rgb * light, 1.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "SHADOWS_OFF" "VERTEXLIGHT_ON" } "!!GLES" }
SubProgram "gles3" { Keywords { "SHADOWS_OFF" "VERTEXLIGHT_ON" } "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "ForwardAdd" } ZWrite Off Blend One One Fog { Color (0, 0, 0, 0) }
    Program "vp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define FRAG_OUT gl_FragColor
#define POINT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define FRAG_OUT _glesFragColor
#define POINT 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten), 0.0);
}
#endif
" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES
#define ATTR attribute
#define VARY_OUT varying
#define VARY_IN varying
#define FRAG_OUT gl_FragColor
#define DIRECTIONAL 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten), 0.0);
}
#endif
" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3
#version 300 es
#define ATTR in
#define VARY_OUT out
#define VARY_IN in
#define FRAG_OUT _glesFragColor
#define DIRECTIONAL 1
#ifdef VERTEX
ATTR vec4 _glesVertex;
ATTR vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
VARY_OUT highp vec3 v_world;
VARY_OUT highp vec3 v_normal;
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
VARY_IN highp vec3 v_world;
VARY_IN highp vec3 v_normal;
void main() {
  highp float atten = 1.0;
#if defined(DIRECTIONAL)
  highp vec3 toLight = _WorldSpaceLightPos0.xyz;
#else
  highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - v_world);
  // The light matrix scales the light's space by its range.
  highp vec4 lightCoord = _LightMatrix0 * vec4(v_world, 1.0);
  highp float q = dot(lightCoord.xyz, lightCoord.xyz);
  atten = q < 1.0 ? 1.0 / (1.0 + 25.0 * q) : 0.0;
#endif
  highp float d = max(0.0, dot(normalize(v_normal), toLight));
  FRAG_OUT = vec4(_Color.rgb * _LightColor0.rgb * (d * atten), 0.0);
}
#endif
" }
    }
    Program "fp" {
SubProgram "gles " { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "POINT" "SHADOWS_OFF" } "!!GLES3" }
SubProgram "gles " { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES" }
SubProgram "gles3" { Keywords { "DIRECTIONAL" "SHADOWS_OFF" } "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "Vertex" } Lighting On Material { Diffuse [_Color] Ambient [_Color] } }
  }
}
