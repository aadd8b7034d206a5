// Clears by drawing a quad: pass n clears colour (bit 0), depth (bit 1)
// and stencil (bit 2) of the clear flags n.
Shader "Hidden/Internal-Clear" {
  Properties {
    _Color ("Color", Color) = (0, 0, 0, 0)
    _Stencil ("Stencil", Float) = 0
  }
  SubShader {
    Pass {
    ZTest Always Cull Off ZWrite Off ColorMask 0
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
    Stencil { Ref [_Stencil] Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
    Stencil { Ref [_Stencil] Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
    Stencil { Ref [_Stencil] Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
    Stencil { Ref [_Stencil] Comp Always Pass Replace }
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
void main() {
  gl_FragColor = _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform mat4 glstate_matrix_mvp;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = _Color;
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
  Fallback Off
}
