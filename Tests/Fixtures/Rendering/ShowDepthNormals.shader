Shader "Test/Show _CameraDepthNormalsTexture" {
  SubShader {
    Tags { "Queue" = "Transparent" }
    Pass { Tags { "LightMode" = "Always" } ZTest Always ZWrite Off Cull Off
    Program "vp" {
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
uniform highp mat4 glstate_matrix_mvp;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _CameraDepthNormalsTexture;
void main() {
  highp vec4 t = texture2D(_CameraDepthNormalsTexture, gl_FragCoord.xy / 32.0);
  gl_FragColor = vec4(t.rgb, 1.0);
}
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
uniform highp sampler2D _CameraDepthNormalsTexture;
void main() {
  highp vec4 t = texture(_CameraDepthNormalsTexture, gl_FragCoord.xy / 32.0);
  _glesFragColor = vec4(t.rgb, 1.0);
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
