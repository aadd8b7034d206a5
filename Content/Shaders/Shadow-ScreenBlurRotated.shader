// Soft screen-space shadows: as Hidden/Shadow-ScreenBlur with the disc turned
// per pixel, trading banding for noise.
Shader "Hidden/Shadow-ScreenBlurRotated" {
  Properties { _MainTex ("", 2D) = "white" {} }
  SubShader {
    Pass { Tags { "LightMode" = "Always" } ZTest Always Cull Off ZWrite Off Fog { Mode Off }
    Program "vp" {
SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
varying highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
varying highp vec2 v_uv;
highp vec2 Tap(highp vec2 o, highp vec2 r) { return vec2(o.x * r.x - o.y * r.y, o.x * r.y + o.y * r.x); }
void main() {
  highp float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
  highp vec2 r = vec2(cos(a), sin(a));
  highp vec4 sum = texture2D(_MainTex, v_uv);
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets0.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets1.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets2.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets3.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets4.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets5.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets6.xy, r));
  sum += texture2D(_MainTex, v_uv + Tap(_BlurOffsets7.xy, r));
  gl_FragColor = sum / 9.0;
}
#endif
" }
SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform highp mat4 glstate_matrix_mvp;
out highp vec2 v_uv;
void main() { gl_Position = glstate_matrix_mvp * _glesVertex; v_uv = _glesMultiTexCoord0.xy; }
#endif
#ifdef FRAGMENT
precision highp float;
out highp vec4 _glesFragColor;
uniform highp sampler2D _MainTex;
uniform highp vec4 _BlurOffsets0;
uniform highp vec4 _BlurOffsets1;
uniform highp vec4 _BlurOffsets2;
uniform highp vec4 _BlurOffsets3;
uniform highp vec4 _BlurOffsets4;
uniform highp vec4 _BlurOffsets5;
uniform highp vec4 _BlurOffsets6;
uniform highp vec4 _BlurOffsets7;
in highp vec2 v_uv;
highp vec2 Tap(highp vec2 o, highp vec2 r) { return vec2(o.x * r.x - o.y * r.y, o.x * r.y + o.y * r.x); }
void main() {
  highp float a = fract(sin(dot(gl_FragCoord.xy, vec2(12.9898, 78.233))) * 43758.5453) * 6.2831853;
  highp vec2 r = vec2(cos(a), sin(a));
  highp vec4 sum = texture(_MainTex, v_uv);
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets0.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets1.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets2.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets3.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets4.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets5.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets6.xy, r));
  sum += texture(_MainTex, v_uv + Tap(_BlurOffsets7.xy, r));
  _glesFragColor = sum / 9.0;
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
