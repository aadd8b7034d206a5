// Immediate-mode GUI copies of opaque images.
// Everything outside the current GUI clip is cut: the clip texture is
// looked up at the vertex position through _GUIClipTextureMatrix.
Shader "Hidden/Internal-GUITextureBlit" {
  Properties {
    _MainTex ("Base (RGB)", 2D) = "white" {}
    _Color ("Main Color", Color) = (1, 1, 1, 1)
  }
  SubShader {
    Tags { "ForceSupported" = "True" }
    Pass {
      Cull Off Lighting Off ZWrite Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
varying vec2 xlv_TEXCOORD1;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * vec4(_glesVertex.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform vec4 _Color;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
varying vec2 xlv_TEXCOORD1;
void main() {
  vec4 c = vec4(texture2D(_MainTex, xlv_TEXCOORD0).rgb * xlv_COLOR.rgb * _Color.rgb, xlv_COLOR.a * _Color.a);
  c.a *= texture2D(_GUIClipTexture, xlv_TEXCOORD1).a;
  gl_FragColor = c;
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
uniform mat4 _GUIClipTextureMatrix;
uniform vec4 _MainTex_ST;
out vec4 xlv_COLOR;
out vec2 xlv_TEXCOORD0;
out vec2 xlv_TEXCOORD1;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  xlv_TEXCOORD1 = (_GUIClipTextureMatrix * vec4(_glesVertex.xy, 0.0, 1.0)).xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform sampler2D _GUIClipTexture;
uniform vec4 _Color;
in vec4 xlv_COLOR;
in vec2 xlv_TEXCOORD0;
in vec2 xlv_TEXCOORD1;
out vec4 _glesFragColor;
void main() {
  vec4 c = vec4(texture(_MainTex, xlv_TEXCOORD0).rgb * xlv_COLOR.rgb * _Color.rgb, xlv_COLOR.a * _Color.a);
  c.a *= texture(_GUIClipTexture, xlv_TEXCOORD1).a;
  _glesFragColor = c;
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
    Tags { "ForceSupported" = "True" }
    Pass {
      Cull Off Lighting Off ZWrite Off ZTest Always Blend SrcAlpha OneMinusSrcAlpha
      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
  }
}
