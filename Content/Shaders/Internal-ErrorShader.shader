// Drawn wherever a shader cannot run: solid magenta.
Shader "Hidden/Internal-ErrorShader" {
  SubShader {
    Pass {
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
void main() {
  gl_FragColor = vec4(1.0, 0.0, 1.0, 1.0);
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
out vec4 _glesFragColor;
void main() {
  _glesFragColor = vec4(1.0, 0.0, 1.0, 1.0);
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
    Pass { Color (1, 0, 1, 1) }
  }
  Fallback Off
}
