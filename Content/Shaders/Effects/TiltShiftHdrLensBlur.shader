// Tilt-shift blur: a band or an iris per quality, and the combine of a
// downsampled blur.
Shader "Hidden/Dof/TiltShiftHdrLensBlur" {
  Properties {
    _MainTex ("-", 2D) = "" {}
    _Blurred ("-", 2D) = "" {}
  }
  SubShader {
    // Pass 0: preview band blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 1; i++) {
    float f = float(i) * step / 1.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 5.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 1; i++) {
    float f = float(i) * step / 1.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 5.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 1: preview iris blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 1; i++) {
    float f = float(i) * step / 1.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 5.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 1; i++) {
    float f = float(i) * step / 1.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 5.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 2: normal band blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 2; i++) {
    float f = float(i) * step / 2.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 9.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 2; i++) {
    float f = float(i) * step / 2.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 9.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 3: normal iris blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 2; i++) {
    float f = float(i) * step / 2.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 9.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 2; i++) {
    float f = float(i) * step / 2.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 9.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 4: high band blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 4; i++) {
    float f = float(i) * step / 4.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 17.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 4; i++) {
    float f = float(i) * step / 4.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 17.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 5: high iris blur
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture2D(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 4; i++) {
    float f = float(i) * step / 4.0;
    sum += texture2D(_MainTex, uv + vec2(f, f)) + texture2D(_MainTex, uv - vec2(f, f)) + texture2D(_MainTex, uv + vec2(f, -f)) + texture2D(_MainTex, uv + vec2(-f, f));
  }
  gl_FragColor = sum / 17.0;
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  vec2 d = (uv - 0.5) * 2.0;
  float w = clamp(dot(d, d) * _BlurArea, 0.0, 1.0);
  vec4 sum = texture(_MainTex, uv);
  float step = _BlurSize * w / 64.0;
  for (int i = 1; i <= 4; i++) {
    float f = float(i) * step / 4.0;
    sum += texture(_MainTex, uv + vec2(f, f)) + texture(_MainTex, uv - vec2(f, f)) + texture(_MainTex, uv + vec2(f, -f)) + texture(_MainTex, uv + vec2(-f, f));
  }
  _glesFragColor = sum / 17.0;
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
    // Pass 6: combine the downsampled blur with the image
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  gl_FragColor = mix(texture2D(_MainTex, uv), texture2D(_Blurred, uv), w);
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
uniform sampler2D _Blurred;
uniform float _BlurSize;
uniform float _BlurArea;
void main() {
  float w = clamp(abs(uv.y * 2.0 - 1.0) * _BlurArea, 0.0, 1.0);
  _glesFragColor = mix(texture(_MainTex, uv), texture(_Blurred, uv), w);
}
#endif
" }
      }
      Program "fp" { SubProgram "gles " { "!!GLES" } SubProgram "gles3" { "!!GLES3" } }
    }
  }
  Fallback Off
}
