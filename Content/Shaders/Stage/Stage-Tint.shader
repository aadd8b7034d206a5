// Stage tiles that fade: vertex colour times the tint colour, whose alpha
// is the opacity; alpha blended after the opaque geometry without writing
// depth.
// On GLES 3 the tint reaches the fragment stage as a flat varying the vertex
// stage copies: the same value, but Mesa's rasterizer reads a fragment
// uniform lane by lane for every block of pixels.
Shader "Stage/Tint" {
  Properties {
    _TintColor ("Tint Color", Color) = (1, 1, 1, 0.5)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Cull Off Lighting Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
varying vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _TintColor;
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR * _TintColor;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _TintColor;
flat out vec4 _TintColor_v;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  _TintColor_v = _TintColor;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
precision mediump float;
flat in vec4 _TintColor_v;
#define _TintColor _TintColor_v
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR * _TintColor;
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
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    Pass {
      Cull Off Lighting Off ZWrite Off Blend SrcAlpha OneMinusSrcAlpha
      Color [_TintColor]
    }
  }
}
