// Mesh particles lit by their faces: each face's normal, turned with its
// particle, takes a fixed light from the upper left; the tangent adds a
// sheen along the faces that have one. Tinted by the particle's colour.
Shader "Sample/FacetedParticle" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass {
      Lighting Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
attribute vec4 _glesColor;
attribute vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
varying vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 n = normalize(_glesNormal);
  float lit = 0.3 + 0.7 * max(dot(n, normalize(vec3(-0.5, 0.7, -0.5))), 0.0);
  float sheen = 0.15 * abs(_glesTANGENT.x);
  xlv_COLOR = vec4(_glesColor.rgb * lit + vec3(sheen), 1.0);
}
#endif
#ifdef FRAGMENT
varying lowp vec4 xlv_COLOR;
void main() {
  gl_FragColor = xlv_COLOR;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
in vec4 _glesColor;
in vec4 _glesTANGENT;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_COLOR;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 n = normalize(_glesNormal);
  float lit = 0.3 + 0.7 * max(dot(n, normalize(vec3(-0.5, 0.7, -0.5))), 0.0);
  float sheen = 0.15 * abs(_glesTANGENT.x);
  xlv_COLOR = vec4(_glesColor.rgb * lit + vec3(sheen), 1.0);
}
#endif
#ifdef FRAGMENT
in lowp vec4 xlv_COLOR;
out mediump vec4 _glesFragColor;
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
}
