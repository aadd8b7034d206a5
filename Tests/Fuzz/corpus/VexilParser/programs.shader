Shader "Programs" { SubShader { Pass {
  Program "vp" {
    SubProgram "gles" { Keywords { "FOG_ON" "SHADOWS" } Bind "vertex" Vertex Bind "normal" Normal
      Vector 0 [_Color] Vector 1 [_Tint] 2 Float 5 [_A] ScalarInt 7 [_C] VectorBool 8 [_D] 3
      Matrix 0 [_MVP] MatrixHalf 4 [_H] 3 SetBuffer 2 [_Buf]
      ConstBuffer "Globals" 128 Vector 0 [_InBuffer] BindCB "Globals" 1
      "!!GLES
#ifdef VERTEX
void main() {}
#endif" }
    SubProgram "xskip" { "!!skipped" }
    SubProgram { "!!any" SetTexture 0 [_MainTex] 2D 3 SetTexture [_Third] Cube }
  }
  Program "fp" { SubProgram "gles" { "!!GLES" } }
  Program "xp" { }
} } }
