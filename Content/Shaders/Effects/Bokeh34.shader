// Bokeh sprites: one quad per texel of _Source, as large as its strength,
// tinted by its colour and added to the target.
Shader "Hidden/Dof/Bokeh34" {
  Properties {
    _MainTex ("_MainTex", 2D) = "white" {}
    _Source ("_Source", 2D) = "black" {}
  }
  SubShader {
    Pass {
      ZTest Always Cull Off ZWrite Off Blend One One
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
attribute vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform sampler2D _Source;
uniform vec4 _ArScale;
varying vec2 uv;
varying vec4 tint;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  tint = texture2DLod(_Source, _glesMultiTexCoord1.xy, 0.0);
  float size = tint.a > 0.01 ? tint.a : 0.0;
  pos = vec4(_glesVertex.xy + (uv * 2.0 - 1.0) * _ArScale.xy * size, 0.0, 1.0);
  gl_Position = pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
varying vec4 tint;
uniform sampler2D _MainTex;
uniform float _Intensity;
void main() {
  gl_FragColor = vec4(texture2D(_MainTex, uv).rgb * tint.rgb * _Intensity, 0.0);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
in vec4 _glesMultiTexCoord1;
uniform mat4 glstate_matrix_mvp;
uniform sampler2D _Source;
uniform vec4 _ArScale;
out vec2 uv;
out vec4 tint;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  tint = textureLod(_Source, _glesMultiTexCoord1.xy, 0.0);
  float size = tint.a > 0.01 ? tint.a : 0.0;
  pos = vec4(_glesVertex.xy + (uv * 2.0 - 1.0) * _ArScale.xy * size, 0.0, 1.0);
  gl_Position = pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
in vec4 tint;
uniform sampler2D _MainTex;
uniform float _Intensity;
void main() {
  _glesFragColor = vec4(texture(_MainTex, uv).rgb * tint.rgb * _Intensity, 0.0);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
