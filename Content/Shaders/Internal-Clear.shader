// Clears by drawing a quad in the clear colour (its vertex colour): pass n
// clears colour (bit 0), depth (bit 1) and stencil (bit 2) of the clear flags n.
Shader "Hidden/Internal-Clear" {
  SubShader {
    Pass {
    ZTest Always Cull Off ZWrite Off ColorMask 0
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite Off ColorMask RGBA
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite On ColorMask 0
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite On ColorMask RGBA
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite Off ColorMask 0
    Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace }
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite Off ColorMask RGBA
    Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace }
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite On ColorMask 0
    Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace }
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles " { "!!GLES" }
      SubProgram "gles3" { "!!GLES3" }
    }
    }
    Pass {
    ZTest Always Cull Off ZWrite On ColorMask RGBA
    Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace }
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
varying vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesColor;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_COLOR = _glesColor;
}
#endif
#ifdef FRAGMENT
in vec4 xlv_COLOR;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = xlv_COLOR;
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
    Pass { ZTest Always Cull Off ZWrite Off ColorMask 0 BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite Off ColorMask RGBA BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite On ColorMask 0 BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite On ColorMask RGBA BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite Off ColorMask 0 Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace } BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite Off ColorMask RGBA Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace } BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite On ColorMask 0 Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace } BindChannels { Bind "vertex", vertex Bind "color", color } }
    Pass { ZTest Always Cull Off ZWrite On ColorMask RGBA Stencil { Ref [velmo_ClearStencil] Comp Always Pass Replace } BindChannels { Bind "vertex", vertex Bind "color", color } }
  }
  Fallback Off
}
