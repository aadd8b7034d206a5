// The default material's shader: texture times colour; it casts shadows.
Shader "Diffuse" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
  }
  // The material's own subshader: the plain pass first (what a canvas and
  // a script's SetPass(0) draw), then the deferred lighting path's passes:
  // normals into the normals buffer, then the colour, which like the plain
  // pass takes no light. Drawn one after the other (all passes, as GUI
  // drawing does), the last leaves the plain pass's colour.
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = vec4(1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec4 xlv_COLOR;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = vec4(1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec4 xlv_COLOR;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "PrePassBase" } Fog { Mode Off }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
varying highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec3 v_normal;
void main() {
  // World-space normal; no specular (alpha 0).
  gl_FragColor = vec4(normalize(v_normal) * 0.5 + 0.5, 0.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _Object2World;
out highp vec3 v_normal;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normal = (_Object2World * vec4(_glesNormal, 0.0)).xyz;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
in highp vec3 v_normal;
void main() {
  // World-space normal; no specular (alpha 0).
  _glesFragColor = vec4(normalize(v_normal) * 0.5 + 0.5, 0.0);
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
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _Color;
varying highp vec2 v_uv;
void main() {
  gl_FragColor = texture2D(_MainTex, v_uv) * _Color;
}
#endif
" }
      SubProgram "gles " { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
varying highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform highp vec4 _Color;
varying highp vec2 v_uv;
void main() {
  gl_FragColor = texture2D(_MainTex, v_uv) * _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform highp vec4 _Color;
in highp vec2 v_uv;
void main() {
  _glesFragColor = texture(_MainTex, v_uv) * _Color;
}
#endif
" }
      SubProgram "gles3" { Keywords { "HDR_LIGHT_PREPASS_ON" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
out highp vec2 v_uv;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform highp vec4 _Color;
in highp vec2 v_uv;
void main() {
  _glesFragColor = texture(_MainTex, v_uv) * _Color;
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
  // The forward path: the plain pass again, in a subshader of its own, as
  // the forward path takes the first subshader with a base pass and no
  // vertex-lit subshader may come before it.
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "ForwardBase" }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = vec4(1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = texture2D(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec4 xlv_COLOR;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = vec4(1.0);
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec4 xlv_COLOR;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = texture(_MainTex, xlv_TEXCOORD0) * xlv_COLOR * _Color;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
  }
  // The vertex-lit path: the device's vertex lights and its ambient on
  // objects without a lightmap, the lightmap on the others (the RGBM pass
  // only where the device decodes such lightmaps).
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "Vertex" }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 glstate_lightmodel_ambient;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightPosition0;
uniform highp vec4 velmo_SpotDirection0;
uniform highp vec4 velmo_LightAtten0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightPosition1;
uniform highp vec4 velmo_SpotDirection1;
uniform highp vec4 velmo_LightAtten1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightPosition2;
uniform highp vec4 velmo_SpotDirection2;
uniform highp vec4 velmo_LightAtten2;
uniform highp vec4 velmo_LightColor3;
uniform highp vec4 velmo_LightPosition3;
uniform highp vec4 velmo_SpotDirection3;
uniform highp vec4 velmo_LightAtten3;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _Color;
varying highp vec4 v_color;
varying highp vec2 v_uv;
// One device light at an eye-space point: directional lights have w = 0 and
// no attenuation; a light that is not a spot has a cone test that always
// passes; lights the device switched off have no colour.
highp vec3 DeviceLight(highp vec4 colour, highp vec4 position, highp vec4 spot, highp vec4 atten,
                       highp vec3 eyePosition, highp vec3 eyeNormal) {
  highp vec3 toLight = position.xyz - eyePosition * position.w;
  highp float distanceSq = max(dot(toLight, toLight), 0.000001);
  toLight *= inversesqrt(distanceSq);
  highp float fade = 1.0 / (1.0 + atten.z * distanceSq);
  fade *= clamp((max(dot(toLight, spot.xyz), 0.0) - atten.x) * atten.y, 0.0, 1.0);
  return clamp(fade * max(dot(eyeNormal, toLight), 0.0) * _Color.rgb * colour.rgb, 0.0, 1.0);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 eyePosition = (glstate_matrix_modelview0 * _glesVertex).xyz;
  highp vec3 eyeNormal = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
  highp vec3 lit = glstate_lightmodel_ambient.rgb * _Color.rgb;
  lit += DeviceLight(velmo_LightColor0, velmo_LightPosition0, velmo_SpotDirection0, velmo_LightAtten0,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor1, velmo_LightPosition1, velmo_SpotDirection1, velmo_LightAtten1,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor2, velmo_LightPosition2, velmo_SpotDirection2, velmo_LightAtten2,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor3, velmo_LightPosition3, velmo_SpotDirection3, velmo_LightAtten3,
                     eyePosition, eyeNormal);
  v_color = vec4(clamp(lit, 0.0, 1.0), _Color.a);
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
varying highp vec4 v_color;
varying highp vec2 v_uv;
void main() {
  // The ambient comes at half strength, as for the device's own lighting.
  lowp vec4 texel = texture2D(_MainTex, v_uv);
  gl_FragColor = vec4(texel.rgb * v_color.rgb * 2.0, texel.a * v_color.a);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 glstate_lightmodel_ambient;
uniform highp vec4 velmo_LightColor0;
uniform highp vec4 velmo_LightPosition0;
uniform highp vec4 velmo_SpotDirection0;
uniform highp vec4 velmo_LightAtten0;
uniform highp vec4 velmo_LightColor1;
uniform highp vec4 velmo_LightPosition1;
uniform highp vec4 velmo_SpotDirection1;
uniform highp vec4 velmo_LightAtten1;
uniform highp vec4 velmo_LightColor2;
uniform highp vec4 velmo_LightPosition2;
uniform highp vec4 velmo_SpotDirection2;
uniform highp vec4 velmo_LightAtten2;
uniform highp vec4 velmo_LightColor3;
uniform highp vec4 velmo_LightPosition3;
uniform highp vec4 velmo_SpotDirection3;
uniform highp vec4 velmo_LightAtten3;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 _Color;
out highp vec4 v_color;
out highp vec2 v_uv;
// One device light at an eye-space point: directional lights have w = 0 and
// no attenuation; a light that is not a spot has a cone test that always
// passes; lights the device switched off have no colour.
highp vec3 DeviceLight(highp vec4 colour, highp vec4 position, highp vec4 spot, highp vec4 atten,
                       highp vec3 eyePosition, highp vec3 eyeNormal) {
  highp vec3 toLight = position.xyz - eyePosition * position.w;
  highp float distanceSq = max(dot(toLight, toLight), 0.000001);
  toLight *= inversesqrt(distanceSq);
  highp float fade = 1.0 / (1.0 + atten.z * distanceSq);
  fade *= clamp((max(dot(toLight, spot.xyz), 0.0) - atten.x) * atten.y, 0.0, 1.0);
  return clamp(fade * max(dot(eyeNormal, toLight), 0.0) * _Color.rgb * colour.rgb, 0.0, 1.0);
}
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  highp vec3 eyePosition = (glstate_matrix_modelview0 * _glesVertex).xyz;
  highp vec3 eyeNormal = normalize((glstate_matrix_invtrans_modelview0 * vec4(_glesNormal, 0.0)).xyz);
  highp vec3 lit = glstate_lightmodel_ambient.rgb * _Color.rgb;
  lit += DeviceLight(velmo_LightColor0, velmo_LightPosition0, velmo_SpotDirection0, velmo_LightAtten0,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor1, velmo_LightPosition1, velmo_SpotDirection1, velmo_LightAtten1,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor2, velmo_LightPosition2, velmo_SpotDirection2, velmo_LightAtten2,
                     eyePosition, eyeNormal);
  lit += DeviceLight(velmo_LightColor3, velmo_LightPosition3, velmo_SpotDirection3, velmo_LightAtten3,
                     eyePosition, eyeNormal);
  v_color = vec4(clamp(lit, 0.0, 1.0), _Color.a);
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform sampler2D _MainTex;
in highp vec4 v_color;
in highp vec2 v_uv;
void main() {
  // The ambient comes at half strength, as for the device's own lighting.
  lowp vec4 texel = texture(_MainTex, v_uv);
  _glesFragColor = vec4(texel.rgb * v_color.rgb * 2.0, texel.a * v_color.a);
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "VertexLM" }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 velmo_LightmapST;
varying highp vec2 v_uv;
varying highp vec2 v_lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_lightmapUV = _glesMultiTexCoord1.xy * velmo_LightmapST.xy + velmo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D velmo_Lightmap;
uniform highp vec4 _Color;
varying highp vec2 v_uv;
varying highp vec2 v_lightmapUV;
void main() {
  lowp vec4 texel = texture2D(_MainTex, v_uv);
  lowp vec4 baked = texture2D(velmo_Lightmap, v_lightmapUV);
  lowp vec3 light = baked.rgb * 2.0;
  gl_FragColor = vec4(texel.rgb * _Color.rgb * light, texel.a * _Color.a);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 velmo_LightmapST;
out highp vec2 v_uv;
out highp vec2 v_lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_lightmapUV = _glesMultiTexCoord1.xy * velmo_LightmapST.xy + velmo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform sampler2D velmo_Lightmap;
uniform highp vec4 _Color;
in highp vec2 v_uv;
in highp vec2 v_lightmapUV;
void main() {
  lowp vec4 texel = texture(_MainTex, v_uv);
  lowp vec4 baked = texture(velmo_Lightmap, v_lightmapUV);
  lowp vec3 light = baked.rgb * 2.0;
  _glesFragColor = vec4(texel.rgb * _Color.rgb * light, texel.a * _Color.a);
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass { Tags { "LightMode" = "VertexLMRGBM" }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 velmo_LightmapST;
varying highp vec2 v_uv;
varying highp vec2 v_lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_lightmapUV = _glesMultiTexCoord1.xy * velmo_LightmapST.xy + velmo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _MainTex;
uniform sampler2D velmo_Lightmap;
uniform highp vec4 _Color;
varying highp vec2 v_uv;
varying highp vec2 v_lightmapUV;
void main() {
  lowp vec4 texel = texture2D(_MainTex, v_uv);
  lowp vec4 baked = texture2D(velmo_Lightmap, v_lightmapUV);
  highp vec3 light = baked.rgb * (baked.a * 8.0);
  gl_FragColor = vec4(texel.rgb * _Color.rgb * light, texel.a * _Color.a);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform highp mat4 glstate_matrix_mvp;
uniform highp vec4 _MainTex_ST;
uniform highp vec4 velmo_LightmapST;
out highp vec2 v_uv;
out highp vec2 v_lightmapUV;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_uv = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_lightmapUV = _glesMultiTexCoord1.xy * velmo_LightmapST.xy + velmo_LightmapST.zw;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform sampler2D _MainTex;
uniform sampler2D velmo_Lightmap;
uniform highp vec4 _Color;
in highp vec2 v_uv;
in highp vec2 v_lightmapUV;
void main() {
  lowp vec4 texel = texture(_MainTex, v_uv);
  lowp vec4 baked = texture(velmo_Lightmap, v_lightmapUV);
  highp vec3 light = baked.rgb * (baked.a * 8.0);
  _glesFragColor = vec4(texel.rgb * _Color.rgb * light, texel.a * _Color.a);
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
  }
  // The shadow caster every subshader shares: depth into a light's shadow
  // map, or the distance from a point light into its cube. Kept in a
  // subshader of its own, so what draws the material (all passes of its
  // active subshader, as UI and immediate drawing do) never draws it.
  SubShader {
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
