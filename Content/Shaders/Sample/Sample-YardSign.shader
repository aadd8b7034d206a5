// The yard's two painted signs, each one fixed-function pass that the
// device turns into its own program: lit through the mesh's colours
// (ColorMaterial), the face texture combined with an ink colour, cut out
// where the paint is thin (AlphaTest) and fogged by distance with the pass's
// own exponential fog.
// This one, the west sign: the colours drive the ambient and diffuse light;
// the face doubled, the ink added signed, a stripe projected from the
// object's own coordinates (TexGen ObjectLinear) multiplied in with the ink
// added on top (multiply-add), a little grey taken away; squared
// exponential fog. The east sign is Sample-YardSignEast.shader.
Shader "Sample/Yard Sign West" {
  Properties {
    _Color ("Paint", Color) = (1, 1, 1, 1)
    _Ink ("Ink", Color) = (0.8, 0.35, 0.1, 1)
    _MainTex ("Face", 2D) = "white" {}
    _Stripe ("Stripe", 2D) = "white" { TexGen ObjectLinear }
  }
  SubShader {
    Tags { "RenderType" = "TransparentCutout" }
    Pass {
      Lighting On
      ColorMaterial AmbientAndDiffuse
      Material { Diffuse [_Color] Ambient [_Color] }
      Fog { Mode Exp2 Color (0.55, 0.7, 0.9, 1) Density 0.12 }
      AlphaTest Greater 0.3
      SetTexture [_MainTex] { combine texture * primary DOUBLE, texture }
      SetTexture [_MainTex] { constantColor [_Ink] combine previous +- constant, previous }
      SetTexture [_Stripe] { constantColor [_Ink] combine previous * texture + constant, previous }
      SetTexture [_MainTex] { constantColor (0.1, 0.1, 0.1, 0) combine previous - constant, previous }
    }
  }
}
