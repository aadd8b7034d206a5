// A pane of hot air: the screen behind it is grabbed, then drawn back
// through the pane shifted sideways by a ripple that runs up the pane, and
// warmed by the tint. Where the device cannot grab the screen, the pane
// only warms what is behind it.
Shader "Sample/Heat Haze" {
  Properties {
    _Color ("Tint", Color) = (1, 0.85, 0.7, 1)
    _Ripple ("Ripple (strength, waves)", Vector) = (0.01, 18, 0, 0)
  }
  SubShader {
    Tags { "Queue" = "Transparent" "IgnoreProjector" = "True" "RenderType" = "Transparent" }
    GrabPass { }
    Pass {
      Cull Off Lighting Off ZWrite Off
    Program "vp" {
      SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
varying vec4 xlv_SCREEN;
varying vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SCREEN = gl_Position;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _GrabTexture;
uniform vec4 _Color;
uniform vec4 _Ripple;
varying vec4 xlv_SCREEN;
varying vec2 xlv_TEXCOORD0;
void main() {
  vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
  uv.x += sin(xlv_TEXCOORD0.y * _Ripple.y) * _Ripple.x;
  gl_FragColor = texture2D(_GrabTexture, uv) * _Color;
}
#endif
" }
      SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
out vec4 xlv_SCREEN;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_SCREEN = gl_Position;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
precision highp float;
uniform sampler2D _GrabTexture;
uniform vec4 _Color;
uniform vec4 _Ripple;
in vec4 xlv_SCREEN;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  vec2 uv = xlv_SCREEN.xy / xlv_SCREEN.w * 0.5 + 0.5;
  uv.x += sin(xlv_TEXCOORD0.y * _Ripple.y) * _Ripple.x;
  _glesFragColor = texture(_GrabTexture, uv) * _Color;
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
      Cull Off Lighting Off ZWrite Off Blend DstColor Zero
      Color [_Color]
    }
  }
}
