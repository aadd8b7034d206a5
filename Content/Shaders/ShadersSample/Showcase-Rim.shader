// Showcase/Rim: a ball lit from the world's up direction, whatever way the
// ball is turned, with a rim where its surface turns away from the viewer.
// The up direction is brought into the ball's own space by the inverse of
// its world matrix (_World2Object), the normal into the camera's by the
// transpose of the model-view matrix (a vector times a transposed matrix
// is the matrix times the vector). The fallback's flat tint is for a
// device that runs neither program.
Shader "Showcase/Rim" {
  Properties {
    _Color ("Body", Color) = (0.2, 0.35, 0.8, 1)
    _RimColor ("Rim", Color) = (1, 0.85, 0.4, 1)
  }
  SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    Pass {
      Name "Rim"
      Lighting Off ZWrite On
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp mat4 glstate_matrix_transpose_modelview0;
varying highp float v_up;
varying highp float v_facing;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 up = normalize((_World2Object * vec4(0.0, 1.0, 0.0, 0.0)).xyz);
  v_up = dot(normalize(_glesNormal), up);
  vec3 eyeNormal = normalize((vec4(_glesNormal, 0.0) * glstate_matrix_transpose_modelview0).xyz);
  v_facing = abs(eyeNormal.z);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _RimColor;
varying highp float v_up;
varying highp float v_facing;
void main() {
  vec3 body = _Color.rgb * (0.35 + 0.65 * max(v_up, 0.0));
  float rim = pow(1.0 - clamp(v_facing, 0.0, 1.0), 1.5);
  gl_FragColor = vec4(mix(body, _RimColor.rgb, rim), 1.0);
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 _World2Object;
uniform highp mat4 glstate_matrix_transpose_modelview0;
out highp float v_up;
out highp float v_facing;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  vec3 up = normalize((_World2Object * vec4(0.0, 1.0, 0.0, 0.0)).xyz);
  v_up = dot(normalize(_glesNormal), up);
  vec3 eyeNormal = normalize((vec4(_glesNormal, 0.0) * glstate_matrix_transpose_modelview0).xyz);
  v_facing = abs(eyeNormal.z);
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform lowp vec4 _Color;
uniform lowp vec4 _RimColor;
in highp float v_up;
in highp float v_facing;
out vec4 _glesFragColor;
void main() {
  vec3 body = _Color.rgb * (0.35 + 0.65 * max(v_up, 0.0));
  float rim = pow(1.0 - clamp(v_facing, 0.0, 1.0), 1.5);
  _glesFragColor = vec4(mix(body, _RimColor.rgb, rim), 1.0);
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
  Fallback "Showcase/Tinted"
}
