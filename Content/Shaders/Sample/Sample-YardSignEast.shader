// The yard's east sign (see Sample-YardSign.shader): the colours glow
// (emission); the face inverted and quadrupled, times itself less a grey
// (multiply-subtract), dotted (dot3) into a grey against a wash whose
// coordinates come from the eye's (TexGen EyeLinear), tinted green; plain
// exponential fog.
Shader "Sample/Yard Sign East" {
  Properties {
    _Color ("Paint", Color) = (0.3, 0.5, 0.3, 1)
    _MainTex ("Face", 2D) = "white" {}
    _Wash ("Wash", 2D) = "white" { TexGen EyeLinear }
  }
  SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
      Lighting On
      ColorMaterial Emission
      Material { Diffuse [_Color] Ambient [_Color] }
      Fog { Mode Exp Color (0.55, 0.7, 0.9, 1) Density 0.1 }
      AlphaTest GEqual 0.2
      SetTexture [_MainTex] { combine one - texture * primary QUAD, texture }
      SetTexture [_MainTex] { constantColor (0.25, 0.25, 0.25, 1) combine previous * texture - constant, previous }
      SetTexture [_Wash] { combine previous dot3 texture, previous }
      SetTexture [_MainTex] { constantColor (0.45, 0.95, 0.55, 1) combine previous * constant, previous }
    }
  }
}
