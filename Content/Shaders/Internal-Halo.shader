// Light halos: a fan per halo in view space, its vertex colour scaled by the
// falloff texture's alpha and added to what is behind it.
Shader "Hidden/Internal-Halo" {
  SubShader {
    Tags { "ForceSupported" = "True" "Queue" = "Transparent" }
    Pass {
      Cull Off Lighting Off ZWrite Off Blend One One
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
varying vec4 xlv_COLOR;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_FragColor = xlv_COLOR * texture2D(_HaloFalloff, xlv_TEXCOORD0).a;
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
out vec4 xlv_COLOR;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _HaloFalloff;
in vec4 xlv_COLOR;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR * texture(_HaloFalloff, xlv_TEXCOORD0).a;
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
