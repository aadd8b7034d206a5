Shader "Fuzz/ConstBuffers" {
  SubShader { Pass {
    Program "vp" { SubProgram "gles3" { "!!GLES3"
      ConstBuffer "Small" 64 Vector 0 [_A] Matrix 16 [_M] BindCB "Small" 0
      ConstBuffer "Edge" 65536 Vector 65520 [_Last] BindCB "Edge" 1
    } }
  } }
  Fallback "Fuzz/Next"
}
