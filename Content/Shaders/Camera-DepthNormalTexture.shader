// The camera's depth-normals texture: the view-space normal (stereographic,
// in xy) and the depth as a fraction of the far plane (two 8-bit parts, in zw)
// of opaque objects.
Shader "Hidden/Camera-DepthNormalTexture" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "Always" } Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
varying highp vec4 v_normalDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normalDepth.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
  v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
varying highp vec4 v_normalDepth;
void main() {
  highp vec3 n = normalize(v_normalDepth.xyz);
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(v_normalDepth.w, 0.0, 0.999));
  depth.x -= depth.y / 255.0;
  gl_FragColor = vec4(enc, depth);
}
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec3 _glesNormal;
uniform highp mat4 glstate_matrix_mvp;
uniform highp mat4 glstate_matrix_modelview0;
uniform highp mat4 glstate_matrix_invtrans_modelview0;
uniform highp vec4 _ProjectionParams;
out highp vec4 v_normalDepth;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  v_normalDepth.xyz = mat3(glstate_matrix_invtrans_modelview0) * _glesNormal;
  v_normalDepth.w = -(glstate_matrix_modelview0 * _glesVertex).z * _ProjectionParams.w;
}
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
in highp vec4 v_normalDepth;
void main() {
  highp vec3 n = normalize(v_normalDepth.xyz);
  highp vec2 enc = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
  highp vec2 depth = fract(vec2(1.0, 255.0) * clamp(v_normalDepth.w, 0.0, 0.999));
  depth.x -= depth.y / 255.0;
  _glesFragColor = vec4(enc, depth);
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
