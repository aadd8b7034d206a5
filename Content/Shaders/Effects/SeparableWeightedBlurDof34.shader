// Depth of field blurs along "offsets": weighted by the circle of confusion
// for the background and the foreground, the combine of the low and medium
// blurs, and a plain blur.
Shader "Hidden/Dof/SeparableWeightedBlurDof34" {
  Properties {
    _MainTex ("Base", 2D) = "" {}
    _TapMedium ("TapMedium", 2D) = "" {}
    _TapLow ("TapLow", 2D) = "" {}
    _TapHigh ("TapHigh", 2D) = "" {}
  }
  SubShader {
    // Pass 0: background blur weighted by the circle of confusion
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 sum = c * max(c.a, 0.05);
  float w = max(c.a, 0.05);
  for (int i = 1; i <= 3; i++) {
    vec4 a = texture2D(_MainTex, uv + offsets.xy * float(i));
    vec4 b = texture2D(_MainTex, uv - offsets.xy * float(i));
    sum += a * a.a + b * b.a;
    w += a.a + b.a;
  }
  gl_FragColor = vec4((sum / w).rgb, c.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c * max(c.a, 0.05);
  float w = max(c.a, 0.05);
  for (int i = 1; i <= 3; i++) {
    vec4 a = texture(_MainTex, uv + offsets.xy * float(i));
    vec4 b = texture(_MainTex, uv - offsets.xy * float(i));
    sum += a * a.a + b * b.a;
    w += a.a + b.a;
  }
  _glesFragColor = vec4((sum / w).rgb, c.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: foreground blur, spreading the circle of confusion
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 sum = c;
  float a = c.a;
  for (int i = 1; i <= 3; i++) {
    vec4 p = texture2D(_MainTex, uv + offsets.xy * float(i));
    vec4 q = texture2D(_MainTex, uv - offsets.xy * float(i));
    sum += p + q;
    a = max(a, max(p.a, q.a));
  }
  gl_FragColor = vec4((sum / 7.0).rgb, a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c;
  float a = c.a;
  for (int i = 1; i <= 3; i++) {
    vec4 p = texture(_MainTex, uv + offsets.xy * float(i));
    vec4 q = texture(_MainTex, uv - offsets.xy * float(i));
    sum += p + q;
    a = max(a, max(p.a, q.a));
  }
  _glesFragColor = vec4((sum / 7.0).rgb, a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: foreground blur at medium size
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture2D(_MainTex, uv);
  vec4 sum = c + texture2D(_MainTex, uv + offsets.xy) + texture2D(_MainTex, uv - offsets.xy);
  gl_FragColor = vec4((sum / 3.0).rgb, max(c.a, texture2D(_TapHigh, uv).a));
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 c = texture(_MainTex, uv);
  vec4 sum = c + texture(_MainTex, uv + offsets.xy) + texture(_MainTex, uv - offsets.xy);
  _glesFragColor = vec4((sum / 3.0).rgb, max(c.a, texture(_TapHigh, uv).a));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: combine of the low and medium blurs
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 m = texture2D(_TapMedium, uv);
  vec4 l = texture2D(_TapLow, uv);
  gl_FragColor = vec4(mix(m.rgb, l.rgb, clamp(m.a * 2.0 - 0.5, 0.0, 1.0)), m.a);
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  vec4 m = texture(_TapMedium, uv);
  vec4 l = texture(_TapLow, uv);
  _glesFragColor = vec4(mix(m.rgb, l.rgb, clamp(m.a * 2.0 - 0.5, 0.0, 1.0)), m.a);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: plain blur
    Pass {
      ZTest Always Cull Off ZWrite Off
      Program "vp" {
        SubProgram "gles " { "!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

varying vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
varying vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  gl_FragColor = 0.4 * texture2D(_MainTex, uv) + 0.3 * (texture2D(_MainTex, uv + offsets.xy) + texture2D(_MainTex, uv - offsets.xy));
}
#endif
" }
        SubProgram "gles3" { "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;

out vec2 uv;
void main() {
  vec4 pos = _glesVertex;
  uv = _glesMultiTexCoord0.xy;
  gl_Position = glstate_matrix_mvp * pos;
}
#endif
#ifdef FRAGMENT
precision mediump float;
out vec4 _glesFragColor;
in vec2 uv;
uniform sampler2D _MainTex;
uniform sampler2D _TapHigh;
uniform sampler2D _TapLow;
uniform sampler2D _TapMedium;
uniform vec4 offsets;
void main() {
  _glesFragColor = 0.4 * texture(_MainTex, uv) + 0.3 * (texture(_MainTex, uv + offsets.xy) + texture(_MainTex, uv - offsets.xy));
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
