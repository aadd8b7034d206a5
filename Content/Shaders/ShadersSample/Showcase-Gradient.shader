// Showcase/Gradient: the tint fading into a glow colour up the tile, drawn
// by a program only an OpenGL ES 3 device runs; a device without it takes
// the second sub-shader, the tint alone, and then the fallback.
#warning the ES 2 look is the flat tint: its gradient needs the ES 3 program
Shader "Showcase/Gradient" {
  Properties {
    _Color ("Tint", Color) = (1, 1, 1, 1)
    _Glow ("Glow", Color) = (1, 1, 0, 1)
    _MainTex ("Base", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Geometry" "RenderType" = "Opaque" }
    LOD 300
    Pass {
      Name "Gradient"
      Cull Off Lighting Off ZWrite On
    Program "vp" {
      SubProgram "d3d11 " {
        Bind "vertex" Vertex
        Bind "texcoord" TexCoord0
        ConstBuffer "$Globals" 48
        Vector 16 [_Color]
        Vector 32 [_Glow] 3
        Float 0 [_Strength]
        ScalarInt 4 [_Steps]
        VectorInt 8 [_Cells] 2
        ScalarBool 12 [_Flip]
        VectorBool 12 [_Mirror] 2
        ScalarHalf 44 [_Soft]
        VectorHalf 40 [_Softs] 2
        ScalarShort 46 [_Band]
        VectorShort 46 [_Bands] 2
        Matrix 0 [glstate_matrix_mvp]
        MatrixHalf 64 [_World] 3
        BindCB "$Globals" 0
        SetBuffer 0 [_Points]
        SetTexture 0 [_MainTex] 2D 0
        SetTexture [_Ramp] 2D
        "vs_4_0
eefiecedhjgkcbmmbmlkchaempdgoaihhmfapomcabaaaaaa"
      }
      SubProgram "gles3" { Keywords { "SHOWCASE_GRADIENT" } "!!GLES3
#version 300 es
#ifdef VERTEX
in vec4 _glesVertex;
in vec4 _glesMultiTexCoord0;
uniform mat4 glstate_matrix_mvp;
uniform vec4 _MainTex_ST;
out vec2 xlv_TEXCOORD0;
void main() {
  gl_Position = glstate_matrix_mvp * _glesVertex;
  xlv_TEXCOORD0 = _glesMultiTexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform lowp vec4 _Color;
uniform lowp vec4 _Glow;
in vec2 xlv_TEXCOORD0;
out vec4 _glesFragColor;
void main() {
  _glesFragColor = texture(_MainTex, xlv_TEXCOORD0) * mix(_Color, _Glow, clamp(xlv_TEXCOORD0.y, 0.0, 1.0));
}
#endif
" }
    }
    Program "fp" {
      SubProgram "gles3" { "!!GLES3" }
    }
    }
  }
  SubShader {
    LOD 100
    Pass {
      Lighting Off
      SetTexture [_MainTex] { constantColor [_Color] combine texture * constant }
    }
  }
  Fallback "Showcase/Tinted", 1
}
