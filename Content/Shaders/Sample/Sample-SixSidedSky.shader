// A sky of six faces, one pass a face in the order the skybox draws them
// (+z, -z, +x, -x, up, down): each face's texture tinted, drawn behind
// everything (no depth written, no fog).
Shader "Sample/Six Sided Sky" {
  Properties {
    _Tint ("Tint", Color) = (1, 1, 1, 1)
    _FrontTex ("+z", 2D) = "white" {}
    _BackTex ("-z", 2D) = "white" {}
    _LeftTex ("+x", 2D) = "white" {}
    _RightTex ("-x", 2D) = "white" {}
    _UpTex ("up", 2D) = "white" {}
    _DownTex ("down", 2D) = "white" {}
  }
  SubShader {
    Tags { "Queue" = "Background" "RenderType" = "Background" }
    Cull Off ZWrite Off Fog { Mode Off }
    Pass { SetTexture [_FrontTex] { constantColor [_Tint] combine texture * constant } }
    Pass { SetTexture [_BackTex] { constantColor [_Tint] combine texture * constant } }
    Pass { SetTexture [_LeftTex] { constantColor [_Tint] combine texture * constant } }
    Pass { SetTexture [_RightTex] { constantColor [_Tint] combine texture * constant } }
    Pass { SetTexture [_UpTex] { constantColor [_Tint] combine texture * constant } }
    Pass { SetTexture [_DownTex] { constantColor [_Tint] combine texture * constant } }
  }
}
