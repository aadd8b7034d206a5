// The camera's depth texture: opaque objects' depth into a depth render
// texture (what the fragment writes is not kept).
Shader "Hidden/Camera-DepthTexture" {
  SubShader {
    Tags { "RenderType" = "Opaque" }
    Pass { Tags { "LightMode" = "Always" } Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
void main() { gl_FragColor = vec4(0.0); }
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
void main() { _glesFragColor = vec4(0.0); }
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
