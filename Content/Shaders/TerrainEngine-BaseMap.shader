// Terrain far away: the base map, lit by the same fixed sun as the splat passes.
Shader "Hidden/TerrainEngine/Splatmap/Lightmap-BaseMap" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
  }
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec2 xlv_TEXCOORD0;
varying float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), normalize(vec3(0.35, 0.85, 0.4))), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
varying vec2 xlv_TEXCOORD0;
varying float xlv_LIGHT;

void main() {
  gl_FragColor = vec4(texture2D(_MainTex, xlv_TEXCOORD0).rgb * xlv_LIGHT, 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec2 xlv_TEXCOORD0;
out float xlv_LIGHT;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
  xlv_LIGHT = 0.35 + 0.65 * max(dot(normalize(_glesNormal), normalize(vec3(0.35, 0.85, 0.4))), 0.0);
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 xlv_TEXCOORD0;
in float xlv_LIGHT;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = vec4(texture(_MainTex, xlv_TEXCOORD0).rgb * xlv_LIGHT, 1.0);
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
}
